#pragma once
// The catalogue windows of special functions (TFStammSonderfktPflegen, holders in
// FUNKTIONSTRAEGER) and awards (TFStammAuszeichnungPflegen, holders in AUSZEICHNUNGSTRAEGER).
// Both work alike; CatalogueWords gives each its names and texts.
//
//   open()      begins the window's own edit session (a transaction another unit left open
//               is a fault, reported and committed by ds::Transaction) and shows the first
//               entry.
//   newKey()    "Einfügen": draws the key; a failed draw shows the key error, rolls back the
//               window's changes and starts a fresh transaction, so the window can go on.
//   addEntry()  OK of the entry dialog: "Bitte eine Bezeichnung eingeben!" for an empty or
//               blank name; otherwise the entry is stored in the transaction. Cancelling the
//               dialog stores nothing (the key drawn is not used).
//   remove()    refused while a member who is not marked deleted holds the entry. Holder rows
//               of deleted persons do not block: they are removed with the entry. Then the
//               confirmation; the entry is deleted in the transaction.
//   ok()        commits; cancel() rolls back; close() (title bar) asks
//               "Wollen Sie die Änderungen speichern?" when something was changed, and
//               settles the transaction either way.

#include "datastore/table.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"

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
    const char* window;         // the window's name, e.g. "TFStammSonderfktPflegen"
    const char* entryWindow;    // the entry dialog's name, e.g. "TFStammSonderfktNeu"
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
// The one field of the entry dialog (the table is the catalogue's; its size is 50 in both).
inline constexpr frame::FieldSpec kCatalogueName{"SONDERFUNKTION", "Bezeichnung", "EditBezeichnung", "&Bezeichnung:"};

class CatalogueLogic {
public:
    CatalogueLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::TFNumber& numbers, const CatalogueWords& words);
    virtual ~CatalogueLogic() = default;
    CatalogueLogic(const CatalogueLogic&) = delete;
    CatalogueLogic& operator=(const CatalogueLogic&) = delete;

    const CatalogueWords& words() const { return m_words; }
    bool open();
    ds::Table& entries() { return *m_entries; }
    bool canDelete() const { return m_entries->isOpen() && m_entries->hasRecord(); }
    // "ButtonLoeschen" enabled only with entries.
    frame::FormState state();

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
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::TFNumber& m_numbers;
    const CatalogueWords& m_words;
    std::unique_ptr<ds::Table> m_entries;
    frame::EditSession m_session;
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
