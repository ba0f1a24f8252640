#pragma once
// The billing windows of the main menu: rent prices, fees, invoice texts, insurances and
// levies (definitions and assignments) with their lists.

namespace lumo::frame::ui {
class MenuRegistry;
}

namespace lumo::app {

class PrintModules;

void registerBillingWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules);

}  // namespace lumo::app
