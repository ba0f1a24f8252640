/*
 * Builds the club data window, with one group box each for Anschrift, Bankverbindung and
 * Rechnungsdruck. Every field from StammVereinPflegenLogic::fields() goes into its group's form.
 * The binder forwards typed text to setField(), and the heading checkbox sets the flag and
 * redraws. prepare() opens the logic before the first draw.
 */
#include "masterdata/ui/tf_stamm_verein_pflegen.h"

#include "frame/ui/session_hooks.h"

#include <QLabel>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lumo::masterdata::ui {

TFStammVereinPflegen::TFStammVereinPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
    : frame::ui::EditWindow(StammVereinPflegenLogic::kCaption, "TFStammVereinPflegen", parent), m_logic(db, dialogs)
{
    auto* layout = new QVBoxLayout(this);
    std::map<std::string, QFormLayout*> groups;
    for (const char* name : {"Anschrift", "Bankverbindung", "Rechnungsdruck"}) {
        auto* box = new QGroupBox(QString::fromUtf8(name), this);
        box->setObjectName(QStringLiteral("Group") + QString::fromUtf8(name));
        groups[name] = new QFormLayout(box);
        layout->addWidget(box);
    }
    for (const auto& f : StammVereinPflegenLogic::fields()) {
        QLineEdit* e = m_binder.edit(f.spec, this);
        // Fields longer than 30 characters get at least 460 pixels; for the others, 0 sets no
        // minimum.
        e->setMinimumWidth(f.maxLength > 30 ? 460 : 0);
        // f.group has to be one of the three group names created above.
        groups[f.group]->addRow(m_binder.label(f.spec, e, this), e);
    }
    m_heading = new QCheckBox(QStringLiteral("Vereinsname als S&eitenkopf"), this);
    m_heading->setObjectName(QString::fromLatin1(StammVereinPflegenLogic::kHeadingFlag));
    m_heading->setToolTip(QStringLiteral("Der Vereinsname wird als Seitenkopf der Jahresrechnungen gedruckt"));
    groups["Rechnungsdruck"]->addRow(m_heading);
    layout->addLayout(okCancelRow());

    m_binder.onEdited = [this](const frame::FieldSpec& f, const std::string& text) { return m_logic.setField(f.field, text); };
    connect(m_heading, &QCheckBox::clicked, this, [this](bool on) {
        m_logic.setFlag(on);
        redraw();
    });
    Hooks hooks = frame::ui::sessionHooks(m_logic);
    hooks.editing = [this] { return m_logic.editing(); };
    setHooks(hooks);
}

bool TFStammVereinPflegen::prepare()
{
    if (!m_logic.open()) return false;
    redraw();
    return true;
}

}  // namespace lumo::masterdata::ui
