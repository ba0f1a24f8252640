/*
 * Tests the schema and installation. initInstallation must lay out the folder tree, create every
 * table that allTables lists together with the shipped rows, write the version record and the
 * check file, and keep existing data on a second run. Other tests check that every seed row fits
 * its table definition and that invoice item kinds name account groups present in KONTENRAHMEN.
 * The last test checks that a named index whose fields lead a longer one gets no index of its own
 * in SQLite, yet still orders and ranges through the longer one.
 */
#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/installation.h"
#include "datastore/schema.h"
#include "datastore/table.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace lumo::ds;
using lumo::test::TempDir;
namespace fs = std::filesystem;

TEST(Schema, InitInstallationLaysOutACompleteDataFolder)
{
    TempDir dir;
    initInstallation(dir.path());
    for (const char* sub : {"Daten", "Protokoll", "Reports", "Images", "Tabellen_50"})
        EXPECT_TRUE(fs::is_directory(dir.path() / sub)) << sub;

    // initInstallation puts the database in Daten, whereas createDataFolder fills the given folder
    // directly, as a later test shows.
    auto db = Database::open(dir.path() / "Daten");
    auto names = db->tableNames();
    for (const auto& t : allTables()) EXPECT_TRUE(db->hasTable(t.name)) << t.name;
    // Equal counts, together with every defined table being present, mean the file holds no table
    // beyond the defined ones.
    EXPECT_EQ(names.size(), allTables().size());
    EXPECT_GE(allTables().size(), 80u);

    EXPECT_TRUE(Update_OK(*db));
    auto version = db->queryRows("select Stand, Datum from VERSION");
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(std::get<std::string>(version[0][0]), "5.00");
    // The version date is today's, in the text form todayText gives.
    EXPECT_EQ(std::get<std::string>(version[0][1]), todayText());

    EXPECT_EQ(db->queryInt("select count(*) from VERZEICHNIS where LogName = 'Datenverzeichnis' and PhysName = 'Daten'"), 1);
    EXPECT_EQ(db->queryInt("select count(*) from VERZEICHNIS where LogName = 'Protokollverzeichnis'"), 1);
    // The seven DATEI entries must match this LIKE pattern, and the lookup tables below must hold
    // their shipped keys.
    EXPECT_EQ(db->queryInt("select count(*) from DATEI where LogName like 'Loeschprotokoll_%'"), 7);
    EXPECT_EQ(db->queryInt("select count(*) from ZAHLUNGSART where Kennzeichen in ('l','u','b')"), 3);
    EXPECT_EQ(db->queryInt("select count(*) from BEITRAGSSTATUS where Kennzeichen in ('a','f','e','-','b')"), 5);
    EXPECT_GT(db->queryInt("select count(*) from KONTENRAHMEN"), 20);
    EXPECT_GT(db->queryInt("select count(*) from RECHNUNGSSTEUERUNG"), 5);
    // The shipped rows fill lookup tables only, so PERSON starts empty.
    EXPECT_EQ(db->queryInt("select count(*) from PERSON"), 0);
    std::string report;
    EXPECT_TRUE(db->integrityCheck(&report)) << report;

    // The check file names every file of a complete data folder.
    std::ifstream chk(dir.path() / kCheckFileName);
    std::string line;
    int lines = 0;
    // Blank lines are skipped; every other line must name a file that exists in Daten.
    while (std::getline(chk, line)) {
        if (line.empty()) continue;
        ++lines;
        EXPECT_TRUE(fs::exists(dir.path() / "Daten" / line)) << line;
    }
    EXPECT_GT(lines, 0);

    // A second run keeps the existing data.
    db->execute("insert into PERSON (PNr, Name) values (1, 'Bleibt')");
    db.reset();
    initInstallation(dir.path());
    // A count of 1 after the second run shows the existing database was kept, not created anew.
    EXPECT_EQ(Database::open(dir.path() / "Daten")->queryInt("select count(*) from PERSON"), 1);
}

TEST(Schema, EveryShippedRowFitsItsTable)
{
    // Checks the seed definitions alone, without a database: each names a known table and known
    // columns, and every row is as wide as its column list.
    for (const auto& seed : allSeedRows()) {
        const TableDef* t = findTable(seed.table);
        ASSERT_NE(t, nullptr) << seed.table;
        for (const auto& c : seed.columns) EXPECT_NE(t->field(c), nullptr) << seed.table << "." << c;
        for (const auto& row : seed.rows) EXPECT_EQ(row.size(), seed.columns.size()) << seed.table;
    }
}

