#pragma once
// The posting windows of the main menu: "Belege" (the voucher window with its year question)
// and "EB-Werte" (the opening balances); the bookkeeping year they set is the program's.

namespace lumo::frame::ui {
class MenuRegistry;
}

namespace lumo::app {

void registerVoucherWindows(frame::ui::MenuRegistry& registry);

}  // namespace lumo::app
