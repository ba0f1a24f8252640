// The colony window's logic: records derived from the gardens, the computation, the edit
// window, the list requests.
#include "member_fixture.h"

#include "masterdata/colony_logic.h"

namespace lumo::test {
namespace {

using ds::Value;
using masterdata::StammKolonieLogic;

class ColonyTest : public MemberTest {
protected:
    // Creates and opens the window only on the first call, with today fixed at 15.06.2026 so the
    // BerDatum written by the computation is predictable. A failed open is reported with the
    // dialog transcript, but the object is still returned. Resetting m_colonies makes the next
    // call open it again.
    StammKolonieLogic& colonies()
    {
        if (!m_colonies) {
            m_colonies = std::make_unique<StammKolonieLogic>(db, dialogs);
            m_colonies->setToday({.year = 2026, .month = 6, .day = 15});
            EXPECT_TRUE(m_colonies->open()) << dialogs.transcript();
        }
        return *m_colonies;
    }
    void area(const std::string& key, double flaeche)
    {
        // Writes a garden's area straight into GARTEN, without the garden window's input checks.
        db.execute("UPDATE GARTEN SET Flaeche = ? WHERE GNr = ?", {Value{flaeche}, Value{key}});
    }
    double real(const std::string& sql)
    {
        const auto rows = db.queryRows(sql);
        // Gives -1.0 when there is no row or the first value is not stored as a real, for example
        // NULL or an integer, so a missing result never equals an expected area.
        return rows.empty() || !std::holds_alternative<double>(rows[0][0]) ? -1.0 : std::get<double>(rows[0][0]);
    }
    std::unique_ptr<StammKolonieLogic> m_colonies;
};

TEST_F(ColonyTest, OpeningGivesEveryUsedColonyNumberARecord)
{
    addGarden("000000001", "1", 3);
    addGarden("000000002", "2", 3);
    addGarden("000000003", "3", 5);
    // Colony 5 already has a record; colony 3 is used by two gardens but has none yet.
    db.execute("INSERT INTO KOLONIE (KolonieNr, Text, QMSoll) VALUES (5, 'Am Bach', 900)");
    colonies();
    // The result is two records: one new record for colony 3, however many gardens use it, and the
    // record for colony 5, which is not duplicated.
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE"), 2);
    EXPECT_EQ(text("SELECT Text FROM KOLONIE WHERE KolonieNr = 5"), "Am Bach");  // kept as it was
    EXPECT_EQ(colonies().current().number, 3);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(ColonyTest, ComputationSumsAreasCountsAndRemovesEmptyColonies)
{
    addGarden("000000001", "1", 1);
    addGarden("000000002", "2", 1);
    addGarden("000000003", "3", 2);
    area("000000001", 300.5);
    area("000000002", 199.5);
    area("000000003", 410);
    colonies();
    // Changed after opening, so only the computation reads the target.
    db.execute("UPDATE KOLONIE SET QMSoll = 1000 WHERE KolonieNr = 1");  // colony 2 has no target
    db.execute("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (9, 'Verlassen')");

    // The return value counts failures. Colony 1: 300.5 + 199.5 = 500 m², and 1000 - 500 = 500.
    // Colony 2: 410 m² with no target gives 0 - 410 = -410. Colony 9 has no gardens and is
    // deleted.
    EXPECT_EQ(colonies().recompute(), 0) << dialogs.transcript();
    EXPECT_DOUBLE_EQ(real("SELECT QMSumme FROM KOLONIE WHERE KolonieNr = 1"), 500.0);
    EXPECT_DOUBLE_EQ(real("SELECT Differenz FROM KOLONIE WHERE KolonieNr = 1"), 500.0);
    EXPECT_EQ(count("SELECT Gaerten FROM KOLONIE WHERE KolonieNr = 1"), 2);
    EXPECT_DOUBLE_EQ(real("SELECT Differenz FROM KOLONIE WHERE KolonieNr = 2"), -410.0);  // no target counts as 0
    EXPECT_EQ(text("SELECT BerDatum FROM KOLONIE WHERE KolonieNr = 2"), "15.06.2026");
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE WHERE KolonieNr = 9"), 0);
    EXPECT_TRUE(dialogs.calls().empty());

    // All gardens of colony 2 move to colony 4: 2 goes at the next computation, 4 comes
    // when the window opens again.
    db.execute("UPDATE GARTEN SET Kolonie = 4 WHERE Kolonie = 2");
    // The computation only updates and deletes records; it does not create colony 4.
    colonies().recompute();
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE WHERE KolonieNr IN (2, 4)"), 0);
    m_colonies.reset();
    colonies();
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE WHERE KolonieNr = 4"), 1);
}

TEST_F(ColonyTest, AnErrorInOneColonyDoesNotStopTheOthers)
{
    for (int c = 1; c <= 3; ++c) addGarden("00000000" + std::to_string(c), std::to_string(c), c);
    colonies();
    // Has no gardens, so the computation tries to delete it; the trigger below refuses that.
    db.execute("INSERT INTO KOLONIE (KolonieNr) VALUES (7)");  // empty: to be deleted
    db.execute(
        "CREATE TEMP TRIGGER refuse_2 BEFORE UPDATE ON KOLONIE WHEN NEW.KolonieNr = 2 "
        "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    db.execute(
        "CREATE TEMP TRIGGER refuse_7 BEFORE DELETE ON KOLONIE WHEN OLD.KolonieNr = 7 "
        "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");

    // Two failures: the update of colony 2 and the deletion of colony 7. Each failure gives its
    // own error, and colonies 1 and 3 are still written.
    EXPECT_EQ(colonies().recompute(), 2);
    EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{"Fehler beim Schreiben der Koloniedaten.",
                                                          "Fehler beim Löschen der leeren Kolonie."}));
    EXPECT_EQ(count("SELECT Gaerten FROM KOLONIE WHERE KolonieNr = 1"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE WHERE KolonieNr = 2 AND Gaerten IS NULL"), 1);
    EXPECT_EQ(count("SELECT Gaerten FROM KOLONIE WHERE KolonieNr = 3"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE WHERE KolonieNr = 7"), 1);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(ColonyTest, EditWindowComputesWithoutCommittingAndRefusesOverlongNames)
{
    addGarden("000000001", "1", 1);
    area("000000001", 250);
    colonies();
    auto edit = colonies().edit();
    ASSERT_NE(edit, nullptr);
    // Accepted while typing; the negative value is refused only when the field is left.
    EXPECT_TRUE(edit->setTarget("-5"));
    EXPECT_FALSE(edit->leaveField("EditQMSoll"));
    ASSERT_TRUE(edit->setTarget("300"));
    EXPECT_TRUE(edit->leaveField("EditQMSoll"));
    // 51 characters are refused at once, one over the limit of 50.
    EXPECT_FALSE(edit->setText(std::string(51, 'x')));
    EXPECT_EQ(dialogs.errors(), (std::vector<std::string>{"Eine Fläche kann nicht negativ sein.",
                                                          "Die Eingabe für „Bezeichnung“ ist zu lang: höchstens 50 Zeichen sind möglich."}));
    ASSERT_TRUE(edit->setText("Sonnenwinkel"));
    ASSERT_TRUE(edit->recompute());
    // A target of 300 minus the 250 m² area gives a difference of 50.
    EXPECT_EQ(edit->view().difference, "50");
    // The edit keeps a transaction open until OK or cancel.
    EXPECT_TRUE(db.inTransaction());
    edit->cancel();
    // Cancel rolls back the text and the computed sum written during the edit.
    EXPECT_EQ(count("SELECT count(*) FROM KOLONIE WHERE Text IS NULL AND QMSumme IS NULL"), 1);

    edit = colonies().edit();
    ASSERT_TRUE(edit->setText("Sonnenwinkel"));
    ASSERT_TRUE(edit->recompute());
    ASSERT_TRUE(edit->ok());
    EXPECT_FALSE(db.inTransaction());
    edit.reset();
    // The window's current record shows the committed text only after a reload.
    colonies().reload();
    EXPECT_EQ(colonies().current().text, "Sonnenwinkel");
    EXPECT_EQ(colonies().current().actual, "250");
    EXPECT_EQ(colonies().gardenList().heading, "Gärten der Kolonie 1(Sonnenwinkel)");
    // The colony number is compared as quoted text in the garden list's filter.
    EXPECT_EQ(colonies().gardenList().gardenFilter, "Kolonie = '1'");
    EXPECT_EQ(StammKolonieLogic::overview().heading, "Übersicht Kolonien");
}

}  // namespace
}  // namespace lumo::test
