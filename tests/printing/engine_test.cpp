// The engine on in-memory data: pagination, groups, master-detail, lookups, styles, parameters.
#include "helpers.h"

using namespace lumo::print;
using namespace lumo::print::test;

namespace {
// Short constructors for row values; M takes cents and scales by 100, so money is held in
// ten-thousandths: M(1000) becomes money(100000) and prints as 10,00 €.
Value T(const char* s) { return Value::text(QString::fromUtf8(s)); }
Value I(std::int64_t v) { return Value::integer(v); }
Value M(std::int64_t cents) { return Value::money(cents * 100); }
Value B(bool b) { return Value::boolean(b); }
}  // namespace

TEST(Engine, PaginatesWithPageHeaderAndFooter)
{
    MemorySource rows(QStringLiteral("LISTE"), {QStringLiteral("Nr"), QStringLiteral("Text")});
    // Fifty rows texted "Zeile 1" to "Zeile 50": two full pages of 24 rows and two rows on a
    // third.
    for (int i = 1; i <= 50; ++i) rows.addRow({I(i), T(qPrintable(QStringLiteral("Zeile %1").arg(i)))});
    ReportJob job;
    job.setConnection(QStringLiteral("L"), &rows);
    job.setParameter(QStringLiteral("P_Titel"), QStringLiteral("Mitglieder"));
    const auto pages = runXml(job, R"(<project default="R">
      <report name="R" margin-left="20" margin-top="10" margin-right="10" margin-bottom="10">
        <page-header height="20"><text x="0" y="0" w="100" h="6">Liste {P_Titel}</text></page-header>
        <detail source="L"><row height="10"><text x="0" y="0" w="100" h="10">{L.Text}</text></row></detail>
        <page-footer height="10"><text x="0" y="2" w="170" h="5" align="center">Seite {page} von {pages}</text></page-footer>
      </report></project>)");
    // Body: 297 - 10 - 10 (footer) - 10 - 20 (header) = 247 mm -> 24 rows of 10 mm per page.
    ASSERT_EQ(pages.pages().size(), 3u);
    // Runs across all pages; each page must carry the next rows in order, so it reaches 51 after
    // row 50.
    int expectedRow = 1;
    for (const auto& p : pages.pages()) {
        // textsOf joins only text items, so the split yields the header text first, the row texts,
        // and the footer text last.
        const QStringList t = textsOf(p).split(QLatin1Char('|'));
        EXPECT_EQ(t.first(), QStringLiteral("Liste Mitglieder"));
        // {pages} already holds the final count of 3 on every page, the first included.
        EXPECT_EQ(t.last(), QStringLiteral("Seite %1 von 3").arg(p.number));
        for (int k = 1; k < t.size() - 1; ++k) EXPECT_EQ(t[k], QStringLiteral("Zeile %1").arg(expectedRow++));
        for (const auto& it : p.items)
            if (it.text.startsWith(QLatin1String("Zeile"))) {
                // Rows lie between the header's end (top margin 10 + header 20 = 30) and the
                // footer's top (297 - 10 - 10 = 277); 1e-9 allows for floating error.
                EXPECT_GE(it.y, 30.0 - 1e-9);
                EXPECT_LE(it.y + it.h, 277.0 + 1e-9);
            }
    }
    EXPECT_EQ(expectedRow, 51);
    // Header, 24 rows and footer: the first page is full and holds no other items.
    EXPECT_EQ(pages.pages()[0].items.size(), 1u + 24u + 1u);
    const PageItem* first = findText(pages, QStringLiteral("Zeile 1"));
    ASSERT_NE(first, nullptr);
    // Item coordinates are absolute on the page: left margin 20 plus the element's x of 0.
    EXPECT_DOUBLE_EQ(first->x, 20.0);
    EXPECT_DOUBLE_EQ(first->y, 30.0);
    const PageItem* footer = findText(pages, QStringLiteral("Seite 1 von 3"));
    ASSERT_NE(footer, nullptr);
    // The footer band starts 10 mm above the bottom margin, at 277, and its text adds its own y of
    // 2, giving 279.
    EXPECT_DOUBLE_EQ(footer->y, 297.0 - 10 - 10 + 2);
}

