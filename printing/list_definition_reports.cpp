// The insurance and levy lists of the list print module: definitions with their rates, the
// participants of each definition of a year, and the marked persons with their assignments.
#include "datastore/money.h"
#include "datastore/table.h"
#include "printing/format.h"
#include "printing/list_standard_druck.h"

#include <QDate>
#include <set>
#include <unordered_map>

namespace lumo::print {

namespace {

using ds::Table;

// Filter text of the module's job variable on a table, in the order given.
void filterBy(Table& t, const QString& filter, const char* index)
{
    t.setFilter(filter.toStdString());
    t.setFiltered(!filter.isEmpty());
    t.setIndexName(index);
}

ListReport insuranceDefinitions()
{
    return {QStringLiteral("RepVersicherungenDef"), QStringLiteral("Versicherungen"), false, [](TFListStandardDruck& m) {
                filterBy(m.table(ListTable::Versicherung), m.InsuranceFilter, "iJahrNummer");
                m.table(ListTable::Staffelbeitrag).setIndexName("iVNrSNr");
            }};
}

// MITGLIED_VERSICHERUNG of InsuranceFilter by position; definitions and rates unfiltered.
void prepareInsuranceParticipants(TFListStandardDruck& m)
{
    filterBy(m.table(ListTable::MitgliedVersicherung), m.InsuranceFilter, "iJahrRNr");
    m.table(ListTable::Versicherung).setFiltered(false);
    m.table(ListTable::Staffelbeitrag).setFiltered(false);
}

ListReport levyDefinitions()
{
    return {QStringLiteral("RepUmlagenDef"), QStringLiteral("Umlagen"), false,
            [](TFListStandardDruck& m) { filterBy(m.table(ListTable::Umlage), m.LevyFilter, "iJahrNummer"); }};
}

void prepareLevyParticipants(TFListStandardDruck& m)
{
    Table& levies = m.table(ListTable::Umlage);
    levies.setFiltered(false);
    levies.refresh();
    filterBy(m.table(ListTable::MitgliedUmlage), m.LevyFilter, "iJahrRNr");
}

// MITGLIED_UMLAGE of LevyFilter by position; the levies unfiltered.
void prepareLevyMembers(TFListStandardDruck& m)
{
    filterBy(m.table(ListTable::MitgliedUmlage), m.LevyFilter, "iJahrRNr");
    m.table(ListTable::Umlage).setFiltered(false);
}

// The layout cannot add up the levies' amounts (they sit on the levy, not on the assignment),
// so the total of the listed assignments reaches it as the text parameter "P_Summe".
void setLevyTotal(TFListStandardDruck& m)
{
    std::unordered_map<std::int64_t, std::int64_t> amount;  // UNr -> Betrag, scaled
    Table& levies = m.table(ListTable::Umlage);
    for (levies.first(); !levies.eof() && levies.hasRecord(); levies.next())
        amount[levies.field("UNr").asInteger()] = levies.field("Betrag").asMoney().scaled();
    std::set<std::int64_t> listed;  // PERSON shows the marked persons only
    Table& persons = m.table(ListTable::Person);
    for (persons.first(); !persons.eof() && persons.hasRecord(); persons.next()) listed.insert(persons.field("PNr").asInteger());
    std::int64_t total = 0;
    Table& rows = m.table(ListTable::MitgliedUmlage);
    for (rows.first(); !rows.eof() && rows.hasRecord(); rows.next())
        if (listed.count(rows.field("MNr").asInteger())) total += amount[rows.field("UNr").asInteger()];
    m.procedure().setParameter(QStringLiteral("P_Summe"),
                               formatMoney(total) + QLatin1Char(' ') + currencySignForYear(QDate::currentDate().year()));
}

ListReport insuranceMembers()
{
    return {QStringLiteral("RepVersicherung"), QStringLiteral("Versicherungsteilnehmer"), false, prepareInsuranceParticipants};
}

ListReport levyMembers()
{
    return {QStringLiteral("RepUmlage"), QStringLiteral("Umlagenteilnehmer"), false, [](TFListStandardDruck& m) {
                prepareLevyMembers(m);
                setLevyTotal(m);
            }};
}

}  // namespace

ReportResult TFListStandardDruck::Versicherung_Vorschau() { return runReport(Destination::Preview, insuranceMembers()); }
ReportResult TFListStandardDruck::Versicherung_Drucken() { return runReport(Destination::Printer, insuranceMembers()); }
ReportResult TFListStandardDruck::Umlagen_Vorschau() { return runReport(Destination::Preview, levyMembers()); }
ReportResult TFListStandardDruck::Umlagen_Drucken() { return runReport(Destination::Printer, levyMembers()); }

ReportResult TFListStandardDruck::VersicherungenDef_Vorschau()
{
    return runReport(Destination::Preview, insuranceDefinitions());
}

ReportResult TFListStandardDruck::Versicherungsnehmer_Vorschau()
{
    return runReport(Destination::Preview, {QStringLiteral("RepVersicherungsnehmer"),
                                            QStringLiteral("Übersicht Versicherungsnehmer"), false,
                                            prepareInsuranceParticipants});
}

ReportResult TFListStandardDruck::UmlagenDef_Vorschau() { return runReport(Destination::Preview, levyDefinitions()); }

ReportResult TFListStandardDruck::Umlagenteilnehmer_Vorschau()
{
    return runReport(Destination::Preview, {QStringLiteral("RepUmlagenteilnehmer"), QStringLiteral("Übersicht Umlagenteilnehmer"),
                                            false, prepareLevyParticipants});
}

}  // namespace lumo::print
