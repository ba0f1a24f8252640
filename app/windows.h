#pragma once
// Every window of the main menu, registered as the program opens it. main() and the test that
// walks every window use this one list, so the test sees the program's own windows.

namespace lumo::frame::ui {
class MenuRegistry;
}

namespace lumo::app {

class PrintModules;

void registerAllWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules);

}  // namespace lumo::app
