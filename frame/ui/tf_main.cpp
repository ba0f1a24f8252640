/*
 * Runs the program's main window. It builds the menu bar from named actions, and runItem routes
 * each one to the window opener registered under the same name in MenuRegistry. After the first
 * show, runStart opens the database and runs StartSequence once; the result enables menus through
 * applyGate and sets some entry texts through applyCaptions. Every handler shares m_db and
 * m_start. The data folder entries and closeEvent close the connection before their windows touch
 * the files, runItem reopens it afterwards, and m_closed keeps the close path from running twice.
 */
#include "frame/ui/tf_main.h"

#include "datastore/transaction.h"
#include "frame/unit_of_work.h"

#include "datastore/database.h"
#include "datastore/folders.h"
#include "datastore/table.h"
#include "frame/program_status.h"
#include "frame/ui/background.h"
#include "frame/ui/menu_keys.h"
#include "frame/ui/tf_bildauswahl.h"
#include "frame/ui/tf_dbinfo.h"
#include "frame/ui/tf_info.h"
#include "frame/ui/tf_meldung.h"
#include "frame/ui/widget_dialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <set>

namespace lumo::frame::ui {

// The order must match the flags in applyGate's on array: index 0 is Stammdaten and index 4 is
// Datenbank.
const char* const TFMain::kTopMenus[5] = {"Stammdaten1", "Abrechnung1", "Buchhaltung1", "Listen1", "Datenbank1"};

namespace {

// Entries whose windows change what Menuetext shows.
const std::set<std::string> kMenuTextAfter = {"Verein1", "Rechnungstexte1", "Kontenplan1", "ZahlungJahresrechnung1",
                                              "Vorlauf1", "EBWerte1"};
// Entries that need a confirmed accounting form.
const std::set<std::string> kClosingFormCheck = {"AufbauGewinnundVerlustrechnung1", "AufbauBilanz1",
                                                 "ZahlungJahresrechnung1", "Vorlauf1", "EBWerte1", "Jahresabschlu1"};
const char* const kRestart = "Das Programm wird nach der Datenübernahme beendet.\n\rBitte neu starten!";
const char* const kRestartAfterBackup = "Das Programm wird nach der Datensicherung beendet.\n\rBitte neu starten!";

// However a handler ends, the user gets the normal cursor back.
struct NormalCursorAfter {
    ~NormalCursorAfter()
    {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
};

}  // namespace

TFMain::TFMain(MainOptions options, MenuRegistry registry, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options)), m_registry(std::move(registry))
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QString::fromStdString(mainWindowCaption()));
    // Dialogs passed in the options are used as they are; otherwise the window creates and owns a
    // WidgetDialogs.
    if (m_options.dialogs) {
        m_dialogs = m_options.dialogs;
    } else {
        m_ownDialogs = std::make_unique<WidgetDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    m_meldung = new TFMeldung(this);
    m_background = new BackgroundWidget(this);
    setCentralWidget(m_background);
    resize(900, 600);

    // These defaults are registered only when the caller gave no opener of that name. They must
    // come before buildMenu, because addItem enables an entry only when the registry has it.
    if (!m_registry.has("Info1")) m_registry.provide("Info1", [this](MenuContext&) { openInfo(); return true; });
    if (!m_registry.has("Verzeichnisse1"))
        m_registry.provide("Verzeichnisse1", [this](MenuContext&) { openFolderInfo(); return true; });
    if (!m_registry.has("Programmbeenden1"))
        m_registry.provide("Programmbeenden1", [this](MenuContext&) { close(); return true; });

    buildMenu();
    // Nothing can be used before the start has looked at the data.
    applyGate(MenuGate::allOff());
}

TFMain::~TFMain()
{
    // Same order as closeDatabase: the start sequence releases before the database goes, and the
    // transaction handler installed for this database is cleared first.
    if (m_start) m_start->release();
    m_start.reset();
    ds::Transaction::setForeignTransactionHandler({});
    m_db.reset();
}

