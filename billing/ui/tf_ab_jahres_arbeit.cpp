/*
 * Lays out and wires the community-work window, its amount and group dialogs, and the
 * individual-amounts window. Both member windows put a person list on the left and bound fields on
 * the right, and they share one wiring. Field edits go to the logic. Moves and searches ask the
 * logic and send the focus to OK when it refuses. OK, Abbrechen and closing go to the logic, each
 * followed by a redraw. Assigning shares runs two dialogs in turn: first the amount, then the
 * group that receives it.
 */
#include "billing/ui/tf_ab_jahres_arbeit.h"

#include "billing/amount_input.h"
#include "billing/ui/window_support.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace lumo::billing::ui {

namespace {

// An amount edit with its label and currency sign in one grid row.
QLineEdit* amountRow(frame::ui::FormBinder& binder, QGridLayout* grid, int row, const frame::FieldSpec& spec, QWidget* parent)
{
    QLineEdit* e = binder.edit(spec, parent);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    grid->addWidget(binder.label(spec, e, parent), row, 0);
    grid->addWidget(e, row, 1);
    auto* unit = new QLabel(parent);
    // The label's name is the widget name without its first four characters, e.g. "EditFoo" gives
    // "LabelWaehrungFoo".
    unit->setObjectName(QStringLiteral("LabelWaehrung") + QString::fromLatin1(spec.widget).mid(4));
    grid->addWidget(unit, row, 2);
    return e;
}

// The wiring both member windows share: typed fields, list, search, OK, Abbrechen, Schließen.
// They are list windows: OK and Abbrechen settle the person shown, closing stores or asks.
template <class Logic>
void drawMember(Logic& logic, frame::ui::FormBinder& binder, PersonListPanel& list)
{
    // The state is taken once and drawn into both the fields and the list, so the two never show
    // different states.
    const frame::FormState s = logic.state();
    binder.draw(s);
    list.draw(s);
}

template <class Logic>
void wireMember(frame::ui::EditWindow* w, Logic& logic, frame::ui::FormBinder& binder, PersonListPanel& list,
                QPushButton* close)
{
    QPushButton* ok = w->okButton();
    auto redraw = [&logic, &binder, &list] { drawMember(logic, binder, list); };
    binder.onEdited = [&logic, &binder](const frame::FieldSpec& f, const std::string& t) {
        // The fields are redrawn from the logic's state whether or not the text was accepted, and
        // the binder gets back whether the edit stood.
        const bool accepted = logic.setField(f.widget, t);
        binder.draw(logic.state());
        return accepted;
    };
    // Leaving a field is never refused, because the check already happens in setField.
    binder.onLeft = [](const frame::FieldSpec&) { return true; };
    // Moving away from an unconfirmed change is refused; the focus goes to OK.
    list.onMoved(w, [&logic, ok, redraw] {
        // The redraw runs in both cases; the panel reselects the cursor row after this callback
        // returns.
        if (!logic.moved()) ok->setFocus();
        redraw();
    });
    list.onSearch(w, [&logic, ok, redraw](const std::string& text) {
        if (!logic.search(text)) ok->setFocus();
        redraw();
    });
    // OK returns true whatever logic.ok() did, and its outcome shows only through the redraw.
    // Close passes on the logic's answer; when that answer is false, the window stays open and
    // shows the logic's state.
    w->setHooks({.ok =
                     [&logic, redraw] {
                         logic.ok();
                         redraw();
                         return true;
                     },
                 .cancel =
                     [&logic, redraw] {
                         logic.cancel();
                         redraw();
                     },
                 .close =
                     [&logic, redraw] {
                         if (logic.close()) return true;
                         redraw();
                         return false;
                     },
                 .staysOpen = true});
    // Schließen rejects the dialog instead of calling the logic itself.
    QObject::connect(close, &QPushButton::clicked, w, &QDialog::reject);
    redraw();
}

}  // namespace

// ------------------------------------------------------------------------------ community work

