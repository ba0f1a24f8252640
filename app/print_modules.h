#pragma once
// PrintModules: the shared print modules of the program, as the windows of the menu reach them.
//
// The list print module (TFListStandardDruck) keeps its table handles on the one connection
// to the data folder. That connection belongs to the main window, which closes it for a data
// folder take-over and at its close, and a handle must never outlive its connection. So the
// module is not kept from the start: it is created on the connection of the window that needs
// it, for the time of one use, and released again. What must last as long as the program does
// lives here instead: the printer the user chose (the one WidgetReportOutput) and the module's
// job variables (ListHeading, InsuranceFilter, LevyFilter, GardenFilter), handed to each new
// module and taken back after the use.
//
// A data folder whose tables cannot be opened does not stop the start: the engine error is
// shown when a printout is asked for, and nothing is printed.
//
// Wiring of the member window's "Stammblatt" button (the opener gets a MenuContext c):
//   logic.memberSheet(printModules.memberSheetPreview(*c.db, c.dialogs, c.parent));

#include "printing/report_error.h"
#include "printing/ui/report_output.h"

#include <QString>
#include <functional>

class QWidget;

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class UserDialogs;
}
namespace lumo::print {
class TFListStandardDruck;
}
namespace lumo::bookkeeping {
class TFBuchDruck;
}

namespace lumo::app {

class PrintModules {
public:
    // `installationFolder`: its Reports folder holds the layouts.
    explicit PrintModules(QString installationFolder, print::ui::PrinterQuestion printerSetup = {});
    ~PrintModules();
    PrintModules(const PrintModules&) = delete;
    PrintModules& operator=(const PrintModules&) = delete;

    using ListUse = std::function<print::ReportResult(print::TFListStandardDruck&)>;
    // Runs `use` with the list print module on `db`; dialogs and the preview belong to
    // `parent`. A failed result is shown as an error; a cancelled printer dialog shows
    // nothing. When the module's tables cannot be opened, the engine error is shown and
    // `use` is not called. Returns whether the output was produced (or cancelled).
    // A use inside a use gets the same module.
    bool withListModule(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent, const ListUse& use);

    // The member sheet preview of the persons marked with RNr > 0 (Stammblatt_Vorschau).
    bool memberSheet(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent);
    // The same as the callback of StammMitgliedPflegenLogic::memberSheet, which marks the current
    // person before and unmarks it after the call. `db`, `dialogs` and `parent` must outlive
    // the callback (the member window's).
    std::function<void()> memberSheetPreview(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent);

    // A garden or colony list of the master-data windows: ListHeading and GardenFilter as the
    // window asks, then Garten_Vorschau (gardens) or Kolonie_Vorschau (colonies).
    enum class MasterList { Gardens, Colonies };
    bool masterList(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent, MasterList list,
                    const QString& heading, const QString& gardenFilter);

    // The same for the bookkeeping print module (TFBuchDruck), whose job variables
    // BookHeading and BookReportYear last as long as the program.
    using BookUse = std::function<print::ReportResult(bookkeeping::TFBuchDruck&)>;
    bool withBookModule(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent, const BookUse& use);

    print::ui::WidgetReportOutput& output() { return m_output; }

    // The job variables as the last use left them.
    QString listHeading() const { return m_listHeading; }

private:
    QString m_installation;
    print::ui::WidgetReportOutput m_output;
    print::TFListStandardDruck* m_active = nullptr;
    QString m_listHeading, m_insuranceFilter, m_levyFilter, m_gardenFilter;
    bookkeeping::TFBuchDruck* m_activeBook = nullptr;
    QString m_bookHeading;
    int m_bookReportYear = 0;
};

}  // namespace lumo::app
