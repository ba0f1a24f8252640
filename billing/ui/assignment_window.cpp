/*
 * Builds the Qt windows that assign insurances or levies to members. The main window lays out its
 * widgets and menus according to the definition kind. Every control forwards to AssignmentLogic
 * and then redraws from the FormState the logic returns. Menu actions and buttons are enabled by
 * object name from that same state. The bulk window does the same against BulkAssignmentLogic.
 * Small dialogs handle picking one row and entering an individual amount. assignmentDialogs packs
 * those dialogs into callbacks, so the logic can ask its questions in the middle of an assignment.
 */
#include "billing/ui/assignment_window.h"

#include "billing/amount_input.h"
#include "billing/ui/window_support.h"
#include "datastore/table.h"
#include "frame/ui/cursor_grid.h"
#include "frame/ui/search_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::billing::ui {

namespace {

// The object name matters: redraw enables each action by looking up this name in the FormState.
QAction* menuItem(QMenu* menu, const QString& text, const char* objectName)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(objectName));
    return a;
}

}  // namespace

// The callbacks capture db and dialogs by reference, so the returned questions must not be used
// after either of them is gone.
AssignmentQuestions assignmentDialogs(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
{
    AssignmentQuestions q;
    // Lists the graduated rates of vnr; returns nullopt when the dialog is cancelled or no row is
    // current, and otherwise returns the chosen key parsed with std::stoll.
    q.chooseRate = [&db, parent](std::int64_t vnr) -> std::optional<std::int64_t> {
        RowChoiceDialog choice("AssignmentRateChoice", QStringLiteral("Staffelbeitrag"),
                                 {QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Beitrag")},
                                 graduatedRateRows(db, vnr), QStringLiteral("&OK"), parent);
        if (choice.exec() != QDialog::Accepted || choice.chosen().empty()) return std::nullopt;
        return std::stoll(choice.chosen());
    };
    // The labels show which insurance and person the amount is for; a cancelled dialog gives
    // nullopt.
    q.individualAmount = [&db, &dialogs, parent](std::int64_t vnr, std::int64_t pnr) -> std::optional<ds::Money> {
        const IndividualAmountLabels shown = individualAmountLabels(db, vnr, pnr);
        TFAbJahresVersicherungBeitragInd ind(dialogs, shown.insurance, shown.person, parent);
        if (ind.exec() != QDialog::Accepted) return std::nullopt;
        // The value is the one the dialog's OK hook stored after checking the text.
        return ind.amount();
    };
    return q;
}

// ---------------------------------------------------------------------------- assignment window

AssignmentWindow::AssignmentWindow(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress,
                                         DefinitionKind kind, QWidget* parent)
    : QDialog(parent), m_db(db), m_dialogs(dialogs), m_progress(progress), m_logic(db, dialogs, kind), m_binder(this)
{
    // The object name and caption depend on the kind, so both kinds share this class.
    const KindTraits& t = m_logic.traits();
    setObjectName(t.insurance() ? QStringLiteral("TFAbJahresVersicherung") : QStringLiteral("TFAbJahresUmlage"));
    setWindowTitle(QString::fromUtf8(t.assignCaption));
    resize(820, 480);
}

AssignmentWindow::~AssignmentWindow() = default;

// Nothing is built when the logic fails to open; it returns false and the window has no widgets.
bool AssignmentWindow::prepare()
{
    if (!m_logic.open()) return false;
    const KindTraits& t = m_logic.traits();
    const bool ins = t.insurance();

    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    QMenu* member = bar->addMenu(QStringLiteral("&Mitglied"));
    QAction* mAdd = menuItem(member, QStringLiteral("&Hinzufügen"), "MenuMitgliedHinzufuegen");
    QAction* mRemove = menuItem(member, QStringLiteral("&Entfernen"), "MenuMitgliedEntfernen");
    QMenu* def = bar->addMenu(ins ? QStringLiteral("&Versicherung") : QStringLiteral("&Umlage"));
    QAction* bulk = menuItem(def, QStringLiteral("Mitgliedern &zuordnen"), "MenuZuordnen");
    // Stays null for levies; the connect further down is guarded by this.
    QAction* refresh = nullptr;
    if (ins) {
        QMenu* rates = bar->addMenu(QStringLiteral("Beit&räge"));
        refresh = menuItem(rates, QStringLiteral("&aktualisieren"), "MenuBeitraegeAktualisieren");
    }
    QMenu* order = bar->addMenu(QStringLiteral("&Sortierung"));
    QAction* sort = menuItem(order, QStringLiteral("&aktualisieren"), "MenuSortierungAktualisieren");
    QMenu* lists = bar->addMenu(QStringLiteral("Ü&bersicht"));
    QAction* list0 = menuItem(lists, ins ? QStringLiteral("&Versicherungsnehmer") : QStringLiteral("&Teilnehmer pro Umlage"),
                              "MenuUebersichtTeilnehmer");
    QAction* list1 = menuItem(lists, ins ? QStringLiteral("Versicherungen &pro Mitglied") : QStringLiteral("Umlagen &pro Mitglied"),
                              "MenuUebersichtProMitglied");

    outer->addWidget(yearHeader(this));
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* filterRow = new QHBoxLayout;
    // Each entry's item data is the status key passed to setStatusFilter; "alle Mitglieder"
    // carries an empty string, which selects no filter.
    m_filter = new QComboBox(this);
    m_filter->setObjectName(QStringLiteral("ComboFilter"));
    m_filter->addItem(QStringLiteral("alle Mitglieder"), QString());
    m_filter->addItem(QStringLiteral("aktive Mitglieder (a)"), QStringLiteral("a"));
    m_filter->addItem(QStringLiteral("Fördermitglieder (f)"), QStringLiteral("f"));
    m_filter->addItem(QStringLiteral("beitragsfreie Mitglieder (-)"), QStringLiteral("-"));
    filterRow->addWidget(frame::ui::fieldLabel(QStringLiteral("&Filter:"), m_filter, this));
    filterRow->addWidget(m_filter, 1);
    left->addLayout(filterRow);
    auto* searchRow = new QHBoxLayout;
    m_search = frame::ui::searchField(this, "EditSuchen");
    searchRow->addWidget(frame::ui::fieldLabel(QStringLiteral("Suchen (&Name):"), m_search, this));
    searchRow->addWidget(m_search, 1);
    left->addLayout(searchRow);
    // The grid reads its rows from the logic's persons cursor, so reloading it shows whatever the
    // logic currently filters.
    m_persons = new frame::ui::CursorGrid(
        m_logic.persons(), {{"Name", QStringLiteral("Name")}, {"Vorname", QStringLiteral("Vorname")}, {"Beitragsschluessel", QStringLiteral("St.")}},
        this);
    m_persons->setObjectName(QStringLiteral("GridPersonen"));
    // Widths are in characters, one per column in the order given above.
    m_persons->setColumnChars({18, 14, 3});
    left->addWidget(m_persons, 1);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* who = new QLabel(this);
    who->setObjectName(QStringLiteral("LabelPerson"));
    QFont f = who->font();
    f.setBold(true);
    who->setFont(f);
    right->addWidget(who);
    QStringList headers{QStringLiteral("Nr."), QString::fromUtf8(t.singular), QStringLiteral("Betrag")};
    // The Staffel column exists only for insurances, matching the extra column the logic supplies
    // for them.
    if (ins) headers << QStringLiteral("Staffel");
    auto* grid = m_binder.listView("GridZuordnungen", headers, this);
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(1, 200);
    right->addWidget(grid, 1);
    auto* add = frame::ui::button(QStringLiteral("&Hinzufügen"), "ButtonHinzufuegen", this);
    auto* remove = frame::ui::button(QStringLiteral("&Entfernen"), "ButtonEntfernen", this);
    auto* close = frame::ui::button(QStringLiteral("S&chließen"), "ButtonSchliessen", this);
    std::vector<QPushButton*> buttons{add, remove};
    if (ins) {
        auto* rates = frame::ui::button(QStringLiteral("Beiträ&ge"), "ButtonBeitraege", this);
        rates->setToolTip(QStringLiteral("Beiträge aller Zuordnungen aus den aktuellen Beitragssätzen neu setzen"));
        buttons.push_back(rates);
        // Does the same as the "Beiträge aktualisieren" menu action.
        connect(rates, &QPushButton::clicked, this, [this] {
            m_logic.refreshAmounts();
            redraw();
        });
    }
    buttons.push_back(close);
    right->addLayout(buttonRow(buttons));
    body->addLayout(right, 1);
    outer->addLayout(body);

    // Moving the cursor changes the current person, and redraw then shows that person's
    // assignments.
    connect(m_persons, &frame::ui::CursorGrid::cursorMoved, this, [this] { redraw(); });
    // The filter must be set before reload, because the grid fetches its rows from the filtered
    // cursor. showCursor then brings the current row into view before redraw.
    connect(m_filter, &QComboBox::activated, this, [this](int i) {
        m_logic.setStatusFilter(ss(m_filter->itemData(i).toString()));
        m_persons->reload();
        m_persons->showCursor();
        redraw();
    });
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The cursor is only scrolled into view when the search reports a hit; the right side is
        // redrawn either way.
        if (m_logic.search(ss(text))) m_persons->showCursor();
        redraw();
    });
    // Button and menu item share one slot, so both paths behave the same.
    connect(add, &QPushButton::clicked, this, &AssignmentWindow::addAssignment);
    connect(mAdd, &QAction::triggered, this, &AssignmentWindow::addAssignment);
    connect(remove, &QPushButton::clicked, this, &AssignmentWindow::removeAssignment);
    connect(mRemove, &QAction::triggered, this, &AssignmentWindow::removeAssignment);
    connect(bulk, &QAction::triggered, this, &AssignmentWindow::openBulk);
    if (refresh) connect(refresh, &QAction::triggered, this, [this] {
            m_logic.refreshAmounts();
            redraw();
        });
    connect(sort, &QAction::triggered, this, [this] {
        m_logic.refreshOrder();
        redraw();
    });
    connect(list0, &QAction::triggered, this, [this] {
        // Without a callback from setOverview the overview menu items do nothing.
        if (m_overview) m_overview(0, m_logic.year());
    });
    connect(list1, &QAction::triggered, this, [this] {
        if (m_overview) m_overview(1, m_logic.year());
    });
    // Closing accepts the dialog; assignments are already stored by the logic as they are made.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    m_persons->showCursor();
    redraw();
    return true;
}

