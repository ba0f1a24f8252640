#pragma once
// The two year questions (caption "Jahr"). The windows only bind controls; the rules live in
// frame/year_question.h.

#include "frame/ui/edit_window.h"
#include "frame/year_question.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::frame::ui {

// A question text, a four-digit year field preset with the current year, OK and Abbrechen.
class TFAbfrageJahr : public EditWindow {
    Q_OBJECT
public:
    TFAbfrageJahr(UserDialogs& dialogs, int currentYear, const QString& question = {}, QWidget* parent = nullptr);

    void setQuestion(const QString& question);
    int chosenYear() const { return m_logic.chosenYear(); }
    QLineEdit* yearField() const { return m_edit; }

    // Runs the question; the year after OK, nullopt after Abbrechen.
    static std::optional<int> ask(UserDialogs& dialogs, int currentYear, const QString& question,
                                  QWidget* parent = nullptr);

private:
    YearQuestion m_logic;
    QLabel* m_question;
    QLineEdit* m_edit;
};

// A drop-down list of years filled by the caller, the first preselected, OK and Abbrechen.
class TFAbfrageJahrListe : public EditWindow {
    Q_OBJECT
public:
    TFAbfrageJahrListe(std::vector<int> years, int currentYear, QWidget* parent = nullptr);

    int chosenYear() const { return m_logic.chosenYear(); }
    bool firstChosen() const { return m_logic.firstChosen(); }
    QComboBox* list() const { return m_list; }

private:
    YearListQuestion m_logic;
    QComboBox* m_list;
};

}  // namespace lumo::frame::ui
