// The adapter over lumo::ds::Table: the table is read as it stands and keeps its position.
#include "helpers.h"
#include "table_fixture.h"

#include "printing/table_source.h"

#include <tuple>

using namespace lumo::print;
using namespace lumo::print::test;

namespace {
// A one-column list that prints field Nr of source T once per row, so the printed texts are
// exactly the Nr values in the order the bound table yields them.
const char* kNrList = R"(<project default="R"><report name="R">
  <detail source="T"><row height="5"><text x="0" y="0" w="20" h="5">{T.Nr}</text></row></detail>
  </report></project>)";
}

// The table is filtered to Nr > 10 and positioned on Nr 15 before it is bound. With 30 protocol
// lines the report must print 11 through 30. Afterwards the cursor, the filter flag and the filter
// text must be as the caller left them, so printing reads the table without moving or refiltering
// it.
TEST(TableSource, ReadsTheCallersFilterAndOrderAndKeepsItsPosition)
{
    Installation inst;
    inst.writeProtocol(30);
    lumo::ds::Table t(*inst.db, "PROTOKOLL");
    t.open();
    t.setFilter("Nr > 10");
    t.setFiltered(true);
    // ASSERT rather than EXPECT: the position check after printing only means something if the
    // locate found row 15.
    ASSERT_TRUE(t.locate("Nr", lumo::ds::Value{std::int64_t{15}}));
    ReportJob job;
    bindTable(job, QStringLiteral("T"), t);
    const auto pages = runXml(job, kNrList);
    QStringList expected;
    for (int i = 11; i <= 30; ++i) expected << QString::number(i);
    EXPECT_EQ(pages.texts(), expected);
    EXPECT_EQ(t.field("Nr").asInteger(), 15);
    EXPECT_TRUE(t.filtered());
    EXPECT_EQ(t.filter(), "Nr > 10");
}

// The rows are inserted in PNr order, while RNr gives the print order and RNr 0 marks a row that
// is not chosen.
TEST(TableSource, PrintSelectionConvention)
{
    Installation inst;
    lumo::ds::Table p(*inst.db, "PERSON");
    p.open();
    struct Row { int pnr; const char* name; int rnr; bool mitglied; };
    const Row rows[] = {{1, "Zander", 3, true}, {2, "Abel", 0, true}, {3, "Meier", 1, false},
                        {4, "Otto", 0, true}, {5, "Busch", 2, true}, {6, "Kranz", 0, false}};
    inst.db->startTransaction();
    for (const auto& r : rows) {
        p.append();
        p.field("PNr").setInteger(r.pnr);
        p.field("Name").setString(r.name);
        p.field("RNr").setInteger(r.rnr);
        p.field("Mitglied").setBool(r.mitglied);
        p.field("Geloescht").setBool(false);
        p.post();
    }
    inst.db->commit();
    // The window numbers the chosen rows 1, 2, 3 in output order, the list shows
    // the rows with RNr > 0 in ascending RNr (index IRNr).
    selectPrintOrder(p, QStringLiteral("IRNr"));
    ReportJob job;
    bindTable(job, QStringLiteral("RvTC_Standard_Person"), p);
    const char* list = R"(<project default="RepAdressen"><report name="RepAdressen">
      <detail source="RvTC_Standard_Person"><row height="5">
        <text x="0" y="0" w="50" h="5">{RvTC_Standard_Person.RNr}. {RvTC_Standard_Person.Name}</text>
        <text x="60" y="0" w="10" h="5" visible="RvTC_Standard_Person.Mitglied">M</text>
      </row></detail></report></project>)";
    auto pages = runXml(job, list);
    // Traced: RNr 1 is Meier (not a member, no M), 2 is Busch (member, M), 3 is Zander (member,
    // M). Abel, Otto and Kranz have RNr 0 and drop out. The M text appears only where Mitglied is
    // true.
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')), QStringLiteral("1. Meier|2. Busch|M|3. Zander|M"));

    // No row with RNr > 0: the list runs and shows no entries.
    inst.db->startTransaction();
    // The update goes through the database and not through the Table p, which is therefore
    // refreshed before the print order is selected again.
    inst.db->execute("update PERSON set RNr = 0");
    inst.db->commit();
    p.refresh();
    selectPrintOrder(p, QStringLiteral("IRNr"));
    pages = runXml(job, list);
    // With no chosen row the report still yields one page, but that page holds no text.
    EXPECT_EQ(pages.pages().size(), 1u);
    EXPECT_TRUE(pages.texts().isEmpty());
}

