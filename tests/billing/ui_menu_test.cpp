// The billing entries of the main menu, as a new user meets them: enabled, and each opens
// its window over the main window.
#include "app/billing_windows.h"
#include "app/list_windows.h"
#include "billing/ui/tf_ab_jahres_erstellung.h"
#include "datastore/table.h"
#include "app/print_modules.h"
#include "datastore/database.h"
#include "datastore/installation.h"
#include "frame/number.h"
#include "frame/protocol.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"
#include "frame/ui/menu_registry.h"
#include "frame/ui/tf_main.h"
#include "frame/year_init.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace lumo;

namespace {

// Runs f on the modal window that opens next (its exec() blocks the test).
void whenModal(std::function<void(QWidget*)> f)
{
    // A zero timeout runs the check from the event loop that the triggering call's exec() enters.
    // When no modal window is active yet, the function queues itself again, polling once per loop
    // turn until one opens, and then calls f once.
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
        whenModal(f);
        return;
        }
        f(w);
    });
}

// Runs f on the next modal window other than `under` (a window opened over it).
void whenModalOver(QWidget* under, std::function<void(QWidget*)> f)
{
    // The window underneath stays the active modal widget until the new one opens, so it is
    // skipped and the poll repeats.
    QTimer::singleShot(0, [under, f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == under) {
        whenModalOver(under, f);
        return;
        }
        f(w);
    });
}

// A new installation initialised for the current year; `seed` adds the rows a case needs.
struct MenuFolder {
    // QTemporaryDir deletes the folder when the fixture is destroyed; root is declared after dir,
    // so it is built from a path that already exists.
    QTemporaryDir dir;
    std::filesystem::path root{dir.path().toStdString()};
    // The folder is initialised and seeded for this year, and the creation test also uses it for
    // the expected invoice date.
    int year = QDate::currentDate().year();

    explicit MenuFolder(const std::function<void(ds::Database&, int year)>& seed)
    {
        ds::initInstallation(root, LUMO_SOURCE_DIR "/reports");
        auto db = ds::Database::open(root / "Daten");
        frame::ScriptedDialogs init;
        // The database handle and table functions live only in this constructor and are released
        // before any window opens.
        frame::TFNumber number(*db);
        frame::TFTabFunc tf(*db, number, init);
        // DatenbankInit returns true on failure; the transcript of its scripted dialogs goes into
        // the exception, so a failed setup shows why.
        if (frame::DatenbankInit(tf, year)) throw std::runtime_error("initialisation failed: " + init.transcript());
        // The seed runs after initialisation, so it can update rows created there, such as
        // BEITRAGSSTATUS.
        seed(*db, year);
    }
};

// The main window on the folder, started and shown, with the billing windows and `more`
// registered.
struct MainWindow {
    app::PrintModules printModules;
    frame::ScriptedDialogs dialogs;
    std::unique_ptr<frame::ui::TFMain> main;

    using More = std::function<void(frame::ui::MenuRegistry&, app::PrintModules&)>;
    // more can add windows or replace menu entries before the registry is moved into the main
    // window.
    explicit MainWindow(MenuFolder& f, const More& more = {})
        : printModules(f.dir.path())
    {
        frame::ui::MenuRegistry registry;
        app::registerBillingWindows(registry, printModules);
        if (more) more(registry, printModules);
        frame::ui::MainOptions o;
        o.installation = f.root;
        o.dialogs = &dialogs;
        // With startOnShow off, the start sequence runs in runStart below, before show, so its
        // questions meet the answer scripted just before.
        o.startOnShow = false;
        main = std::make_unique<frame::ui::TFMain>(o, std::move(registry));
        // Scripts "no" for the start-up question containing this text; unanswered, it would appear
        // in unscripted() and fail the first test's check.
        dialogs.confirm(false, "Landesbundwappen");
        main->runStart();
        main->show();
    }
};

}  // namespace

