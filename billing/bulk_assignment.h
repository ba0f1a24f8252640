#pragma once
// BulkAssignmentLogic: the windows TFAbJahresVersicherungZuordnen ("Jahresrechnung:
// Versicherungen einheitlich zuordnen") and TFAbJahresUmlageZuordnen ("Jahresrechnung:
// Umlagen einheitlich zuordnen").
//
// The status boxes "Aktiv" (a), "Fördernd" (f), "Beitragsfrei" (-), "Partnerbeitrag" (e)
// choose the members; with no box ticked every member that is not deleted is meant. The
// running count is the sum of the ticked keys' members.
//
// assign(definition): every chosen person gets the definition; a person who has it already
// gets amount and order refreshed instead of a second row. Commits every tenth of the
// persons (at least one per batch) and reports progress; an error keeps the batches
// committed before it. Individual insurances ask the amount per person; cancelling skips
// the person and asks "Wollen Sie die Zuordnung ganz abbrechen?". Graduated insurances ask
// the rate once for the run.
// unassign(definition) deletes every assignment of the definition; assignAll() assigns every
// uniform insurance (every levy) to all members; unassignAll() deletes every assignment of
// the year's definitions.

#include "billing/assignments.h"

#include <array>
#include <map>

namespace lumo::frame {
class Progress;
}

namespace lumo::billing {

struct StatusBox {
    const char* key;     // Beitragsschluessel
    const char* widget;  // Qt object name
    const char* label;
};
// In the order a, f, -, e.
const std::array<StatusBox, 4>& statusBoxes();

class BulkAssignmentLogic {
public:
    BulkAssignmentLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, DefinitionKind kind);

    const KindTraits& traits() const { return m_t; }
    int year() const { return m_year.year; }
    bool open();

    frame::FormState state() const;
    void setTicked(const std::string& key, bool on);
    void setAll(bool on);
    // "123 Personen"
    std::string countText() const;
    // The filter of the chosen persons (the ticked keys, or all members).
    std::string personFilter() const;

    // Number of persons assigned, -1 after an error or when nothing ran.
    std::int64_t assign(std::int64_t definition, const AssignmentQuestions& questions, bool report = true);
    std::int64_t unassign(std::int64_t definition, bool ask = true);
    bool assignAll(const AssignmentQuestions& questions);
    bool unassignAll();

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    const KindTraits& m_t;
    BillingYear m_year;
    std::map<std::string, std::int64_t> m_counts;
    std::map<std::string, bool> m_ticked;
};

}  // namespace lumo::billing
