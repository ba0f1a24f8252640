#pragma once
// StammKolonieLogic: the logic of the colony window TFStammKolonie ("Stammdaten Kolonie")
// and of its edit window "Kolonie bearbeiten" (ColonyEdit).
//
// Colonies are not created by hand: opening the window gives every colony number that a
// garden uses a KOLONIE record, and the computation ("Neu Berechnen") removes the record of a
// number no garden uses any more. For each colony the computation writes
//   QMSumme   := sum of the gardens' Flaeche      Gaerten := their number
//   Differenz := QMSoll - QMSumme (an empty QMSoll counts as 0)
//   BerDatum  := today
// Each colony is its own unit of work: an error is reported ("Fehler beim Schreiben der
// Koloniedaten." / "Fehler beim Löschen der leeren Kolonie."), rolled back, and the others
// go on.

#include "datastore/table.h"
#include "frame/date_text.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"
#include "masterdata/list_request.h"
#include "masterdata/number_input.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

struct ColonyView {
    std::int64_t number = 0;
    std::string leader;  // "Name, Vorname"
    std::string text;
    std::string target, actual, difference;  // QMSoll, QMSumme, Differenz as display texts
    std::string gardens;                     // Gaerten
    std::string date;                        // BerDatum
};

// Writes step 2 of the computation into the colony record that `colonies` stands on, which
// must be in Edit. Throws ds::DbError.
void computeColony(ds::Database& db, ds::Table& colonies, const frame::DateParts& today);

class StammKolonieLogic;

// "Kolonie bearbeiten": name and target area of one colony, with its own "Neu Berechnen".
// The first change starts the transaction; OK posts and commits; Abbrechen and closing roll
// back.
class ColonyEdit {
public:
    static constexpr const char* kCaption = "Kolonie bearbeiten";
    static const frame::FieldSpec kName;    // KOLONIE.Text
    static const frame::FieldSpec kTarget;  // KOLONIE.QMSoll

    ColonyEdit(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t colony, const frame::DateParts& today);
    ColonyEdit(const ColonyEdit&) = delete;
    ColonyEdit& operator=(const ColonyEdit&) = delete;

    ColonyView view();
    // Fields, the computed figures ("LabelQMSumme", "LabelDifferenz", "LabelGaerten",
    // "LabelBerDatum") and "LabelKolonieNr".
    frame::FormState state();
    bool setText(const std::string& text);
    bool setTarget(const std::string& text);  // checked when left (leaveField) and by ok()
    bool leaveField(const std::string& name);
    bool recompute();  // "Neu Berechnen": step 2 for this colony, not committed
    bool ok();
    void cancel();
    bool close() { return m_session.close([this] { return ok(); }); }

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::DateParts m_today;
    std::unique_ptr<ds::Table> m_colony;
    frame::EditSession m_session;
    TypedNumbers m_typed;
};

class StammKolonieLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Kolonie";

    StammKolonieLogic(ds::Database& db, frame::UserDialogs& dialogs);
    void setToday(const frame::DateParts& today) { m_today = today; }

    // Creates the missing colony records and shows the colonies from the first.
    bool open();
    ds::Table& colonies() { return *m_colonies; }
    bool hasColony() const { return m_colonies->isOpen() && m_colonies->hasRecord(); }
    ColonyView current();
    // The figures of the current colony beside the grid and the buttons.
    frame::FormState state();

    // "Neu Berechnen" over every colony; returns the number of colonies that failed.
    int recompute();
    // "Bearbeiten": the edit window's logic for the current colony (nullptr without one).
    std::unique_ptr<ColonyEdit> edit();
    // After the edit window: the grid shows the colony again.
    void reload();
    // "Gärten": the garden list of the current colony; "Übersicht": the colony overview.
    ListRequest gardenList();
    static ListRequest overview() { return {"Übersicht Kolonien", ""}; }

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::DateParts m_today;
    std::unique_ptr<ds::Table> m_colonies;
};

// Fills ColonyView from the record the cursor stands on.
ColonyView colonyView(ds::Database& db, ds::Table& colonies);

}  // namespace lumo::masterdata
