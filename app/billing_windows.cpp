/*
 * Binds the billing menu entries to functions that build a modal window on the context's database,
 * dialogs and parent, call prepare and then exec, and report whether the user accepted. Windows
 * with lists get callbacks that give the shared TFListStandardDruck from PrintModules a year
 * filter and a heading. The creation window also gets openers that show other registered entries
 * over itself. Each window is a local of its opening function, so its callbacks capture it by
 * reference.
 */
#include "app/billing_windows.h"

#include "app/list_windows.h"
#include "app/print_modules.h"
#include "billing/ui/item_list_print.h"
#include "billing/ui/tf_ab_jahres_arbeit.h"
#include "billing/ui/tf_ab_jahres_erstellung.h"
#include "billing/ui/tf_ab_jahres_vorschau.h"
#include "billing/ui/assignment_window.h"
#include "billing/ui/definition_window.h"
#include "billing/ui/tf_ab_stamm_pacht.h"
#include "frame/start_sequence.h"
#include "frame/ui/menu_registry.h"
#include "printing/list_standard_druck.h"

namespace lumo::app {

using frame::ui::MenuContext;

namespace {

template <class Window>
bool openSimple(MenuContext& c)
{
    // Window must take database, dialogs and parent and offer prepare and exec. When prepare fails
    // the window is never shown and the entry reports false.
    Window w(*c.db, c.dialogs, c.parent);
    if (!w.prepare()) return false;
    return w.exec() == QDialog::Accepted;
}

// The filter of the lists of one year; the heading names the year like the invoice lists.
void forYear(print::TFListStandardDruck& m, bool insurance, const char* heading, int year)
{
    // Example for 2023: filter "Jahr = 2023", heading "Umlagen  2023" with two blanks between the
    // name and the year.
    const QString filter = QStringLiteral("Jahr = %1").arg(year);
    (insurance ? m.InsuranceFilter : m.LevyFilter) = filter;
    m.ListHeading = QString::fromUtf8(heading) + QStringLiteral("  ") + QString::number(year);
}

bool openDefinitions(MenuContext& c, PrintModules& printModules, billing::DefinitionKind kind)
{
    // The window needs the start sequence's tab functions; without them the entry reports false
    // without opening anything.
    if (!c.start) return false;
    billing::ui::DefinitionWindow w(*c.db, c.start->tabFunc(), c.dialogs, c.progress, kind, c.parent);
    const bool insurance = kind == billing::DefinitionKind::Insurance;
    w.setOverview([&c, &printModules, &w, insurance](int year) {
        printModules.withListModule(*c.db, c.dialogs, &w, [insurance, year](print::TFListStandardDruck& m) {
            forYear(m, insurance, insurance ? "Versicherungen" : "Umlagen", year);
            return insurance ? m.VersicherungenDef_Vorschau() : m.UmlagenDef_Vorschau();
        });
    });
    if (!w.prepare()) return false;
    return w.exec() == QDialog::Accepted;
}

bool openAssignments(MenuContext& c, PrintModules& printModules, billing::DefinitionKind kind)
{
    billing::ui::AssignmentWindow w(*c.db, c.dialogs, c.progress, kind, c.parent);
    const bool insurance = kind == billing::DefinitionKind::Insurance;
    w.setOverview([&c, &printModules, &w, insurance, kind](int list, int year) {
        // List 1 opens a window instead of a preview. The context is copied with the assignment
        // window as parent, so the participant list is modal over it rather than over the main
        // window.
        if (list == 1) {  // "Versicherungen pro Mitglied" / "Umlagen pro Mitglied": the participant list
            MenuContext over = c;
            over.parent = &w;
            openParticipantList(over, printModules, kind);
            return;
        }
        printModules.withListModule(*c.db, c.dialogs, &w, [insurance, year](print::TFListStandardDruck& m) {
            forYear(m, insurance, insurance ? "Übersicht Versicherungsnehmer" : "Übersicht Umlagenteilnehmer", year);
            return insurance ? m.Versicherungsnehmer_Vorschau() : m.Umlagenteilnehmer_Vorschau();
        });
    });
    if (!w.prepare()) return false;
    return w.exec() == QDialog::Accepted;
}

// The billing window; its "Rechnungsdaten" entries open what the main menu's entries of the
// same name open, over the billing window.
bool openCreation(MenuContext& c, PrintModules& printModules)
{
    billing::ui::TFAbJahresErstellung w(*c.db, c.dialogs, c.progress, c.parent);
    // Each name gets an opener only when the registry provides it. The lambda copies c, so every
    // call builds its context from that copy and sets the billing window as parent.
    if (c.registry)
        for (const char* item : {"Mitglieder1", "Pacht1", "Mitgliedsbeitraege1", "Rechnungstexte1", "Versicherung1", "Umlagen1",
                                 "Versicherungen1", "Umlagen2", "GemArbeit1", "Individualbetraege1"})
            if (const frame::ui::WindowOpener* open = c.registry->find(item))
                w.setOpener(item, [open, c, &w] {
                    MenuContext over = c;
                    over.parent = &w;
                    (*open)(over);
                });
    if (c.start)
        w.setItemList(c.start->tabFunc(), [&c, &printModules, &w](int year) {
            // The output is given the billing window as parent before the preview runs; a result
            // that is not ok is shown as an error through the context's dialogs.
            printModules.output().setParent(&w);
            const print::ReportResult r = billing::ui::Rechnungsposten_Vorschau(
                *c.db, QString::fromStdString(c.installation.string()), printModules.output(), year);
            if (!r.ok) c.dialogs.error(r.message.toStdString());
        });
    if (!w.prepare()) return false;
    return w.exec() == QDialog::Accepted;
}

}  // namespace

void registerBillingWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules)
{
    // printModules is captured by reference in the entries below, so it must outlive every use of
    // the registry.
    registry.provide("Pacht1", openSimple<billing::ui::TFAbStammPacht>);
    registry.provide("Mitgliedsbeitraege1", openSimple<billing::ui::TFAbStammBeitraege>);
    registry.provide("Rechnungstexte1", openSimple<billing::ui::TFAbStammRechnungstexte>);
    registry.provide("Versicherung1", [&printModules](MenuContext& c) {
        return openDefinitions(c, printModules, billing::DefinitionKind::Insurance);
    });
    registry.provide("Umlagen1", [&printModules](MenuContext& c) {
        return openDefinitions(c, printModules, billing::DefinitionKind::Levy);
    });
    registry.provide("GemArbeit1", openSimple<billing::ui::TFAbJahresArbeit>);
    registry.provide("Individualbetraege1", openSimple<billing::ui::TFAbJahresIndividual>);
    // The same steps as openSimple, but this window also takes the progress display.
    registry.provide("Einzelansicht1", [](MenuContext& c) {
        billing::ui::TFAbJahresVorschau w(*c.db, c.dialogs, c.progress, c.parent);
        if (!w.prepare()) return false;
        return w.exec() == QDialog::Accepted;
    });
    registry.provide("Erstellung1", [&printModules](MenuContext& c) { return openCreation(c, printModules); });
    registry.provide("Versicherungen1", [&printModules](MenuContext& c) {
        return openAssignments(c, printModules, billing::DefinitionKind::Insurance);
    });
    registry.provide("Umlagen2", [&printModules](MenuContext& c) {
        return openAssignments(c, printModules, billing::DefinitionKind::Levy);
    });
}

}  // namespace lumo::app
