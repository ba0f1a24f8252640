#pragma once
// The bookkeeping windows of the main menu: chart of accounts, tax rates and the closing
// control that the closing-form check opens.

namespace lumo::frame::ui {
class MenuRegistry;
}

namespace lumo::app {

class PrintModules;

void registerBookkeepingWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules);

}  // namespace lumo::app