QMenu* TFMain::addTop(const char* name, const char* caption)
{
    // The first letter is the Alt shortcut, so the menu works from the keyboard.
    QMenu* m = menuBar()->addMenu(QStringLiteral("&") + QString::fromUtf8(caption));
    m->setObjectName(QString::fromUtf8(name));
    // Both the menu and its action carry the name. topMenu finds the menu by it, and applyGate
    // enables the menu through that action.
    m->menuAction()->setObjectName(QString::fromUtf8(name));
    return m;
}

QAction* TFMain::addItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    const std::string item = name;
    // An entry without a registered opener stays disabled. The name is copied into the lambda so
    // it lives as long as the connection.
    a->setEnabled(m_registry.has(item));
    connect(a, &QAction::triggered, this, [this, item] { runItem(item); });
    return a;
}

void TFMain::buildMenu()
{
    QMenu* stamm = addTop("Stammdaten1", "Stammdaten");
    addItem(stamm, "Verein1", "Verein");
    addItem(stamm, "Gaerten1", "Gärten");
    addItem(stamm, "Mitglieder1", "Mitglieder");
    addItem(stamm, "Kolonien1", "Kolonien");
    addItem(stamm, "Obleute1", "Obleute");
    addItem(stamm, "Vorstand1", "Vorstand");
    addItem(stamm, "Sonderfunktionen1", "Sonderfunktionen");
    addItem(stamm, "Auszeichnungen1", "Auszeichnungen");
    stamm->addSeparator();
    addItem(stamm, "Programmbeenden1", "Programm beenden");

    QMenu* abr = addTop("Abrechnung1", "Abrechnung");
    QMenu* abrStamm = abr->addMenu(QStringLiteral("Stammdaten"));
    abrStamm->setObjectName(QStringLiteral("AbrechnungStammdaten1"));
    addItem(abrStamm, "Pacht1", "Pacht");
    addItem(abrStamm, "Mitgliedsbeitraege1", "Beiträge");
    addItem(abrStamm, "Versicherung1", "Versicherungen");
    addItem(abrStamm, "Umlagen1", "Umlagen");
    addItem(abrStamm, "Rechnungstexte1", "Rechnungstexte");
    addItem(abr, "Wasserabrechnung1", "Wasserabrechnung");
    addItem(abr, "Stromabrechnung1", "Stromabrechnung");
    QMenu* jr = abr->addMenu(QStringLiteral("Jahresrechnung"));
    jr->setObjectName(QStringLiteral("Jahresrechnung1"));
    addItem(jr, "Versicherungen1", "Versicherungen");
    addItem(jr, "Umlagen2", "Umlagen");
    addItem(jr, "GemArbeit1", kDefaultGemArbeitCaption);
    addItem(jr, "Individualbetraege1", "Individualbeträge");
    addItem(jr, "Einzelansicht1", "Vorschau");
    addItem(jr, "Erstellung1", "Erstellung");

    QMenu* buch = addTop("Buchhaltung1", "Buchhaltung");
    QMenu* buchStamm = buch->addMenu(QStringLiteral("Stammdaten"));
    buchStamm->setObjectName(QStringLiteral("BuchhaltungStammdaten1"));
    addItem(buchStamm, "Kontenplan1", "Kontenplan");
    addItem(buchStamm, "AufbauGewinnundVerlustrechnung1", "Aufbau Gewinn- und Verlustrechnung");
    addItem(buchStamm, "AufbauBilanz1", "Aufbau Bilanz");
    addItem(buchStamm, "Steuersaetze1", "Steuersätze");
    QMenu* buchen = buch->addMenu(QStringLiteral("Buchen"));
    buchen->setObjectName(QStringLiteral("Buchen1"));
    addItem(buchen, "ZahlungJahresrechnung1", "Zahlung Jahresrechnung");
    addItem(buchen, "Vorlauf1", "Belege");
    addItem(buchen, "EBWerte1", "EB-Werte");
    QMenu* ausw = buch->addMenu(QStringLiteral("Auswertung"));
    ausw->setObjectName(QStringLiteral("Auswertung1"));
    addItem(ausw, "Kontenstand1", "Kontenstand");
    addItem(ausw, "Kontenblaetter1", "Kontenblätter");
    addItem(ausw, "Journal1", "Journal");
    addItem(ausw, "SummenundSaldenliste1", "Summen- und Saldenliste");
    addItem(ausw, "OffeneJahresrechnungen", "Offene Jahresrechnungen");
    addItem(ausw, "BezahlteRechnungen", "Bezahlte Jahresrechnungen");
    QMenu* abschl = buch->addMenu(QStringLiteral("Abschlüsse"));
    abschl->setObjectName(QStringLiteral("Abschluesse1"));
    addItem(abschl, "Jahresabschlu1", "Jahresabschluss");

    QMenu* listen = addTop("Listen1", "Listen");
    addItem(listen, "Standard1", "Standard");
    addItem(listen, "Mitglieder", "Mitglieder");
    addItem(listen, "Vorstand2", "Vorstand");
    addItem(listen, "Obleute2", "Obleute");
    addItem(listen, "Paechter1", "Pächter");
    addItem(listen, "Sonderfunktionsinhaber1", "Sonderfunktionsinhaber");
    addItem(listen, "Versicherte1", "Versicherte");
    addItem(listen, "Auszeichnungstraeger1", "Auszeichnungsträger");
    addItem(listen, "Jubilaeen1", "Geburtstage und Jubiläen");
    addItem(listen, "Kinder1", "Kinder");

    QMenu* db = addTop("Datenbank1", "Datenbank");
    addItem(db, "Datenloeschen1", "Daten loeschen");
    addItem(db, "Datenordneruebernehmen1", kTakeOverCaption);
    addItem(db, "Datenordnerkopieren1", "Datenordner kopieren");
    addItem(db, "Datenordnereinspielen1", kRestoreCaption);
    db->addSeparator();
    addItem(db, "Verzeichnisse1", "Verzeichnisse");

    // Info sits directly on the menu bar and is not in kTopMenus, so applyGate never disables it.
    QAction* info = menuBar()->addAction(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("Info1"));
    connect(info, &QAction::triggered, this, [this] { runItem("Info1"); });

    for (QMenu* top : {stamm, abr, buch, listen, db}) {
        addAccelerators(top);
        disableEmptySubmenus(top);
    }
}