namespace {
// Six rows already ordered by Kolonie: A has 2 rows, B 3 and C 1, with Betrag totals of 1550, 600
// and 25 cents.
MemorySource gardens()
{
    MemorySource g(QStringLiteral("GARTEN"), {QStringLiteral("Kolonie"), QStringLiteral("Name"), QStringLiteral("Betrag")});
    g.addRow({T("A"), T("Anna"), M(1000)});
    g.addRow({T("A"), T("Bert"), M(550)});
    g.addRow({T("B"), T("Carl"), M(100)});
    g.addRow({T("B"), T("Dora"), M(200)});
    g.addRow({T("B"), T("Emil"), M(300)});
    g.addRow({T("C"), T("Fritz"), M(25)});
    return g;
}
}  // namespace

TEST(Engine, GroupBreaksWithSums)
{
    MemorySource g = gardens();
    ReportJob job;
    job.setConnection(QStringLiteral("G"), &g);
    // year 2024 makes money values print with the euro sign.
    const auto pages = runXml(job, R"(<project default="R"><report name="R" year="2024">
        <detail source="G">
          <group on="G.Kolonie">
            <header height="6"><text x="0" y="0" w="100" h="6" bold="true">Kolonie {G.Kolonie}</text></header>
            <footer height="6"><text x="0" y="0" w="100" h="6">Summe {G.Kolonie}: {sum:G.Betrag} ({count:G})</text></footer>
          </group>
          <row height="5">
            <text x="5" y="0" w="60" h="5">{G.Name}</text>
            <field x="70" y="0" w="30" h="5" value="G.Betrag" format="money"/>
          </row>
          <footer height="6"><text x="0" y="0" w="100" h="6">Gesamt {sum:G.Betrag} in {count:G} Zeilen</text></footer>
        </detail></report></project>)");
    // Each Kolonie gets its header before its first row and its footer after its last row; the
    // detail footer sums all six rows, 1550 + 600 + 25 = 2175 cents, shown as 21,75 €.
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')),
              QStringLiteral("Kolonie A|Anna|10,00 €|Bert|5,50 €|Summe A: 15,50 € (2)|"
                             "Kolonie B|Carl|1,00 €|Dora|2,00 €|Emil|3,00 €|Summe B: 6,00 € (3)|"
                             "Kolonie C|Fritz|0,25 €|Summe C: 0,25 € (1)|Gesamt 21,75 € in 6 Zeilen"));
}

TEST(Engine, GroupStartsNewPageAndPageSums)
{
    MemorySource g = gardens();
    ReportJob job;
    job.setConnection(QStringLiteral("G"), &g);
    // year 2001 prints money in DM, and new-page starts a fresh page at each Kolonie change.
    const auto pages = runXml(job, R"(<project default="R"><report name="R" year="2001">
        <detail source="G">
          <group on="G.Kolonie" new-page="true"><header height="6"><text x="0" y="0" w="100" h="6">{G.Kolonie}</text></header></group>
          <row height="5"><text x="5" y="0" w="60" h="5">{G.Name}</text></row>
        </detail>
        <page-footer height="6"><text x="0" y="0" w="100" h="6">Seitensumme {sum:G.Betrag}</text></page-footer>
        </report></project>)");
    // One page per Kolonie; the page-footer sum covers only the rows printed on that page, so it
    // starts again from zero on each page.
    ASSERT_EQ(pages.pages().size(), 3u);
    EXPECT_EQ(textsOf(pages.pages()[0]), QStringLiteral("A|Anna|Bert|Seitensumme 15,50 DM"));
    EXPECT_EQ(textsOf(pages.pages()[1]), QStringLiteral("B|Carl|Dora|Emil|Seitensumme 6,00 DM"));
    EXPECT_EQ(textsOf(pages.pages()[2]), QStringLiteral("C|Fritz|Seitensumme 0,25 DM"));
}