// The layout asks for {T.Zeile}, which PROTOKOLL lacks. The run must throw a ReportError whose
// message names the field, the connection and the table, and it must not hand any page to the
// collector.
TEST(TableSource, UnknownFieldOfATableIsNamed)
{
    Installation inst;
    lumo::ds::Table t(*inst.db, "PROTOKOLL");
    t.open();
    ReportJob job;
    bindTable(job, QStringLiteral("T"), t);
    job.setProject(project(R"(<project default="R"><report name="R">
      <detail source="T"><row height="5"><text x="0" y="0" w="20" h="5">{T.Zeile}</text></row></detail>
      </report></project>)", QStringLiteral("RvP_X.rav")));
    PageCollector pages;
    try {
        job.run(QString(), pages);
        // Reached only if run() returns normally, which here counts as failure.
        FAIL() << "kein Fehler";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Das Feld \"Zeile\" gibt es in der Datenverbindung \"T\" (Tabelle PROTOKOLL) nicht.")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(pages.pages().empty());
}

// PERSON, sorted by Ort then Name, feeds a group on Ort with a count footer. KOLONIE rows are
// nested as a sub-detail on MNr = PNr, and a lookup back into PERSON by PNr resolves the leader's
// name for each colony row.
TEST(TableSource, GroupsSubDetailAndLookupOnRealTables)
{
    Installation inst;
    lumo::ds::Table p(*inst.db, "PERSON");
    lumo::ds::Table k(*inst.db, "KOLONIE");
    p.open();
    k.open();
    inst.db->startTransaction();
    for (auto [pnr, name, ort] : {std::tuple{1, "Abel", "Berlin"}, {2, "Busch", "Aachen"}, {3, "Clausen", "Berlin"}, {4, "Dorn", "Aachen"}}) {
        p.append();
        p.field("PNr").setInteger(pnr);
        p.field("Name").setString(name);
        p.field("Ort").setString(ort);
        p.post();
    }
    for (auto [nr, text, mnr] : {std::tuple{1, "Am See", 3}, {2, "Nord", 2}, {3, "Süd", 3}}) {
        k.append();
        k.field("KolonieNr").setInteger(nr);
        k.field("Text").setString(text);
        k.field("MNr").setInteger(mnr);
        k.post();
    }
    inst.db->commit();
    // The index order Ort;Name puts Aachen (Busch, Dorn) before Berlin (Abel, Clausen). That keeps
    // the persons of one town together, so each group header prints once per town.
    p.setIndexFields("Ort;Name");
    ReportJob job;
    bindTable(job, QStringLiteral("P"), p);
    bindTable(job, QStringLiteral("K"), k);
    const auto pages = runXml(job, R"(<project default="R"><report name="R">
      <detail source="P">
        <group on="P.Ort">
          <header height="5"><text x="0" y="0" w="50" h="5">{P.Ort}</text></header>
          <footer height="5"><text x="0" y="0" w="50" h="5">{P.Ort}: {count:P}</text></footer>
        </group>
        <row height="5"><text x="0" y="0" w="50" h="5">{P.Name}</text></row>
        <detail source="K" key="MNr" master-key="PNr">
          <lookup name="Leiter" source="P" key="PNr" value="K.MNr"/>
          <row height="5"><text x="5" y="0" w="50" h="5">- {K.Text} ({Leiter.Name})</text></row>
        </detail>
      </detail></report></project>)");
    // Traced: Busch (PNr 2) has colony Nord (MNr 2). Clausen (PNr 3) has Am See and Süd. Abel and
    // Dorn have none. Each lookup by K.MNr finds the master person itself, and each footer counts
    // the 2 persons of its town.
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')),
              QStringLiteral("Aachen|Busch|- Nord (Busch)|Dorn|Aachen: 2|Berlin|Abel|Clausen|- Am See (Clausen)|- Süd (Clausen)|Berlin: 2"));
}
