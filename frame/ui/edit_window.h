#pragma once
// EditWindow: the one frame of every window and dialog that ends with OK and Abbrechen:
// caption and object name, the form binder, the OK / Abbrechen row, Esc, the close question
// and the focus around them. The window lays out its widgets and hands the frame its logic's
// commands (Hooks); it never decides about data itself.
//
//   OK          (the button, or accept()) checks the field the user is in, as leaving it would
//               (unless the logic checks every field itself: checkFieldOnOk), then hooks.ok:
//               true closes the window, false keeps it open and draws the logic's state again.
//   Abbrechen   no field check on the way; hooks.cancel drops the input, the window closes.
//   Esc         a logic that says when it edits (hooks.editing): while editing Esc is
//               Abbrechen, otherwise it closes (hooks.cancel) without a question. A logic that
//               does not: Esc closes as the title bar does.
//   title bar   hooks.close ("Wollen Sie die Änderungen speichern?" when something is open);
//               false keeps the window open. After OK or Abbrechen nothing is asked again.
//   redraw()    draws hooks.state into the window; windows call it after every command.
//
// A list window (staysOpen) edits one record after another: OK and Abbrechen settle the record
// and keep the window open (the window is left by its own "Schließen", Esc or the title bar).
//
// Every hook is optional: a dialog whose OK only hands a value on sets hooks.ok alone.

#include "frame/form_state.h"
#include "frame/ui/form_binder.h"

#include <QDialog>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;

namespace lumo::frame::ui {

class EditWindow : public QDialog {
    Q_OBJECT
public:
    struct Hooks {
        std::function<frame::FormState()> state{};
        std::function<bool()> ok{};       // "OK": true closes the window (not a list window)
        std::function<void()> cancel{};   // "Abbrechen"
        std::function<bool()> close{};    // title bar: true lets the window close
        std::function<bool()> editing{};  // set: Esc cancels while it holds
        bool checkFieldOnOk = true;       // false: OK leaves every field check to hooks.ok
        bool staysOpen = false;           // a list window: OK and Abbrechen never close it
    };

    EditWindow(const char* caption, const char* objectName, QWidget* parent);

    FormBinder& binder() { return m_binder; }
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Draws the logic's state into the window.
    void redraw();
    // OK and Abbrechen, right-aligned, OK the default button. okText keeps a window's own
    // Alt key ("&OK", or "OK" where the letter O belongs to another control).
    QHBoxLayout* okCancelRow(const char* okText = "&OK");
    // The same two buttons without a row, for a list window that lays them out among others;
    // OK is no default button there (Enter belongs to the fields and the list).
    struct OkCancel {
        QPushButton* ok;
        QPushButton* cancel;
    };
    OkCancel okCancelButtons(const char* okText = "&OK");
    // Enter on a focused OK or Abbrechen presses that button, as in the standard dialogs;
    // otherwise Enter presses the default button wherever the focus is.
    void enterPressesFocusedButton();
    // "Einfügen" and "Löschen" on the left, then OK and Abbrechen: the rows of a list window.
    struct ListButtons {
        QPushButton* insert;
        QPushButton* remove;
    };
    ListButtons addListButtons(QBoxLayout* layout);
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void cancelClicked();  // the Abbrechen button

    FormBinder m_binder;

private:
    // The title bar's question; false keeps the window open.
    bool mayClose();
    // Abbrechen that ends the window (Esc while editing, or the button of a dialog).
    void cancelAndClose();

    Hooks m_hooks;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_done = false;  // OK or Abbrechen settled the logic: closing asks nothing
};

}  // namespace lumo::frame::ui