TEST(Engine, MasterDetailLinkedByKeyFields)
{
    MemorySource kopf(QStringLiteral("DRUCKKOPF"), {QStringLiteral("DKNr"), QStringLiteral("Name")});
    kopf.addRow({I(1), T("Meier")});
    kopf.addRow({I(2), T("Schulz")});
    kopf.addRow({I(3), T("Otto")});
    MemorySource zeile(QStringLiteral("DRUCKZEILE"), {QStringLiteral("DKNr"), QStringLiteral("ZNr"), QStringLiteral("Text"), QStringLiteral("Betrag")});
    zeile.addRow({I(2), I(1), T("S1"), M(100)});
    zeile.addRow({I(1), I(1), T("M1"), M(1000)});
    zeile.addRow({I(1), I(2), T("M2"), M(200)});
    zeile.addRow({I(2), I(2), T("S2"), M(300)});
    zeile.addRow({I(1), I(3), T("M3"), M(5)});
    ReportJob job;
    job.setConnection(QStringLiteral("Kopf"), &kopf);
    job.setConnection(QStringLiteral("Zeile"), &zeile);
    // The detail rows are not ordered by DKNr; for each header row the linked detail prints only
    // the rows whose DKNr equals the header's, in source order.
    const auto pages = runXml(job, R"(<project default="R"><report name="R" year="2024">
        <detail source="Kopf">
          <row height="8"><text x="0" y="0" w="100" h="6">Rechnung {Kopf.Name}</text></row>
          <detail source="Zeile" key="DKNr" master-key="DKNr">
            <row height="5"><text x="10" y="0" w="60" h="5">{Zeile.ZNr}. {Zeile.Text}</text></row>
            <footer height="5"><text x="10" y="0" w="60" h="5">Summe {sum:Zeile.Betrag} ({count:Zeile})</text></footer>
          </detail>
        </detail></report></project>)");
    // Key 1 gets M1 to M3, 1000 + 200 + 5 = 1205 cents (12,05 €); key 2 gets S1 and S2 for 400
    // cents; key 3 has no rows, yet its footer still prints with zero sum and count.
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')),
              QStringLiteral("Rechnung Meier|1. M1|2. M2|3. M3|Summe 12,05 € (3)|"
                             "Rechnung Schulz|1. S1|2. S2|Summe 4,00 € (2)|"
                             "Rechnung Otto|Summe 0,00 € (0)"));
}

// A source that finds rows by key, as a table does through its indexes, and counts how
// often it is walked.
class KeyedSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    // Counts calls of first() and next() made from outside; findRows walks with qualified
    // MemorySource calls, which bypass these overrides and so leave the count unchanged.
    int walks = 0;
    void first() override
    {
        ++walks;
        MemorySource::first();
    }
    void next() override
    {
        ++walks;
        MemorySource::next();
    }
    // Returns bookmarks of every row whose listed fields equal the key, comparing only kind and
    // the integer member i, as the keys here are integers; the caller's position is saved and
    // restored so its cursor does not move.
    std::optional<std::vector<Bookmark>> findRows(const std::vector<int>& fields, const std::vector<Value>& key) override
    {
        std::vector<Bookmark> rows;
        const std::size_t keep = position();
        for (MemorySource::first(); !eof(); MemorySource::next()) {
            bool equal = true;
            for (std::size_t i = 0; i < fields.size(); ++i)
                equal = equal && value(fields[i]).kind == key[i].kind && value(fields[i]).i == key[i].i;
            if (equal) rows.push_back(bookmark());
        }
        setPosition(keep);
        return rows;
    }
};

TEST(Engine, LinkedDetailAsksAKeyedSourceInsteadOfWalkingIt)
{
    MemorySource person(QStringLiteral("PERSON"), {QStringLiteral("PNr"), QStringLiteral("Name")});
    person.addRow({I(7), T("Krüger")});
    person.addRow({I(9), T("Schulze")});
    KeyedSource kind(QStringLiteral("BEZIEHUNG"), {QStringLiteral("PNr"), QStringLiteral("Vorname")});
    // Rows of keys 7, 8 and 9 are mixed; key 8 has no master row, so its two rows never print.
    for (auto [pnr, name] : {std::pair{8, "Ole"}, {7, "Lena"}, {9, "Max"}, {7, "Paul"}, {8, "Ida"}})
        kind.addRow({I(pnr), T(name)});
    ReportJob job;
    job.setConnection(QStringLiteral("P"), &person);
    job.setConnection(QStringLiteral("K"), &kind);
    const auto pages = runXml(job, R"(<project default="R"><report name="R">
        <detail source="P">
          <row height="5"><text x="0" y="0" w="60" h="5">{P.Name}</text></row>
          <detail source="K" key="PNr" master-key="PNr">
            <row height="5"><text x="5" y="0" w="60" h="5">- {K.Vorname}</text></row>
            <footer height="5"><text x="5" y="0" w="60" h="5">{count:K}</text></footer>
          </detail>
        </detail></report></project>)");
    // Key 7 yields its two rows in source order with count 2, key 9 one row with count 1.
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')), QStringLiteral("Krüger|- Lena|- Paul|2|Schulze|- Max|1"));
    // No walks at all: the engine fetched the linked rows only through findRows and never iterated
    // this source.
    EXPECT_EQ(kind.walks, 0);
}

