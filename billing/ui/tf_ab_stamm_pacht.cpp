/*
 * Builds the edit windows for club-wide billing values: rent prices, fees with their names, and
 * invoice texts. Each window creates its OK/Cancel row first, then its content, and finish()
 * stacks the two, binds the fields to the logic and installs the logic's session hooks. prepare()
 * opens the logic and draws it. The fees window chooses a status from a list and opens a names
 * dialog that edits through the fees' own logic. The invoice text window chooses a text block from
 * a list.
 */
#include "billing/ui/tf_ab_stamm_pacht.h"

#include "billing/ui/window_support.h"
#include "frame/ui/session_hooks.h"

#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::billing::ui {

namespace {

// The content above the OK / Abbrechen row (made before the content, so that the focus chain
// runs as it always has), the fields bound to the logic. OK saves, Abbrechen discards, Esc and
// the title bar ask whether to save.
template <class Logic>
void finish(frame::ui::EditWindow& window, Logic& logic, QLayout* content, QLayout* buttons)
{
    // The content is added above the buttons even though the buttons were created first.
    auto* outer = new QVBoxLayout(&window);
    outer->addLayout(content);
    outer->addLayout(buttons);
    // Field changes make the window redraw from the logic.
    bindFields(window.binder(), logic, [&window] { window.redraw(); });
    window.setHooks(frame::ui::sessionHooks(logic));
}

template <class Logic>
bool openAndDraw(frame::ui::EditWindow& window, Logic& logic)
{
    // If opening fails, the window is not drawn and the caller gets false.
    if (!logic.open()) return false;
    window.redraw();
    return true;
}

}  // namespace

// ------------------------------------------------------------------------------------- rent

