#pragma once
// EditWindow: what the master-data editing windows share around their logic: the caption,
// the form binder, OK / Abbrechen, and the close convention.
//
//   Esc          is "Abbrechen" while the logic edits; otherwise it closes the window.
//   title bar    asks the logic to close (it asks "Wollen Sie die Änderungen speichern?"
//                when something is open); a refusal keeps the window open.
//   after every command the window draws the logic's state (redraw()).

#include "frame/form_state.h"
#include "frame/ui/form_binder.h"

#include <QDialog>

#include <functional>

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QPushButton;

namespace lumo::masterdata::ui {

// A drop-down over the member choice list, which may hold 100 000 members: its width does not
// depend on measuring every entry, and the popup lays its rows out without measuring each.
void memberDropDown(QComboBox* box);

class EditWindow : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<frame::FormState()> state;
        std::function<bool()> ok;       // "OK": true closes the window
        std::function<void()> cancel;   // "Abbrechen"
        std::function<bool()> close;    // title bar: true lets the window close
        std::function<bool()> editing;  // Esc cancels instead of closing
    };

    EditWindow(const char* caption, const char* objectName, QWidget* parent);

    frame::ui::FormBinder& binder() { return m_binder; }
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Draws the logic's state into the window.
    void redraw();
    // OK and Abbrechen, right-aligned, OK the default button.
    QHBoxLayout* okCancelRow();
    // "Einfügen" and "Löschen" on the left, then OK and Abbrechen: the rows of a list window.
    struct ListButtons {
        QPushButton* insert;
        QPushButton* remove;
    };
    ListButtons addListButtons(QBoxLayout* layout);
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void okClicked();
    void cancelClicked();

    frame::ui::FormBinder m_binder;
    Hooks m_hooks;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_done = false;  // OK or Abbrechen settled the logic: closing asks nothing
};

}  // namespace lumo::masterdata::ui
