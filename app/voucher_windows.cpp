/*
 * Registers the source of the bookkeeping year and the openers of the voucher and opening-balance
 * windows. Both openers need the start sequence's tabFunc() and report false without one.
 */
#include "app/voucher_windows.h"

#include "bookkeeping/ui/tf_buch_buch_ebwert.h"
#include "bookkeeping/ui/tf_buch_buch_vorlauf.h"
#include "frame/program_status.h"
#include "frame/start_sequence.h"
#include "frame/ui/menu_registry.h"

namespace lumo::app {

using frame::ui::MenuContext;

void registerVoucherWindows(frame::ui::MenuRegistry& registry)
{
    // The callback reads bookkeeping::bookkeepingYear() each time it is called, not a value fixed
    // at registration.
    registry.provideBookYear([] { return bookkeeping::bookkeepingYear(); });
    registry.provide("Vorlauf1", [](MenuContext& c) {
        if (!c.start) return false;
        const std::optional<frame::ProgramStatus> status = frame::readProgramStatus(*c.db);
        // Without a program status row there is no calendar year to propose, so nothing opens.
        if (!status) return false;
        // The year question; closing it without a valid year keeps the calendar year.
        bookkeeping::ui::TFBuchBuchVorlaufJahr question(status->Kalenderjahr, status->Jahresabschluss, c.dialogs,
                                                        c.parent);
        // With Kalenderjahr 2026, a rejected question opens the vouchers of 2026, and an accepted
        // one opens question.year().
        const int year = question.exec() == QDialog::Accepted ? question.year() : status->Kalenderjahr;
        bookkeeping::ui::TFBuchBuchVorlauf w(c.start->tabFunc(), c.parent);
        if (!w.prepare(year)) return false;
        return w.exec() == QDialog::Accepted;
    });
    registry.provide("EBWerte1", [](MenuContext& c) {
        if (!c.start) return false;
        bookkeeping::ui::TFBuchBuchEBWert w(c.start->tabFunc(), c.parent);
        if (!w.prepare()) return false;
        return w.exec() == QDialog::Accepted;
    });
}

}  // namespace lumo::app
