#pragma once
// The catalogue windows of special functions (TFStammSonderfktPflegen, holders in
// FUNKTIONSTRAEGER) and awards (TFStammAuszeichnungPflegen, holders in AUSZEICHNUNGSTRAEGER).
// Both work alike; CatalogueWords gives each its names and texts.
//
//   open()      starts the window's own transaction (one that another unit left open is
//               committed first and reported) and shows the first entry.
//   newKey()    "Einfügen": draws the key; a failed draw shows the key error, rolls back the
//               window's changes and starts a fresh transaction, so the window can go on.
//   addEntry()  OK of the entry dialog: "Bitte eine Bezeichnung eingeben!" for an empty or
//               blank name; otherwise the entry is stored in the transaction. Cancelling the
//               dialog stores nothing (the key drawn is not used).
//   remove()    refused while a member who is not marked deleted holds the entry. Holder rows
//               of deleted persons do not block: they are removed with the entry. Then the
//               confirmation; the entry is deleted in the transaction.
//   ok()        commits; cancel() rolls back; close() (title bar) asks
//               "Wollen Sie die Änderungen speichern?" when something was changed.

#include "datastore/table.h"
#include "masterdata/window_transaction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::frame {
class TFNumber;
class UserDialogs;
}

namespace lumo::masterdata {

struct CatalogueWords {
    const char* caption;        // window caption
    const char* table;          // catalogue table
    const char* holderTable;    // holder table
    const char* holderField;    // its field naming the entry
    const char* memberFlag;     // MITGLIED flag "holds any"
    const char* numberName;     // name for number_get_next
    const char* keyError;
    const char* entryCaption;   // caption of the entry dialog
    const char* refusal;
    const char* confirmation;
};

inline constexpr const char* kNameMissing = "Bitte eine Bezeichnung eingeben!";

class CatalogueLogic {
public:
    CatalogueLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::TFNumber& numbers, const CatalogueWords& words);
    virtual ~CatalogueLogic();
    CatalogueLogic(const CatalogueLogic&) = delete;
    CatalogueLogic& operator=(const CatalogueLogic&) = delete;

    const CatalogueWords& words() const { return m_words; }
    bool open();
    ds::Table& entries() { return *m_entries; }
    bool canDelete() const { return m_entries->isOpen() && m_entries->hasRecord(); }

    std::optional<std::int64_t> newKey();  // "Einfügen", step 1
    // The entry dialog's check of its field ("Bitte eine Bezeichnung eingeben!").
    bool checkName(const std::string& name);
    bool addEntry(std::int64_t key, const std::string& name);  // OK of the entry dialog
    bool remove();                                              // "Löschen"
    bool changed() const { return m_changed; }

    bool ok();
    void cancel();
    bool close();

private:
    bool reportError(const ds::DbError& e);
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::TFNumber& m_numbers;
    const CatalogueWords& m_words;
    WindowTransaction m_tx;
    std::unique_ptr<ds::Table> m_entries;
    bool m_changed = false;
};

class StammSonderfktPflegenLogic : public CatalogueLogic {
public:
    static const CatalogueWords kWords;
    StammSonderfktPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::TFNumber& numbers)
        : CatalogueLogic(db, dialogs, numbers, kWords) {}
};

class StammAuszeichnungPflegenLogic : public CatalogueLogic {
public:
    static const CatalogueWords kWords;
    StammAuszeichnungPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::TFNumber& numbers)
        : CatalogueLogic(db, dialogs, numbers, kWords) {}
};

}  // namespace lumo::masterdata
