// Rent prices, fees and their names, invoice texts, and the lookups of invoice items.
#include "billing/amount_input.h"
#include "billing/club_prices.h"
#include "billing/invoice_items.h"
#include "billing/invoice_texts.h"
#include "billing_fixture.h"
#include "frame/year_init.h"

using namespace lumo::billing;
using lumo::ds::Money;
using lumo::ds::Value;
using lumo::frame::FieldSpec;
using lumo::test::BillingFixture;
using lumo::test::Y;

namespace {

// Searches linearly by field name; a misspelt name throws logic_error, so the test fails instead
// of editing some other field.
const FieldSpec& spec(const std::vector<FieldSpec>& specs, const std::string& field)
{
    for (const auto& f : specs)
        if (field == f.field) return f;
    throw std::logic_error("no field " + field);
}

struct Prices : BillingFixture {
    // std::get<double> throws when the column holds no double, for example NULL, so a price that
    // should read 0 must be stored as 0.0.
    double price(const std::string& field) { return std::get<double>(db.queryRows("SELECT " + field + " FROM VEREIN")[0][0]); }
    Value clubValue(const std::string& field) { return db.queryRows("SELECT " + field + " FROM VEREIN")[0][0]; }
    Money fee(const std::string& key, const std::string& field)
    {
        // coalesce turns NULL into -1, so a fee stored as NULL reads as a negative amount and
        // never compares equal to zero.
        return Money::fromScaled(count("SELECT coalesce(" + field + ", -1) FROM BEITRAGSSTATUS WHERE Kennzeichen = ?", {Value{key}}));
    }
};

}  // namespace