void AssignmentWindow::redraw()
{
    // Actions with empty object names keep their enabled state; all others follow the FormState by
    // name.
    frame::FormState s = m_logic.state();
    // Actions are drawn like widgets: enabled by name.
    for (QAction* a : findChildren<QAction*>())
        if (!a->objectName().isEmpty()) a->setEnabled(s.enabled(ss(a->objectName())));
    m_binder.draw(s);
}

void AssignmentWindow::addAssignment()
{
    // With nothing to offer, no dialog opens and no redraw happens.
    auto rows = m_logic.offers();
    if (rows.empty()) return;
    const KindTraits& t = m_logic.traits();
    QStringList headers{QStringLiteral("Nr."), QStringLiteral("Bezeichnung"),
                        t.insurance() ? QStringLiteral("Beitragsart") : QStringLiteral("Betrag")};
    RowChoiceDialog choice(t.insurance() ? "TFAbJahresVersicherungAuswahl" : "TFAbJahresUmlageAuswahl",
                             QString::fromUtf8(t.choiceCaption), headers, std::move(rows), QStringLiteral("&Zuordnen"), this);
    // The logic is only called when the dialog is accepted with a key. It receives the question
    // callbacks so it can ask for a rate or an amount partway through.
    if (choice.exec() == QDialog::Accepted && !choice.chosen().empty())
        m_logic.assign(std::stoll(choice.chosen()), assignmentDialogs(m_db, m_dialogs, this));
    redraw();
}

