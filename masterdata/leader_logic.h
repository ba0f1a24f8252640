#pragma once
// The colony leader windows: TFStammObmannPflegen ("Stammdaten Obleute", a read-only list of
// the colonies with their leaders) and TFStammObmannAendern ("Stammdaten Kolonie: Obmann
// ändern", the leader of one colony chosen from the member choice list).
//
//   "Ändern"   only when there is a colony; opens StammObmannAendernLogic.
//   "Löschen"  sets the colony's leader to 0 and commits at once, without a question.
//   The change window: the first change begins its edit session; OK posts and commits,
//   Abbrechen rolls back, closing otherwise asks "Wollen Sie die Änderungen speichern?".

#include "datastore/table.h"
#include "frame/edit_session.h"
#include "frame/form_state.h"
#include "masterdata/member_detail_logic.h"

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
    static constexpr const char* kChoice = "ComboObmann";

    StammObmannAendernLogic(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t colony);
    StammObmannAendernLogic(const StammObmannAendernLogic&) = delete;
    StammObmannAendernLogic& operator=(const StammObmannAendernLogic&) = delete;

    // "LabelKolonieNr" ("Kolonie Nr. 3") and the drop-down "ComboObmann" with the member
    // choice list, its current key the leader.
    frame::FormState state();
    const std::vector<ChoiceEntry>& choices() const { return m_choices; }
    std::int64_t leader();               // PNr, 0 for none
    bool setLeader(std::int64_t pnr);    // must be in the choice list
    bool ok() { return m_session.commit(); }
    void cancel() { m_session.rollback(); }
    bool close() { return m_session.close({}); }

private:
    frame::UserDialogs& m_dialogs;
    std::int64_t m_number;
    std::unique_ptr<ds::Table> m_colony;
    frame::EditSession m_session;
    std::vector<ChoiceEntry> m_choices;
};

class StammObmannPflegenLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Obleute";
    static constexpr const char* kGrid = "GridObleute";  // columns "Nr.", "Obmann", "Bezeichnung der Kolonie"

    StammObmannPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    bool open();
    // The grid's rows (key KolonieNr), its current row, "ButtonAendern" and "ButtonLoeschen".
    frame::FormState state();
    bool select(const std::string& key);  // the user chose a row
    bool canChange() const { return m_colonies->isOpen() && m_colonies->hasRecord(); }
    std::unique_ptr<StammObmannAendernLogic> change();  // "Ändern"
    bool removeLeader();                                 // "Löschen"
    void reload();                                       // after the change window
    ds::Table& colonies() { return *m_colonies; }

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_colonies;
};

}  // namespace lumo::masterdata