TFAbStammPacht::TFAbStammPacht(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow(AbStammPachtLogic::kCaption, "TFAbStammPacht", parent), m_logic(db, dialogs)
{
    QLayout* buttons = okCancelRow();
    auto* content = new QVBoxLayout;
    content->addWidget(yearHeader(this));
    auto* panel = new QGroupBox(QStringLiteral("Grundpreis pro qm:"), this);
    panel->setObjectName(QStringLiteral("PanelDaten"));
    auto* form = new QFormLayout(panel);
    for (const auto& f : AbStammPachtLogic::fields()) addFieldRow(m_binder, form, f, panel, true);
    content->addWidget(panel);
    finish(*this, m_logic, content, buttons);
}

bool TFAbStammPacht::prepare() { return openAndDraw(*this, m_logic); }

// -------------------------------------------------------------------------------------- fees

TFAbStammBeitraege::TFAbStammBeitraege(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow(AbStammBeitraegeLogic::kCaption, "TFAbStammBeitraege", parent), m_logic(db, dialogs)
{
    QLayout* buttons = okCancelRow();
    auto* content = new QVBoxLayout;
    content->addWidget(yearHeader(this));
    auto* row = new QHBoxLayout;
    // The status list; a chosen row's key selects that status in the logic.
    auto* grid = m_binder.listView("GridStatus", {QStringLiteral("Beitragsstatus")}, this);
    grid->setMinimumWidth(230);
    row->addWidget(grid);
    auto* panel = new QGroupBox(QStringLiteral("Beiträge"), this);
    panel->setObjectName(QStringLiteral("PanelDaten"));
    auto* form = new QFormLayout(panel);
    const auto& f = AbStammBeitraegeLogic::fields();
    // Fees 1 and 2 are labelled with their names from the club record.
    const char* const labels[] = {nullptr, nullptr, "LabelBeitrag1", "LabelBeitrag2"};
    // labels[i] pairs by index with f[i]. Entries 0 and 1 keep the default caption; entries 2 and
    // 3 get named labels that show the fee names.
    for (size_t i = 0; i < f.size(); ++i) addFieldRow(m_binder, form, f[i], panel, true, labels[i]);
    auto* names = frame::ui::button(QStringLiteral("Be&zeichnungen"), "ButtonBezeichnungen", panel);
    form->addRow(QString(), names);
    row->addWidget(panel, 1);
    content->addLayout(row);
    finish(*this, m_logic, content, buttons);
    // The first argument is ignored; only the chosen key is passed to the logic before redrawing.
    m_binder.onChosen = [this](const std::string&, const std::string& key) {
        m_logic.select(key);
        redraw();
    };
    connect(names, &QPushButton::clicked, this, &TFAbStammBeitraege::editNames);
    resize(560, 300);
}

bool TFAbStammBeitraege::prepare() { return openAndDraw(*this, m_logic); }

void TFAbStammBeitraege::editNames()
{
    // A pending change is checked first; if checkPending() returns false, the names dialog does
    // not open.
    if (!m_binder.leaveCheck().checkPending()) return;
    TFAbStammBeitraegeText names(m_logic, this);
    names.exec();
    // Redrawing after the modal dialog shows any new fee names in the captions.
    redraw();
}

TFAbStammBeitraegeText::TFAbStammBeitraegeText(AbStammBeitraegeLogic& fees, QWidget* parent)
    : frame::ui::EditWindow(AbStammBeitraegeTextLogic::kCaption, "TFAbStammBeitraegeText", parent), m_logic(fees)
{
    auto* outer = new QVBoxLayout(this);
    const auto& f = AbStammBeitraegeTextLogic::fields();
    // Fields come in pairs: indices 0 and 1 for fee 1, 2 and 3 for fee 2.
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(g == 0 ? QStringLiteral("Beitrag 1") : QStringLiteral("Beitrag 2"), this);
        auto* form = new QFormLayout(box);
        addFieldRow(m_binder, form, f[static_cast<size_t>(2 * g)], box);
        addFieldRow(m_binder, form, f[static_cast<size_t>(2 * g + 1)], box);
        outer->addWidget(box);
    }
    outer->addLayout(okCancelRow());
    // An edit is accepted or refused by the logic's result.
    m_binder.onEdited = [this](const frame::FieldSpec& s, const std::string& t) { return m_logic.setField(s, t); };
    // The names belong to the fees window's open change: closing in any way but OK drops them.
    setHooks({.ok = [this] { return m_logic.ok(); }, .cancel = [this] { m_logic.cancel(); }, .editing = [] { return true; }});
    // This window has no prepare(), so it draws itself once here.
    m_binder.draw(m_logic.state());
}

// ----------------------------------------------------------------------------- invoice texts

TFAbStammRechnungstexte::TFAbStammRechnungstexte(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow(AbStammRechnungstexteLogic::kCaption, "TFAbStammRechnungstexte", parent), m_logic(db, dialogs)
{
    QLayout* buttons = okCancelRow();
    auto* content = new QVBoxLayout;
    content->addWidget(yearHeader(this));
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelDaten"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QFormLayout;
    addFieldRow(m_binder, top, AbStammRechnungstexteLogic::kGemArbeit, panel);
    addFieldRow(m_binder, top, AbStammRechnungstexteLogic::kKurzGemArbeit, panel);
    panelLayout->addLayout(top);
    auto* row = new QHBoxLayout;
    auto* grid = m_binder.listView("GridTexte", {QStringLiteral("Textblock")}, panel);
    grid->setMaximumWidth(170);
    row->addWidget(grid);
    auto* block = new QGroupBox(panel);
    auto* blockLayout = new QVBoxLayout(block);
    auto* title = new QLabel(block);
    title->setObjectName(QStringLiteral("LabelBlock"));
    blockLayout->addWidget(title);
    auto* lines = new QFormLayout;
    for (const auto& f : AbStammRechnungstexteLogic::lineFields()) {
        QLineEdit* e = addFieldRow(m_binder, lines, f, block);
        // Each line field is at least half as wide as kInvoiceTextLineLength letters 'n'.
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(kInvoiceTextLineLength, QLatin1Char('n'))) / 2);
    }
    blockLayout->addLayout(lines);
    row->addWidget(block, 1);
    panelLayout->addLayout(row);
    content->addWidget(panel);
    finish(*this, m_logic, content, buttons);
    // Choosing a text block selects it by key, and the redraw then shows that block's lines.
    m_binder.onChosen = [this](const std::string&, const std::string& key) {
        m_logic.select(key);
        redraw();
    };
    resize(780, 480);
}

bool TFAbStammRechnungstexte::prepare() { return openAndDraw(*this, m_logic); }

}  // namespace lumo::billing::ui