void AssignmentWindow::removeAssignment()
{
    const std::string key = m_binder.currentKey("GridZuordnungen");
    // With no current row in the list, 0 is passed to remove.
    m_logic.remove(key.empty() ? 0 : std::stoll(key));
    redraw();
}

void AssignmentWindow::openBulk()
{
    // Modal and separate from this window's logic, so the redraw afterwards is what shows the bulk
    // changes here.
    BulkAssignmentWindow bulk(m_db, m_dialogs, m_progress, m_logic.traits().kind, this);
    if (bulk.prepare()) bulk.exec();
    redraw();
}

// ------------------------------------------------------------------------------ small dialogs

RowChoiceDialog::RowChoiceDialog(const char* objectName, const QString& caption, const QStringList& headers,
                                     std::vector<frame::ListRow> rows, const QString& action, QWidget* parent)
    : frame::ui::EditWindow("", objectName, parent)
{
    // The rows are drawn once from a FormState built here, so the list does not change while the
    // dialog is open.
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    auto* grid = m_binder.listView("GridAuswahl", headers, this);
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(1, 200);
    outer->addWidget(grid);
    outer->addLayout(okCancelRow());
    // OK is named by what it does here.
    okButton()->setText(action);
    // The OK button's object name is ButtonZuordnen whatever its visible text.
    okButton()->setObjectName(QStringLiteral("ButtonZuordnen"));
    frame::FormState s;
    s.lists["GridAuswahl"] = std::move(rows);
    m_binder.draw(s);
    // A double click accepts the dialog with the clicked row current.
    connect(grid, &QTableView::doubleClicked, this, &EditWindow::accept);
    resize(440, 300);
}

