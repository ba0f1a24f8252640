/*
 * Holds the two KindTraits tables, one for insurances and one for levies, and hands out the one
 * that matches a DefinitionKind. The shared definition logic takes every table name, key column,
 * slot column, control-row letter, caption and message from the table it gets. The two tables have
 * the same shape, so one logic serves both kinds. Only the wording and a few names differ, such as
 * the amount field "Beitrag" versus "Betrag".
 */
#include "billing/definition_kind.h"

namespace lumo::billing {

namespace {

// Insurance traits. The amount field is "Beitrag" and is labelled as a rate ("Beitragssatz"). The
// definitions logic takes no typed amount for insurances, so this spec mainly names the field. The
// message for a missing name is the same text as nameRequired.
const KindTraits kInsurance{
    .kind = DefinitionKind::Insurance,
    .table = "VERSICHERUNG",
    .key = "VNr",
    .slot = "VRNr",
    .assignments = "MITGLIED_VERSICHERUNG",
    .letter = "v",
    .caption = "Stammdaten Versicherungen",
    .assignCaption = "Jahresrechnung: Versicherungen zuordnen",
    .choiceCaption = "Jahresrechung: Versicherung zuordnen",
    .bulkCaption = "Jahresrechnung: Versicherungen einheitlich zuordnen",
    .singular = "Versicherung",
    .plural = "Versicherungen",
    .name = {"VERSICHERUNG", "Bezeichnung", "EditBezeichnung", "Be&zeichnung:", frame::FieldCheck::Required,
             "Bitte Bezeichnung eintragen!"},
    .shortName = {"VERSICHERUNG", "Kurzbezeichnung", "EditKurzbezeichnung", "&Kurzbezeichnung:", frame::FieldCheck::None,
                  nullptr, nullptr, "Spaltenüberschrift der Hebeliste; leer: die ersten 8 Zeichen der Bezeichnung"},
    .amount = {"VERSICHERUNG", "Beitrag", "EditBetrag", "Beitrags&satz:"},
    .tooMany = "Es können maximal 10 Versicherungen eingegeben werden.",
    .numberFailed = "Fehler beim Hinzufügen einer Versicherung (Nummer)",
    .insertFailed = "DB-Fehler beim Hinzufügen einer Versicherung",
    .createFailed = "Fehler beim Anlegen der Versicherung.",
    .dataItem = "Fehler in den Versicherungsdaten (Rechnungsposten)",
    .dataExpense = "Fehler in den Versicherungsdaten (Ausgabenkonto)",
    .dataIncome = "Fehler in den Versicherungsdaten (Einnahmenkonto)",
    .changeFailed = "Fehler beim Ändern der Versicherung.",
    .assignedNoDelete = "Diese Versicherung ist bereits Mitgliedern zugeordnet!\n\rLöschen nicht möglich!",
    .deleteQuestion = "Wollen Sie die Versicherung wirklich löschen?",
    .nameRequired = "Bitte Bezeichnung eintragen!",
    .noneDefined = "Es sind noch keine Versicherungsdaten definiert!",
    .allAssigned = "Der Person wurden bereits alle möglichen Versicherungen zugeordnet",
    .bulkDone = "Die Versicherung wurde ",
    .bulkFailed = "Die Zuordnung der Versicherung wurde mit einem Fehler beendet!",
    .unassignQuestion = "Sollen a l l e Zuordnungen dieser Versicherung gelöscht werden?",
    .unassignFailed = "Das Aufheben der Versicherungszuordnung wurde mit einem Fehler beendet!",
    .assignAllQuestion = "Die Versicherungen mit einheitlichem Beitrag\n\rwerden allen Mitgliedern zugeordnet.",
    .unassignAllQuestion = "ACHTUNG: A L L E Versicherungszuordnungen werden gelöscht!",
};

// Levy traits. Here the amount field "Betrag" is edited directly in the definition window. The
// field name is also appended to "LabelWaehrung" to address the currency label of that field.
const KindTraits kLevy{
    .kind = DefinitionKind::Levy,
    .table = "UMLAGE",
    .key = "UNr",
    .slot = "URNr",
    .assignments = "MITGLIED_UMLAGE",
    .letter = "u",
    .caption = "Stammdaten Umlagen",
    .assignCaption = "Jahresrechnung: Umlagen zuordnen",
    .choiceCaption = "Jahresrechung: Umlage zuordnen",
    .bulkCaption = "Jahresrechnung: Umlagen einheitlich zuordnen",
    .singular = "Umlage",
    .plural = "Umlagen",
    .name = {"UMLAGE", "Bezeichnung", "EditBezeichnung", "Be&zeichnung:", frame::FieldCheck::Required,
             "Es muss eine Bezeichnung vergeben werden!"},
    .shortName = {"UMLAGE", "Kurzbezeichnung", "EditKurzbezeichnung", "&Kurzbezeichnung:", frame::FieldCheck::None,
                  nullptr, nullptr, "Spaltenüberschrift der Hebeliste; leer: die ersten 8 Zeichen der Bezeichnung"},
    .amount = {"UMLAGE", "Betrag", "EditBetrag", "Be&trag:"},
    .tooMany = "Es können maximal 10 Umlagen eingegeben werden.",
    .numberFailed = "Fehler beim Hinzufügen einer Umlage (Nummer)",
    .insertFailed = "DB-Fehler beim Hinzufügen einer Umlage",
    .createFailed = "Fehler beim Anlegen der Umlage.",
    .dataItem = "Fehler in den Umlagendaten (Rechnungsposten)",
    .dataExpense = "Fehler in den Umlagendaten (Ausgabenkonto)",
    .dataIncome = "Fehler in den Umlagendaten (Einnahmenkonto)",
    .changeFailed = "Fehler beim Ändern der Umlage.",
    .assignedNoDelete = "Diese Umlage ist bereits Mitgliedern zugeordnet!\n\rLöschen nicht möglich!",
    .deleteQuestion = "Wollen Sie die Umlage wirklich löschen?",
    .nameRequired = "Es muss eine Bezeichnung vergeben werden!",
    .noneDefined = "Es sind noch keine Umlagendaten definiert!",
    .allAssigned = "Der Person wurden bereits alle möglichen Umlagen zugeordnet",
    .bulkDone = "Die Umlage wurde ",
    .bulkFailed = "Die Zuordnung der Umlage wurde mit einem Fehler beendet!",
    .unassignQuestion = "Sollen a l l e Zuordnungen dieser Umlage gelöscht werden?",
    .unassignFailed = "Das Aufheben der Umlagenzuordnung wurde mit einem Fehler beendet!",
    .assignAllQuestion = "A L L E Umlagen werden allen Mitgliedern zugeordnet.",
    .unassignAllQuestion = "ACHTUNG: A L L E Umlagenzuordnungen werden gelöscht!",
};

}  // namespace

// Any kind other than Insurance gets the levy traits. The result refers to a static table, so
// callers may keep the reference for the life of the program.
const KindTraits& traitsOf(DefinitionKind kind) { return kind == DefinitionKind::Insurance ? kInsurance : kLevy; }

}  // namespace lumo::billing
