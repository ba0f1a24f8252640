/*
 * Registers the menu openers for the club, garden, colony, leader, board, special-function and
 * award windows. Each opener builds its window on the context's database and dialogs, runs it
 * modally through run() and reports whether it ended with OK. The garden and colony windows also
 * get preview callbacks, which send their list request to the shared PrintModules with the window
 * itself as parent. The special-function and award windows need the start sequence's numbering, so
 * they report false when the context has no start sequence.
 */
#include "app/masterdata_windows.h"

#include "app/print_modules.h"
#include "frame/start_sequence.h"
#include "frame/ui/menu_registry.h"
#include "masterdata/ui/tf_stamm_garten_pflegen.h"
#include "masterdata/ui/tf_stamm_katalog.h"
#include "masterdata/ui/tf_stamm_kolonie.h"
#include "masterdata/ui/tf_stamm_obmann.h"
#include "masterdata/ui/tf_stamm_verein_pflegen.h"
#include "masterdata/ui/tf_stamm_vorstand_pflegen.h"

namespace lumo::app {

namespace {

using frame::ui::MenuContext;
using masterdata::ListRequest;

// Opens a window whose prepare() reads its data, modally; true when it was closed with OK.
template <class Window>
bool run(Window& w)
{
    // A failed prepare() skips the dialog entirely, so the opener reports false without showing
    // the window.
    if (!w.prepare()) return false;
    return w.exec() == QDialog::Accepted;
}

// Builds the callback a master-data window calls for a list preview. It converts the request's
// heading and garden filter to QString and passes them, with the list kind fixed here, to
// PrintModules::masterList. The database and dialogs are captured as pointers taken from c when
// the callback is built, so the callback holds no reference to c itself.
std::function<void(const ListRequest&)> preview(PrintModules& modules, MenuContext& c, QWidget* parent,
                                                PrintModules::MasterList list)
{
    ds::Database* db = c.db;
    frame::UserDialogs* dialogs = &c.dialogs;
    return [&modules, db, dialogs, parent, list](const ListRequest& r) {
        modules.masterList(*db, *dialogs, parent, list, QString::fromStdString(r.heading),
                           QString::fromStdString(r.gardenFilter));
    };
}

}  // namespace

void registerMasterdataWindows(frame::ui::MenuRegistry& registry, PrintModules& modules)
{
    registry.provide("Verein1", [](MenuContext& c) {
        masterdata::ui::TFStammVereinPflegen w(*c.db, c.dialogs, c.parent);
        return run(w);
    });
    registry.provide("Gaerten1", [&modules](MenuContext& c) {
        masterdata::ui::TFStammGartenPflegen w(*c.db, c.dialogs, c.parent);
        // The window's own address is the parent, so the preview and its dialogs belong to this
        // window rather than to c.parent.
        w.setPreview(preview(modules, c, &w, PrintModules::MasterList::Gardens));
        return run(w);
    });
    registry.provide("Kolonien1", [&modules](MenuContext& c) {
        masterdata::ui::TFStammKolonie w(*c.db, c.dialogs, c.parent);
        // The first callback is for the garden list and the second for the colony list; masterList
        // sets GardenFilter only for gardens.
        w.setPreviews(preview(modules, c, &w, PrintModules::MasterList::Gardens),
                      preview(modules, c, &w, PrintModules::MasterList::Colonies));
        return run(w);
    });
    registry.provide("Obleute1", [](MenuContext& c) {
        masterdata::ui::TFStammObmannPflegen w(*c.db, c.dialogs, c.parent);
        return run(w);
    });
    registry.provide("Vorstand1", [](MenuContext& c) {
        masterdata::ui::TFStammVorstandPflegen w(*c.db, c.dialogs, c.parent);
        return run(w);
    });
    registry.provide("Sonderfunktionen1", [](MenuContext& c) {
        // Without a start sequence there is no numbering to pass, so the entry reports false and
        // opens nothing.
        if (!c.start) return false;
        masterdata::ui::TFStammSonderfktPflegen w(*c.db, c.dialogs, c.start->numbering(), c.parent);
        return run(w);
    });
    registry.provide("Auszeichnungen1", [](MenuContext& c) {
        if (!c.start) return false;
        masterdata::ui::TFStammAuszeichnungPflegen w(*c.db, c.dialogs, c.start->numbering(), c.parent);
        return run(w);
    });
}

}  // namespace lumo::app