// Returns an empty string when no row is current; callers check for this before parsing.
std::string RowChoiceDialog::chosen() const { return m_binder.currentKey("GridAuswahl"); }

TFAbJahresVersicherungBeitragInd::TFAbJahresVersicherungBeitragInd(frame::UserDialogs& dialogs, const std::string& insurance,
                                                                   const std::string& person, QWidget* parent)
    : frame::ui::EditWindow("Individualbeitrag", "TFAbJahresVersicherungBeitragInd", parent)
{
    auto* form = new QFormLayout(this);
    auto* ins = new QLabel(qs(insurance), this);
    ins->setObjectName(QStringLiteral("LabelVersicherung"));
    auto* who = new QLabel(qs(person), this);
    who->setObjectName(QStringLiteral("LabelPerson"));
    // The edit is bound to the Betrag field of MITGLIED_VERSICHERUNG.
    auto* amount = frame::ui::fieldEdit("MITGLIED_VERSICHERUNG", "Betrag", this, "EditBeitrag");
    amount->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Versicherung:"), ins);
    form->addRow(QStringLiteral("Mitglied:"), who);
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Beitrag:"), amount, this), amount);
    form->addRow(okCancelRow());
    // Every OK press replaces m_amount with the checked value, or with nullopt when the check
    // fails; the hook reports success only when a value came back.
    setHooks({.ok = [this, &dialogs, amount] {
        m_amount = checkIndividualAmount(ss(amount->text()), dialogs);
        return m_amount.has_value();
    }});
    setMinimumWidth(340);
}

// ------------------------------------------------------------------------------ bulk window