TEST(BillingMenu, EveryEntryOpensItsWindow)
{
    // Seeds one insurance, one levy, one member assigned to the levy and one garden, so the
    // windows open on data.
    MenuFolder folder([](ds::Database& db, int year) {
        // One insurance and one member, so that the assignment windows have something to show.
        db.execute("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, VRNr) VALUES "
                    "(1, ?, 1, 'Gartenhaftpflicht', 'Haftpfl.', '3', 1)",
                    {ds::Value{std::int64_t{year}}});
        db.execute("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) VALUES "
                    "(1, ?, 1, 'Wegebau', 'Wegebau', 250000, 1)",
                    {ds::Value{std::int64_t{year}}});
        db.execute("INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) VALUES (1, 'Adler', "
                    "'Anna', 'a', 1, 0)");
        db.execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (1, 1, ?, 1)", {ds::Value{std::int64_t{year}}});
        db.execute("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Paechter, Wasserzaehler, Stromzaehler) "
                    "VALUES ('0000000001', '1', 1, 300, 0, 0, 0, 0)");  // the preview needs a garden
    });
    MainWindow m(folder, [](frame::ui::MenuRegistry& registry, app::PrintModules& modules) {
        app::registerListWindows(registry, modules);
    });
    auto& main = *m.main;
    auto& dialogs = m.dialogs;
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
        {"Erstellung1", "TFAbJahresErstellung", "Jahresrechnung Erstellung"},
        {"Versicherte1", "TFListSonderVersicherung", "Liste der Versicherungsteilnehmner"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.item);
        ASSERT_NE(main.item(QString::fromLatin1(e.item)), nullptr);
        EXPECT_TRUE(main.item(QString::fromLatin1(e.item))->isEnabled());
        QString opened, caption;
        // Queued before the trigger, because trigger blocks in the window's exec(); closing the
        // window from the callback ends that exec() and lets trigger return.
        whenModal([&](QWidget* w) {
        opened = w->objectName();
        caption = w->windowTitle();
        w->close();
        });
        main.trigger(QString::fromLatin1(e.item));
        // Handles events left queued by the closed window before the next entry is checked.
        QApplication::processEvents();
        EXPECT_EQ(opened, QString::fromLatin1(e.window)) << dialogs.transcript();
        EXPECT_EQ(caption, QString::fromUtf8(e.caption));
    }
}

