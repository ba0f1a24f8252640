#pragma once
// The master-data windows of the "Stammdaten" menu beyond the member window: club, gardens,
// colonies, colony leaders, board, special functions and awards.

namespace lumo::frame::ui {
class MenuRegistry;
}

namespace lumo::app {

class PrintModules;

void registerMasterdataWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules);

}  // namespace lumo::app
