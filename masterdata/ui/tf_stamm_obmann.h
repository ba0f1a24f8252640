#pragma once
// The colony leader windows:
//   TFStammObmannPflegen ("Stammdaten Obleute"): the colonies with their leaders, "Ändern"
//     (opens TFStammObmannAendern for the selected colony) and "Löschen" (no leader, saved
//     at once).
//   TFStammObmannAendern ("Stammdaten Kolonie: Obmann ändern"): the leader of one colony,
//     chosen from the member choice list, with OK and Abbrechen.
// Everything they do is masterdata/leader_logic.h's.

#include "masterdata/leader_logic.h"
#include "frame/ui/edit_window.h"

#include <functional>
#include <memory>

class QPushButton;

namespace lumo::masterdata::ui {

class TFStammObmannAendern : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFStammObmannAendern(StammObmannAendernLogic& logic, QWidget* parent = nullptr);

private:
    StammObmannAendernLogic& m_logic;
};

class TFStammObmannPflegen : public QDialog {
    Q_OBJECT
public:
    TFStammObmannPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();
    StammObmannPflegenLogic& logic() { return m_logic; }
    // Runs the change window (default: exec()); tests drive it.
    using DialogRunner = std::function<int(QDialog&)>;
    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }

private:
    void redraw() { m_binder.draw(m_logic.state()); }
    void changeClicked();

    StammObmannPflegenLogic m_logic;
    frame::ui::FormBinder m_binder;
    DialogRunner m_run;
};

}  // namespace lumo::masterdata::ui
