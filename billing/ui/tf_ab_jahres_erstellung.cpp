/*
 * Builds the annual billing window and the small dialog that asks for another invoice date. The
 * constructor makes only the menu bar and an empty body. prepare() opens the logic and fills the
 * body with the person list and the invoice panel; grid() stays null until then. The creation and
 * undo entries run inside runBusy, which locks the window under a wait cursor and reloads the list
 * afterwards. setOpener and setItemList enable entries that were created disabled, and
 * updateSubmenus keeps each top menu enabled only while it holds an enabled entry. redraw hands
 * one logic state to both the binder and the list.
 */
#include "billing/ui/tf_ab_jahres_erstellung.h"

#include "billing/ui/window_support.h"
#include "frame/start_sequence.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/menu_keys.h"

#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

namespace lumo::billing::ui {

namespace {

// Makes a label that can be found by its object name. The text is empty for value labels that are
// filled later; the parent owns the label through Qt's parent-child ownership.
QLabel* namedLabel(const char* objectName, QWidget* parent, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(objectName));
    return l;
}

// A consumption bill: "vom" date and "Betrag".
QGroupBox* billGroup(const char* objectName, const QString& title, const char* date, const char* amount, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    auto* g = new QGridLayout(box);
    g->addWidget(new QLabel(QStringLiteral("vom"), box), 0, 0);
    g->addWidget(namedLabel(date, box), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Betrag"), box), 1, 0);
    g->addWidget(namedLabel(amount, box), 1, 1);
    // Column 2 is empty and takes all spare width, so the caption and value columns stay narrow
    // and left-aligned.
    g->setColumnStretch(2, 1);
    return box;
}

}  // namespace

// ------------------------------------------------------------------------------ invoice date

TFAbJahresErstellungDatum::TFAbJahresErstellungDatum(frame::UserDialogs& dialogs, const std::string& today, QWidget* parent)
    : frame::ui::EditWindow("Jahresrechnungen: Datum", "TFAbJahresErstellungDatum", parent)
{
    setMinimumWidth(300);  // the caption fits in the title bar
    auto* outer = new QVBoxLayout(this);
    m_edit = new QLineEdit(qs(today), this);
    m_edit->setObjectName(QStringLiteral("EditDatum"));
    // The field is as wide as one more digit than a full date needs, plus 16 pixels of room.
    m_edit->setMaximumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
    // The proposed date is preselected, so typing replaces it.
    m_edit->selectAll();
    outer->addWidget(frame::ui::fieldLabel(QStringLiteral("&Neues Rechnungsdatum eingeben:"), m_edit, this));
    outer->addWidget(m_edit);
    outer->addLayout(okCancelRow());
    // Returning false keeps the dialog open; only a date the check accepts reaches m_date.
    setHooks({.ok = [this, &dialogs] {
        std::string text = ss(m_edit->text());
        const bool valid = checkInvoiceDate(text, dialogs);
        // The text is written back even when it is invalid, so the user sees the normalised form
        // before correcting it.
        m_edit->setText(qs(text));  // the check normalises what it can
        if (!valid) {
            m_edit->setFocus();
            return false;
        }
        m_date = text;
        return true;
    }});
}

// Modal; the date is copied out before the local dialog is destroyed.
std::optional<std::string> TFAbJahresErstellungDatum::ask(frame::UserDialogs& dialogs, const std::string& today, QWidget* parent)
{
    // The question comes during a run: not behind the hourglass.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    // The arrow cursor is pushed on top of the run's wait cursor. The single restore below pops
    // only that arrow, so the wait cursor is back for the rest of the run.
    if (busy) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    TFAbJahresErstellungDatum d(dialogs, today, parent);
    const bool ok = d.exec() == QDialog::Accepted;
    if (busy) QGuiApplication::restoreOverrideCursor();
    if (!ok) return std::nullopt;
    return d.date();
}

// ------------------------------------------------------------------------------ billing window

TFAbJahresErstellung::TFAbJahresErstellung(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress,
                                           QWidget* parent)
    : QDialog(parent), m_logic(db, dialogs, progress), m_binder(this)
{
    setObjectName(QStringLiteral("TFAbJahresErstellung"));
    setWindowTitle(QString::fromUtf8(AbJahresErstellungLogic::kCaption));
    resize(780, 500);
    // The body stays empty until prepare(); only the menus exist before then.
    buildMenus();
}

TFAbJahresErstellung::~TFAbJahresErstellung() = default;

// An entry without a run is created disabled and unconnected. setOpener and setItemList rely on
// that: "disabled" means "not yet connected" to them.
QAction* TFAbJahresErstellung::addEntry(QMenu* menu, const char* name, const QString& caption, std::function<void()> run)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(static_cast<bool>(run));
    // The window is the connection's context, so the stored run is dropped together with the
    // window.
    if (run) connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
}

