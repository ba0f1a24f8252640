// Date checks, progress step size, year questions and the two test doubles.
#include "frame/date_text.h"
#include "frame/progress.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"
#include "frame/year_question.h"

#include <gtest/gtest.h>

using namespace lumo::frame;

TEST(StepSizeTest, Table)
{
    // Up to 100 items the step is 1, from 101 to 1000 it is n/10, above 1000 it is n/100, rounded
    // half to even: 115 gives 11,5 and so 12, 2150 gives 21,5 and so 22, 1000 gives 100.
    const std::pair<int, int> cases[] = {
        {0, 1},     {1, 1},       {100, 1},     {101, 10},  {105, 10},  // 10.5 -> even neighbour 10
        {115, 12},  {1000, 100},  {1001, 10},   {1050, 10}, {1150, 12},
        {2050, 20}, {2150, 22},   {99999, 1000}};
    // The streamed n names the count of a failing case.
    for (auto [n, expected] : cases) EXPECT_EQ(StepSize(n), expected) << n;
}

TEST(CheckDateTextTest, Table)
{
    struct Case {
        const char* input;
        bool valid;
        const char* text;   // the text afterwards
        const char* shown;  // the text named in the error box, or nullptr
    };
    // A valid date is rewritten as dd.mm.yyyy; an invalid one is rewritten only as far as it could
    // be split, and the box may name yet another form: "320195" is left as 32.01.1995 but named as
    // 32.01.95. 1900 is no leap year, 2000 is.
    const Case cases[] = {
        {"", true, "", nullptr},
        {"   ", true, "", nullptr},
        {"010212", true, "01.02.2012", nullptr},
        {"01022012", true, "01.02.2012", nullptr},
        {"01.02.2012", true, "01.02.2012", nullptr},
        {"1.2.2012", true, "01.02.2012", nullptr},
        {"01.02.12", true, "01.02.2012", nullptr},
        {"01.02.90", true, "01.02.1990", nullptr},
        {"01.02.99", true, "01.02.1999", nullptr},
        {"01.02.00", true, "01.02.2000", nullptr},
        {"01.02.89", true, "01.02.1989", nullptr},
        {"010285", true, "01.02.1985", nullptr},         // a birth date, not a date in the future
        {"290200", true, "29.02.2000", nullptr},
        {"29.02.1900", false, "29.02.1900", "29.02.1900"},
        {"31.02.2012", false, "31.02.2012", "31.02.2012"},
        {"32.01.12", false, "32.01.2012", "32.01.12"},
        {"320195", false, "32.01.1995", "32.01.95"},
        {"01.13.12", false, "01.13.2012", "01.13.12"},
        {"ab.cd.ef", false, "ab.cd.ef", "ab.cd.ef"},       // no digits: no century
        {"1.2.201", false, "1.2.201", "1.2.201"},          // last part is no two-digit year
        {"0102201", false, "01.02.201", "01.02.201"},
        {"010220125", false, "010220125", "010220125"},    // 9 digits: left as typed
        {"01.02.2012x", false, "01.02.2012x", "01.02.2012x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // A fresh ScriptedDialogs per case, so the errors and calls seen belong to this input
        // alone.
        ScriptedDialogs dialogs;
        std::string text = c.input;
        // CheckDateText rewrites its argument in place, which is why the text is compared
        // afterwards.
        EXPECT_EQ(CheckDateText(text, dialogs), c.valid);
        EXPECT_EQ(text, c.text);
        if (c.shown)
            EXPECT_EQ(dialogs.errors(), std::vector<std::string>{std::string("'") + c.shown + "'  ist kein gültiges Datum!"});
        else
            EXPECT_TRUE(dialogs.calls().empty());
    }
}

TEST(DateTextParts, TwoDigitYearsFallIntoAWindowAroundTheCurrentYear)
{
    struct Case { int yy, current, year; };
    // The window runs from the current year minus 50 to plus 49: in 2026, 75 gives 2075 and 76
    // gives 1976; in 1999 the edge falls between 48 (2048) and 49 (1949).
    const Case cases[] = {{85, 2026, 1985}, {12, 2026, 2012}, {75, 2026, 2075}, {76, 2026, 1976},
                          {0, 2026, 2000}, {99, 2026, 1999}, {48, 1999, 2048}, {49, 1999, 1949}};
    for (const auto& c : cases) EXPECT_EQ(yearInCenturyWindow(c.yy, c.current), c.year) << c.yy << " in " << c.current;
}

TEST(DateTextParts, ReadOrThrow)
{
    // The part readers take four- and two-digit years and throw DateConversionError on an
    // impossible day or on empty text.
    EXPECT_EQ(DayOfDateText("05.11.1998"), 5);
    EXPECT_EQ(MonthOfDateText("05.11.1998"), 11);
    EXPECT_EQ(YearOfDateText("05.11.1998"), 1998);
    EXPECT_EQ(YearOfDateText("05.11.98"), 1998);
    EXPECT_THROW(DayOfDateText("32.01.2012"), DateConversionError);
    EXPECT_THROW(YearOfDateText(""), DateConversionError);
    // Parsed dates compare by date: 31.12.2025 comes first although its text would sort after.
    EXPECT_LT(*parseDateText("31.12.2025"), *parseDateText("01.01.2026"));
}

TEST(YearQuestionTest, AcceptsOnly1900To2200)
{
    // A 0 stands for refused input; inner blanks are ignored, so " 20 26" is 2026, while blanks
    // alone, a letter or "0000" are refused.
    const std::pair<const char*, int> cases[] = {
        {"1899", 0}, {"1900", 1900}, {"2026", 2026}, {"2200", 2200}, {"2201", 0},
        {" 20 26", 2026}, {"    ", 0}, {"20a6", 0}, {"0000", 0}};
    for (auto [text, year] : cases) {
        SCOPED_TRACE(text);
        ScriptedDialogs dialogs;
        YearQuestion q(dialogs, 2026, "Übersicht für das Jahr:");
        EXPECT_EQ(q.presetText(), "2026");
        // leaveField returns true only for an accepted year; after a refusal chosenYear is 0.
        EXPECT_EQ(q.leaveField(text), year != 0);
        EXPECT_EQ(q.chosenYear(), year);
        if (year == 0)
            EXPECT_EQ(dialogs.errors(), std::vector<std::string>{"Bitte geben Sie eine vierstellige Jahreszahl grösser 1900 ein."});
        else
            EXPECT_TRUE(dialogs.calls().empty());
    }
}

TEST(YearListQuestionTest, CallerYearsOrCurrentYearFirstPreselected)
{
    // With no caller years the list holds only the current year, which is then chosen.
    YearListQuestion none({}, 2026);
    EXPECT_EQ(none.entries(), std::vector<std::string>{"2026"});
    EXPECT_EQ(none.chosenYear(), 2026);
    EXPECT_TRUE(none.firstChosen());

    // The first caller year is preselected, not the current year.
    YearListQuestion list({2025, 2024, 2023}, 2026);
    EXPECT_EQ(list.chosenYear(), 2025);
    EXPECT_TRUE(list.firstChosen());
    // select takes a zero-based index: 2 is the third entry, 2023.
    list.select(2);
    EXPECT_EQ(list.chosenYear(), 2023);
    EXPECT_FALSE(list.firstChosen());
    // Index 3 is past the three entries, so the choice stays at 2023.
    list.select(3);  // out of range: ignored
    EXPECT_EQ(list.chosenYear(), 2023);
}

TEST(ScriptedDialogsTest, AnswersInOrderAndFailsLoudlyWithoutScript)
{
    ScriptedDialogs d;
    // Answers are queued in order; an answer given with a text is meant only for a question naming
    // that text, here "speichern" in the yes/no question.
    d.confirm(true).confirm(false, "speichern").choose("/tmp/a.txt").choose(std::nullopt);
    d.information("Info");
    EXPECT_TRUE(d.confirmOkCancel("Diese Operation kann einige Minuten dauern."));
    EXPECT_FALSE(d.confirmYesNo("Wollen Sie die Änderungen speichern?"));
    EXPECT_EQ(d.chooseSaveFile("Speichern", "/tmp", "Textdateien (*.txt)"), std::optional<std::string>("/tmp/a.txt"));
    EXPECT_EQ(d.chooseFolder("Ordner", "/tmp"), std::nullopt);
    EXPECT_TRUE(d.allAnswersUsed());
    // information takes no scripted answer but is still recorded, so four answers give five calls:
    // information, OK/Cancel, yes/no, save file, folder.
    ASSERT_EQ(d.calls().size(), 5u);
    EXPECT_EQ(d.calls()[2].kind, DialogKind::YesNo);
    EXPECT_EQ(d.calls()[3].filter, "Textdateien (*.txt)");

    EXPECT_THROW(d.confirmYesNo("Noch eine Frage?"), UnscriptedDialog);
    EXPECT_THROW(d.chooseOpenFile("Öffnen", "", ""), UnscriptedDialog);
    d.confirm(true, "Sicherung");
    EXPECT_THROW(d.confirmOkCancel("Etwas anderes"), UnscriptedDialog) << "answer meant for another question";
    // All three unscripted questions are recorded, including the one whose answer was meant for
    // another question.
    EXPECT_EQ(d.unscripted().size(), 3u);
}

TEST(RecordingProgressTest, RunWithStepSize)
{
    RecordingProgress p;
    // 250 items give StepSize 25 (250/10), so the loop steps 10 times.
    const int n = 250;
    p.show();
    p.StartProgress("Jahreswechsel", "Konten", n, StepSize(n));
    int counted = 0;
    for (int i = 0; i < n; ++i)
        if (++counted == StepSize(n)) {
            p.StepProgress();
            counted = 0;
        }
    // Ten steps of 25 reach 250, so each StepProgress advances by the step size given to
    // StartProgress.
    EXPECT_EQ(p.position(), 250);
    p.CompleteProgress();
    p.HideProgressBar();
    p.close();
    EXPECT_EQ(p.count(ProgressCall::Step), 10);
    EXPECT_EQ(p.position(), 250);
    EXPECT_FALSE(p.barVisible());
    EXPECT_FALSE(p.visible());
    EXPECT_EQ(p.calls().front().op, ProgressCall::Show);
    // The first 36 characters end at the comma after the count, so the step argument is left out
    // of the comparison.
    EXPECT_EQ(p.log().substr(0, 36), "Show Start(Jahreswechsel,Konten,250,");
}