QAction* TFMain::item(const QString& name) const
{
    // Actions on the menu bar are searched first; after that, any action below the window with
    // that object name.
    return menuBar()->findChild<QAction*>(name) ? menuBar()->findChild<QAction*>(name) : findChild<QAction*>(name);
}

QMenu* TFMain::topMenu(const QString& name) const
{
    return findChild<QMenu*>(name);
}

void TFMain::applyGate(const MenuGate& gate)
{
    // The gate is kept because menuText runs only while Stammdaten is enabled.
    m_gate = gate;
    const bool on[5] = {gate.stammdaten, gate.abrechnung, gate.buchhaltung, gate.listen, gate.datenbank};
    for (int i = 0; i < 5; ++i)
        if (QMenu* m = topMenu(QString::fromUtf8(kTopMenus[i]))) m->menuAction()->setEnabled(on[i]);
    if (QMenu* db = topMenu(QStringLiteral("Datenbank1"))) {
        for (QAction* a : db->actions()) {
            if (a->isSeparator() || a->objectName().isEmpty()) continue;
            const std::string name = a->objectName().toStdString();
            // Under a rescue-only gate, only kRescueEntries stay usable. In every case an entry
            // also needs a registered opener, so the gate cannot enable an entry that has none.
            const bool rescue = std::any_of(std::begin(kRescueEntries), std::end(kRescueEntries),
                                            [&](const char* r) { return name == r; });
            a->setEnabled(m_registry.has(name) && (!gate.datenbankRescueOnly || rescue));
        }
    }
}

void TFMain::applyCaptions(const MenuCaptions& c)
{
    if (QAction* a = item(QStringLiteral("AufbauGewinnundVerlustrechnung1"))) a->setText(QString::fromStdString(c.guv));
    if (QAction* a = item(QStringLiteral("AufbauBilanz1"))) a->setText(QString::fromStdString(c.bilanz));
    if (QAction* a = item(QStringLiteral("GemArbeit1"))) a->setText(QString::fromStdString(c.gemArbeit));
    // The new captions need their Alt keys again.
    for (const char* top : kTopMenus)
        if (QMenu* m = topMenu(QString::fromUtf8(top))) addAccelerators(m);
}