void TFAbJahresErstellung::buildMenus()
{
    // m_bar is kept so runBusy can disable the bar as well as the body.
    auto* bar = m_bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu"));
    const struct {
        const char* name;
        const char* title;
    } tops[] = {{"Jahresrechnung1", "&Jahresrechnung"},
                {"Rechnungsdaten1", "&Rechnungsdaten"},
                {"Rechnungsposten1", "Rechnungs&posten"},
                {"Zahlungsverkehr1", "&Zahlungsverkehr"}};
    // tops has exactly four rows, matching m_menus[4].
    for (int i = 0; i < 4; ++i) {
        m_menus[i] = bar->addMenu(QString::fromUtf8(tops[i].title));
        m_menus[i]->setObjectName(QString::fromLatin1(tops[i].name));
    }

    // The print, closing and payment windows belong to their own windows; until those exist
    // their entries stay disabled.
    QMenu* jr = m_menus[0];
    // Creation starts with today's date. The callback lets the logic ask for another date, as a
    // child of this window, and yields nullopt when the user cancels.
    addEntry(jr, "ErstellenundBuchen1", QStringLiteral("Erstellen und Buchen"), [this] {
        runBusy([this] {
            m_logic.createAndPost(today(), [this](const std::string& date) {
                return TFAbJahresErstellungDatum::ask(m_logic.dialogs(), date, this);
            });
        });
    });
    addEntry(jr, "Zuruecknehmen1", QStringLiteral("Zurücknehmen"), [this] { runBusy([this] { m_logic.zuruecknehmen(); }); });
    // The protocol of the last run, also after one that succeeded.
    addEntry(jr, "Protokoll1", QStringLiteral("Protokoll anzeigen"), [this] { m_logic.showProtocol(); });
    addEntry(jr, "Drucken1", QStringLiteral("Drucken "), {});
    addEntry(jr, "Abschliessen1", QStringLiteral("Abschliessen"), {});
    jr->addSeparator();
    // close() is QDialog's and ends the window like the title bar does.
    addEntry(jr, "Beenden1", QStringLiteral("Beenden"), [this] { close(); });

    // "Rechnungsdaten": enabled by setOpener.
    QMenu* rd = m_menus[1];
    // A {nullptr, nullptr} pair marks a separator in the loop below.
    const std::vector<std::pair<const char*, const char*>> data = {
        {"Mitglieder1", "Mitglieder"},
        {"Pacht1", "Pacht"},
        {"Mitgliedsbeitraege1", "Beiträge"},
        {"Rechnungstexte1", "Rechnungstexte"},
        {nullptr, nullptr},
        {"Versicherung1", "Versicherungen"},
        {"Umlagen1", "Umlagen"},
        {"Versicherungen1", "Versicherungen zuordnen"},
        {"Umlagen2", "Umlagen zuordnen"},
        {nullptr, nullptr},
        {"GemArbeit1", frame::kDefaultGemArbeitCaption},
        {"Individualbetraege1", "Individualbeträge"},
    };
    for (const auto& [name, caption] : data) {
        if (!name) {
            rd->addSeparator();
            continue;
        }
        // Each entry starts disabled; setOpener finds it by its object name and enables it.
        addEntry(rd, name, QString::fromUtf8(caption), {});
    }

    // Enabled by setItemList.
    addEntry(m_menus[2], "Anzeigen1", QStringLiteral("Anzeigen"), {});

    QMenu* zv = m_menus[3];
    addEntry(zv, "Zahlungsdaten1", QStringLiteral("Zahlungsdaten"), {});
    addEntry(zv, "Lastschriftdatentraeger1", QStringLiteral("Lastschriftdatenträger"), {});
    addEntry(zv, "Gutschriftdatentraeger1", QStringLiteral("Gutschriftdatenträger"), {});
    addEntry(zv, "Bankverbindungenpruefen1", QStringLiteral("Bankverbindungen prüfen"), {});
    zv->addSeparator();
    addEntry(zv, "Ueberweisungstraeger1", QStringLiteral("Überweisungsträger"), {});

    auto* outer = new QVBoxLayout(this);
    // The bar goes above the layout's contents. With zero margins it spans the full width.
    outer->setMenuBar(bar);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything below the menu, so that a run can disable it while the run's own questions
    // (children of this window) stay usable.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("PanelFenster"));
    outer->addWidget(m_body, 1);
    // At this point only "Jahresrechnung" has enabled entries. The other three top menus start
    // greyed until openers or the item list are set.
    updateSubmenus();
}