TEST(Engine, LookupsByKey)
{
    MemorySource garten(QStringLiteral("GARTEN"), {QStringLiteral("GNr"), QStringLiteral("Kolonie")});
    // Garten.Kolonie holds KNr values 2, 1 and 9; no Kolonie row has KNr 9.
    garten.addRow({I(1), I(2)});
    garten.addRow({I(2), I(1)});
    garten.addRow({I(3), I(9)});
    MemorySource kolonie(QStringLiteral("KOLONIE"), {QStringLiteral("KNr"), QStringLiteral("Bezeichnung")});
    kolonie.addRow({I(1), T("Sonnenschein")});
    kolonie.addRow({I(2), T("Am Wald")});
    MemorySource verein(QStringLiteral("VEREIN"), {QStringLiteral("VNr"), QStringLiteral("Name")});
    verein.addRow({I(7), T("Anderer Verein")});
    verein.addRow({I(1), T("KGV Grünland e.V.")});
    ReportJob job;
    job.setConnection(QStringLiteral("Garten"), &garten);
    job.setConnection(QStringLiteral("Kolonie"), &kolonie);
    job.setConnection(QStringLiteral("Verein"), &verein);
    // The parameter is the text "1", yet the report-level lookup matches the integer VNr 1, which
    // is the second Verein row, not the first.
    job.setParameter(QStringLiteral("P_VNr"), QStringLiteral("1"));
    const auto pages = runXml(job, R"(<project default="R"><report name="R">
        <lookup name="V" source="Verein" key="VNr" value="P_VNr"/>
        <report-header height="8"><text x="0" y="0" w="100" h="6">{V.Name}</text></report-header>
        <detail source="Garten">
          <lookup name="Kol" source="Kolonie" key="KNr" value="Garten.Kolonie"/>
          <row height="5"><text x="0" y="0" w="100" h="5">{Garten.GNr}: {Kol.Bezeichnung}</text></row>
        </detail></report></project>)");
    // The detail lookup is resolved for each row: 2 gives Am Wald, 1 gives Sonnenschein, and the
    // missing key 9 leaves the field empty, printing "3: " without an error.
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')), QStringLiteral("KGV Grünland e.V.|1: Am Wald|2: Sonnenschein|3: "));
}

