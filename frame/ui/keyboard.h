#pragma once
// The keyboard rules every window of the program shares, applied once to the application
// (main() and the window tests) so that no window has to remember them:
//
//   Enter      in a one-line edit, a drop-down, a check box, a radio button or a spin box
//              moves to the next control, as Tab does, so a form is typed field by field
//              with Enter. Buttons, grids and multi-line memos keep their own Enter (a
//              dialog without fields still takes its default button). A field whose Enter
//              is an action of its own (the last field of a voucher) is marked keepEnter().
//   Alt+letter on a button clicks it at once, not after Qt's 100 ms press animation: keys
//              typed right after "Anlegen" land in the field it opens, not in the list.

class QApplication;
class QWidget;

namespace lumo::frame::ui {

void installKeyboardRules(QApplication& app);

// Enter in this field goes to the field itself (returnPressed), not to the next control.
void keepEnter(QWidget* field);

}  // namespace lumo::frame::ui