void TFAbJahresErstellung::updateSubmenus()
{
    for (QMenu* m : m_menus) {
        frame::ui::addAccelerators(m);
        bool any = false;
        // Separators do not count. For example, "Zahlungsverkehr" with five disabled entries and
        // one separator yields false, and its top menu is greyed.
        for (QAction* a : m->actions()) any = any || (!a->isSeparator() && a->isEnabled());
        m->menuAction()->setEnabled(any);
    }
}

void TFAbJahresErstellung::setOpener(const std::string& item, std::function<void()> open)
{
    // item is the action's object name, for example "Pacht1".
    QAction* a = action(qs(item));
    // An unknown name or an empty function changes nothing.
    if (!a || !open) return;
    // The map is updated even when the entry is already connected. A second call therefore
    // replaces the function that the existing connection calls. An entry enabled at creation, such
    // as "Beenden1", gets only a map entry and no connection.
    m_openers[item] = std::move(open);
    if (a->isEnabled()) return;  // connected already
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this, item] {
        // The opener is looked up by item at click time, so a replaced opener is the one that
        // runs.
        m_openers[item]();
        // The window may have changed persons, prices or texts.
        m_logic.refresh();
        // Before prepare() there is no list to reload.
        if (m_list) m_list->reload();
        redraw();
    });
    updateSubmenus();
}

void TFAbJahresErstellung::setItemList(frame::TFTabFunc& tf, std::function<void(int)> preview)
{
    m_tabFunc = &tf;
    m_itemPreview = std::move(preview);
    QAction* a = action(QStringLiteral("Anzeigen1"));
    // "Anzeigen1" always exists from buildMenus. A later call only replaces m_tabFunc and
    // m_itemPreview, which the single connection reads at click time.
    if (a->isEnabled()) return;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this] { m_logic.showItems(*m_tabFunc, m_itemPreview); });
    updateSubmenus();
}

// findChild searches recursively. Actions are children of their menus, menus of the bar, and the
// bar of this window, so every entry is found.
QAction* TFAbJahresErstellung::action(const QString& name) const { return findChild<QAction*>(name); }

void TFAbJahresErstellung::trigger(const QString& name)
{
    QAction* a = action(name);
    // Disabled or unknown entries are ignored, as a click on a greyed entry would be.
    if (a && a->isEnabled()) a->trigger();
}