TEST(Engine, StyleVisibilityIndentRuleAndZeroFromFields)
{
    // Each row carries its own style switches: bold, underline, a rule above, an indent in mm,
    // printing an empty amount as zero, and hiding the line.
    const QStringList fields = {QStringLiteral("TextLinks"), QStringLiteral("BetragLinks"), QStringLiteral("Fett"),
                                QStringLiteral("Unterstrichen"), QStringLiteral("RahmenO"), QStringLiteral("PosTL"),
                                QStringLiteral("NullL"), QStringLiteral("Leerzeile")};
    MemorySource z(QStringLiteral("DRUCKZEILE"), fields);
    // M(10000) prints as 100,00 €; an empty PosTL means no indent.
    z.addRow({T("Miete"), M(10000), B(true), B(false), B(false), Value{}, B(false), B(false)});
    // Indent 10, a rule above, and NullL set, so the empty amount prints as 0,00 €.
    z.addRow({T("Wasser"), Value{}, B(false), B(true), B(true), I(10), B(true), B(false)});
    // Same indent but NullL false, so the empty amount prints nothing.
    z.addRow({T("Strom"), Value{}, B(false), B(false), B(false), I(10), B(false), B(false)});
    // Only Leerzeile is set, so visible="!Z.Leerzeile" hides both items of this row.
    z.addRow({Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, Value{}, B(true)});
    z.addRow({T("Ende"), Value{}, B(false), B(false), B(false), Value{}, B(false), B(false)});
    ReportJob job;
    job.setConnection(QStringLiteral("Z"), &z);
    const auto pages = runXml(job, R"(<project default="R"><report name="R" year="2024" margin-top="10">
        <detail source="Z"><row height="5">
          <text x="0" y="0" w="80" h="5" bold="Z.Fett" underline="Z.Unterstrichen" rule-above="Z.RahmenO"
                indent="Z.PosTL" visible="!Z.Leerzeile">{Z.TextLinks}</text>
          <field x="100" y="0" w="30" h="5" value="Z.BetragLinks" format="money" zero="Z.NullL" visible="!Z.Leerzeile"/>
        </row></detail></report></project>)");
    ASSERT_EQ(pages.pages().size(), 1u);
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')), QStringLiteral("Miete|100,00 €|Wasser|0,00 €|Strom|Ende"));
    const PageItem* miete = findText(pages, QStringLiteral("Miete"));
    EXPECT_TRUE(miete->style.bold);
    EXPECT_FALSE(miete->style.underline);
    // No margin-left is given and the text lands at 20, the default left margin, with no indent.
    EXPECT_DOUBLE_EQ(miete->x, 20.0);
    const PageItem* wasser = findText(pages, QStringLiteral("Wasser"));
    EXPECT_FALSE(wasser->style.bold);
    EXPECT_TRUE(wasser->style.underline);
    // Indent 10 moves x from 20 to 30 and narrows the width from 80 to 70, keeping the right edge
    // at 100.
    EXPECT_DOUBLE_EQ(wasser->x, 30.0);
    EXPECT_DOUBLE_EQ(wasser->w, 70.0);
    // The money field aligns right though its element sets no align.
    EXPECT_TRUE(findText(pages, QStringLiteral("100,00 €"))->style.align & AlignRight);
    int rules = 0;
    for (const auto& it : pages.pages()[0].items)
        if (it.kind == PageItem::Kind::Line) {
            ++rules;
            EXPECT_DOUBLE_EQ(it.x, 30.0);
            EXPECT_DOUBLE_EQ(it.y, 15.0);   // top of the second row
            EXPECT_DOUBLE_EQ(it.w, 70.0);
        }
    EXPECT_EQ(rules, 1);
    EXPECT_DOUBLE_EQ(findText(pages, QStringLiteral("Ende"))->y, 10.0 + 4 * 5.0);   // the blank line keeps its space
}

TEST(Engine, ParametersTitleDateAndCurrencyYear)
{
    // An empty source: the detail prints nothing, and sum and count over it are zero.
    MemorySource none(QStringLiteral("LEER"), {QStringLiteral("X")});
    ReportJob job;
    job.setConnection(QStringLiteral("N"), &none);
    job.setParameter(QStringLiteral("P_Verein"), QStringLiteral("KGV Süd"));
    job.setParameter(QStringLiteral("P_Jahr"), QStringLiteral("2001"));
    // year names a parameter here, so P_Jahr's 2001 makes money print in DM.
    const auto pages = runXml(job, R"(<project default="R"><report name="R" title="Beiträge" year="P_Jahr">
        <page-header height="10">
          <text x="0" y="0" w="100" h="5">{report} - {P_Verein}{P_Fehlt} - {date} {time}</text>
          <text x="0" y="5" w="100" h="5">{{P_Verein}}</text>
        </page-header>
        <detail source="N"><row height="5"><text x="0" y="0" w="10" h="5">{N.X}</text></row></detail>
        <report-footer height="5"><text x="0" y="0" w="100" h="5">Summe {sum:N.X:money} / {count:N}</text></report-footer>
        </report></project>)");
    // {report} gives the title attribute, the unknown {P_Fehlt} prints as nothing, {date} and
    // {time} come from fixedNow, doubled braces print one literal pair, and the third part of
    // {sum:N.X:money} formats the empty sum as money.
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')),
              QStringLiteral("Beiträge - KGV Süd - 05.03.2024 14:30|{P_Verein}|Summe 0,00 DM / 0"));
}

