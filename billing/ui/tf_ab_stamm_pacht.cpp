#include "billing/ui/tf_ab_stamm_pacht.h"

#include "billing/ui/window_support.h"

#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>

namespace lumo::billing::ui {

// ------------------------------------------------------------------------------ common frame

ClubValuesWindow::ClubValuesWindow(const char* objectName, const char* caption, QWidget* parent)
    : QDialog(parent), m_binder(this)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QString::fromUtf8(caption));
    m_ok = frame::ui::button(QStringLiteral("&OK"), "ButtonOK", this);
    m_ok->setDefault(true);
    m_cancel = frame::ui::button(QStringLiteral("Abbrechen"), "ButtonAbbrechen", this);
    m_binder.leaveCheck().skipTowards(m_cancel);
    m_binder.leaveCheck().skipTowards(m_ok);
}

void ClubValuesWindow::finish(QLayout* content)
{
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(content);
    outer->addLayout(buttonRow({m_ok, m_cancel}));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (!m_binder.leaveCheck().checkPending()) return;
        if (logicOk()) {
            m_binder.leaveCheck().setActive(false);
            QDialog::accept();
        } else {
            redraw();
        }
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_binder.leaveCheck().setActive(false);
        m_binder.leaveCheck().clearPending();
        logicCancel();
        QDialog::reject();
    });
}

void ClubValuesWindow::reject()
{
    if (!logicClose()) {
        redraw();
        return;
    }
    m_binder.leaveCheck().setActive(false);
    QDialog::reject();
}

// ------------------------------------------------------------------------------------- rent

TFAbStammPacht::TFAbStammPacht(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : ClubValuesWindow("TFAbStammPacht", AbStammPachtLogic::kCaption, parent), m_logic(db, dialogs)
{
    auto* content = new QVBoxLayout;
    content->addWidget(yearHeader(this));
    auto* panel = new QGroupBox(QStringLiteral("Grundpreis pro qm:"), this);
    panel->setObjectName(QStringLiteral("PanelDaten"));
    auto* form = new QFormLayout(panel);
    for (const auto& f : AbStammPachtLogic::fields()) addFieldRow(m_binder, form, f, panel, true);
    content->addWidget(panel);
    finish(content);
    bindFields(m_binder, m_logic, [this] { redraw(); });
}

bool TFAbStammPacht::prepare()
{
    if (!m_logic.open()) return false;
    redraw();
    return true;
}

// -------------------------------------------------------------------------------------- fees

TFAbStammBeitraege::TFAbStammBeitraege(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : ClubValuesWindow("TFAbStammBeitraege", AbStammBeitraegeLogic::kCaption, parent), m_logic(db, dialogs)
{
    auto* content = new QVBoxLayout;
    content->addWidget(yearHeader(this));
    auto* row = new QHBoxLayout;
    auto* grid = m_binder.listView("GridStatus", {QStringLiteral("Beitragsstatus")}, this);
    grid->setMinimumWidth(230);
    row->addWidget(grid);
    auto* panel = new QGroupBox(QStringLiteral("Beiträge"), this);
    panel->setObjectName(QStringLiteral("PanelDaten"));
    auto* form = new QFormLayout(panel);
    const auto& f = AbStammBeitraegeLogic::fields();
    // Fees 1 and 2 are labelled with their names from the club record.
    const char* const labels[] = {nullptr, nullptr, "LabelBeitrag1", "LabelBeitrag2"};
    for (size_t i = 0; i < f.size(); ++i) addFieldRow(m_binder, form, f[i], panel, true, labels[i]);
    auto* names = frame::ui::button(QStringLiteral("Be&zeichnungen"), "ButtonBezeichnungen", panel);
    form->addRow(QString(), names);
    row->addWidget(panel, 1);
    content->addLayout(row);
    finish(content);
    bindFields(m_binder, m_logic, [this] { redraw(); });
    m_binder.onChosen = [this](const std::string&, const std::string& key) {
        m_logic.select(key);
        redraw();
    };
    connect(names, &QPushButton::clicked, this, &TFAbStammBeitraege::editNames);
    resize(560, 300);
}

bool TFAbStammBeitraege::prepare()
{
    if (!m_logic.open()) return false;
    redraw();
    return true;
}

void TFAbStammBeitraege::editNames()
{
    if (!m_binder.leaveCheck().checkPending()) return;
    TFAbStammBeitraegeText names(m_logic, this);
    names.exec();
    redraw();
}

TFAbStammBeitraegeText::TFAbStammBeitraegeText(AbStammBeitraegeLogic& fees, QWidget* parent)
    : QDialog(parent), m_logic(fees), m_binder(this)
{
    setObjectName(QStringLiteral("TFAbStammBeitraegeText"));
    setWindowTitle(QString::fromUtf8(AbStammBeitraegeTextLogic::kCaption));
    auto* outer = new QVBoxLayout(this);
    const auto& f = AbStammBeitraegeTextLogic::fields();
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(g == 0 ? QStringLiteral("Beitrag 1") : QStringLiteral("Beitrag 2"), this);
        auto* form = new QFormLayout(box);
        addFieldRow(m_binder, form, f[static_cast<size_t>(2 * g)], box);
        addFieldRow(m_binder, form, f[static_cast<size_t>(2 * g + 1)], box);
        outer->addWidget(box);
    }
    auto* ok = frame::ui::button(QStringLiteral("&OK"), "ButtonOK", this);
    ok->setDefault(true);
    auto* cancel = frame::ui::button(QStringLiteral("Abbrechen"), "ButtonAbbrechen", this);
    outer->addLayout(buttonRow({ok, cancel}));
    m_binder.onEdited = [this](const frame::FieldSpec& s, const std::string& t) { return m_logic.setField(s, t); };
    connect(ok, &QPushButton::clicked, this, [this] {
        if (m_logic.ok()) QDialog::accept();
    });
    connect(cancel, &QPushButton::clicked, this, &TFAbStammBeitraegeText::reject);
    m_binder.draw(m_logic.state());
}

void TFAbStammBeitraegeText::reject()
{
    m_logic.cancel();
    QDialog::reject();
}

// ----------------------------------------------------------------------------- invoice texts

TFAbStammRechnungstexte::TFAbStammRechnungstexte(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : ClubValuesWindow("TFAbStammRechnungstexte", AbStammRechnungstexteLogic::kCaption, parent), m_logic(db, dialogs)
{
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
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(kInvoiceTextLineLength, QLatin1Char('n'))) / 2);
    }
    blockLayout->addLayout(lines);
    row->addWidget(block, 1);
    panelLayout->addLayout(row);
    content->addWidget(panel);
    finish(content);
    bindFields(m_binder, m_logic, [this] { redraw(); });
    m_binder.onChosen = [this](const std::string&, const std::string& key) {
        m_logic.select(key);
        redraw();
    };
    resize(780, 480);
}

bool TFAbStammRechnungstexte::prepare()
{
    if (!m_logic.open()) return false;
    redraw();
    return true;
}

}  // namespace lumo::billing::ui