TFAbJahresArbeit::TFAbJahresArbeit(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow("", "TFAbJahresArbeit", parent), m_db(db), m_dialogs(dialogs), m_logic(db, dialogs)
{
    resize(720, 460);
}

TFAbJahresArbeit::~TFAbJahresArbeit() = default;

bool TFAbJahresArbeit::prepare()
{
    // When the logic cannot open, nothing is built and m_list stays empty, so redraw() must not
    // run then.
    if (!m_logic.open()) return false;
    setWindowTitle(qs(m_logic.caption()));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(yearHeader(this));
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    // The panel is built in place because it needs the opened list and the left layout; m_logic is
    // declared before m_list, so it outlives the panel that reads from its persons.
    m_list.emplace(m_logic.persons(), PersonListPanel::memberColumns(m_logic.persons()), left, this);
    body->addLayout(left, 3);

    auto* right = new QVBoxLayout;
    auto* box = new QGroupBox(qs(m_logic.workName()), this);
    box->setObjectName(QStringLiteral("GroupArbeit"));
    auto* grid = new QGridLayout(box);
    auto* status = new QLabel(box);
    status->setObjectName(QStringLiteral("LabelStatus"));
    grid->addWidget(status, 0, 0, 1, 3);
    // The two work fields go in rows 1 and 2, between the status line in row 0 and the due amount
    // in row 3.
    amountRow(m_binder, grid, 1, workFields()[0], box);
    amountRow(m_binder, grid, 2, workFields()[1], box);
    auto* due = new QLabel(box);
    due->setObjectName(QStringLiteral("LabelBetrag"));
    grid->addWidget(due, 3, 0, 1, 3);
    right->addWidget(box);
    auto* assign = frame::ui::button(QStringLiteral("Anteile &zuweisen"), "ButtonZuweisen", this);
    right->addWidget(assign);
    right->addStretch(1);
    const auto [ok, cancel] = okCancelButtons();
    auto* close = frame::ui::button(QStringLiteral("S&chließen"), "ButtonSchliessen", this);
    right->addLayout(buttonRow({ok, cancel, close}));
    body->addLayout(right, 2);
    outer->addLayout(body);

    // The wiring comes after every widget exists, and it ends with the first redraw.
    wireMember(this, m_logic, m_binder, *m_list, close);
    connect(assign, &QPushButton::clicked, this, &TFAbJahresArbeit::assignShares);
    return true;
}

void TFAbJahresArbeit::redraw() { drawMember(m_logic, m_binder, *m_list); }

void TFAbJahresArbeit::assignShares()
{
    TFAbJahresArbeitAnteil share(m_dialogs, m_logic.year(), this);
    // A cancelled dialog and a dialog without an amount both stop here, with nothing changed.
    if (share.exec() != QDialog::Accepted || !share.amount()) return;
    // The group dialog runs the assignment itself on OK; the redraw afterwards shows the result,
    // however the dialog ended.
    TFAbJahresArbeitViele many(m_logic, *share.amount(), this);
    many.exec();
    redraw();
}

// ------------------------------------------------------------------------------ share dialogs

TFAbJahresArbeitAnteil::TFAbJahresArbeitAnteil(frame::UserDialogs& dialogs, int year, QWidget* parent)
    : frame::ui::EditWindow("Anteil ", "TFAbJahresArbeitAnteil", parent), m_dialogs(dialogs)
{
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditResCurr"));
    m_edit->setAlignment(Qt::AlignRight);
    row->addWidget(frame::ui::fieldLabel(QStringLiteral("&Betrag:"), m_edit, this));
    row->addWidget(m_edit);
    row->addWidget(new QLabel(QString::fromUtf8(ds::currencySign(year)), this));
    outer->addLayout(row);
    outer->addLayout(okCancelRow());
    setHooks({.ok = [this] {
        // A rejected text leaves m_amount as nullopt and OK returns false, so a later Abbrechen
        // also ends with nullopt.
        m_amount = parseShareAmount(ss(m_edit->text()), m_dialogs);
        return m_amount.has_value();
    }});
}

TFAbJahresArbeitViele::TFAbJahresArbeitViele(AbJahresArbeitLogic& logic, ds::Money amount, QWidget* parent)
    : frame::ui::EditWindow("", "TFAbJahresArbeitViele", parent), m_logic(logic), m_amount(amount)
{
    setWindowTitle(qs(logic.workName() + " zuweisen"));
    auto* outer = new QVBoxLayout(this);
    auto* shown = new QLabel(qs("Betrag: " + amount.toString(logic.year())), this);
    shown->setObjectName(QStringLiteral("LabelBetrag"));
    outer->addWidget(shown);
    auto* box = new QGroupBox(QStringLiteral("Mitglieder"), this);
    box->setObjectName(QStringLiteral("RadioGroupMitglieder"));
    auto* col = new QVBoxLayout(box);
    // One button is made per entry of kShareGroups, in order, so a button's index is the group
    // number passed to assignShares.
    for (const char* item : kShareGroups) {
        auto* b = new QRadioButton(QString::fromUtf8(item), box);
        col->addWidget(b);
        m_groups.push_back(b);
    }
    // The first group is preselected, so some button is always checked when OK runs.
    m_groups.front()->setChecked(true);
    outer->addWidget(box);
    outer->addLayout(okCancelRow());
    setHooks({.ok = [this] {
        int group = 0;
        // The index of the checked button is the group; e.g. with the third button checked, group
        // is 2.
        for (int i = 0; i < static_cast<int>(m_groups.size()); ++i)
            if (m_groups[i]->isChecked()) group = i;
        // Nobody selected: the window stays open; a failed run has shown its message and closes.
        return m_logic.assignShares(m_amount, group) != AbJahresArbeitLogic::ShareRun::NobodySelected;
    }});
}

// at() throws std::out_of_range for an index outside the buttons.
void TFAbJahresArbeitViele::setGroup(int group) { m_groups.at(group)->setChecked(true); }

// ------------------------------------------------------------------------------ individual amounts

TFAbJahresIndividual::TFAbJahresIndividual(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow(AbJahresIndividualLogic::kCaption, "TFAbJahresIndividual", parent), m_logic(db, dialogs)
{
    resize(860, 440);
}

TFAbJahresIndividual::~TFAbJahresIndividual() = default;

bool TFAbJahresIndividual::prepare()
{
    if (!m_logic.open()) return false;
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(yearHeader(this));
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_list.emplace(m_logic.persons(), PersonListPanel::memberColumns(m_logic.persons()), left, this);
    auto* nav = new QHBoxLayout;
    using Step = PersonList::Step;
    // The three tables run in parallel: index i of each belongs to the same button.
    const std::pair<const char*, Step> kNav[] = {
        {"ButtonErster", Step::First}, {"ButtonVoriger", Step::Prior}, {"ButtonNaechster", Step::Next}, {"ButtonLetzter", Step::Last}};
    const QString kNavText[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
    const QString kNavTip[] = {QStringLiteral("Erstes Mitglied"), QStringLiteral("Voriges Mitglied"),
                               QStringLiteral("Nächstes Mitglied"), QStringLiteral("Letztes Mitglied")};
    for (int i = 0; i < 4; ++i) {
        auto* b = frame::ui::button(kNavText[i], kNav[i].first, this);
        b->setToolTip(kNavTip[i]);
        const Step step = kNav[i].second;
        connect(b, &QPushButton::clicked, this, [this, step] { navigate(step); });
        nav->addWidget(b);
    }
    nav->addStretch(1);
    left->addLayout(nav);
    body->addLayout(left, 2);

    auto* right = new QVBoxLayout;
    auto* box = new QGroupBox(QStringLiteral("Individualbeträge"), this);
    box->setObjectName(QStringLiteral("GroupIndividual"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Text"), box), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Betrag"), box), 0, 2);
    const auto& fields = individualFields();
    // individualFields() holds the fields in pairs, text at 2i and amount at 2i+1; e.g. i = 2 uses
    // fields 4 and 5 in grid row 3, below the header row.
    for (int i = 0; i < 5; ++i) {
        QLineEdit* text = m_binder.edit(fields[2 * i], box);
        text->setMinimumWidth(260);
        QLineEdit* amount = m_binder.edit(fields[2 * i + 1], box);
        amount->setAlignment(Qt::AlignRight);
        amount->setMaximumWidth(110);
        // The amount edit has no label of its own in the grid, so its label text becomes the
        // accessible name.
        amount->setAccessibleName(qs(fields[2 * i + 1].label));
        grid->addWidget(m_binder.label(fields[2 * i], text, box), i + 1, 0);
        grid->addWidget(text, i + 1, 1);
        grid->addWidget(amount, i + 1, 2);
        auto* unit = new QLabel(box);
        unit->setObjectName(QStringLiteral("LabelWaehrung%1").arg(i + 1));
        grid->addWidget(unit, i + 1, 3);
    }
    right->addWidget(box);
    right->addStretch(1);
    const auto [ok, cancel] = okCancelButtons();
    auto* close = frame::ui::button(QStringLiteral("S&chließen"), "ButtonSchliessen", this);
    right->addLayout(buttonRow({ok, cancel, close}));
    body->addLayout(right, 3);
    outer->addLayout(body);

    wireMember(this, m_logic, m_binder, *m_list, close);
    return true;
}

void TFAbJahresIndividual::navigate(PersonList::Step step)
{
    // The logic moves the cursor first; the grid then selects that row, and the redraw shows the
    // new person.
    m_logic.navigate(step);
    m_list->showCursor();
    redraw();
}

void TFAbJahresIndividual::redraw() { drawMember(m_logic, m_binder, *m_list); }


}  // namespace lumo::billing::ui