bool TFAbJahresErstellung::prepare()
{
    // If opening fails, the body stays empty and the list is never built.
    if (!m_logic.open()) return false;
    // The community-work entry takes the caption from the logic, replacing the default caption it
    // was built with.
    if (QAction* work = action(QStringLiteral("GemArbeit1"))) work->setText(qs(m_logic.workCaption()));
    updateSubmenus();

    // The layout belongs to m_body, so disabling the body in runBusy covers both the list and the
    // invoice panel.
    auto* outer = new QVBoxLayout(m_body);
    outer->addWidget(yearHeader(m_body));
    auto* body = new QHBoxLayout;

    auto* left = new QVBoxLayout;
    // The panel adds its widgets to the left layout, parented to m_body.
    m_list.emplace(m_logic.persons(), PersonListPanel::nameColumns(), left, m_body);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* invoice = new QGroupBox(QStringLiteral("Rechnung"), m_body);
    invoice->setObjectName(QStringLiteral("GroupRechnung"));
    auto* g = new QGridLayout(invoice);
    auto* title = namedLabel("LabelRechnung", invoice);
    title->setWordWrap(true);
    g->addWidget(title, 0, 0, 1, 3);
    g->addWidget(namedLabel("LabelVom", invoice, QStringLiteral("vom")), 1, 0);
    g->addWidget(namedLabel("LabelRechnungsdatum", invoice), 1, 1);
    g->addWidget(namedLabel("LabelTextRechnungsbetrag", invoice, QStringLiteral("Rechnungsbetrag")), 2, 0);
    auto* total = namedLabel("LabelRechnungsbetrag", invoice);
    QFont bold = total->font();
    bold.setBold(true);
    total->setFont(bold);
    g->addWidget(total, 2, 1);
    auto* status = namedLabel("LabelStatus", invoice);
    status->setFont(bold);
    status->setStyleSheet(QStringLiteral("color: #1f5f2a"));
    g->addWidget(status, 3, 0, 1, 3);
    // The empty column 2 absorbs spare width so the captions and values stay left.
    g->setColumnStretch(2, 1);
    right->addWidget(invoice);
    right->addWidget(billGroup("GroupWasser", QStringLiteral("Wasser"), "LabelWasserDatum", "LabelWasserBetrag", m_body));
    right->addWidget(billGroup("GroupStrom", QStringLiteral("Strom"), "LabelStromDatum", "LabelStromBetrag", m_body));
    right->addStretch(1);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    m_list->onMoved(this, [this] { personMoved(); });
    m_list->onSearch(this, [this](const std::string& text) {
        m_logic.search(text);
        redraw();
    });
    redraw();
    // m_list now exists, so grid() is non-null.
    grid()->setFocus();
    return true;
}

// Two-digit day and month with a four-digit year, the form the date check normalises to.
std::string TFAbJahresErstellung::today() { return ss(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))); }

void TFAbJahresErstellung::runBusy(const std::function<void()>& run)
{
    // A guard object: its destructor restores the cursor and re-enables the window even when run
    // throws.
    struct Busy {
        TFAbJahresErstellung& w;
        explicit Busy(TFAbJahresErstellung& window) : w(window)
        {
            w.m_body->setEnabled(false);
            w.m_bar->setEnabled(false);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
        ~Busy()
        {
            // Undoes the constructor in reverse order.
            QGuiApplication::restoreOverrideCursor();
            w.m_bar->setEnabled(true);
            w.m_body->setEnabled(true);
            // Enabling the bar enables its menus again, empty ones too.
            w.updateSubmenus();
        }
    } busy(*this);
    // The guard lives until the end of this function. The reload and redraw below therefore also
    // happen under the wait cursor with the window disabled.
    run();
    // Before prepare() there is no list, so only the run and the guard's cleanup happen.
    if (!m_list) return;
    m_list->reload();
    redraw();
    // Re-enabling handed the focus to the first field; the user goes on in the list.
    QTimer::singleShot(0, grid(), [this] { grid()->setFocus(); });
}

void TFAbJahresErstellung::personMoved()
{
    m_logic.moved();
    redraw();
}

// A single state snapshot feeds both the binder and the list, so they show the same selection.
void TFAbJahresErstellung::redraw()
{
    const frame::FormState s = m_logic.state();
    m_binder.draw(s);
    if (m_list) m_list->draw(s);
}

}  // namespace lumo::billing::ui
