#pragma once
// The windows of the community work and the individual amounts:
//   TFAbJahresArbeit ("Jahresrechnung: " + TextGemArbeit) with the share dialog
//   TFAbJahresArbeitAnteil ("Anteil ") and the group choice TFAbJahresArbeitViele
//   (TextGemArbeit + " zuweisen"); TFAbJahresIndividual ("Jahresrechnung: Individualbeträge").
// Logic: billing/community_work.h.

#include "billing/community_work.h"
#include "billing/ui/person_list_panel.h"
#include "frame/ui/edit_window.h"
#include "frame/ui/form_binder.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumo::billing::ui {

class TFAbJahresArbeit : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbJahresArbeit(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TFAbJahresArbeit() override;
    bool prepare();
    AbJahresArbeitLogic& logic() { return m_logic; }
    void assignShares();  // "Anteile zuweisen"

private:
    void redraw();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    AbJahresArbeitLogic m_logic;
    std::optional<PersonListPanel> m_list;
};

// "Anteil ": one amount; nullopt when cancelled. OK takes only an amount the check accepts.
class TFAbJahresArbeitAnteil : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbJahresArbeitAnteil(frame::UserDialogs& dialogs, int year, QWidget* parent = nullptr);
    std::optional<ds::Money> amount() const { return m_amount; }
    QLineEdit* edit() const { return m_edit; }

private:
    frame::UserDialogs& m_dialogs;
    QLineEdit* m_edit = nullptr;
    std::optional<ds::Money> m_amount;
};

// TextGemArbeit + " zuweisen": the amount and the group "Mitglieder"; OK runs the assignment.
class TFAbJahresArbeitViele : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbJahresArbeitViele(AbJahresArbeitLogic& logic, ds::Money amount, QWidget* parent = nullptr);
    void setGroup(int group);

private:
    AbJahresArbeitLogic& m_logic;
    ds::Money m_amount;
    std::vector<QRadioButton*> m_groups;
};

class TFAbJahresIndividual : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbJahresIndividual(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TFAbJahresIndividual() override;
    bool prepare();
    AbJahresIndividualLogic& logic() { return m_logic; }

private:
    void redraw();
    void navigate(PersonList::Step step);

    AbJahresIndividualLogic m_logic;
    std::optional<PersonListPanel> m_list;
};

}  // namespace lumo::billing::ui
