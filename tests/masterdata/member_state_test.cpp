// The enable rules of the member window, checked on the logic's state snapshot: no widgets.
#include "member_fixture.h"

namespace lumo::test {
namespace {

using masterdata::MemberRecord;

// Widgets that a state must show enabled (+) or disabled (-), visible (v) or hidden (h).
struct Expect {
    // Object name of the widget, looked up in the FormState snapshot rather than among real
    // widgets.
    const char* widget;
    // Only these six letters are tested by check; any other letter matches no case there and
    // checks nothing.
    char what;  // '+', '-', 'v', 'h', 'r' (read-only), 'w' (writable)
};

// Every expectation is a non-fatal EXPECT, so one call reports all mismatched widgets of a
// snapshot, and SCOPED_TRACE labels each failure with widget and letter, e.g. "ButtonOK h".
void check(const frame::FormState& s, std::initializer_list<Expect> expected)
{
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(e.widget) + " " + e.what);
        switch (e.what) {
        case '+': EXPECT_TRUE(s.enabled(e.widget)); break;
        case '-': EXPECT_FALSE(s.enabled(e.widget)); break;
        case 'v': EXPECT_TRUE(s.visible(e.widget)); break;
        case 'h': EXPECT_FALSE(s.visible(e.widget)); break;
        case 'r': EXPECT_TRUE(s.isReadOnly(e.widget)); break;
        case 'w': EXPECT_FALSE(s.isReadOnly(e.widget)); break;
        }
    }
}

// Setting the sheet available before checking shows that ButtonStammblatt stays disabled for want
// of a selected person, not for want of a preview; only ButtonAnlegen and TabAdresse are open
// here.
TEST_F(MemberTest, EnableRulesWithoutAPerson)
{
    auto& w = window();
    w.list().setSheetAvailable(true);
    check(w.state(), {{"ButtonAnlegen", '+'}, {"ButtonLoeschen", '-'}, {"ButtonStammblatt", '-'}, {"ButtonOK", 'h'},
                      {"ButtonAbbrechen", 'h'}, {"TabAdresse", '+'}, {"TabPartner", '-'}, {"TabStatus", '-'},
                      {"TabGarten", '-'}, {"EditName", 'r'}, {"RadioHerr", '-'}});
}

TEST_F(MemberTest, EnableRulesFollowTheEditModeAndThePerson)
{
    const auto pnr = addPerson({.name = "Adler", .key = "b"});
    auto& w = window();
    select(pnr);
    // The member sheet needs its preview.
    check(w.state(), {{"ButtonStammblatt", '-'}});
    // The preview is turned on only after the first check, so the earlier '-' for ButtonStammblatt
    // comes from the missing preview alone, with a person selected.
    w.list().setSheetAvailable(true);
    // One snapshot serves both check and the text reads below; later checks call state() afresh
    // because each edit changes what it reports.
    auto s = w.state();
    check(s, {{"ButtonAnlegen", '+'}, {"ButtonLoeschen", '+'}, {"ButtonStammblatt", '+'}, {"ButtonOK", 'h'},
              {"ComboBoxFilter", '+'}, {"EditSuche", '+'}, {"DBGridPerson", '+'}, {"EditName", 'w'},
              {"TabStatus", '+'}, {"ButtonEintreten", '+'}, {"ButtonVerlassen", '-'}, {"EditEintrittsdatum", '-'},
              {"GroupBewerbung", 'v'}, {"PanelGarten", 'h'}, {"LabelKeineAenderung", 'v'},
              {"ButtonPartnerZuordnen", '+'}, {"ButtonPartnerAufheben", '-'}, {"PanelPartner", 'h'},
              {"LabelKeinPartner", 'v'}, {"ButtonKindZuordnen", '+'}, {"ButtonKindBearbeiten", '-'},
              {"ButtonFunktionZuordnen", '-'}});
    // The person has key "b" and no entry date, so the snapshot reports "kein Mitglied" and shows
    // LabelKeineAenderung with its fixed text.
    EXPECT_EQ(s.text("EditName"), "Adler");
    EXPECT_EQ(s.text("LabelMitglied"), "kein Mitglied");
    EXPECT_EQ(s.text("LabelKeineAenderung"), "Keine Änderungen möglich!\nKein Mitglied oder Jahresrechnung bereits erstellt.");

    // The first change: OK and Abbrechen instead of the list and its buttons.
    ASSERT_TRUE(w.fields().setField(MemberRecord::Person, "Ort", "Bonn"));
    // A single field change through setField is enough to enter edit mode: OK and Abbrechen
    // appear, while the create and delete buttons, the filter, the search and the grid are shut.
    check(w.state(), {{"ButtonAnlegen", 'h'}, {"ButtonLoeschen", 'h'}, {"ButtonOK", 'v'}, {"ButtonAbbrechen", 'v'},
                      {"ComboBoxFilter", '-'}, {"EditSuche", '-'}, {"DBGridPerson", '-'}});
    // cancel drops the Ort change, so join below starts from the unedited record.
    w.cancel();

    // Joining: a member gets the garden page, leaves the applicant fields.
    ASSERT_TRUE(w.statusPage().join());
    // After join but before ok, ButtonVerlassen and the entry date are open and the applicant
    // group is hidden; the garden panel only appears once the join is posted.
    check(w.state(), {{"ButtonEintreten", '-'}, {"ButtonVerlassen", '+'}, {"EditEintrittsdatum", '+'},
                      {"GroupBewerbung", 'h'}, {"ButtonFunktionZuordnen", '+'}, {"ButtonFunktionAufheben", '-'},
                      {"ComboBoxAuszeichnung", '+'}});
    ASSERT_TRUE(w.fields().setField(MemberRecord::Member, "Eintrittsdatum", "01.01.2020"));
    // Streaming the transcript makes any refusal message from ok part of the failure output.
    ASSERT_TRUE(w.ok()) << dialogs.transcript();
    check(w.state(), {{"PanelGarten", 'v'}, {"LabelKeineAenderung", 'h'}, {"ButtonFreieGaerten", '+'},
                      {"ButtonGartenLoeschen", '-'}});
}