// Rounds to four significant digits whatever the magnitude: 12.34567 keeps 12.34 and rounds up on
// the following 5 to 12.35, and 0.123449 keeps 0.1234 because the next digit is 4.
TEST(PriceRounding, FourSignificantDigits)
{
    const struct {
        double in, out;
    } cases[] = {{12.34567, 12.35}, {0.123449, 0.1234}, {0.23456, 0.2346}, {1.23456, 1.235}, {0.0, 0.0}, {2.5, 2.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Preise_runden(c.in), c.out) << c.in;
}

TEST_F(Prices, PricesAreRoundedOnOkAndEmptyIsZero)
{
    db.execute("INSERT INTO VEREIN (Name, Pachtpreis2) VALUES ('KGV', 5)");
    AbStammPachtLogic logic(db, dialogs);
    ASSERT_TRUE(logic.open());
    const auto& f = AbStammPachtLogic::fields();
    // A stored 5 is shown with four decimals and a decimal comma.
    EXPECT_EQ(logic.state().text("EditPacht2"), "5,0000");
    EXPECT_EQ(logic.state().text("LabelWaehrungPachtpreis1"), "€");
    // Both a point and a comma are accepted as the decimal separator; Wohnpreis is never left, so
    // its rounding to 0.1234 has to happen in ok.
    ASSERT_TRUE(logic.setField(spec(f, "Pachtpreis1"), "12.34567"));
    ASSERT_TRUE(logic.leaveField(spec(f, "Pachtpreis1")));
    ASSERT_TRUE(logic.setField(spec(f, "Wohnpreis"), "0,123449"));
    // An emptied price is stored as 0.0, not NULL.
    ASSERT_TRUE(logic.setField(spec(f, "Pachtpreis2"), ""));
    ASSERT_TRUE(logic.ok()) << dialogs.transcript();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_DOUBLE_EQ(price("Pachtpreis1"), 12.35);
    EXPECT_DOUBLE_EQ(price("Wohnpreis"), 0.1234);
    EXPECT_DOUBLE_EQ(price("Pachtpreis2"), 0.0);
    EXPECT_TRUE(dialogs.errors().empty());
}

TEST_F(Prices, BadPricesAreRefusedAndNothingIsStored)
{
    db.execute("INSERT INTO VEREIN (Name, Pachtpreis1) VALUES ('KGV', 1.5)");
    // Beyond 10.000 per m² a price could only be a typing slip; 1e20 once billed no rent at all.
    for (const char* bad : {"abc", "-1", "1,2,3", "1e20", "10000,01"}) {
        SCOPED_TRACE(bad);
        // Resetting the dialogs makes the error count below belong to this input alone.
        dialogs.reset();
        AbStammPachtLogic logic(db, dialogs);
        ASSERT_TRUE(logic.open());
        const auto& p1 = spec(AbStammPachtLogic::fields(), "Pachtpreis1");
        ASSERT_TRUE(logic.setField(p1, bad));
        EXPECT_FALSE(logic.leaveField(p1));
        EXPECT_FALSE(logic.ok());
        // setField takes any text; the check runs on leaving the field and again in ok, hence two
        // errors, the first naming the label „Pacht 1“.
        ASSERT_EQ(dialogs.errors().size(), 2u);
        EXPECT_NE(dialogs.errors()[0].find("„Pacht 1“"), std::string::npos) << dialogs.errors()[0];
        // Cancelling discards the input, so the stored 1.5 survives every bad value.
        logic.cancel();
        EXPECT_DOUBLE_EQ(price("Pachtpreis1"), 1.5);
    }
}

TEST_F(Prices, ClosingWithChangesAsksAndSavesRounded)
{
    AbStammPachtLogic logic(db, dialogs);
    ASSERT_TRUE(logic.open());
    ASSERT_TRUE(logic.setField(spec(AbStammPachtLogic::fields(), "Grundsteuerpreis"), "0.23456"));
    // Scripts Yes for the save question that close asks after a field has changed.
    dialogs.answer(lumo::frame::UserDialogs::Answer::Yes, "Wollen Sie die Änderungen speichern?");
    EXPECT_TRUE(logic.close());
    EXPECT_DOUBLE_EQ(price("Grundsteuerpreis"), 0.2346) << "a data folder without club record gets one";
}

// In display mode, opening shows the information once, disables the data panel and refuses every
// edit.
TEST_F(Prices, DisplayModeShowsOnly)
{
    setDisplayMode();
    AbStammPachtLogic logic(db, dialogs);
    ASSERT_TRUE(logic.open());
    EXPECT_EQ(dialogs.informations(), std::vector<std::string>{"Anzeigemodus: Jahresrechnungen erstellt, aber noch nicht abgeschlossen. "});
    EXPECT_FALSE(logic.state().enabled("PanelDaten"));
    EXPECT_FALSE(logic.setField(AbStammPachtLogic::fields()[0], "1"));
}

TEST_F(Prices, FeesClearedBecomeZeroAndBadFeesAreRefused)
{
    // The 250000 stored here is shown as "25,00", so fees carry four decimal places: 250000 /
    // 10000 = 25.
    db.execute("UPDATE BEITRAGSSTATUS SET BeitragLand = 250000 WHERE Kennzeichen = 'a'");
    AbStammBeitraegeLogic logic(db, dialogs);
    ASSERT_TRUE(logic.open());
    auto rows = logic.state().lists["GridStatus"];
    ASSERT_EQ(rows.size(), 4u) << "key \"-\" is hidden";
    EXPECT_EQ(rows[0].key, "a");
    EXPECT_EQ(logic.state().text("LabelBeitrag1"), "Beitrag 1:");
    const auto& f = AbStammBeitraegeLogic::fields();
    ASSERT_TRUE(logic.select("a"));
    EXPECT_EQ(logic.state().text("EditVerband"), "25,00");

    // Each input fails a different check: three decimals, a sign, no number, and a value above the
    // ceiling, where the dots in "100.000.000" are read as thousands separators.
    for (const char* bad : {"1,234", "-1", "abc", "100.000.000"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(logic.setField(spec(f, "BeitragVerein"), bad));
        EXPECT_FALSE(logic.leaveField(spec(f, "BeitragVerein")));
    }
    ASSERT_EQ(dialogs.errors().size(), 4u);
    EXPECT_EQ(dialogs.errors()[3], "Die Eingabe für „Verein“ ist zu groß: höchstens 99.999.999,99 sind möglich.");
    ASSERT_TRUE(logic.setField(spec(f, "BeitragVerein"), "48,50"));
    // A cleared fee is stored as 0, which fee() tells apart from NULL through its -1.
    ASSERT_TRUE(logic.setField(spec(f, "BeitragLand"), ""));
    // The fees typed for "a" stay pending while "f" is edited, and ok saves both keys.
    ASSERT_TRUE(logic.select("f")) << "moving to another key keeps the typed fees";
    ASSERT_TRUE(logic.setField(spec(f, "Beitrag1"), "12"));
    ASSERT_TRUE(logic.ok()) << dialogs.transcript();
    EXPECT_EQ(fee("a", "BeitragVerein"), euro(4850));
    EXPECT_EQ(fee("a", "BeitragLand"), Money{}) << "cleared is 0, not empty";
    EXPECT_EQ(fee("f", "Beitrag1"), euro(1200));
}

TEST_F(Prices, FeeNamesDialogWorksInsideTheFeeWindowsTransaction)
{
    AbStammBeitraegeLogic fees(db, dialogs);
    ASSERT_TRUE(fees.open());
    EXPECT_EQ(std::get<std::string>(clubValue("KurztextBeitrag1")), "Beitr.1") << "defaults committed at opening";
    {
        // The names dialog is built on the fee logic and writes inside the fee window's open
        // transaction; its ok only renames the fee labels, for example to "Wasserumlage:".
        AbStammBeitraegeTextLogic names(fees);
        const auto& f = AbStammBeitraegeTextLogic::fields();
        ASSERT_TRUE(names.setField(spec(f, "TextBeitrag1"), "Wasserumlage"));
        ASSERT_TRUE(names.setField(spec(f, "KurztextBeitrag2"), ""));
        ASSERT_TRUE(names.ok());
    }
    EXPECT_EQ(fees.state().text("LabelBeitrag1"), "Wasserumlage:");
    EXPECT_TRUE(db.inTransaction()) << "the dialog commits nothing";
    // Cancelling the fee window rolls back the names typed in the dialog as well.
    fees.cancel();
    EXPECT_EQ(std::get<std::string>(clubValue("TextBeitrag1")), "Beitrag 1") << "Abbrechen of the fee window discards the names";

    {
        AbStammBeitraegeTextLogic names(fees);
        ASSERT_TRUE(names.setField(spec(AbStammBeitraegeTextLogic::fields(), "KurztextBeitrag2"), ""));
        ASSERT_TRUE(names.ok());
    }
    // The emptied short name gets its default when the fee window saves.
    ASSERT_TRUE(fees.ok());
    EXPECT_EQ(std::get<std::string>(clubValue("KurztextBeitrag2")), "Beitr. 2") << "an emptied short name gets its default";
}

TEST_F(Prices, FeeAmountsDisabledInDisplayModeNamesStayEditable)
{
    setDisplayMode();
    AbStammBeitraegeLogic fees(db, dialogs);
    ASSERT_TRUE(fees.open());
    const auto s = fees.state();
    for (const auto& f : AbStammBeitraegeLogic::fields()) EXPECT_FALSE(s.enabled(f.widget)) << f.widget;
    EXPECT_FALSE(fees.setField(AbStammBeitraegeLogic::fields()[0], "1"));
    AbStammBeitraegeTextLogic names(fees);
    EXPECT_TRUE(names.setField(AbStammBeitraegeTextLogic::fields()[0], "Strom"));
}

TEST_F(Prices, InvoiceTextBlocksAreCreatedOnceAndBlankLinesStoredEmpty)
{
    db.execute("DELETE FROM RECHNUNGSTEXT");
    // Gives the community work texts values, because those fields may not be left empty.
    db.execute("INSERT INTO VEREIN (Name, TextGemArbeit, KurztextGemArbeit) VALUES ('KGV', 'Gemeinschaftsarbeit', 'GemArb')");
    // Opening twice still leaves four blocks for the year, so the blocks are created only once.
    for (int i = 0; i < 2; ++i) {
        AbStammRechnungstexteLogic logic(db, dialogs);
        ASSERT_TRUE(logic.open());
        EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSTEXT WHERE Jahr = ?", {Value{std::int64_t{Y}}}), 4);
    }
    AbStammRechnungstexteLogic logic(db, dialogs);
    ASSERT_TRUE(logic.open());
    EXPECT_EQ(logic.state().lists["GridTexte"].size(), 4u);
    ASSERT_TRUE(logic.select("u"));
    EXPECT_EQ(logic.state().text("LabelBlock"), "Rechnungstext für Überweisung");
    const auto& lines = AbStammRechnungstexteLogic::lineFields();
    // A line of blanks is stored as NULL, a line with text keeps its leading blank, and Zeile3 is
    // refused at 81 characters and stays NULL.
    ASSERT_TRUE(logic.setField(lines[0], "   "));
    ASSERT_TRUE(logic.setField(lines[1], " x"));
    EXPECT_FALSE(logic.setField(lines[2], std::string(81, 'a'))) << "at most 80 characters";
    ASSERT_TRUE(logic.select("a")) << "another block posts this one";
    ASSERT_TRUE(logic.ok());
    auto row = db.queryRows("SELECT Zeile1, Zeile2, Zeile3 FROM RECHNUNGSTEXT WHERE Jahr = ? AND Kennzeichen = 'u'",
                            {Value{std::int64_t{Y}}})[0];
    EXPECT_TRUE(std::holds_alternative<std::monostate>(row[0]));
    EXPECT_EQ(std::get<std::string>(row[1]), " x");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(row[2]));
}

TEST_F(Prices, CommunityWorkTextsMayNotBeLeftEmpty)
{
    AbStammRechnungstexteLogic logic(db, dialogs);
    ASSERT_TRUE(logic.open());
    const struct {
        const FieldSpec& spec;
        const char* message;
    } cases[] = {{AbStammRechnungstexteLogic::kGemArbeit, "Bitte geben Sie einen Rechnungstext für Gemeinschaftsarbeit ein!"},
                 {AbStammRechnungstexteLogic::kKurzGemArbeit, "Bitte geben Sie ein Überschrift für Gemeinschaftsarbeit ein!"}};
    // In each case, text made only of whitespace is refused on leaving with its own message; then
    // real text is accepted, so both fields end up valid.
    for (const auto& c : cases) {
        dialogs.reset();
        ASSERT_TRUE(logic.setField(c.spec, " "));
        EXPECT_FALSE(logic.leaveField(c.spec));
        EXPECT_EQ(dialogs.errors(), std::vector<std::string>{c.message});
        ASSERT_TRUE(logic.setField(c.spec, "Arbeit"));
        EXPECT_TRUE(logic.leaveField(c.spec));
    }
    // The short heading holds at most 8 characters, so nine are refused at input.
    EXPECT_FALSE(logic.setField(AbStammRechnungstexteLogic::kKurzGemArbeit, "123456789")) << "8 characters";
    ASSERT_TRUE(logic.ok());
    EXPECT_EQ(std::get<std::string>(clubValue("KurztextGemArbeit")), "Arbeit");
}

TEST_F(Prices, ItemLookupsNameWhatIsMissing)
{
    // For "p" the item key is the year's item with PostenNr 10.
    const auto ipnr = GetIPNr(db, "p", Y);
    ASSERT_TRUE(ipnr.ok()) << ipnr.error;
    EXPECT_EQ(ipnr.value, count("SELECT IPNr FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = 10", {Value{std::int64_t{Y}}}));
    const auto f = GetEIKNr(db, "f", Y);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(db.queryRows("SELECT Bezeichnung FROM KONTO WHERE IKNr = ?", {Value{f.value}})[0][0], Value{std::string("Beitrag Landesv.")});

    // Covers three failure paths: an unknown letter, a year without items, and an offset past the
    // letter's items; offset 2 is reported as Nr. 3, so offsets count from 0.
    const struct {
        const char* letter;
        int year, offset;
        const char* error;
    } missing[] = {
        {"?", Y, 0, "Die Rechnungssteuerung hat keinen Eintrag \"?\"."},
        {"p", Y + 5, 0, "Der Rechnungsposten \"p\" des Jahres 2031 fehlt."},
        {"v", Y, 2, "Der Rechnungsposten \"v\" Nr. 3 des Jahres 2026 fehlt."},
    };
    for (const auto& m : missing) {
        const auto r = GetIPNr(db, m.letter, m.year, m.offset);
        EXPECT_FALSE(r.ok());
        // A failed lookup returns 0 and puts the message in error.
        EXPECT_EQ(r.value, 0);
        EXPECT_EQ(r.error, m.error);
    }
    // Creating an item twice creates it once.
    db.execute("DELETE FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = 30", {Value{std::int64_t{Y}}});
    // Both calls return false, and the count below shows that only one item exists afterwards.
    EXPECT_FALSE(lumo::frame::RPEintrag(tf, "g", Y));
    EXPECT_FALSE(lumo::frame::RPEintrag(tf, "g", Y));
    EXPECT_EQ(count("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = 30", {Value{std::int64_t{Y}}}), 1);
}
