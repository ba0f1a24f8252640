#pragma once
// StammVorstandPflegenLogic: the logic of the board window TFStammVorstandPflegen
// ("Stammdaten Vorstand"): an editable list of the offices (VORSTAND) in the order of
// RangNr ("Reihenfolge"), each with its task ("Aufgabe") and holder ("Mitglied", chosen from
// the member choice list).
//
//   Inserting, editing or deleting first starts the window's transaction.
//   "Einfügen" does nothing while a new record is being inserted; otherwise it posts a
//   pending change and inserts a new record (shown as the last row until it is posted).
//   "Löschen" posts a pending change and deletes the selected record without a question (a
//   new record not yet posted is simply dropped).
//   After each post the list is read again, so that it follows the order of RangNr.
//   "OK" posts and commits, "Abbrechen" cancels and rolls back; closing otherwise asks
//   "Wollen Sie die Änderungen speichern?".

#include "datastore/table.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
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

struct BoardRow {
    std::int64_t enr = 0;      // 0 for the record being inserted
    std::string rang;          // RangNr
    std::string aufgabe;
    std::int64_t holder = 0;   // MNr
    std::string holderName;    // "Name, Vorname"
};

class StammVorstandPflegenLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Vorstand";
    static constexpr const char* kGrid = "GridVorstand";  // "Reihenfolge", "Aufgabe", "Mitglied"
    static constexpr const char* kChoice = "ComboMitglied";  // the member choice list
    static const frame::FieldSpec kRank;  // RangNr
    static const frame::FieldSpec kTask;  // Aufgabe

    StammVorstandPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    StammVorstandPflegenLogic(const StammVorstandPflegenLogic&) = delete;
    StammVorstandPflegenLogic& operator=(const StammVorstandPflegenLogic&) = delete;

    bool open();
    const std::vector<ChoiceEntry>& choices() const { return m_choices; }
    // The grid's rows (key ENr, "" for the new record), its current row, the member choice
    // list and the buttons.
    frame::FormState state();

    std::vector<BoardRow> rows();
    int currentRow();                       // -1 without a record
    bool select(int row);                   // posts a pending change first
    bool inserting() const;
    bool pending() const;
    bool editing() const { return m_session.active(); }

    // Fields of the current record: "RangNr", "Aufgabe", "MNr" (a PNr from the choice list).
    bool setField(const std::string& name, const std::string& text);
    bool post();                            // a pending change; the list is read again
    bool insertRecord();                    // "Einfügen"
    bool deleteRecord();                    // "Löschen"
    bool ok() { return post() && m_session.commit(); }
    void cancel();
    bool close() { return post() && m_session.close([this] { return ok(); }); }

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_board;
    frame::EditSession m_session;
    std::vector<ChoiceEntry> m_choices;
};

}  // namespace lumo::masterdata
