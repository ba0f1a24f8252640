#pragma once
// The seven sub-windows of the member window. Each binds its controls to one logic object of
// masterdata/member_dialogs.h and only collects the user's choice; the member window applies
// it (TFStammMitgliedPflegen).
//
//   window                       result of exec()
//   TFStammMitgliedPartner       Accepted: a person chosen; kNewPerson: "Neu anlegen"
//   TFStammMitgliedKind          Accepted: a child chosen;  kNewPerson: "Neu anlegen"
//   TFStammMitgliedKindBez       Accepted: the relation text is in the logic
//   TFStammMitgliedKindNeu       Accepted: the form holds a valid new child
//   TFStammMitgliedKindPflegen   Accepted: the form holds the changed child
//   TFStammMitgliedFunktion      Accepted: a special function chosen
//   TFStammMitgliedGNr           Accepted: a garden chosen

#include "masterdata/member_dialogs.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::frame::ui {
class CursorGrid;
class LeaveCheck;
}  // namespace lumo::frame::ui

namespace lumo::masterdata::ui {

using frame::ui::CursorGrid;
using frame::ui::LeaveCheck;


// exec() result of the two choices that offer "Neu anlegen".
inline constexpr int kNewPerson = 2;

class TFStammMitgliedPartner : public QDialog {
    Q_OBJECT
public:
    TFStammMitgliedPartner(PartnerChoice& choice, QWidget* parent = nullptr);

    QRadioButton* femaleButton() const { return m_female; }
    QRadioButton* maleButton() const { return m_male; }
    QLineEdit* searchField() const { return m_search; }
    CursorGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void sexChosen(const std::string& sex);
    void updateButtons();

    PartnerChoice& m_choice;
    QRadioButton* m_female;
    QRadioButton* m_male;
    QLineEdit* m_search;
    CursorGrid* m_grid;
    QPushButton* m_ok;
    QPushButton* m_new;
    QPushButton* m_cancel;
};

class TFStammMitgliedKind : public QDialog {
    Q_OBJECT
public:
    TFStammMitgliedKind(ChildChoice& choice, QWidget* parent = nullptr);

    QRadioButton* byNameButton() const { return m_byName; }
    QRadioButton* byFirstNameButton() const { return m_byFirstName; }
    QLineEdit* searchField() const { return m_search; }
    CursorGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    ChildChoice& m_choice;
    QRadioButton* m_byName;
    QRadioButton* m_byFirstName;
    QLineEdit* m_search;
    CursorGrid* m_grid;
    QPushButton* m_ok;
    QPushButton* m_new;
    QPushButton* m_cancel;
};

class TFStammMitgliedKindBez : public QDialog {
    Q_OBJECT
public:
    TFStammMitgliedKindBez(ChildRelationText& relation, frame::UserDialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* textField() const { return m_text; }
    QPushButton* okButton() const { return m_ok; }

private:
    void okClicked();

    ChildRelationText& m_relation;
    frame::UserDialogs& m_dialogs;
    QLineEdit* m_text;
    QPushButton* m_ok;
};

// The child form shared by "Kind: Neuen Datensatz anlegen" and "Stammdaten Kind".
class ChildFormDialog : public QDialog {
    Q_OBJECT
public:
    ChildFormDialog(ChildForm& form, const char* caption, QWidget* parent = nullptr);

    // "Name", "Vorname", "GebDat", "Text", "Bezeichnung".
    QLineEdit* field(const std::string& name) const;
    QRadioButton* femaleButton() const { return m_female; }
    QRadioButton* maleButton() const { return m_male; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void okClicked();
    void showForm();

    ChildForm& m_form;
    std::vector<std::pair<std::string, QLineEdit*>> m_fields;
    QRadioButton* m_female;
    QRadioButton* m_male;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    LeaveCheck* m_leave;
};

class TFStammMitgliedKindNeu : public ChildFormDialog {
    Q_OBJECT
public:
    TFStammMitgliedKindNeu(NewChild& form, QWidget* parent = nullptr);
};

class TFStammMitgliedKindPflegen : public ChildFormDialog {
    Q_OBJECT
public:
    TFStammMitgliedKindPflegen(ChildEdit& form, QWidget* parent = nullptr);
};

class TFStammMitgliedFunktion : public QDialog {
    Q_OBJECT
public:
    TFStammMitgliedFunktion(FunctionChoice& choice, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }

private:
    FunctionChoice& m_choice;
    QListWidget* m_list;
    QPushButton* m_ok;
};

class TFStammMitgliedGNr : public QDialog {
    Q_OBJECT
public:
    TFStammMitgliedGNr(FreeGardens& gardens, QWidget* parent = nullptr);

    CursorGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }

private:
    FreeGardens& m_gardens;
    CursorGrid* m_grid;
    QPushButton* m_ok;
};

}  // namespace lumo::masterdata::ui
