// The insurance and levy lists of the list print module: definitions with their rates, and
// the participants of each definition of a year.
#include "datastore/table.h"
#include "printing/list_standard_druck.h"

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

}  // namespace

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