// The assignment windows' "Übersicht" > "… pro Mitglied" opens the participant list over them;
// its "Vorschau" marks the participants and shows the list in the preview.
TEST(BillingMenu, PerMemberListsFromTheAssignmentWindows)
{
    // One member is assigned to both the insurance and the levy, so each per-member list has a
    // participant.
    MenuFolder folder([](ds::Database& db, int year) {
        db.execute("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, VRNr) VALUES "
                   "(1, ?, 1, 'Gartenhaftpflicht', 'Haftpfl.', '3', 1)",
                   {ds::Value{std::int64_t{year}}});
        db.execute("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) VALUES "
                   "(1, ?, 1, 'Wegebau', 'Wegebau', 250000, 1)",
                   {ds::Value{std::int64_t{year}}});
        db.execute("INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) VALUES (1, 'Adler', "
                   "'Anna', 'a', 1, 0)");
        db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (1, 1, ?, 0, 45000, 1)",
                   {ds::Value{std::int64_t{year}}});
        db.execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (1, 1, ?, 1)", {ds::Value{std::int64_t{year}}});
    });
    MainWindow m(folder);
    auto& main = *m.main;
    auto& dialogs = m.dialogs;
    auto& printModules = m.printModules;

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
        // The callbacks nest in the order the windows open: assignment window, participant list,
        // preview. Each trigger or click blocks in the next window's exec(), so its observer is
        // queued just before.
        whenModal([&](QWidget* assignment) {
            auto* perMember = assignment->findChild<QAction*>(QStringLiteral("MenuUebersichtProMitglied"));
            // Inside a lambda, ASSERT_NE returns only from that lambda, not from the test.
            ASSERT_NE(perMember, nullptr);
            EXPECT_TRUE(perMember->isEnabled());
            whenModal([&, assignment](QWidget* w) {
                list = w->objectName();
                whenModal([&, w, assignment](QWidget* p) {
                    preview = p->windowTitle();
                    p->close();
                    // Queued rather than closed here, so the preview's close is handled first and
                    // each outer window closes after the call that opened the window above it has
                    // returned.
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
        // The print modules keep the last heading passed to them, which the participant list built
        // from the chosen definition.
        EXPECT_EQ(printModules.listHeading(), QString::fromUtf8(c.heading));
        EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
    }
}

// The billing window as the main menu opens it: its "Rechnungsdaten" entries open the main
// menu's windows over it, entries without a window are disabled (and so is a submenu with
// nothing enabled), the item list shows its preview, "Beenden" closes.
TEST(BillingMenu, CreationWindowReachesTheBillingFunctions)
{
    // Two persons, one posted invoice for Adler, and a community work text that becomes a menu
    // caption.
    MenuFolder folder([](ds::Database& db, int year) {
        db.execute("INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) VALUES "
                   "(1, 'Adler', 'Anna', 'a', 1, 0), (2, 'Özkan', 'Ali', 'a', 1, 0)");
        db.execute("INSERT INTO JAHRESRECHNUNG (Rechnungsnr, PNr, Rechnungsjahr, Rechnungsdatum, Bezeichnung, Rechnungsbetrag, "
                   "Restbetrag, Sollstellung, Gedruckt) VALUES (1, 1, ?, '02.01.2026', 'Adler 2026 Kol. 1 GNr. 7', 2450000, "
                   "2450000, 1, 0)",
                   {ds::Value{std::to_string(year)}});
        // Initialisation may already have created the club row, so one is inserted only when
        // missing.
        if (db.queryInt("SELECT count(*) FROM VEREIN") == 0) db.execute("INSERT INTO VEREIN (Name) VALUES ('KGV')");
        db.execute("UPDATE VEREIN SET TextGemArbeit = 'Arbeitsstunden'");
    });
    QWidget* memberParent = nullptr;
    MainWindow m(folder, [&memberParent](frame::ui::MenuRegistry& registry, app::PrintModules&) {
        // The members entry is replaced by a function that only records its parent; it opens no
        // window, so triggering it does not block.
        registry.provide("Mitglieder1", [&memberParent](frame::ui::MenuContext& c) {
            memberParent = c.parent;
            return true;
        });
    });
    auto& main = *m.main;
    auto& dialogs = m.dialogs;

    bool checked = false;
    // Every check runs inside the creation window's exec(), which main.trigger enters and which
    // ends only when Beenden1 closes the window.
    whenModal([&](QWidget* w) {
        auto* window = qobject_cast<billing::ui::TFAbJahresErstellung*>(w);
        ASSERT_NE(window, nullptr);
        checked = true;
        const QStringList enabled = {"Mitglieder1", "Pacht1", "Mitgliedsbeitraege1", "Rechnungstexte1", "Versicherung1",
                                 "Umlagen1", "Versicherungen1", "Umlagen2", "GemArbeit1", "Individualbetraege1",
                                 "Anzeigen1", "Protokoll1", "Beenden1"};
        const QStringList disabled = {"Drucken1", "Abschliessen1", "Zahlungsdaten1", "Lastschriftdatentraeger1",
                                  "Gutschriftdatentraeger1", "Bankverbindungenpruefen1", "Ueberweisungstraeger1"};
        for (const QString& name : enabled) {
        ASSERT_NE(window->action(name), nullptr) << name.toStdString();
        EXPECT_TRUE(window->action(name)->isEnabled()) << name.toStdString();
        }
        for (const QString& name : disabled) EXPECT_FALSE(window->action(name)->isEnabled()) << name.toStdString();
        EXPECT_FALSE(window->findChild<QMenu*>(QStringLiteral("Zahlungsverkehr1"))->menuAction()->isEnabled());
        EXPECT_TRUE(window->findChild<QMenu*>(QStringLiteral("Rechnungsdaten1"))->menuAction()->isEnabled());
        // Qt marks mnemonic letters with '&', which is removed before the comparison with the
        // club's text.
        EXPECT_EQ(window->action(QStringLiteral("GemArbeit1"))->text().remove(QLatin1Char('&')), QStringLiteral("Arbeitsstunden"));

        // The first name is selected and its invoice shown.
        auto label = [window](const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        EXPECT_EQ(label("LabelRechnung"), QStringLiteral("Rechnung: Adler 2026 Kol. 1 GNr. 7"));
        EXPECT_EQ(label("LabelStatus"), QStringLiteral("sollgestellt"));
        EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("EditSuchen"))->text(), QStringLiteral("Adler, Anna"));
        const QString shots = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
        // A screenshot is saved only when LUMO_SCREENSHOT_DIR is set.
        if (!shots.isEmpty()) window->grab().save(QDir(shots).filePath(QStringLiteral("billing-erstellung-menu.png")));

        // The search moves the list and the panel.
        auto* search = window->findChild<QLineEdit*>(QStringLiteral("EditSuchen"));
        search->setFocus();
        // Typing "Öz" moves the selection to PNr 2, who has no invoice.
        QTest::keyClicks(search, QStringLiteral("Öz"));
        EXPECT_EQ(window->logic().persons().pnr(), 2);
        EXPECT_TRUE(label("LabelRechnung").startsWith(QStringLiteral("Keine Jahresrechnung")));

        // "Rechnungsdaten" opens the main menu's windows over the billing window.
        window->trigger(QStringLiteral("Mitglieder1"));
        EXPECT_EQ(memberParent, window);
        QString opened;
        QWidget* openedParent = nullptr;
        // The billing window itself is the active modal widget, so the window opened over it has
        // to be told apart from it.
        whenModalOver(window, [&](QWidget* over) {
        opened = over->objectName();
        openedParent = over->parentWidget();
        over->close();
        });
        window->trigger(QStringLiteral("Pacht1"));
        EXPECT_EQ(opened, QStringLiteral("TFAbStammPacht"));
        EXPECT_EQ(openedParent, window);

        // The item list: a preview of the year's items.
        QString preview;
        whenModalOver(window, [&](QWidget* over) {
        preview = over->windowTitle();
        over->close();
        });
        window->trigger(QStringLiteral("Anzeigen1"));
        EXPECT_EQ(preview, QStringLiteral("Vorschau Rechnungsposten"));

        window->trigger(QStringLiteral("Beenden1"));
        // Beenden hides the window, which ends its exec(), so the trigger in the test body
        // returns.
        EXPECT_FALSE(window->isVisible());
    });
    main.trigger(QStringLiteral("Erstellung1"));
    QApplication::processEvents();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(dialogs.unscripted().empty()) << dialogs.transcript();
}

// "Erstellen und Buchen" and "Zurücknehmen" from the billing window: declining today's date
// opens the date window, the run creates and posts, the panel shows the new invoice; taking
// back empties it again. The window's contents are disabled while the run works.
TEST(BillingMenu, CreationWindowRunsAndTakesBack)
{
    // The club fee for key "a" makes the one invoice come to 48,00 €, which the labels and the
    // summary check.
    MenuFolder folder([](ds::Database& db, int) {
        db.execute("INSERT INTO PERSON (PNr, Name, Vorname, Beitragsschluessel, Mitglied, Geloescht) VALUES "
                   "(1, 'Adler', 'Anna', 'a', 1, 0)");
        db.execute("INSERT INTO MITGLIED (MNr) VALUES (1)");
        db.execute("UPDATE BEITRAGSSTATUS SET BeitragVerein = 480000 WHERE Kennzeichen = 'a'");
    });
    MainWindow m(folder);
    auto& main = *m.main;
    auto& dialogs = m.dialogs;
    const int year = folder.year;

    // Formatted the way the question shows the date, so the scripted answer matches it.
    const std::string today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    bool checked = false;
    whenModal([&](QWidget* w) {
        auto* window = qobject_cast<billing::ui::TFAbJahresErstellung*>(w);
        ASSERT_NE(window, nullptr);
        checked = true;
        auto label = [window](const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
        EXPECT_TRUE(window->action(QStringLiteral("ErstellenundBuchen1"))->isEnabled());
        EXPECT_TRUE(window->action(QStringLiteral("Zuruecknehmen1"))->isEnabled());
        EXPECT_TRUE(label("LabelRechnung").startsWith(QStringLiteral("Keine Jahresrechnung")));

        // Declining today's date as the invoice date makes the run open the date window.
        dialogs.confirm(false, "Rechnungsdatum " + today);
        bool bodyDisabled = false;
        // Checked from inside the date window, because after the run the panel is enabled again.
        whenModalOver(window, [&](QWidget* over) {
        auto* date = qobject_cast<billing::ui::TFAbJahresErstellungDatum*>(over);
        ASSERT_NE(date, nullptr) << over->objectName().toStdString();
        bodyDisabled = !window->findChild<QWidget*>(QStringLiteral("PanelFenster"))->isEnabled();
        EXPECT_TRUE(date->isEnabled());
        // Types day, month and a two-digit year; the label check below expects 02.01. with the
        // year written out in full.
        date->edit()->setText(QStringLiteral("2.1.") + QString::number(year % 100));
        date->accept();
        });
        window->trigger(QStringLiteral("ErstellenundBuchen1"));
        EXPECT_TRUE(bodyDisabled);
        EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("PanelFenster"))->isEnabled());
        EXPECT_FALSE(window->findChild<QMenu*>(QStringLiteral("Zahlungsverkehr1"))->menuAction()->isEnabled());
        EXPECT_TRUE(label("LabelRechnung").startsWith(QStringLiteral("Rechnung: Adler ")));
        EXPECT_EQ(label("LabelRechnungsdatum"), QStringLiteral("02.01.%1").arg(year));
        EXPECT_EQ(label("LabelRechnungsbetrag"), QStringLiteral("48,00 €"));
        EXPECT_EQ(label("LabelStatus"), QStringLiteral("sollgestellt"));
        const QString shots = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
        if (!shots.isEmpty()) window->grab().save(QDir(shots).filePath(QStringLiteral("billing-erstellung-erstellt.png")));

        // The run ended with its summary; its protocol opens from the menu.
        const std::string invoices = "Die Jahresrechnungen " + std::to_string(year);
        // The summary joins the year, the outcome, the count and total, and the protocol hint; the
        // take-back message reuses the year and amount parts.
        const std::string amount = ": 1 Rechnung über insgesamt 48,00 €.\n" + std::string(billing::kProtocolHintText);
        EXPECT_EQ(dialogs.informations(), std::vector<std::string>{invoices + " sind erstellt und gebucht" + amount});
        int previews = 0;
        // A counting output takes the place of the protocol preview while Protokoll1 runs, and the
        // empty output is set back afterwards.
        frame::setProtocolOutput({[&previews](ds::Database&) { ++previews; }, {}});
        window->trigger(QStringLiteral("Protokoll1"));
        frame::setProtocolOutput({});
        EXPECT_EQ(previews, 1);

        // Creating twice stops; the item list is refused while the invoices exist.
        dialogs.reset();
        window->trigger(QStringLiteral("ErstellenundBuchen1"));
        window->trigger(QStringLiteral("Anzeigen1"));
        EXPECT_EQ(dialogs.informations(),
              (std::vector<std::string>{"Jahresrechnungen bereits erstellt", "Jahresrechnungen bereits erstellt"}));

        // Confirms the take-back question; left unscripted, it would appear in the final check.
        dialogs.confirm(true, "Die Jahresrechnungen werden zurückgenommen!");
        window->trigger(QStringLiteral("Zuruecknehmen1"));
        EXPECT_TRUE(label("LabelRechnung").startsWith(QStringLiteral("Keine Jahresrechnung")));
        // The last information is the take-back summary, with the same count and total as the
        // creation.
        EXPECT_EQ(dialogs.informations().back(), invoices + " sind zurückgenommen" + amount);
        window->trigger(QStringLiteral("Beenden1"));
    });
    main.trigger(QStringLiteral("Erstellung1"));
    QApplication::processEvents();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(dialogs.unscripted().empty()) << dialogs.transcript();
    EXPECT_TRUE(dialogs.errors().empty()) << dialogs.transcript();
}
