#pragma once
// Entry fields with an input mask (postcode, bank code, account number): an empty field
// starts typing at its first position wherever the user clicked into it; otherwise a click
// behind the blanks would swallow every digit typed.

class QLineEdit;

namespace lumo::frame::ui {

void setDigitMask(QLineEdit* edit, const char* mask);

}  // namespace lumo::frame::ui
