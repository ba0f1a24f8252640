#pragma once
// Search fields of every list window and picker. They show the name of the record the list
// stands on, so the whole text is selected whenever the field gets the focus (Tab, Alt key,
// a click, the window opening with it): the first key typed replaces the name instead of
// being appended to it ("Berastaberg, LorinBerke" found the wrong person).

class QLineEdit;
class QWidget;

namespace lumo::frame::ui {

QLineEdit* searchField(QWidget* parent, const char* objectName);
// The same for a line edit made elsewhere.
void selectAllOnFocus(QLineEdit* edit);

}  // namespace lumo::frame::ui
