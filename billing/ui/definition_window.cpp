/*
 * Builds the window that edits the insurance or levy definitions of a year, plus the rate windows
 * of one insurance. DefinitionWindow forwards list choice, field edits, rule buttons, moves and
 * the OK, Abbrechen and close hooks to its logic, then redraws from the state it returns. After a
 * successful save, the logic may ask for the rate window. TFAbStammVersicherungBeitrag shows
 * either a uniform amount with OK, or a list of graduated rates. Each graduated rate is saved on
 * its own through TFAbStammVersicherungBeitragStaffel.
 */
#include "billing/ui/definition_window.h"

#include "billing/amount_input.h"
#include "billing/ui/window_support.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::billing::ui {

namespace {
// The three arrays run in parallel: index i is the radio widget, its label and the rule value, and
// the button group ids are these same indices.
const char* const kRuleWidgets[3] = {"RadioEinheitlich", "RadioGestaffelt", "RadioIndividuell"};
const char* const kRuleLabels[3] = {"&einheitlich", "&gestaffelt", "&individuell"};
const char* const kRules[3] = {kRuleUniform, kRuleGraduated, kRuleIndividual};
}  // namespace

DefinitionWindow::DefinitionWindow(ds::Database& db, frame::TFTabFunc& tf, frame::UserDialogs& dialogs,
                                         frame::Progress& progress, DefinitionKind kind, QWidget* parent)
    : frame::ui::EditWindow(traitsOf(kind).caption, traitsOf(kind).insurance() ? "TFAbStammVersicherung" : "TFAbStammUmlage",
                            parent),
      m_db(db), m_tf(tf), m_dialogs(dialogs), m_progress(progress), m_logic(db, tf, dialogs, kind)
{
    const KindTraits& t = m_logic.traits();

    auto* outer = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(yearHeader(this));
    head->addStretch(1);
    auto* overview = frame::ui::button(QStringLiteral("Ü&bersicht"), "ButtonUebersicht", this);
    head->addWidget(overview);
    outer->addLayout(head);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* grid = m_binder.listView("GridDefinitionen", {QStringLiteral("Nr."), QStringLiteral("Bezeichnung")}, this);
    grid->setColumnWidth(0, 40);
    grid->setMinimumWidth(260);
    left->addWidget(grid);
    auto* up = frame::ui::button(QStringLiteral("&Nach oben"), "ButtonHoch", this);
    auto* down = frame::ui::button(QStringLiteral("Nach &unten"), "ButtonRunter", this);
    auto* moves = new QHBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    moves->addStretch(1);
    left->addLayout(moves);
    body->addLayout(left, 1);

    auto* panel = new QGroupBox(QString::fromUtf8(t.singular), this);
    panel->setObjectName(QStringLiteral("PanelDaten"));
    auto* panelLayout = new QVBoxLayout(panel);
    auto* form = new QFormLayout;
    addFieldRow(m_binder, form, t.name, panel);
    addFieldRow(m_binder, form, t.shortName, panel);
    // Only levies have an amount field here; insurances take their amounts from the rule and rate
    // controls below.
    if (!t.insurance()) addFieldRow(m_binder, form, t.amount, panel, true);
    panelLayout->addLayout(form);
    if (t.insurance()) {
        auto* rules = new QGroupBox(QStringLiteral("Beitragsart"), panel);
        rules->setObjectName(QStringLiteral("RadioBeitragsart"));
        auto* rl = new QHBoxLayout(rules);
        auto* group = new QButtonGroup(this);
        for (int i = 0; i < 3; ++i) {
            m_rules[i] = new QRadioButton(QString::fromUtf8(kRuleLabels[i]), rules);
            m_rules[i]->setObjectName(QString::fromLatin1(kRuleWidgets[i]));
            // The id given here is the index into kRules used in the idClicked handler.
            group->addButton(m_rules[i], i);
            rl->addWidget(m_rules[i]);
        }
        panelLayout->addWidget(rules);
        connect(group, &QButtonGroup::idClicked, this, [this](int id) {
            // The rule is set in the logic, and redraw then checks the radio button that matches
            // it.
            m_logic.setRule(kRules[id]);
            redraw();
        });
        auto* rateRow = new QHBoxLayout;
        auto* rateTitle = new QLabel(QStringLiteral("Beitragssatz:"), panel);
        rateTitle->setObjectName(QStringLiteral("LabelBeitragssatzTitel"));
        auto* rate = new QLabel(panel);
        rate->setObjectName(QStringLiteral("LabelBeitragssatz"));
        rateRow->addWidget(rateTitle);
        rateRow->addWidget(rate);
        rateRow->addStretch(1);
        auto* rateButton = frame::ui::button(QStringLiteral("Beitrags&satz"), "ButtonBeitragssatz", panel);
        rateRow->addWidget(rateButton);
        panelLayout->addLayout(rateRow);
        // Shows the rates of the current insurance in the main window; they are edited through the
        // Beitragssatz button.
        auto* rates = m_binder.listView("GridStaffel", {QStringLiteral("Staffel"), QStringLiteral("Bezeichnung"),
                                                       QStringLiteral("Beitrag")},
                                        panel);
        rates->setMaximumHeight(130);
        panelLayout->addWidget(rates);
        connect(rateButton, &QPushButton::clicked, this, &DefinitionWindow::openRates);
    }
    panelLayout->addStretch(1);
    body->addWidget(panel, 1);
    outer->addLayout(body);

    auto* create = frame::ui::button(QStringLiteral("&Anlegen"), "ButtonAnlegen", this);
    auto* remove = frame::ui::button(QStringLiteral("&Löschen"), "ButtonLoeschen", this);
    const auto [ok, cancel] = okCancelButtons();
    auto* close = frame::ui::button(QStringLiteral("S&chließen"), "ButtonSchliessen", this);
    auto* buttons = new QHBoxLayout;
    for (auto* b : {create, remove, ok, cancel}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    outer->addLayout(buttons);

    // Field edits go to the logic, and the window redraws after each one.
    bindFields(m_binder, m_logic, [this] { redraw(); });
    m_binder.onChosen = [this](const std::string& name, const std::string& key) {
        // Choosing a row selects that definition; an empty key skips the selection, but redraw
        // still runs.
        if (name == "GridDefinitionen" && !key.empty()) m_logic.select(std::stoll(key));
        redraw();
    };
    connect(create, &QPushButton::clicked, this, [this] {
        if (m_logic.create()) {
            redraw();
            // After a successful create, focus moves to the name field, looked up by its widget
            // name.
            if (QWidget* w = m_binder.widgetFor(m_logic.traits().name.widget)) w->setFocus();
        }
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        m_logic.remove();
        redraw();
    });
    // A list window: OK and Abbrechen settle the definition shown; closing drops what is open.
    setHooks({.ok = [this] { return okClicked(); },
              .cancel =
                  [this] {
                      // Abbrechen drops the edits through the logic and redraws the definition
                      // that is shown.
                      m_logic.cancel();
                      redraw();
                  },
              .close =
                  [this] {
                      // Closing always succeeds after the logic has dropped whatever was open.
                      m_logic.close();
                      return true;
                  },
              .staysOpen = true});
    connect(up, &QPushButton::clicked, this, [this] {
        // The order change is made in the logic; redraw shows the new order.
        m_logic.moveUp();
        redraw();
    });
    connect(down, &QPushButton::clicked, this, [this] {
        m_logic.moveDown();
        redraw();
    });
    connect(close, &QPushButton::clicked, this, &EditWindow::reject);
    connect(overview, &QPushButton::clicked, this, [this] {
        // Without a callback the Übersicht button does nothing.
        if (m_overview) m_overview(m_logic.year());
    });
    resize(720, 420);
}

bool DefinitionWindow::prepare()
{
    // Returns false without drawing when the logic cannot open the year.
    if (!m_logic.open()) return false;
    redraw();
    return true;
}

void DefinitionWindow::redraw()
{
    frame::FormState s = m_logic.state();
    if (m_logic.traits().insurance()) {
        const std::string rule = s.text("RadioBeitragsart");
        // The single rule text becomes one "1"/"0" value per radio widget; for example,
        // kRuleGraduated sets RadioGestaffelt to "1" and the other two to "0". The group key is
        // then erased so the binder receives no text for the group box.
        for (int i = 0; i < 3; ++i) s.setText(kRuleWidgets[i], rule == kRules[i] ? "1" : "0");
        s.texts.erase("RadioBeitragsart");
    }
    m_binder.draw(s);
}

bool DefinitionWindow::okClicked()
{
    const bool saved = m_logic.ok();
    redraw();
    // The rate window opens only after a successful save, when the logic asks for it.
    if (saved && m_logic.wantsRateWindow()) openRates();
    return saved;
}

void DefinitionWindow::openRates()
{
    const auto d = m_logic.current();
    // With no current definition there is nothing to set rates for.
    if (!d) return;
    TFAbStammVersicherungBeitrag rates(m_db, m_tf, m_dialogs, m_progress, d->key, this);
    if (rates.prepare()) rates.exec();
    // Called after the window closes, and also when prepare failed and it never showed.
    m_logic.rateWindowClosed();
    redraw();
}

// ------------------------------------------------------------------------------------- rates

namespace {
// Describes the uniform amount edit: its table and field, widget name and label.
const frame::FieldSpec kUniform{"VERSICHERUNG", "Beitrag", "EditBeitrag", "Beitrag &einheitlich:"};
}

TFAbStammVersicherungBeitrag::TFAbStammVersicherungBeitrag(ds::Database& db, frame::TFTabFunc& tf,
                                                           frame::UserDialogs& dialogs, frame::Progress& progress,
                                                           std::int64_t vnr, QWidget* parent)
    : frame::ui::EditWindow(AbStammVersicherungBeitragLogic::kCaption, "TFAbStammVersicherungBeitrag", parent),
      m_logic(db, tf, dialogs, progress, vnr), m_dialogs(dialogs)
{
    auto* outer = new QVBoxLayout(this);
    auto* name = new QLabel(this);
    name->setObjectName(QStringLiteral("LabelVersicherung"));
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    outer->addWidget(name);

    auto* uniform = new QWidget(this);
    uniform->setObjectName(QStringLiteral("PanelEinheitlich"));
    auto* uf = new QFormLayout(uniform);
    addFieldRow(m_binder, uf, kUniform, uniform, true);
    uf->addRow(okCancelRow());  // the row's buttons go with the uniform panel
    outer->addWidget(uniform);
    m_binder.onEdited = [this](const frame::FieldSpec&, const std::string& t) {
        // Every edit of the uniform amount goes to the logic; returning true accepts the edit.
        m_logic.setUniformText(t);
        return true;
    };
    // OK belongs to the uniform panel only; okUniform decides whether the dialog closes.
    setHooks({.ok = [this] { return m_logic.okUniform(); }});

    auto* graduated = new QWidget(this);
    graduated->setObjectName(QStringLiteral("PanelGestaffelt"));
    auto* gl = new QVBoxLayout(graduated);
    gl->setContentsMargins(0, 0, 0, 0);
    auto* grid = m_binder.listView("GridStaffel", {QStringLiteral("Nr."), QStringLiteral("Bezeichnung"), QStringLiteral("Beitrag")},
                                   graduated);
    grid->setColumnWidth(0, 40);
    grid->setColumnWidth(1, 160);
    gl->addWidget(grid);
    auto* add = frame::ui::button(QStringLiteral("&Anlegen"), "ButtonAnlegen", graduated);
    auto* change = frame::ui::button(QStringLiteral("Ä&ndern"), "ButtonAendern", graduated);
    auto* remove = frame::ui::button(QStringLiteral("&Löschen"), "ButtonLoeschen", graduated);
    auto* up = frame::ui::button(QStringLiteral("&Nach oben"), "ButtonHoch", graduated);
    auto* down = frame::ui::button(QStringLiteral("Nach &unten"), "ButtonRunter", graduated);
    auto* close = frame::ui::button(QStringLiteral("S&chließen"), "ButtonSchliessen", graduated);
    auto* row = new QHBoxLayout;
    for (auto* b : {add, change, remove, up, down}) row->addWidget(b);
    row->addStretch(1);
    row->addWidget(close);
    gl->addLayout(row);
    outer->addWidget(graduated);
    // A key of 0 makes editRate start with empty fields and add a new rate.
    connect(add, &QPushButton::clicked, this, [this] { editRate(0); });
    connect(change, &QPushButton::clicked, this, [this] {
        // Changing needs a current row; without one the button does nothing.
        if (selected()) editRate(selected());
    });
    connect(grid, &QTableView::doubleClicked, this, [this] {
        if (selected()) editRate(selected());
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Each graduated rate is stored individually, so remove and move act right away and then
        // redraw.
        if (selected()) m_logic.remove(selected());
        redraw();
    });
    connect(up, &QPushButton::clicked, this, [this] {
        if (selected()) m_logic.move(selected(), -1);
        redraw();
    });
    connect(down, &QPushButton::clicked, this, [this] {
        if (selected()) m_logic.move(selected(), +1);
        redraw();
    });
    // The graduated rates are stored one by one: closing saves nothing (not the uniform OK).
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

bool TFAbStammVersicherungBeitrag::prepare()
{
    if (!m_logic.open()) return false;
    // The window size depends on which panel the logic uses: the larger size for graduated rates,
    // the smaller one for the uniform amount.
    resize(m_logic.graduated() ? QSize(560, 340) : QSize(360, 130));
    redraw();
    return true;
}

void TFAbStammVersicherungBeitrag::redraw()
{
    frame::FormState s = m_logic.state();
    // The current rate's key is written into the state before draw so the binder gets the same row
    // again.
    const std::string keep = m_binder.currentKey("GridStaffel");
    if (!keep.empty()) s.setText("GridStaffel", keep);
    m_binder.draw(s);
}

std::int64_t TFAbStammVersicherungBeitrag::selected() const
{
    const std::string key = m_binder.currentKey("GridStaffel");
    return key.empty() ? 0 : std::stoll(key);
}

void TFAbStammVersicherungBeitrag::editRate(std::int64_t enr)
{
    std::string name, amount;
    // For a new rate, or when no rate is found for enr, both fields start empty.
    if (enr) {
        if (auto r = m_logic.rate(enr)) {
            name = r->name;
            amount = amountText(r->amount);
        }
    }
    TFAbStammVersicherungBeitragStaffel dialog(
        [this, enr](const std::string& n, const std::string& a) { return enr ? m_logic.change(enr, n, a) : m_logic.add(n, a); },
        name, amount, this);
    dialog.exec();
    redraw();
}

TFAbStammVersicherungBeitragStaffel::TFAbStammVersicherungBeitragStaffel(
    std::function<bool(const std::string&, const std::string&)> save, const std::string& name, const std::string& amount,
    QWidget* parent)
    : frame::ui::EditWindow(AbStammVersicherungBeitragLogic::kStaffelCaption, "TFAbStammVersicherungBeitragStaffel", parent)
{
    auto* form = new QFormLayout(this);
    m_name = frame::ui::fieldEdit("STAFFELBEITRAG", "Bezeichnung", this, "EditBezeichnung");
    m_name->setText(qs(name));
    m_amount = frame::ui::fieldEdit("STAFFELBEITRAG", "Betrag", this, "EditBetrag");
    m_amount->setAlignment(Qt::AlignRight);
    m_amount->setText(qs(amount));
    form->addRow(frame::ui::fieldLabel(QStringLiteral("&Bezeichnung zusätzlich:"), m_name, this), m_name);
    form->addRow(frame::ui::fieldLabel(QStringLiteral("Bei&trag:"), m_amount, this), m_amount);
    form->addRow(okCancelRow());
    // The current texts of both edits go to the save callback, and its result is what the OK hook
    // reports.
    setHooks({.ok = [this, save] { return save(ss(m_name->text()), ss(m_amount->text())); }});
}

}  // namespace lumo::billing::ui