TEST(Engine, OffsetShiftsEverything)
{
    MemorySource ausrichtung(QStringLiteral("DRUCKAUSRICHTUNG"), {QStringLiteral("PosLinks"), QStringLiteral("PosOben")});
    // The offsets are read from this single row at run time: -5 mm across, 12 mm down.
    ausrichtung.addRow({I(-5), I(12)});
    ReportJob job;
    job.setConnection(QStringLiteral("A"), &ausrichtung);
    // The job's own offset is added to the layout's; here only x, by 1.5.
    job.setOffset(1.5, 0);
    const auto pages = runXml(job, R"(<project default="R"><report name="R" margin-left="10" margin-top="10" offset-x="A.PosLinks" offset-y="A.PosOben">
        <report-header height="20">
          <text x="30" y="4" w="50" h="5">Empfänger</text>
          <line x1="0" y1="0" x2="100" y2="0"/>
          <box x="5" y="6" w="10" h="10" fill="#eeeeee"/>
        </report-header></report></project>)");
    const auto& items = pages.pages().at(0).items;
    ASSERT_EQ(items.size(), 3u);
    // Margin 10, field offset -5, job offset 1.5 and element x 30 give 36.5; y is margin 10 +
    // offset 12 + element 4.
    EXPECT_DOUBLE_EQ(items[0].x, 10 - 5 + 1.5 + 30);
    EXPECT_DOUBLE_EQ(items[0].y, 10 + 12 + 4);
    // Items follow element order; the line starts at x1 0, so x is 10 - 5 + 1.5 = 6.5 and y is 10
    // + 12 + 0 = 22.
    EXPECT_DOUBLE_EQ(items[1].x, 6.5);
    EXPECT_DOUBLE_EQ(items[1].y, 22);
    // The box at x 5 ends at 11.5, and its fill colour sets fill.
    EXPECT_DOUBLE_EQ(items[2].x, 11.5);
    EXPECT_TRUE(items[2].fill);
}

TEST(Engine, RepeatedDetailHeaderAndCallerPositionKept)
{
    MemorySource rows(QStringLiteral("LISTE"), {QStringLiteral("Nr")});
    for (int i = 1; i <= 60; ++i) rows.addRow({I(i)});
    // The caller leaves the source on row 17 before the run.
    rows.setPosition(17);
    ReportJob job;
    job.setConnection(QStringLiteral("L"), &rows);
    const auto pages = runXml(job, R"(<project default="R"><report name="R" margin-top="10" margin-bottom="10">
        <detail source="L">
          <header height="7" repeat="true"><text x="0" y="0" w="20" h="5" bold="true">Nr</text></header>
          <row height="10"><text x="0" y="0" w="20" h="5">{L.Nr}</text></row>
        </detail></report></project>)");
    ASSERT_GT(pages.pages().size(), 2u);
    // The header with repeat set opens every page, not only the first.
    for (const auto& p : pages.pages()) EXPECT_TRUE(textsOf(p).startsWith(QLatin1String("Nr|"))) << p.number;
    // After the run the source is back on the caller's row.
    EXPECT_EQ(rows.position(), 17u);
}

TEST(Engine, ProtocolLayoutReference)
{
    MemorySource prot(QStringLiteral("PROTOKOLL"), {QStringLiteral("Nr"), QStringLiteral("Text")});
    prot.addRow({I(1), T("Beginn Jahresrechnungslauf 05.03.2024 14:30:00")});
    prot.addRow({I(2), T("W: Person 17 Müller hat keine Bankverbindung")});
    prot.addRow({I(3), T("  Rechnungen erstellt: 112")});
    prot.addRow({I(4), T("E: Ein sehr langer Protokolltext, der nicht in eine Zeile passt, weil er genau hundert Zeichen hat..")});
    prot.addRow({I(5), T("Returncode: 8")});
    ReportJob job;
    // The connection name must be the one the stored layout refers to.
    job.setConnection(QStringLiteral("RvTC_Protokoll"), &prot);
    // Loads the layout file from the source tree instead of inline XML.
    job.setProject(loadProject(QStringLiteral(LUMO_SOURCE_DIR "/reports/RvP_Protokoll.rav")));
    job.setNow(fixedNow());
    PageCollector pages;
    job.run(QString(), pages);
    ASSERT_EQ(pages.pages().size(), 1u);
    // The page dump must match the stored reference text; expectReference creates or refreshes it
    // in update mode.
    expectReference(QStringLiteral("protokoll.txt"), pages.dump());
}