TEST_F(MemberTest, EnableRulesOfPartnerChildrenAndNewPerson)
{
    // Adler is recorded with sex "w" while Berg keeps the fixture's default, and the child belongs
    // to Adler alone.
    const auto a = addPerson({.name = "Adler", .sex = "w"});
    const auto b = addPerson({.name = "Berg"});
    addPartnership(a, b);
    addChild("Klein", {a});
    auto& w = window();
    select(a);
    auto s = w.state();
    // With a partner assigned, ButtonPartnerZuordnen is off and removal, partner data and CheckEhe
    // are on; with a child present, the edit and removal buttons for the child are on.
    check(s, {{"PanelPartner", 'v'}, {"LabelKeinPartner", 'h'}, {"ButtonPartnerZuordnen", '-'},
              {"ButtonPartnerAufheben", '+'}, {"ButtonPartnerdaten", '+'}, {"CheckEhe", '+'},
              {"ButtonKindBearbeiten", '+'}, {"ButtonKindAufheben", '+'}, {"ButtonLoeschen", '+'}});
    EXPECT_EQ(s.text("EditPartnerName"), "Berg");
    ASSERT_EQ(s.lists["GridKinder"].size(), 1u);
    // The grid's text equals the key of row 0, which proves the first child is the current one.
    EXPECT_EQ(s.text("GridKinder"), s.lists["GridKinder"][0].key);  // the first child is chosen

    // A new person: the pages that need a posted person are closed.
    ASSERT_TRUE(w.list().newPerson());
    // A new person has not been posted yet, so TabStatus, TabGarten and the child and partner
    // assignment buttons are off, while TabPartner itself stays enabled.
    check(w.state(), {{"TabStatus", '-'}, {"TabGarten", '-'}, {"TabPartner", '+'}, {"ButtonKindZuordnen", '-'},
                      {"ButtonPartnerZuordnen", '-'}, {"ButtonOK", 'v'}, {"RadioHerr", '+'}});
    // The snapshot text "1" for RadioHerr matches the default sex the window test sees checked
    // after creating a person.
    EXPECT_EQ(w.state().text("RadioHerr"), "1");
    w.cancel();
}

TEST_F(MemberTest, DisplayModeMakesEverythingReadOnly)
{
    const auto pnr = addPerson({.name = "Adler", .key = "a", .joined = "01.01.2000"});
    // With these arguments setStatus puts the window into the read-only display mode, and reset
    // clears the messages recorded so far.
    setStatus(2026, 2026, true);
    dialogs.reset();
    auto& w = window();
    select(pnr);
    // Even with the preview available, ButtonStammblatt stays off in this mode, and the joined
    // member still has PanelGarten hidden.
    w.list().setSheetAvailable(true);
    check(w.state(), {{"ButtonAnlegen", '-'}, {"ButtonLoeschen", '-'}, {"ButtonStammblatt", '-'}, {"EditName", 'r'},
                      {"EditEintrittsdatum", 'r'}, {"ButtonVerlassen", '-'}, {"ComboBoxBeitragsschluessel", '-'},
                      {"ButtonPartnerZuordnen", '-'}, {"PanelGarten", 'h'}, {"RadioFrau", '-'}});
}

}  // namespace
}  // namespace lumo::test
