// The billing entries of the main menu, as a new user meets them: enabled, and each opens
// its window over the main window.
#include "app/billing_windows.h"
#include "app/list_windows.h"
#include "app/print_modules.h"
#include "datastore/database.h"
#include "datastore/installation.h"
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "frame/ui/menu_registry.h"
#include "frame/ui/tf_main.h"
#include "frame/year_init.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QDate>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace lumo;

namespace {

// Runs f on the modal window that opens next (its exec() blocks the test).
void whenModal(std::function<void(QWidget*)> f)
{
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            whenModal(f);
            return;
        }
        f(w);
    });
}

}  // namespace

TEST(BillingMenu, EveryEntryOpensItsWindow)
{
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    ds::initInstallation(root, LUMO_SOURCE_DIR "/reports");
    const int year = QDate::currentDate().year();
    {
        auto db = ds::Database::open(root / "Daten");
        frame::ScriptedDialogs init;
        frame::TFNumber number(*db);
        frame::TFTabFunc tf(*db, number, init);
        ASSERT_FALSE(frame::DatenbankInit(tf, year));
        // One insurance and one member, so that the assignment windows have something to show.
        db->execute("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, VRNr) VALUES "
                    "(1, ?, 1, 'Gartenhaftpflicht', 'Haftpfl.', '3', 1)",
                    {ds::Value{std::int64_t{year}}});
        db->execute("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) VALUES "
                    "(1, ?, 1, 'Wegebau', 'Wegebau', 250000, 1)",
                    {ds::Value{std::int64_t{year}}});
        db->execute("INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) VALUES (1, 'Adler', "
                    "'Anna', 'a', 1, 0)");
        db->execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (1, 1, ?, 1)", {ds::Value{std::int64_t{year}}});
        db->execute("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Paechter, Wasserzaehler, Stromzaehler) "
                    "VALUES ('0000000001', '1', 1, 300, 0, 0, 0, 0)");  // the preview needs a garden
    }

    app::PrintModules printModules(dir.path());
    frame::ui::MenuRegistry registry;
    app::registerBillingWindows(registry, printModules);
    app::registerListWindows(registry, printModules);
    frame::ScriptedDialogs dialogs;
    frame::ui::MainOptions o;
    o.installation = root;
    o.dialogs = &dialogs;
    o.startOnShow = false;
    frame::ui::TFMain main(o, std::move(registry));
    dialogs.confirm(false, "Landesbundwappen");
    main.runStart();
    EXPECT_TRUE(dialogs.unscripted().empty()) << dialogs.transcript();

    const struct {
        const char* item;
        const char* window;
        const char* caption;
    } entries[] = {
        {"Pacht1", "TFAbStammPacht", "Stammdaten Gartenpacht"},
        {"Mitgliedsbeitraege1", "TFAbStammBeitraege", "Stammdaten Beiträge"},
        {"Rechnungstexte1", "TFAbStammRechnungstexte", "Stammdaten Rechnungstexte"},
        {"Versicherung1", "TFAbStammVersicherung", "Stammdaten Versicherungen"},
        {"Umlagen1", "TFAbStammUmlage", "Stammdaten Umlagen"},
        {"Versicherungen1", "TFAbJahresVersicherung", "Jahresrechnung: Versicherungen zuordnen"},
        {"Umlagen2", "TFAbJahresUmlage", "Jahresrechnung: Umlagen zuordnen"},
        {"GemArbeit1", "TFAbJahresArbeit", "Jahresrechnung: Gemeinschaftsarbeit"},
        {"Individualbetraege1", "TFAbJahresIndividual", "Jahresrechnung: Individualbeträge"},
        {"Einzelansicht1", "TFAbJahresVorschau", "Jahresrechnung: Vorschau"},
        {"Versicherte1", "TFListSonderVersicherung", "Liste der Versicherungsteilnehmner"},
    };
    main.show();
    for (const auto& e : entries) {
        SCOPED_TRACE(e.item);
        ASSERT_NE(main.item(QString::fromLatin1(e.item)), nullptr);
        EXPECT_TRUE(main.item(QString::fromLatin1(e.item))->isEnabled());
        QString opened, caption;
        whenModal([&](QWidget* w) {
            opened = w->objectName();
            caption = w->windowTitle();
            w->close();
        });
        main.trigger(QString::fromLatin1(e.item));
        QApplication::processEvents();
        EXPECT_EQ(opened, QString::fromLatin1(e.window)) << dialogs.transcript();
        EXPECT_EQ(caption, QString::fromUtf8(e.caption));
    }
}

