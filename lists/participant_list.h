#pragma once
// The participant lists of insurances and levies - one logic, by kind:
//   TFListSonderVersicherung ("Liste der Versicherungsteilnehmner"): the insurances of the
//     invoice year; a graduated one first asks for one of its rates.
//   TFListSonderUmlage ("Liste der Umlagenteilnehmer"): the levies of the invoice year.
// Opened from the main menu ("Listen" > "Versicherte") and from the assignment windows
// ("Übersicht" > "Versicherungen pro Mitglied" / "Umlagen pro Mitglied").
//
// A run marks the participants of the chosen definition in PERSON.RNr, numbered in name order,
// and hands the list print module the heading and the filter of the assignments to print
// (RepVersicherung / RepUmlage).

#include "billing/definition_kind.h"
#include "billing/definitions.h"
#include "frame/form_state.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class UserDialogs;
}

namespace lumo::lists {

inline constexpr const char* kNoParticipants = "Es sind keine Teilnehmer vorhanden.";
inline constexpr const char* kRateChoiceCaption = "Liste: Staffelbeitrag auswählen";

// What the list print module gets for one run.
struct ParticipantRun {
    std::string heading;  // ListHeading
    std::string filter;   // InsuranceFilter / LevyFilter: the assignments of the chosen definition
};

class ParticipantListLogic {
public:
    // The rate chosen among `rates` (key ENr), or nothing when the choice was cancelled.
    using RateChoice = std::function<std::optional<std::int64_t>(const std::vector<frame::ListRow>& rates)>;

    ParticipantListLogic(ds::Database& db, frame::UserDialogs& dialogs, billing::DefinitionKind kind);

    const billing::KindTraits& traits() const { return m_t; }
    // "Liste der Versicherungsteilnehmner" / "Liste der Umlagenteilnehmer".
    const char* caption() const;
    int year() const { return m_year; }

    // Reads the invoice year and its definitions with their participant counts; the first
    // one is chosen. An engine error is shown and gives false.
    bool open();
    void select(std::int64_t key);

    // "LabelJahr", the grid "GridDefinitionen" (Nr., Bezeichnung, rule or amount, participants)
    // with the chosen row; "ButtonVorschau" and "ButtonDrucken" need a definition;
    // "ButtonSteuerdatei" (insurances only) stays disabled until the mail-merge file exists.
    frame::FormState state() const;

    // Marks the participants of the chosen definition (for a graduated insurance: of the rate
    // chooseRate picks) and returns what to print. Nothing when the choice is cancelled, when
    // nobody takes part (information kNoParticipants) or on an engine error (shown).
    std::optional<ParticipantRun> run(const RateChoice& chooseRate);

private:
    const billing::Definition* chosen() const;

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    const billing::KindTraits& m_t;
    int m_year = 0;
    std::vector<billing::Definition> m_definitions;
    std::vector<frame::ListRow> m_rows;  // the grid: Nr., Bezeichnung, rule or amount, participants
    std::int64_t m_chosen = 0;
};

}  // namespace lumo::lists
