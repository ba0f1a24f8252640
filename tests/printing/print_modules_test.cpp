// The program's glue to the list print module (app/print_modules.h): the module on the
// connection of the calling window, errors shown instead of thrown, job variables that
// outlive each use.
#include "table_fixture.h"

#include "app/print_modules.h"
#include "frame/scripted_dialogs.h"
#include "printing/list_standard_druck.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace lumo;
using lumo::print::ReportResult;
using lumo::print::TFListStandardDruck;
using lumo::print::test::Installation;

namespace {

// inst is declared before modules because modules is built from inst.folder(). The printer
// callback always returns false, which acts like a cancelled dialog.
struct Glue {
    Installation inst;
    frame::ScriptedDialogs dialogs;
    app::PrintModules modules{inst.folder(), [](QPrinter&, QWidget*) { return false; }};
};

}  // namespace

TEST(PrintModules, ErrorsAreShownAndNothingRuns)
{
    struct Case {
        const char* name;
        // Changes the fresh installation before the sheet preview runs.
        std::function<void(Glue&)> damage;
        const char* message;  // part of the error shown
    };
    const Case cases[] = {
        {"a table of the module is missing", [](Glue& g) { g.inst.db->execute("DROP TABLE KOLONIE"); }, "KOLONIE"},
        {"the layout file is missing",
         [](Glue& g) { QFile::remove(QDir(g.inst.folder()).filePath(QStringLiteral("Reports/RvP_Standard.rav"))); },
         "RvP_Standard.rav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glue g;
        c.damage(g);

        // memberSheetPreview returns a callable; calling it runs the preview, and any error goes
        // to the dialogs instead of being thrown.
        g.modules.memberSheetPreview(*g.inst.db, g.dialogs, nullptr)();

        // Exactly one error message is shown per case.
        ASSERT_EQ(g.dialogs.errors().size(), 1u) << g.dialogs.transcript();
        EXPECT_NE(g.dialogs.errors()[0].find(c.message), std::string::npos) << g.dialogs.errors()[0];
    }
}

TEST(PrintModules, JobVariablesOutliveEachUseAndNestedUsesShareTheModule)
{
    Glue g;
    TFListStandardDruck* outer = nullptr;
    bool nestedSameModule = false;
    // withListModule returns true when the callback's result is ok.
    EXPECT_TRUE(g.modules.withListModule(*g.inst.db, g.dialogs, nullptr, [&](TFListStandardDruck& m) {
        outer = &m;
        m.ListHeading = QStringLiteral("Pächter");
        m.GardenFilter = QStringLiteral("Kolonie = '3'");
        // A use nested inside another gets the same module object.
        g.modules.withListModule(*g.inst.db, g.dialogs, nullptr, [&](TFListStandardDruck& inner) {
            nestedSameModule = &inner == outer;
            return ReportResult{};
        });
        return ReportResult{};
    }));
    EXPECT_TRUE(nestedSameModule);
    // The heading set inside the use is kept after it ends.
    EXPECT_EQ(g.modules.listHeading(), QStringLiteral("Pächter"));

    // The next use gets a new module with the variables as the last one left them.
    QString heading, gardenFilter;
    // A failure result makes withListModule return false and shows its message as an error.
    EXPECT_FALSE(g.modules.withListModule(*g.inst.db, g.dialogs, nullptr, [&](TFListStandardDruck& m) {
        heading = m.ListHeading;
        gardenFilter = m.GardenFilter;
        m.ListHeading.clear();
        return ReportResult::failure(QStringLiteral("Der Report \"RepX\" ist nicht enthalten."));
    }));
    EXPECT_EQ(heading, QStringLiteral("Pächter"));
    EXPECT_EQ(gardenFilter, QStringLiteral("Kolonie = '3'"));
    // Clearing the heading inside the use is kept even though the run failed.
    EXPECT_TRUE(g.modules.listHeading().isEmpty()) << "taken back also after a failed run";
    EXPECT_EQ(g.dialogs.errors(), std::vector<std::string>{"Der Report \"RepX\" ist nicht enthalten."});
}

TEST(PrintModules, CancelledPrinterDialogShowsNothing)
{
    Glue g;
    EXPECT_TRUE(g.modules.withListModule(*g.inst.db, g.dialogs, nullptr,
                                         [](TFListStandardDruck& m) { return m.Stammblatt_Drucken(); }));
    EXPECT_TRUE(g.dialogs.calls().empty()) << g.dialogs.transcript();
}
