// The layout format: what the parser makes of a file.
#include "helpers.h"

using namespace lumo::print;
using namespace lumo::print::test;

// Parses a two-report project given inline: report A carries page geometry, a font, offsets, a
// page header and one detail row, while B is empty and only serves as the default.
TEST(LayoutParser, ReadsPageBandsAndElements)
{
    auto p = project(R"(<?xml version="1.0"?>
<project default="B">
  <report name="A" page="A5" orientation="landscape" margin-left="10" margin-top="11" margin-right="12" margin-bottom="13"
          font="DejaVu Serif" size="8" year="P_Jahr" offset-x="P_X" offset-y="2,5">
    <page-header height="10"><text x="0" y="0" w="50" h="5" bold="true">Kopf {page}/{pages}</text></page-header>
    <detail source="C">
      <row height="5"><field x="1" y="2" w="30" h="5" value="C.Betrag" format="money" zero="C.NullL"/></row>
    </detail>
  </report>
  <report name="B"/>
</project>)");
    ASSERT_EQ(p->reports.size(), 2u);
    EXPECT_EQ(p->defaultReport, QStringLiteral("B"));
    // The report is declared as "A" but looked up as "a", so find is expected to match names
    // without regard to case.
    const ReportLayout* a = p->find(QStringLiteral("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->page.width, 210);   // A5 landscape
    EXPECT_DOUBLE_EQ(a->page.height, 148);
    EXPECT_TRUE(a->page.landscape);
    EXPECT_DOUBLE_EQ(a->page.left, 10);
    EXPECT_DOUBLE_EQ(a->page.bottom, 13);
    EXPECT_EQ(a->family, QStringLiteral("DejaVu Serif"));
    // Set because the page header's text uses {pages}.
    EXPECT_TRUE(a->usesPageCount);
    // offset-x names the parameter P_X rather than a number, so it is not a constant; offset-y is
    // written "2,5" and must come back as 2.5, read with a decimal comma.
    EXPECT_FALSE(a->offsetX.isConst);
    EXPECT_DOUBLE_EQ(a->offsetY.value, 2.5);
    ASSERT_EQ(a->details.size(), 1u);
    const Element& f = a->details[0].row->elements.at(0);
    EXPECT_EQ(f.format.kind, Format::Kind::Money);
    EXPECT_EQ(f.field->text(), QStringLiteral("C.Betrag"));
    // zero= names the field C.NullL, so the zero text is not a constant.
    EXPECT_FALSE(f.zero.constant);
    EXPECT_TRUE(f.align & AlignRight);   // numbers are right-aligned unless told otherwise
}

// Each placeholder splits the text, so the thirteen parts alternate literal and placeholder; the
// kinds are joined as integers to compare them in one line.
TEST(LayoutParser, TemplateParts)
{
    ScopeDef scope;
    const Template t = parseTemplate(QStringLiteral("Seite {page} von {pages}: {P_Verein} {K.Name} {K.Betrag:money} {sum:K.Betrag} {{x}}"),
                                     3, &scope, QStringLiteral("t.rav"));
    QStringList kinds;
    for (const auto& p : t.parts) kinds << QString::number(static_cast<int>(p.kind));
    // Literal, Page, Literal, Pages, Literal, Param, Literal, Field, Literal, Field, Literal, Sum, Literal
    EXPECT_EQ(kinds.join(QLatin1Char(',')), QStringLiteral("0,3,0,4,0,1,0,2,0,2,0,8,0"));
    // The doubled braces {{x}} are an escape: the last literal keeps the space before it and reads
    // " {x}".
    EXPECT_EQ(t.parts.back().literal, QStringLiteral(" {x}"));
    // Only {sum:K.Betrag} registers an aggregate in the scope.
    EXPECT_EQ(scope.aggregates.size(), 1u);
    // parts[9] is {K.Betrag:money}: counting from zero, part 7 is {K.Name} and part 8 the space
    // between them.
    EXPECT_EQ(t.parts[9].format.kind, Format::Kind::Money);
}

TEST(LayoutParser, Conditions)
{
    // "false" is expected as Const with negate set, so a constant condition is stored as negated
    // true; "!" and "not" both negate, and comparison literals lose their quotes, as 'u' becomes
    // u.
    struct Case { const char* text; Condition::Op op; bool negate; const char* literal; };
    const Case cases[] = {
        {"true", Condition::Op::Const, false, ""},
        {"false", Condition::Op::Const, true, ""},
        {"Z.Fett", Condition::Op::Truthy, false, ""},
        {"!Z.Leerzeile", Condition::Op::Truthy, true, ""},
        {"not Z.Leerzeile", Condition::Op::Truthy, true, ""},
        {"Z.PosTL > 0", Condition::Op::Gt, false, "0"},
        {"Z.Art = 'u'", Condition::Op::Eq, false, "u"},
        {"P_Modus <> 2", Condition::Op::Ne, false, "2"},
    };
    for (const auto& c : cases) {
        const Condition k = parseCondition(QString::fromUtf8(c.text), 1, QStringLiteral("t.rav"));
        EXPECT_EQ(k.op, c.op) << c.text;
        EXPECT_EQ(k.negate, c.negate) << c.text;
        EXPECT_EQ(k.literal, QString::fromUtf8(c.literal)) << c.text;
    }
}

// Loads a layout file shipped in the source tree; its default report must be found.
TEST(LayoutParser, ShippedLayoutsParse)
{
    auto p = loadProject(QStringLiteral(LUMO_SOURCE_DIR "/reports/RvP_Protokoll.rav"));
    ASSERT_NE(p->find(p->defaultReport), nullptr);
}