BulkAssignmentWindow::BulkAssignmentWindow(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress,
                                       DefinitionKind kind, QWidget* parent)
    : QDialog(parent), m_db(db), m_dialogs(dialogs), m_logic(db, dialogs, progress, kind), m_binder(this)
{
    const KindTraits& t = m_logic.traits();
    const bool ins = t.insurance();
    // As in AssignmentWindow, the object name and caption depend on the kind.
    setObjectName(ins ? QStringLiteral("TFAbJahresVersicherungZuordnen") : QStringLiteral("TFAbJahresUmlageZuordnen"));
    setWindowTitle(QString::fromUtf8(t.bulkCaption));
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    // The '&' in front of the plural makes its first letter the menu's shortcut.
    QMenu* menu = bar->addMenu(QString::fromUtf8(t.plural).prepend(QLatin1Char('&')));
    QAction* all = menuItem(menu, QStringLiteral("gesamt &zuordnen"), "MenuGesamtZuordnen");
    QAction* none = menuItem(menu, QStringLiteral("gesamt &aufheben"), "MenuGesamtAufheben");

    outer->addWidget(yearHeader(this));
    QStringList headers{QStringLiteral("Nr."), QStringLiteral("Bezeichnung")};
    if (ins) headers << QStringLiteral("Beitragsart") << QStringLiteral("Beitragssatz");
    else headers << QStringLiteral("Betrag");
    headers << QStringLiteral("Zugeordnet");
    auto* grid = m_binder.listView("GridDefinitionen", headers, this);
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(1, 200);
    grid->setColumnWidth(2, 100);
    if (ins) grid->setColumnWidth(3, 180);
    outer->addWidget(grid, 1);

    auto* box = new QGroupBox(QStringLiteral("Mitglieder nach Beitragstatus"), this);
    auto* bl = new QHBoxLayout(box);
    // One checkbox per status entry; each lambda holds its own copy of the key instead of
    // referring to b.
    for (const auto& b : statusBoxes()) {
        auto* c = new QCheckBox(QString::fromUtf8(b.label), box);
        c->setObjectName(QString::fromLatin1(b.widget));
        bl->addWidget(c);
        const std::string key = b.key;
        connect(c, &QCheckBox::clicked, this, [this, key](bool on) {
            m_logic.setTicked(key, on);
            redraw();
        });
    }
    auto* allBox = new QCheckBox(QStringLiteral("A&lle"), box);
    allBox->setObjectName(QStringLiteral("CheckAlle"));
    bl->addWidget(allBox);
    // Alle sets every status through the logic in one call; redraw then updates the individual
    // boxes from the state.
    connect(allBox, &QCheckBox::clicked, this, [this](bool on) {
        m_logic.setAll(on);
        redraw();
    });
    bl->addStretch(1);
    auto* count = new QLabel(box);
    count->setObjectName(QStringLiteral("LabelAnzahl"));
    bl->addWidget(count);
    outer->addWidget(box);

    auto* assign = frame::ui::button(QStringLiteral("&Zuordnen"), "ButtonZuordnen", this);
    auto* unassign = frame::ui::button(QStringLiteral("&Aufheben"), "ButtonAufheben", this);
    auto* close = frame::ui::button(QStringLiteral("S&chließen"), "ButtonSchliessen", this);
    outer->addLayout(buttonRow({assign, unassign, close}));
    connect(assign, &QPushButton::clicked, this, [this] {
        // selected() returns 0 without a current row, and then nothing is assigned.
        if (selected()) m_logic.assign(selected(), assignmentDialogs(m_db, m_dialogs, this));
        redraw();
    });
    connect(unassign, &QPushButton::clicked, this, [this] {
        // Same guard as assign: no current row, no call.
        if (selected()) m_logic.unassign(selected());
        redraw();
    });
    connect(all, &QAction::triggered, this, [this] {
        // Passes the dialog callbacks because assigning to every member may need a rate or an
        // amount.
        m_logic.assignAll(assignmentDialogs(m_db, m_dialogs, this));
        redraw();
    });
    connect(none, &QAction::triggered, this, [this] {
        m_logic.unassignAll();
        redraw();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 380);
}

bool BulkAssignmentWindow::prepare()
{
    // The widgets already exist from the constructor, so a failed open only skips the first
    // redraw.
    if (!m_logic.open()) return false;
    redraw();
    return true;
}

void BulkAssignmentWindow::redraw()
{
    frame::FormState s = m_logic.state();
    for (QAction* a : findChildren<QAction*>())
        if (!a->objectName().isEmpty()) a->setEnabled(s.enabled(ss(a->objectName())));
    // The current row's key is written into the state before draw, so the binder gets the row the
    // user had selected rather than one from the logic's state.
    const std::string keep = m_binder.currentKey("GridDefinitionen");
    if (!keep.empty()) s.setText("GridDefinitionen", keep);
    m_binder.draw(s);
}

std::int64_t BulkAssignmentWindow::selected() const
{
    const std::string key = m_binder.currentKey("GridDefinitionen");
    // Keys are numeric; 0 stands for no selection.
    return key.empty() ? 0 : std::stoll(key);
}

}  // namespace lumo::billing::ui