TEST(Schema, EveryInvoiceItemKindHasItsAccountsInTheChart)
{
    TempDir dir;
    createDataFolder(dir.path(), "01.01.2026");
    auto db = Database::open(dir.path());
    auto rows = db->queryRows("select Kennzeichen, EKontoNr, AKontoNr, EKgr, AKgr from RECHNUNGSSTEUERUNG");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        auto kind = std::get<std::string>(r[0]);
        if (kind == "u" || kind == "v") continue;  // these create no invoice item
        // Columns 3 and 4 are EKgr and AKgr in the select; a null group is skipped, and a group
        // that is set must match exactly one KONTENRAHMEN row.
        for (int col : {3, 4}) {
            if (isNull(r[static_cast<size_t>(col)])) continue;
            EXPECT_EQ(db->queryInt("select count(*) from KONTENRAHMEN where Kgr = ?", {r[static_cast<size_t>(col)]}), 1)
                << "group of kind " << kind;
        }
    }
}

// Every commit writes a page of each index the row is in. A named index whose fields lead a
// longer index keeps its name for the program but no tree of its own: the longer index orders
// and searches for it.
TEST(Schema, AnIndexLeadingALongerOneIsServedByIt)
{
    TempDir dir;
    initInstallation(dir.path());
    auto db = Database::open(dir.path() / "Daten");
    struct Case {
        const char* table;
        const char* index;
        bool ownTree;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"JAHRESRECHNUNG", "iPNr", false, {"PNr", "Rechnungsjahr"}},      // leads the primary key
        {"PERSON", "iName", false, {"Name", "Vorname"}},                  // leads another named index
        {"PERSON", "iNameVorname", true, {"Name", "Vorname"}},
        {"JAHRESRECHNUNG", "iRechnungsnr", true, {"Rechnungsnr"}},        // unique: a tree of its own
        {"PERSON", "iNameVornameAktiv", true, {"Name", "Vorname"}},       // filtered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.index);
        // The physical index name is the table name, an underscore and the named index; a served
        // name has no entry in sqlite_master.
        EXPECT_EQ(db->queryInt("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?",
                               {Value{std::string(c.table) + "_" + c.index}}),
                  c.ownTree ? 1 : 0);
        Table t(*db, c.table);
        t.setIndexName(c.index);
        EXPECT_EQ(t.indexName(), c.index);
        // indexFields gives the fields of the index that serves the name, so iPNr orders by PNr
        // and then Rechnungsjahr, as the primary key does.
        EXPECT_EQ(t.indexFields(), c.order);
    }

    // A view through the served name finds its records by the longer index, without a sort.
    Table invoices(*db, "JAHRESRECHNUNG");
    invoices.setIndexName("iPNr");
    invoices.open();
    // The rows go in out of order, so the walk below shows the order comes from PNr and then the
    // year.
    for (const auto& [pnr, year] : std::vector<std::pair<int, const char*>>{{2, "2026"}, {1, "2026"}, {2, "2025"}}) {
        invoices.append();
        // The number joins the year text and PNr, which keeps each invoice number distinct under
        // the unique iRechnungsnr index.
        invoices.field("Rechnungsnr").setInteger(std::stoll(year + std::to_string(pnr)));
        invoices.field("PNr").setInteger(pnr);
        invoices.field("Rechnungsjahr").setString(year);
        invoices.field("Rechnungsdatum").setString("02.01.2026");
        invoices.field("Rechnungsbetrag").setMoney(Money::fromCents(100));
        invoices.field("Restbetrag").setMoney(Money::fromCents(100));
        invoices.field("Sollstellung").setBool(false);
        invoices.field("Gedruckt").setBool(false);
        invoices.post();
    }
    std::vector<std::string> walked;
    for (invoices.first(); !invoices.eof(); invoices.next())
        walked.push_back(invoices.field("PNr").asString() + "/" + invoices.field("Rechnungsjahr").asString());
    EXPECT_EQ(walked, (std::vector<std::string>{"1/2026", "2/2025", "2/2026"}));
    // A range on the leading field PNr alone picks both rows of person 2.
    invoices.setRange({Value{std::int64_t{2}}}, {Value{std::int64_t{2}}});
    EXPECT_EQ(invoices.recordCount(), 2);
    std::string plan;
    // The query follows the order the cursor uses, with the _sortkey column ahead of the text
    // itself. The plan must walk JAHRESRECHNUNG_PK and must not build a temporary sort tree.
    for (const auto& row : db->queryRows("EXPLAIN QUERY PLAN SELECT rowid FROM JAHRESRECHNUNG WHERE PNr = 2 ORDER BY PNr, "
                                         "Rechnungsjahr_sortkey, Rechnungsjahr, rowid"))
        plan += std::get<std::string>(row.back()) + "\n";
    EXPECT_NE(plan.find("JAHRESRECHNUNG_PK"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}
