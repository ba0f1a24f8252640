/*
 * Registers the chart-of-accounts, tax-rate and closing-control entries. The chart window gets a
 * Services bundle of callbacks for its printouts, the payment accounts and the closing control;
 * each callback opens its window or print module over the chart window.
 */
#include "app/bookkeeping_windows.h"

#include "app/print_modules.h"
#include "bookkeeping/print/tf_buch_druck.h"
#include "bookkeeping/ui/tf_buch_stamm_kplan.h"
#include "bookkeeping/ui/tf_buch_stamm_settings.h"
#include "frame/start_sequence.h"
#include "frame/ui/menu_registry.h"

namespace lumo::app {

using frame::ui::MenuContext;

namespace {

bool openClosingControl(MenuContext& c)
{
    if (!c.start) return false;
    bookkeeping::ui::TFBuchStammKPlanAbschluss w(c.start->tabFunc(), c.parent);
    // prepare gets the context's year; a false result ends the entry without showing the window.
    if (!w.prepare(c.year)) return false;
    return w.exec() == QDialog::Accepted;
}

}  // namespace

void registerBookkeepingWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules)
{
    registry.provide("Kontenplan1", [&printModules](MenuContext& c) {
        if (!c.start) return false;
        frame::TFTabFunc& tf = c.start->tabFunc();
        // Stays null while the services are built and is set right after the chart window is
        // constructed, so a callback has the chart window as parent only after that assignment.
        bookkeeping::ui::TFBuchStammKPlan* window = nullptr;
        bookkeeping::ui::TFBuchStammKPlan::Services services;
        // [&] captures window by reference, so each call sees its value at the time of the call,
        // not the null it had when the lambda was built.
        services.templatePrintout = [&](bool print) {
            printModules.withBookModule(*c.db, c.dialogs, window, [print](bookkeeping::TFBuchDruck& m) {
                return print ? m.Kontenrahmen_Drucken() : m.Kontenrahmen_Vorschau();
            });
        };
        services.chartPrintout = [&](int year, bool print) {
            printModules.withBookModule(*c.db, c.dialogs, window, [print, year](bookkeeping::TFBuchDruck& m) {
                return print ? m.Kontenplan_Drucken(year) : m.Kontenplan_Vorschau(year);
            });
        };
        services.paymentAccounts = [&] {
            bookkeeping::ui::TFBuchStammKPlanZKonten w(tf, window);
            if (w.prepare()) w.exec();
        };
        services.closingControl = [&] {
            MenuContext inner = c;
            inner.parent = window;
            // The inner context gets year 0 instead of the caller's year, and the chart window as
            // parent.
            inner.year = 0;
            openClosingControl(inner);
        };
        bookkeeping::ui::TFBuchStammKPlan w(tf, std::move(services), c.parent);
        window = &w;
        if (!w.prepare()) return false;
        return w.exec() == QDialog::Accepted;
    });
    registry.provide("Steuersaetze1", [](MenuContext& c) {
        bookkeeping::ui::TFBuchStammSteuer w(*c.db, c.dialogs, c.parent);
        if (!w.prepare()) return false;
        return w.exec() == QDialog::Accepted;
    });
    // The same function is also reachable under the registry's closing-control name.
    registry.provide(frame::ui::MenuRegistry::kClosingControl, openClosingControl);
}

}  // namespace lumo::app