bool TFMain::openDatabase()
{
    try {
        // A failed open leaves m_db as it was, shows the message and returns false.
        m_db = ds::Database::open(m_options.installation / ds::kDefaultDataFolderName);
        // A unit that finds a transaction left open says so in the protocol.
        installForeignTransactionProtocol(*m_db);
        return true;
    } catch (const std::exception& e) {
        m_dialogs->error(e.what());
        return false;
    }
}

void TFMain::closeDatabase()
{
    if (m_start) m_start->release();
    m_start.reset();
    ds::Transaction::setForeignTransactionHandler({});
    m_db.reset();
}

void TFMain::runStart()
{
    if (m_started) return;
    m_started = true;
    // m_started is set before the open, so a later show or call never runs the start again, even
    // when the database cannot be opened. In that case only the DataError menus are enabled.
    if (!openDatabase()) {
        m_result = StartResult{};
        m_result.outcome = StartOutcome::DataError;
        m_result.menus = gateFor(m_result.outcome);
        applyGate(m_result.menus);
        return;
    }
    StartHooks hooks = m_options.hooks;
    // Hooks the caller left empty get defaults: the progress window, the picture dialog, and a
    // QImageReader load whose image lands in loaded.
    if (!hooks.progress) hooks.progress = m_meldung;
    if (!hooks.choosePicture) hooks.choosePicture = [this] { return TFBildauswahl::choose(this); };
    QImage loaded;
    if (!hooks.loadPicture)
        hooks.loadPicture = [&loaded](const std::filesystem::path& file) {
            QImageReader reader(QString::fromStdString(file.string()));
            loaded = reader.read();
            return !loaded.isNull();
        };
    m_start = std::make_unique<StartSequence>(*m_db, *m_dialogs, m_options.installation, std::move(hooks),
                                              m_options.clock);
    m_result = m_start->run();
    applyGate(m_result.menus);
    applyCaptions(m_result.captions);
    // Without a loaded picture, the background gets an empty image.
    m_background->setPicture(m_result.pictureLoaded ? loaded : QImage());
}

void TFMain::menuText()
{
    // The currency sign is set on every call and before the checks, so it is in place even before
    // the start or while Stammdaten is off.
    setCurrencySign("€");
    if (!m_start || !m_gate.stammdaten) return;
    try {
        applyCaptions(m_start->menuText());
    } catch (const std::exception& e) {
        m_dialogs->error(e.what());
    }
}

MenuContext TFMain::context()
{
    // A fresh context is built for each call; the registry and year are filled in after
    // construction.
    MenuContext c{this, m_db.get(), *m_dialogs, *m_meldung, m_start.get(), m_options.installation};
    c.registry = &m_registry;
    return c;
}

bool TFMain::openWindow(const std::string& name, int year)
{
    const WindowOpener* opener = m_registry.find(name);
    if (!opener) return false;
    MenuContext c = context();
    c.year = year;
    return (*opener)(c);
}

// Applies the same enabled check as a click, so a gated or unregistered entry does nothing.
void TFMain::trigger(const QString& name)
{
    QAction* a = item(name);
    if (a && a->isEnabled()) runItem(name.toStdString());
}

