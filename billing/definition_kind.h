#pragma once
// Insurances and levies are twins: a year holds up to ten of each, every one with its own
// account slot (1-10), invoice item and pair of accounts, and members are assigned to them.
// One logic serves both; KindTraits holds what differs - tables, fields, the control row
// of their items and every message text.
//
// Insurances have a contribution rule (Beitragsart "1" uniform, "2" graduated, "3"
// individual) and an amount per assignment; levies have one amount for every participant
// and no amount on the assignment.

#include "frame/field_input.h"

namespace lumo::billing {

enum class DefinitionKind { Insurance, Levy };

inline constexpr int kMaxDefinitions = 10;

// Contribution rules of insurances.
inline constexpr const char* kRuleUniform = "1";
inline constexpr const char* kRuleGraduated = "2";
inline constexpr const char* kRuleIndividual = "3";

struct KindTraits {
    DefinitionKind kind;
    const char* table;         // VERSICHERUNG / UMLAGE
    const char* key;           // VNr / UNr
    const char* slot;          // VRNr / URNr
    const char* assignments;   // MITGLIED_VERSICHERUNG / MITGLIED_UMLAGE
    const char* letter;        // control row of the items: "v" / "u"
    const char* caption;       // definition window
    const char* assignCaption; // assignment window
    const char* choiceCaption; // selection dialog
    const char* bulkCaption;   // bulk assignment window
    const char* singular;      // "Versicherung" / "Umlage" (menus, headers)
    const char* plural;        // "Versicherungen" / "Umlagen"

    frame::FieldSpec name;       // Bezeichnung
    frame::FieldSpec shortName;  // Kurzbezeichnung
    frame::FieldSpec amount;     // levies: Betrag; insurances: none (the rate window)

    // Messages.
    const char* tooMany;
    const char* numberFailed;
    const char* insertFailed;
    const char* createFailed;
    const char* dataItem;
    const char* dataExpense;
    const char* dataIncome;
    const char* changeFailed;
    const char* assignedNoDelete;
    const char* deleteQuestion;
    const char* nameRequired;
    const char* noneDefined;
    const char* allAssigned;
    const char* bulkDone;        // + count + " Personen zugeordnet."
    const char* bulkFailed;
    const char* unassignQuestion;
    const char* unassignFailed;
    const char* assignAllQuestion;
    const char* unassignAllQuestion;

    bool insurance() const { return kind == DefinitionKind::Insurance; }
};

const KindTraits& traitsOf(DefinitionKind kind);

// Messages both kinds share.
inline constexpr const char* kConfirmFirst = "Bitte zuerst Eingabe bestätigen.";
inline constexpr const char* kBooked = "Einnahmen- bzw. Ausgabenkonto wurden bereits bebucht!\n\rLöschen nicht möglich!";
inline constexpr const char* kErrIncome = "Fehler beim Anlegen des Einnahmenkontos.";
inline constexpr const char* kErrExpense = "Fehler beim Anlegen des Ausgabenkontos.";
inline constexpr const char* kErrItem = "Fehler beim Anlegen des Rechnungspostens.";
inline constexpr const char* kNoMembers = "Es sind noch keine Mitgliederdaten definiert!";
inline constexpr const char* kRemoveQuestion = "Wollen Sie die Zuordnung wirklich entfernen?";
inline constexpr const char* kChooseFirst = "Bitte erst eine Zuordnung auswählen!";

}  // namespace lumo::billing
