#pragma once
// The sub-windows of the member window. Each shows one logic object of
// masterdata/member_detail_logic.h and only collects the user's choice; the member window applies
// it (TFStammMitgliedPflegen). The pickers are the shared choice dialog.
//
//   window                       result of exec()
//   TFStammMitgliedPartner       Accepted: a person chosen; ChoiceDialog::kNew: "Neu anlegen"
//   TFStammMitgliedKind          Accepted: a child chosen;  ChoiceDialog::kNew: "Neu anlegen"
//   TFStammMitgliedKindBez       Accepted: the relation text is in the logic
//   TFStammMitgliedKindNeu       Accepted: the form holds a valid new child
//   TFStammMitgliedKindPflegen   Accepted: the form holds the changed child
//   functionDialog  ("FStammMitgliedFunktion")  Accepted: a special function chosen
//   freeGardensDialog ("FStammMitgliedGNr")     Accepted: a garden chosen

#include "frame/ui/choice_dialog.h"
#include "masterdata/member_detail_logic.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumo::frame {
class UserDialogs;
}
namespace lumo::frame::ui {
class FormBinder;
}

namespace lumo::masterdata::ui {

class TFStammMitgliedPartner : public frame::ui::ChoiceDialog {
    Q_OBJECT
public:
    TFStammMitgliedPartner(PartnerChoice& choice, QWidget* parent = nullptr);
    QRadioButton* femaleButton() const { return m_female; }
    QRadioButton* maleButton() const { return m_male; }

private:
    QRadioButton* m_female;
    QRadioButton* m_male;
};

class TFStammMitgliedKind : public frame::ui::ChoiceDialog {
    Q_OBJECT
public:
    TFStammMitgliedKind(ChildChoice& choice, QWidget* parent = nullptr);
    QRadioButton* byNameButton() const { return m_byName; }
    QRadioButton* byFirstNameButton() const { return m_byFirstName; }

private:
    QRadioButton* m_byName;
    QRadioButton* m_byFirstName;
};

std::unique_ptr<frame::ui::ChoiceDialog> functionDialog(FunctionChoice& choice, QWidget* parent);
std::unique_ptr<frame::ui::ChoiceDialog> freeGardensDialog(FreeGardens& gardens, QWidget* parent);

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
    frame::ui::FormBinder* m_binder;
    QRadioButton* m_female;
    QRadioButton* m_male;
    QPushButton* m_ok;
    QPushButton* m_cancel;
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

}  // namespace lumo::masterdata::ui
