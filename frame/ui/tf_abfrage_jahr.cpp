#include "frame/ui/tf_abfrage_jahr.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::frame::ui {

TFAbfrageJahr::TFAbfrageJahr(UserDialogs& dialogs, int currentYear, const QString& question, QWidget* parent)
    : QDialog(parent), m_logic(dialogs, currentYear, question.toStdString())
{
    setObjectName(QStringLiteral("FAbfrageJahr"));
    setWindowTitle(QStringLiteral("Jahr"));
    auto* layout = new QVBoxLayout(this);
    m_question = new QLabel(question, this);
    m_question->setObjectName(QStringLiteral("LabelFrage"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditJahr"));
    m_edit->setInputMask(QStringLiteral("0000; "));
    m_edit->setText(QString::fromStdString(m_logic.presetText()));
    m_edit->setMaximumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    m_edit->installEventFilter(this);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("ButtonOK"));
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    m_cancel->setObjectName(QStringLiteral("ButtonAbbrechen"));
    layout->addWidget(m_question);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TFAbfrageJahr::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ok->setDefault(true);
}

void TFAbfrageJahr::setQuestion(const QString& question)
{
    m_logic.setQuestion(question.toStdString());
    m_question->setText(question);
}

bool TFAbfrageJahr::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the field checks the year, except towards Abbrechen (and OK, which checks itself).
    if (watched == m_edit && event->type() == QEvent::FocusOut) {
        QWidget* next = QApplication::focusWidget();
        if (next != m_cancel && next != m_ok && isVisible()) {
            if (!m_logic.leaveField(m_edit->text().toStdString())) m_edit->setFocus();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFAbfrageJahr::okClicked()
{
    if (!m_logic.leaveField(m_edit->text().toStdString())) {
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    accept();
}

std::optional<int> TFAbfrageJahr::ask(UserDialogs& dialogs, int currentYear, const QString& question, QWidget* parent)
{
    TFAbfrageJahr dlg(dialogs, currentYear, question, parent);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.chosenYear();
}

TFAbfrageJahrListe::TFAbfrageJahrListe(std::vector<int> years, int currentYear, QWidget* parent)
    : QDialog(parent), m_logic(std::move(years), currentYear)
{
    setObjectName(QStringLiteral("FAbfrageJahrListe"));
    setWindowTitle(QStringLiteral("Jahr"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ComboBoxJahr"));
    for (const auto& e : m_logic.entries()) m_list->addItem(QString::fromStdString(e));
    m_list->setCurrentIndex(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ButtonAbbrechen"));
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    connect(m_list, &QComboBox::currentIndexChanged, this, [this](int i) { m_logic.select(i); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

}  // namespace lumo::frame::ui