// The assignment windows' "Übersicht" > "… pro Mitglied" opens the participant list over them;
// its "Vorschau" marks the participants and shows the list in the preview.
TEST(BillingMenu, PerMemberListsFromTheAssignmentWindows)
{
    QTemporaryDir dir;
    const std::filesystem::path root = dir.path().toStdString();
    ds::initInstallation(root, LUMO_SOURCE_DIR "/reports");
    const int year = QDate::currentDate().year();
    {
        auto db = ds::Database::open(root / "Daten");
        frame::ScriptedDialogs init;
        frame::TFNumber number(*db);
        frame::TFTabFunc tf(*db, number, init);
        ASSERT_FALSE(frame::DatenbankInit(tf, year));
        db->execute("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, VRNr) VALUES "
                    "(1, ?, 1, 'Gartenhaftpflicht', 'Haftpfl.', '3', 1)",
                    {ds::Value{std::int64_t{year}}});
        db->execute("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) VALUES "
                    "(1, ?, 1, 'Wegebau', 'Wegebau', 250000, 1)",
                    {ds::Value{std::int64_t{year}}});
        db->execute("INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) VALUES (1, 'Adler', "
                    "'Anna', 'a', 1, 0)");
        db->execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (1, 1, ?, 0, 45000, 1)",
                    {ds::Value{std::int64_t{year}}});
        db->execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (1, 1, ?, 1)", {ds::Value{std::int64_t{year}}});
    }
    app::PrintModules printModules(dir.path());
    frame::ui::MenuRegistry registry;
    app::registerBillingWindows(registry, printModules);
    frame::ScriptedDialogs dialogs;
    frame::ui::MainOptions o;
    o.installation = root;
    o.dialogs = &dialogs;
    o.startOnShow = false;
    frame::ui::TFMain main(o, std::move(registry));
    dialogs.confirm(false, "Landesbundwappen");
    main.runStart();
    main.show();

    const struct {
        const char* item;
        const char* list;
        const char* heading;
    } cases[] = {
        {"Versicherungen1", "TFListSonderVersicherung", "Gartenhaftpflicht - Individuelle Beiträge"},
        {"Umlagen2", "TFListSonderUmlage", "Wegebau"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QString list, preview;
        whenModal([&](QWidget* assignment) {
            auto* perMember = assignment->findChild<QAction*>(QStringLiteral("MenuUebersichtProMitglied"));
            ASSERT_NE(perMember, nullptr);
            EXPECT_TRUE(perMember->isEnabled());
            whenModal([&, assignment](QWidget* w) {
                list = w->objectName();
                whenModal([&, w, assignment](QWidget* p) {
                    preview = p->windowTitle();
                    p->close();
                    QTimer::singleShot(0, [w, assignment] {
                        w->close();
                        QTimer::singleShot(0, [assignment] { assignment->close(); });
                    });
                });
                auto* b = w->findChild<QPushButton*>(QStringLiteral("ButtonVorschau"));
                ASSERT_NE(b, nullptr);
                b->click();
            });
            perMember->trigger();
        });
        main.trigger(QString::fromLatin1(c.item));
        QApplication::processEvents();
        EXPECT_EQ(list, QString::fromLatin1(c.list)) << dialogs.transcript();
        EXPECT_FALSE(preview.isEmpty()) << dialogs.transcript();
        EXPECT_EQ(printModules.listHeading(), QString::fromUtf8(c.heading));
        EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
    }
}
