/*
 * Implements the list print module: a fixed table catalogue is opened and bound to the report
 * project at construction, and every report goes through runReport. runReport applies the common
 * preparation, then the heading, then the report's own preparation, then the printer dialog, the
 * club and heading parameters and a reopen of all tables, and only then runs the named report.
 * Filters set on the shared table handles stay between runs, so each report's preparation sets
 * every filter it relies on after the common one. The data sheet also binds tables that its own
 * connections own.
 */
#include "printing/list_standard_druck.h"

#include "datastore/table.h"
#include "printing/table_source.h"

namespace lumo::print {

namespace {

using ds::Table;

// Entry i describes ListTable value i, which the static_assert below enforces; a null connection
// leaves the table open but unbound by ModuleTables::bind.
constexpr std::array<ListTableInfo, kListTableCount> kTables{{
    {ListTable::Person, "PERSON", "RvTC_Standard_Person"},
    {ListTable::Mitglied, "MITGLIED", "RvTC_Standard_Mitglied"},
    {ListTable::Paechter, "PAECHTER", "RvTC_Standard_Paechter"},
    {ListTable::Garten, "GARTEN", "RvTC_Standard_Garten"},
    {ListTable::Kind, "KIND", "RvTC_Standard_Kind"},
    {ListTable::Beziehung, "BEZIEHUNG", "RvTC_Standard_Beziehung"},
    {ListTable::Partnerschaft, "PARTNERSCHAFT", "RvTC_Standard_Partnerschaft"},
    {ListTable::PersonP, "PERSON", "RvTC_Standard_PersonP"},
    {ListTable::MitgliedP, "MITGLIED", "RvTC_Standard_MitgliedP"},
    {ListTable::Partnerschaft2, "PARTNERSCHAFT", "RvTC_Standard_Partnerschaft2"},
    {ListTable::PersonP2, "PERSON", "RvTC_Standard_PersonP2"},
    {ListTable::Beitragsstatus, "BEITRAGSSTATUS", "RVTC_Standard_Beitragsstatus"},
    {ListTable::Kolonie, "KOLONIE", "RvTC_Standard_Kolonie"},
    {ListTable::Auszeichnungstraeger, "AUSZEICHNUNGSTRAEGER", "RvTC_Standard_Auszeichnungstraeger"},
    {ListTable::Auszeichnung, "AUSZEICHNUNG", "RvTC_Standard_Auszeichnung"},
    {ListTable::Zahlungsart, "ZAHLUNGSART", "RvTC_Standard_Zahlungsart"},
    {ListTable::PersonO, "PERSON", "RvTC_Standard_PersonO"},
    {ListTable::PersonAus, "PERSON", "RvTC_Standard_PersonAus"},
    {ListTable::Jahresrechnung, "JAHRESRECHNUNG", "RvTC_Standard_Jahresrechnung"},
    {ListTable::Versicherung, "VERSICHERUNG", "RvTC_Standard_Versicherung"},
    {ListTable::Umlage, "UMLAGE", "RvTC_Standard_Umlage"},
    {ListTable::Vorstand, "VORSTAND", "RvTC_Standard_Vorstand"},
    {ListTable::MitgliedVersicherung, "MITGLIED_VERSICHERUNG", "RvTC_Standard_Mtglied_Versicherung"},
    {ListTable::MitgliedUmlage, "MITGLIED_UMLAGE", "RvTC_Standard_Mitglied_Umlage"},
    {ListTable::Staffelbeitrag, "STAFFELBEITRAG", "RvTC_Standard_Staffelbeitrag"},
    {ListTable::Feier, "FEIER", "RvTC_Standard_Feier"},
    {ListTable::Druckausrichtung, "DRUCKAUSRICHTUNG", "RvTC_Standard_Druckausrichtung"},
    {ListTable::Verein, "VEREIN", nullptr},
    {ListTable::Programmstatus, "PROGRAMMSTATUS", nullptr},
}};

// Checked at compile time, so an entry moved out of enum order fails the build instead of making
// listTables() differ from ListTable order.
constexpr bool inEnumOrder()
{
    for (int i = 0; i < kListTableCount; ++i)
        if (static_cast<int>(kTables[static_cast<std::size_t>(i)].id) != i) return false;
    return true;
}
static_assert(inEnumOrder(), "kTables must follow the order of ListTable");

// Tables whose filter the common preparation switches off: the invoice-based lists filter
// them, the person lists must see them whole.
constexpr ListTable kUnfilteredByPreparation[] = {
    ListTable::Jahresrechnung, ListTable::Umlage, ListTable::MitgliedUmlage, ListTable::Versicherung,
    ListTable::Staffelbeitrag, ListTable::MitgliedVersicherung, ListTable::Garten,
};

// A value as a text literal of the filter dialect.
std::string quoted(const std::string& value)
{
    // Wraps the value in single quotes and doubles each embedded quote: it's becomes 'it''s', and
    // the year 2024 becomes '2024'.
    std::string r = "'";
    for (char c : value) {
        r += c;
        if (c == '\'') r += '\'';
    }
    return r + "'";
}

}  // namespace

const std::array<ListTableInfo, kListTableCount>& listTables() { return kTables; }

// m_tables is declared first, so all tables are open, or a ds::DbError has left the constructor,
// before m_procedure exists; bind then connects the 27 tables that have connection names.
TFListStandardDruck::TFListStandardDruck(ds::Database& db, const QString& installationFolder, ReportOutput& output)
    : m_tables(db, kTables), m_procedure(installationFolder, QString::fromLatin1(kStandardProjectFile), output)
{
    m_tables.bind(m_procedure);
}

TFListStandardDruck::~TFListStandardDruck() = default;

Table& TFListStandardDruck::table(ListTable t) { return m_tables[t]; }

void TFListStandardDruck::ResetTables() { m_tables.reopen(); }

void TFListStandardDruck::GetPrinterSettingsForRave() { m_procedure.GetPrinterSettingsForRave(); }

// Runs before the report's own preparation, so every report starts from the same selection:
// invoice, levy, insurance and garden tables unfiltered and PERSON limited to marked persons.
void TFListStandardDruck::prepareCommon(Destination destination)
{
    for (ListTable t : kUnfilteredByPreparation) table(t).setFiltered(false);

    Table& person = table(ListTable::Person);
    // PERSON is re-read before its filter is set, so the RNr > 0 selection reflects current data.
    person.refresh();
    person.setFilter("RNr > 0");
    person.setFiltered(true);
    person.setIndexName(kPersonPrintOrderIndex);

    m_procedure.prepare(destination, QString::fromUtf8(kStandardPreviewTitle), QSize(800, 800), 1.0);
    EngineSettings& s = m_procedure.settings();
    s.showStatus = true;
    s.statusTitle = QString::fromUtf8(kStandardStatusTitle);
    s.statusGenerating = QStringLiteral("Generiere Seite %p");
    s.statusPrinting = QStringLiteral("Drucke Seite %p");
    s.jobTitle = QString::fromUtf8(kStandardJobTitle);
}

void TFListStandardDruck::Vorschau_Vorbereiten() { prepareCommon(Destination::Preview); }

void TFListStandardDruck::Druck_Vorbereiten() { prepareCommon(Destination::Printer); }

// An empty PROGRAMMSTATUS gives year 0.
int TFListStandardDruck::invoiceYear()
{
    Table& status = table(ListTable::Programmstatus);
    status.first();
    return status.hasRecord() ? static_cast<int>(status.field("Jahresrechnung").asInteger()) : 0;
}

QString TFListStandardDruck::clubName() { return firstRecordText(table(ListTable::Verein), "Name"); }

// Example: with invoice year 2024 and no invoice of 2024, the filter becomes Rechnungsjahr =
// '2023', a heading "Liste" becomes "Liste  2023" and 2023 is returned. Only one year back is
// tried, so the view may still be empty; with year 0 the tries are '0' and '-1'.
int TFListStandardDruck::Jahresrechnung_Filtern()
{
    // prepareCommon switches this filter off, so this must run in a report's own preparation,
    // after the common one, for the selection to reach the layout.
    Table& invoices = table(ListTable::Jahresrechnung);
    invoices.refresh();
    int year = invoiceYear();
    invoices.setFilter("Rechnungsjahr = " + quoted(std::to_string(year)));
    invoices.setFiltered(true);
    if (invoices.isEmpty()) {
        --year;
        // The filtered flag is already on, so changing the filter text alone switches the view to
        // the previous year.
        invoices.setFilter("Rechnungsjahr = " + quoted(std::to_string(year)));
    }
    // Each call appends again, since runReport keeps a heading that is not empty.
    ListHeading += QStringLiteral("  ") + QString::number(year);
    return year;
}

namespace {
// The year comes from the record the invoice view currently stands on, not from a fresh first().
void filterDefinitionsOfInvoiceYear(Table& invoices, Table& definitions, const char* orderIndex)
{
    // An empty invoice view leaves the year empty, which no definition carries.
    const std::string year = invoices.hasRecord() ? invoices.field("Rechnungsjahr").asString() : std::string();
    definitions.setFilter("Jahr = " + quoted(year));
    definitions.setFiltered(true);
    definitions.setIndexName(orderIndex);
}
}  // namespace

void TFListStandardDruck::Versicherung_Filtern()
{
    filterDefinitionsOfInvoiceYear(table(ListTable::Jahresrechnung), table(ListTable::Versicherung), "iJahrVRNr");
}

void TFListStandardDruck::Umlage_Filtern()
{
    filterDefinitionsOfInvoiceYear(table(ListTable::Jahresrechnung), table(ListTable::Umlage), "iJahrURNr");
}

void TFListStandardDruck::setColumnHeadings(ColumnKind kind)
{
    // Example for insurances: column 3 first gets "Vers.3" under "P_Vers3"; a definition with
    // Nummer 3 and Kurzbezeichnung "Haft" then replaces it with "Haft".
    const QString fallback = kind == ColumnKind::Insurance ? QStringLiteral("Vers.") : QStringLiteral("Uml.");
    const auto param = [](std::int64_t n) { return QStringLiteral("P_Vers") + QString::number(n); };
    // Every column first gets its placeholder, then the definitions their short names: the
    // definitions are walked in invoice-position order, which need not follow their Nummer,
    // and a column without a definition must not keep the text of an earlier run.
    for (int n = 1; n <= kColumnHeadingCount; ++n) m_procedure.setParameter(param(n), fallback + QString::number(n));
    Table& defs = table(kind == ColumnKind::Insurance ? ListTable::Versicherung : ListTable::Umlage);
    // The definitions are read in the filter and order that Versicherung_Filtern or Umlage_Filtern
    // last left on the table.
    for (defs.first(); !defs.eof() && defs.hasRecord(); defs.next())
        m_procedure.setParameter(param(defs.field("Nummer").asInteger()),
                                 QString::fromStdString(defs.field("Kurzbezeichnung").asString()));
}

// The parameters are set only after the report's preparation, so a year appended to ListHeading
// there reaches "P_Ueberschrift".
ReportResult TFListStandardDruck::runReport(Destination destination, const ListReport& report)
{
    // Restored only on a cancelled printer dialog, which also undoes a default heading filled in
    // by this run.
    const QString headingBefore = ListHeading;
    try {
        prepareCommon(destination);
        if (report.clearHeading) ListHeading.clear();
        else if (ListHeading.isEmpty()) ListHeading = report.defaultHeading;
        if (report.prepare) report.prepare(*this);
        if (destination == Destination::Printer && !m_procedure.printerSetup()) {
            ListHeading = headingBefore;
            return ReportResult::cancel();
        }
        m_procedure.setParameter(QStringLiteral("P_Verein"), clubName());
        m_procedure.setParameter(QStringLiteral("P_Ueberschrift"), ListHeading);
        // Reopens last, after every filter and index is set, so the layouts read current data in
        // that selection.
        ResetTables();
    } catch (const ds::DbError& e) {
        // Only ds::DbError from the preparation steps becomes a failure here; run is outside the
        // try and returns its own result.
        return ReportResult::failure(QString::fromUtf8(e.what()));
    }
    return m_procedure.run(report.name);
}

// ------------------------------------------------------------------ catalogue

namespace {

// A data connection that owns its table handle.
struct OwnedTable {
    std::unique_ptr<Table> handle;
};
// OwnedTable is the first base, so its handle is built before TableSource receives *handle and
// destroyed after it; with the bases swapped, TableSource would get a handle not yet built.
class OwnedTableSource : private OwnedTable, public TableSource {
public:
    OwnedTableSource(ds::Database& db, const char* table)
        : OwnedTable{std::make_unique<Table>(db, table)}, TableSource(*handle)
    {
    }
};

// A connection that is absent, or is not a TableSource, gets a new table in PERSON's database, and
// the job takes ownership; later runs find that source by name and reuse it.
void bindSheetTables(TFListStandardDruck& m)
{
    ReportJob& job = m.procedure().job();
    ds::Database& db = m.table(ListTable::Person).database();
    for (const auto& [table, connection] : kSheetTables) {
        const QString name = QString::fromLatin1(connection);
        auto* source = dynamic_cast<TableSource*>(job.connection(name));
        if (!source) {
            auto owned = std::make_unique<OwnedTableSource>(db, table);
            source = owned.get();
            job.adoptConnection(name, std::move(owned));
        }
        // Re-read at every run, as ResetTables does for the module's own tables.
        source->table().close();
        source->table().open();
    }
}

}  // namespace

ListReport memberSheetReport()
{
    return {QStringLiteral("RepStammblatt"), QString(), true, bindSheetTables};
}

ReportResult TFListStandardDruck::Stammblatt_Vorschau() { return runReport(Destination::Preview, memberSheetReport()); }

ReportResult TFListStandardDruck::Stammblatt_Drucken() { return runReport(Destination::Printer, memberSheetReport()); }

namespace {

void gardenPreparation(TFListStandardDruck& m)
{
    Table& gardens = m.table(ListTable::Garten);
    // An empty GardenFilter turns the filter off, so every garden shows.
    const std::string filter = m.GardenFilter.toStdString();
    gardens.setFilter(filter);
    gardens.setFiltered(!filter.empty());
    Table& persons = m.table(ListTable::Person);
    persons.setFiltered(false);
    // The empty index name drops the IRNr order that the common preparation set.
    persons.setIndexName("");
    // Re-read after the filters are set, so the reports see current data in this selection.
    for (ListTable t : {ListTable::Garten, ListTable::Person, ListTable::Paechter}) m.table(t).refresh();
}

void colonyPreparation(TFListStandardDruck& m)
{
    Table& persons = m.table(ListTable::Person);
    // Replaces the RNr > 0 selection of the common preparation, so unmarked persons show too.
    persons.setFilter("Geloescht = 'FALSE'");
    persons.setFiltered(true);
    persons.setIndexName("");
}

}  // namespace

ReportResult TFListStandardDruck::Garten_Vorschau()
{
    return runReport(Destination::Preview, {QStringLiteral("RepGarten"), QStringLiteral("Gärten"), false, gardenPreparation});
}

ReportResult TFListStandardDruck::Kolonie_Vorschau()
{
    return runReport(Destination::Preview, {QStringLiteral("RepKolonie"), QStringLiteral("Kolonien"), false, colonyPreparation});
}

}  // namespace lumo::print
