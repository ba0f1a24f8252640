#pragma once
// The special lists: the windows that choose a group of persons and print it through the
// list print module ("Listen" menu, and the lists other windows open).

#include "billing/definition_kind.h"

namespace lumo::frame::ui {
class MenuRegistry;
struct MenuContext;
}  // namespace lumo::frame::ui

namespace lumo::app {

class PrintModules;

// The participant list of insurances or levies (TFListSonderVersicherung / TFListSonderUmlage),
// modal over c.parent.
bool openParticipantList(frame::ui::MenuContext& c, PrintModules& printModules, billing::DefinitionKind kind);

void registerListWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules);

}  // namespace lumo::app
