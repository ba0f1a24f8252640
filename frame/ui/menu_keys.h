#pragma once
// Keyboard use of the main menu, applied to every menu after it is built or renamed:
//   - every entry and every submenu gets an Alt key: the first letter of its caption that no
//     other entry of the same menu uses yet (an "&" already in a caption is kept);
//   - a submenu whose entries are all disabled is disabled itself, so it does not open onto
//     nothing.

class QMenu;

namespace lumo::frame::ui {

void addAccelerators(QMenu* menu);
void disableEmptySubmenus(QMenu* menu);

}  // namespace lumo::frame::ui
