#pragma once
// The colony leader windows: TFStammObmannPflegen ("Stammdaten Obleute", a read-only list of
// the colonies with their leaders) and TFStammObmannAendern ("Stammdaten Kolonie: Obmann
// ändern", the leader of one colony chosen from the member choice list).
//
//   "Ändern"   only when there is a colony; opens StammObmannAendernLogic.
//   "Löschen"  sets the colony's leader to 0 and commits at once, without a question.
//   The change window: the first change starts its transaction; OK posts and commits,
//   Abbrechen rolls back, closing otherwise asks "Wollen Sie die Änderungen speichern?".

#include "datastore/table.h"
#include "masterdata/member_dialogs.h"
#include "masterdata/window_transaction.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

class StammObmannAendernLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Kolonie: Obmann ändern";

    StammObmannAendernLogic(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t colony);
    StammObmannAendernLogic(const StammObmannAendernLogic&) = delete;
    StammObmannAendernLogic& operator=(const StammObmannAendernLogic&) = delete;

    std::string colonyText() const { return "Kolonie Nr. " + std::to_string(m_number); }
    const std::vector<ChoiceEntry>& choices() const { return m_choices; }
    std::int64_t leader();               // PNr, 0 for none
    bool setLeader(std::int64_t pnr);    // must be in the choice list
    bool ok() { return m_edit.ok(); }
    void cancel() { m_edit.cancel(); }
    bool close() { return m_edit.close(); }

private:
    std::int64_t m_number;
    std::unique_ptr<ds::Table> m_colony;
    RecordEdit m_edit;
    std::vector<ChoiceEntry> m_choices;
};

class StammObmannPflegenLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Obleute";

    StammObmannPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    bool open();
    ds::Table& colonies() { return *m_colonies; }
    // The grid's "Obmann" column.
    std::string leaderName(std::int64_t pnr);
    bool canChange() const { return m_colonies->isOpen() && m_colonies->hasRecord(); }
    std::unique_ptr<StammObmannAendernLogic> change();  // "Ändern"
    bool removeLeader();                                 // "Löschen"
    void reload();

private:
    bool reportError(const ds::DbError& e);
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_colonies;
};

}  // namespace lumo::masterdata
