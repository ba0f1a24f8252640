/*
 * Builds the two modal year dialogs on EditWindow. The free-entry dialog binds a line edit to
 * YearQuestion, and the list dialog binds a combo box to YearListQuestion. The logic objects hold
 * the chosen year that chosenYear reads after exec.
 */
#include "frame/ui/tf_abfrage_jahr.h"

#include "frame/ui/leave_check.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lumo::frame::ui {

TFAbfrageJahr::TFAbfrageJahr(UserDialogs& dialogs, int currentYear, const QString& question, QWidget* parent)
    : EditWindow("Jahr", "FAbfrageJahr", parent), m_logic(dialogs, currentYear, question.toStdString())
{
    auto* layout = new QVBoxLayout(this);
    m_question = new QLabel(question, this);
    m_question->setObjectName(QStringLiteral("LabelFrage"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditJahr"));
    // In a Qt input mask, 0 allows but does not require a digit, so up to four digits are accepted
    // and blanks show as spaces. The field is sized for five zeros plus a margin.
    m_edit->setInputMask(QStringLiteral("0000; "));
    m_edit->setText(QString::fromStdString(m_logic.presetText()));
    m_edit->setMaximumWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    layout->addWidget(m_question);
    layout->addWidget(m_edit);
    layout->addLayout(okCancelRow("OK"));
    enterPressesFocusedButton();
    // Leaving the field checks the year, except towards Abbrechen and OK, which checks it itself.
    m_binder.leaveCheck().watch(m_edit, [this] { return m_logic.leaveField(m_edit->text().toStdString()); });
    // The year is checked here instead of by the generic check on OK. A rejected year makes OK
    // return false and selects the text for retyping.
    setHooks({.ok =
                  [this] {
                      if (m_logic.leaveField(m_edit->text().toStdString())) return true;
                      m_edit->setFocus();
                      m_edit->selectAll();
                      return false;
                  },
              .checkFieldOnOk = false});
}

void TFAbfrageJahr::setQuestion(const QString& question)
{
    m_logic.setQuestion(question.toStdString());
    m_question->setText(question);
}

std::optional<int> TFAbfrageJahr::ask(UserDialogs& dialogs, int currentYear, const QString& question, QWidget* parent)
{
    TFAbfrageJahr dlg(dialogs, currentYear, question, parent);
    // Any result other than Accepted, such as closing the window, counts as Abbrechen.
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.chosenYear();
}

TFAbfrageJahrListe::TFAbfrageJahrListe(std::vector<int> years, int currentYear, QWidget* parent)
    : EditWindow("Jahr", "FAbfrageJahrListe", parent), m_logic(std::move(years), currentYear)
{
    auto* layout = new QVBoxLayout(this);
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ComboBoxJahr"));
    for (const auto& e : m_logic.entries()) m_list->addItem(QString::fromStdString(e));
    m_list->setCurrentIndex(0);
    layout->addWidget(m_list);
    layout->addLayout(okCancelRow("OK"));
    enterPressesFocusedButton();
    // Connected after the preselection, so only the user's later choices reach select and change
    // chosenYear.
    connect(m_list, &QComboBox::currentIndexChanged, this, [this](int i) { m_logic.select(i); });
}

}  // namespace lumo::frame::ui