TEST(Engine, WrappedTextLetsTheBandGrow)
{
    MemorySource rows(QStringLiteral("LISTE"), {QStringLiteral("Text")});
    rows.addRow({T("kurz")});
    rows.addRow({T("ein langer Text, der in einer schmalen Spalte auf mehrere Zeilen umbrochen werden muss")});
    rows.addRow({T("danach")});
    ReportJob job;
    job.setConnection(QStringLiteral("L"), &rows);
    const auto pages = runXml(job, R"(<project default="R"><report name="R" margin-top="10">
        <detail source="L"><row height="5" grow="true"><text x="0" y="0" w="30" h="5" wrap="true">{L.Text}</text></row></detail>
        </report></project>)");
    const PageItem* lang = findText(pages, QStringLiteral("ein langer Text, der in einer schmalen Spalte auf mehrere Zeilen umbrochen werden muss"));
    const PageItem* danach = findText(pages, QStringLiteral("danach"));
    ASSERT_TRUE(lang && danach);
    // Top margin 10 puts the first row at 10 and the second at 15.
    EXPECT_DOUBLE_EQ(findText(pages, QStringLiteral("kurz"))->y, 10.0);
    EXPECT_DOUBLE_EQ(lang->y, 15.0);
    EXPECT_GT(lang->h, 10.0);                      // several lines
    EXPECT_DOUBLE_EQ(danach->y, lang->y + lang->h); // the next row starts below it
}

TEST(Engine, NestedGroupsAndFirstPageWithoutHeader)
{
    MemorySource g(QStringLiteral("X"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N")});
    // Pairs (A, B) are (1,x), (1,x), (1,y), (2,y); when A changes from 1 to 2, B stays y.
    for (auto [a, b, n] : {std::tuple{"1", "x", 1}, {"1", "x", 2}, {"1", "y", 3}, {"2", "y", 4}})
        g.addRow({T(a), T(b), I(n)});
    ReportJob job;
    job.setConnection(QStringLiteral("X"), &g);
    const auto pages = runXml(job, R"(<project default="R"><report name="R">
        <page-header height="5" first-page="false"><text x="0" y="0" w="9" h="5">Kopf</text></page-header>
        <detail source="X">
          <group on="X.A"><footer height="5"><text x="0" y="0" w="50" h="5">A{X.A}={sum:X.N}</text></footer></group>
          <group on="X.B"><header height="5"><text x="0" y="0" w="50" h="5">B{X.B}</text></header>
                          <footer height="5"><text x="0" y="0" w="50" h="5">b{X.B}={sum:X.N}</text></footer></group>
          <row height="5"><text x="0" y="0" w="9" h="5">{X.N}</text></row>
        </detail></report></project>)");
    // Inner footers print before outer ones; when A changes, the B group closes and reopens though
    // B is still y, so y appears twice with sums 3 and 4, and A1 is 1 + 2 + 3 = 6.
    EXPECT_EQ(pages.texts().join(QLatin1Char('|')), QStringLiteral("Bx|1|2|bx=3|By|3|by=3|A1=6|By|4|by=4|A2=4"));
}

namespace {
// Records how far the data had been read when each page arrived.
class ProgressSink : public PageSink {
public:
    // Holds a reference to the source, which must outlive the sink.
    explicit ProgressSink(const MemorySource& s) : m_src(s) {}
    // Records the source's row position and the reported total page count at the moment each page
    // is handed over.
    void page(Page&&, int total) override { positions.push_back(m_src.position()); totals.push_back(total); }
    std::vector<std::size_t> positions;
    std::vector<int> totals;

private:
    const MemorySource& m_src;
};
}  // namespace

TEST(Engine, PagesAreHandedOverOneAtATime)
{
    MemorySource rows(QStringLiteral("LISTE"), {QStringLiteral("Nr")});
    for (int i = 1; i <= 500; ++i) rows.addRow({I(i)});
    ReportJob job;
    job.setConnection(QStringLiteral("L"), &rows);
    // Runs through job.run with a custom sink rather than runXml's PageCollector.
    job.setProject(project(R"(<project default="R"><report name="R">
        <detail source="L"><row height="10"><text x="0" y="0" w="20" h="5">{L.Nr}</text></row></detail>
        <page-footer height="5"><text x="0" y="0" w="50" h="5">{page}/{pages}</text></page-footer>
        </report></project>)"));
    ProgressSink sink(rows);
    const int n = job.run(QString(), sink);
    // run returns the page count, and the sink must have received each of those pages.
    ASSERT_EQ(static_cast<int>(sink.positions.size()), n);
    ASSERT_GT(n, 10);
    // The first page leaves the engine while most rows are still unread: nothing is buffered.
    EXPECT_LT(sink.positions.front(), 50u);
    for (int t : sink.totals) EXPECT_EQ(t, n);   // the page count is known from the first page on
}