void TFMain::runItem(const std::string& name)
{
    if (!m_registry.has(name)) return;
    NormalCursorAfter normalCursor;
    try {
        // These checks run before any window opens and end the handler quietly when they refuse.
        // The start sequence decides whether Kolonien and the preview may open.
        if (name == "Kolonien1" && !(m_start && m_start->coloniesMayOpen())) return;
        if (name == "Einzelansicht1" && !(m_start && m_start->invoicePreviewMayOpen())) return;
        if (name == "SummenundSaldenliste1" &&
            !m_dialogs->confirmOkCancel("Diese Operation kann einige Minuten dauern.\n\rWollen Sie trotzdem fortfahren?"))
            return;
        if (kClosingFormCheck.count(name)) {
            if (!m_start) return;
            // When the accounting form is not confirmed, closingFormCheck can open the registered
            // closing control window for the book year through this callback. A false result skips
            // the entry.
            const bool ok = m_start->closingFormCheck(m_registry.bookYear(), [this](int year) {
                openWindow(MenuRegistry::kClosingControl, year);
            });
            if (!ok) return;
        }

        if (name == "Kontenblaetter1") {
            // The main window stays disabled while Kontenblaetter runs; the catch below enables it
            // again if the opener throws.
            setEnabled(false);
            openWindow(name);
            setEnabled(true);
        } else if (name == "Datenordneruebernehmen1" || name == "Datenordnereinspielen1" ||
                   name == "Datenordnerkopieren1") {
            // The working folder is saved here and set back after the window, whatever the window
            // did with it.
            const QString workingFolder = QDir::currentPath();
            // The data folder windows work on the files: the connection is closed first.
            closeDatabase();
            const bool ok = openWindow(name);
            if (ok) {
                // The restore window has told the user itself; after a new data folder the
                // backup question would be about data the user just brought back.
                if (name == "Datenordnerkopieren1")
                    m_dialogs->information(kRestartAfterBackup);
                else if (name == "Datenordneruebernehmen1")
                    m_dialogs->information(kRestart);
                // After takeover or restore, m_closed makes closeEvent accept at once without the
                // backup question; after a copy, the normal close path runs. The close is queued
                // so this handler finishes first.
                if (name != "Datenordnerkopieren1") m_closed = true;
                QTimer::singleShot(0, this, &QWidget::close);
            }
            QDir::setCurrent(workingFolder);
            // The database is reopened even when the window is about to close. The new
            // StartSequence gets empty hooks, and only its tables are opened; run is not called
            // again.
            if (!m_db && openDatabase())
                m_start = std::make_unique<StartSequence>(*m_db, *m_dialogs, m_options.installation, StartHooks{},
                                                          m_options.clock);
            if (m_start) m_start->openTables();
        } else {
            openWindow(name);
        }
        // Entries whose windows change Menuetext's sources refresh the menu captions afterwards.
        if (kMenuTextAfter.count(name)) menuText();
    } catch (const std::exception& e) {
        // Enables the window again in case Kontenblaetter threw while the window was disabled.
        setEnabled(true);
        m_dialogs->error(e.what());
    }
}

void TFMain::openInfo()
{
    TFInfo info(this);
    info.exec();
}

void TFMain::openFolderInfo()
{
    FolderInfo f;
    f.installation = m_options.installation;
    if (m_db) {
        f.dataFolder = m_db->dataFolder();
        // The protocol folder name is read from the VERZEICHNIS table and taken relative to the
        // installation. Any error leaves that row showing a dash.
        try {
            ds::Table v(*m_db, "VERZEICHNIS");
            const std::string proto = ds::GetProtocolFolderName(v);
            if (!proto.empty()) f.protocolFolder = m_options.installation / proto;
        } catch (const std::exception&) {
        }
    }
    TFDBInfo dlg(f, this);
    dlg.exec();
}

void TFMain::bringToFront()
{
    // A minimized window is restored first, then shown, raised and activated.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TFMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Queued so the window can be painted before the start sequence runs. With startOnShow off,
    // calling runStart is left to the caller.
    if (!m_started && m_options.startOnShow) QTimer::singleShot(0, this, &TFMain::runStart);
}

void TFMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Each time the window becomes active after the start, the captions are read again, so changes
    // made in other windows show up.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_started) menuText();
}

void TFMain::closeEvent(QCloseEvent* e)
{
    // Once the first close has run or runItem has set the flag, any later close is accepted at
    // once.
    if (m_closed) {
        e->accept();
        return;
    }
    m_closed = true;
    // The backup question is asked while the database is still open. Its answer, kept in m_close,
    // decides below whether the copy window opens.
    if (m_start) m_close = m_start->backupQuestion();
    // The copy works on the files of the data folder: the connection is closed first.
    closeDatabase();
    if (m_close.backupRequested && m_registry.has("Datenordnerkopieren1")) openWindow("Datenordnerkopieren1");
    // The progress window is closed together with the main window.
    m_meldung->close();
    e->accept();
}

}  // namespace lumo::frame::ui
