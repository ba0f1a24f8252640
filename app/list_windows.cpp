/*
 * Opens the participant list window for insurances or levies and passes its print requests to the
 * shared list module. The run's heading and filter are copied into the module, and the filter goes
 * to the field that matches the kind.
 */
#include "app/list_windows.h"

#include "app/print_modules.h"
#include "frame/ui/menu_registry.h"
#include "lists/ui/participant_list_window.h"
#include "printing/list_standard_druck.h"

namespace lumo::app {

using frame::ui::MenuContext;

bool openParticipantList(MenuContext& c, PrintModules& printModules, billing::DefinitionKind kind)
{
    lists::ui::ParticipantListWindow w(*c.db, c.dialogs, kind, c.parent);
    const bool insurance = kind == billing::DefinitionKind::Insurance;
    w.setPrint([&c, &printModules, &w, insurance](bool toPrinter, const lists::ParticipantRun& run) {
        printModules.withListModule(*c.db, c.dialogs, &w, [&](print::TFListStandardDruck& m) {
            m.ListHeading = QString::fromStdString(run.heading);
            (insurance ? m.InsuranceFilter : m.LevyFilter) = QString::fromStdString(run.filter);
            // toPrinter chooses between printing and preview for both kinds.
            if (insurance) return toPrinter ? m.Versicherung_Drucken() : m.Versicherung_Vorschau();
            return toPrinter ? m.Umlagen_Drucken() : m.Umlagen_Vorschau();
        });
    });
    if (!w.prepare()) return false;
    return w.exec() == QDialog::Accepted;
}

void registerListWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules)
{
    // Only the insurance list is registered here; the levy list is reached through
    // openParticipantList from the assignment window.
    registry.provide("Versicherte1", [&printModules](MenuContext& c) {
        return openParticipantList(c, printModules, billing::DefinitionKind::Insurance);
    });
}

}  // namespace lumo::app
