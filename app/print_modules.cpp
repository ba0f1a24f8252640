/*
 * Lends the list and bookkeeping print modules to callers, one use at a time. withListModule and
 * withBookModule create a module on the caller's connection and copy the job variables kept here
 * into it. They then run the use and, when it ends, even by an exception, copy the variables back
 * and clear the active pointer. A nested use finds the active pointer set and gets the same
 * module. memberSheet, masterList and memberSheetPreview are thin uses of withListModule, and any
 * failed report result is shown through dialogs.error.
 */
#include "app/print_modules.h"

#include "bookkeeping/print/tf_buch_druck.h"
#include "datastore/db_error.h"
#include "frame/user_dialogs.h"
#include "printing/list_standard_druck.h"

#include <memory>

namespace lumo::app {

namespace {

// Joins the engine's error entries with newlines, so entries "a" and "b" give "a\nb"; with no
// entries the text falls back to what().
std::string engineErrorText(const ds::DbError& e)
{
    std::string msg;
    for (const auto& entry : e.entries()) msg += (msg.empty() ? "" : "\n") + entry;
    return msg.empty() ? std::string(e.what()) : msg;
}

// The ok flag is returned unchanged, so a result with ok set shows nothing.
bool shown(frame::UserDialogs& dialogs, const print::ReportResult& r)
{
    if (!r.ok) dialogs.error(r.message.toStdString());
    return r.ok;
}

// A print module on the connection of the window that uses it; an engine error is shown.
template <typename Module>
std::unique_ptr<Module> createModule(ds::Database& db, const QString& installation, print::ReportOutput& output,
                                     frame::UserDialogs& dialogs)
{
    // Only ds::DbError is caught: the error is shown at once, and nullptr tells the caller not to
    // run the use.
    try {
        return std::make_unique<Module>(db, installation, output);
    } catch (const ds::DbError& e) {
        dialogs.error(engineErrorText(e));
        return nullptr;
    }
}

}  // namespace

// The output starts with no parent widget; each use that creates a module sets it to the calling
// window.
PrintModules::PrintModules(QString installationFolder, print::ui::PrinterQuestion printerSetup)
    : m_installation(std::move(installationFolder)), m_output(nullptr, std::move(printerSetup))
{
}

PrintModules::~PrintModules() = default;

bool PrintModules::withListModule(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent, const ListUse& use)
{
    // A use inside a running use reuses the active module as it is: no new module, no copying of
    // job variables, and m_output keeps the parent the outer use set.
    if (m_active) return shown(dialogs, use(*m_active));
    auto module = createModule<print::TFListStandardDruck>(db, m_installation, m_output, dialogs);
    if (!module) return false;
    // Job variables left by the previous use seed the fresh module, so a heading set in one
    // masterList call is the starting heading of the next module.
    module->ListHeading = m_listHeading;
    module->InsuranceFilter = m_insuranceFilter;
    module->LevyFilter = m_levyFilter;
    module->GardenFilter = m_gardenFilter;
    m_output.setParent(parent);

    // Job variables and the active module are taken back however the use ends.
    struct Release {
        PrintModules& self;
        print::TFListStandardDruck& module;
        ~Release()
        {
            self.m_listHeading = module.ListHeading;
            self.m_insuranceFilter = module.InsuranceFilter;
            self.m_levyFilter = module.LevyFilter;
            self.m_gardenFilter = module.GardenFilter;
            self.m_active = nullptr;
        }
    } release{*this, *module};
    // m_active is set only once release exists, so every exit clears it. release is declared after
    // module and is therefore destroyed first, so its destructor still reads a live module.
    m_active = module.get();
    return shown(dialogs, use(*module));
}

bool PrintModules::withBookModule(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent, const BookUse& use)
{
    // The same nesting rule holds for the bookkeeping module: a use inside a use gets the active
    // TFBuchDruck.
    if (m_activeBook) return shown(dialogs, use(*m_activeBook));
    auto module = createModule<bookkeeping::TFBuchDruck>(db, m_installation, m_output, dialogs);
    if (!module) return false;
    module->BookHeading = m_bookHeading;
    module->BookReportYear = m_bookReportYear;
    m_output.setParent(parent);

    struct Release {
        PrintModules& self;
        bookkeeping::TFBuchDruck& module;
        ~Release()
        {
            self.m_bookHeading = module.BookHeading;
            self.m_bookReportYear = module.BookReportYear;
            self.m_activeBook = nullptr;
        }
    } release{*this, *module};
    m_activeBook = module.get();
    return shown(dialogs, use(*module));
}

bool PrintModules::memberSheet(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
{
    return withListModule(db, dialogs, parent, [](print::TFListStandardDruck& m) { return m.Stammblatt_Vorschau(); });
}

bool PrintModules::masterList(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent, MasterList list,
                              const QString& heading, const QString& gardenFilter)
{
    // The lambda captures heading and gardenFilter by reference, which is fine because
    // withListModule calls it before this function returns. For colonies, GardenFilter stays as
    // the module had it.
    return withListModule(db, dialogs, parent, [&](print::TFListStandardDruck& m) {
        m.ListHeading = heading;
        if (list == MasterList::Colonies) return m.Kolonie_Vorschau();
        m.GardenFilter = gardenFilter;
        return m.Garten_Vorschau();
    });
}

std::function<void()> PrintModules::memberSheetPreview(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent)
{
    // The callback captures this, db and dialogs by reference, so all three must outlive it; the
    // bool result of memberSheet is dropped.
    return [this, &db, &dialogs, parent] { memberSheet(db, dialogs, parent); };
}

}  // namespace lumo::app
