/*
 * Builds the whole menu: first the member window directly, then each area's registration, then the
 * two data-folder windows. The data-folder windows work on the installation and progress rather
 * than on the database.
 */
#include "app/windows.h"

#include "app/billing_windows.h"
#include "app/bookkeeping_windows.h"
#include "app/list_windows.h"
#include "app/masterdata_windows.h"
#include "app/print_modules.h"
#include "app/voucher_windows.h"
#include "frame/ui/menu_registry.h"
#include "maintenance/ui/tf_dbordner.h"
#include "maintenance/ui/tf_dbordner_copy.h"
#include "masterdata/ui/tf_stamm_mitglied_pflegen.h"

namespace lumo::app {

void registerAllWindows(frame::ui::MenuRegistry& registry, PrintModules& printModules)
{
    registry.provide("Mitglieder1", [&printModules](frame::ui::MenuContext& c) {
        masterdata::ui::TFStammMitgliedPflegen w(*c.db, c.dialogs, c.parent);
        // The member window is the parent of the member sheet preview. The callback keeps
        // references to printModules and to c's database and dialogs.
        w.setMemberSheetPreview(printModules.memberSheetPreview(*c.db, c.dialogs, &w));
        if (!w.prepare()) return false;
        return w.exec() == QDialog::Accepted;
    });
    registerMasterdataWindows(registry, printModules);
    registerBookkeepingWindows(registry, printModules);
    registerBillingWindows(registry, printModules);
    registerListWindows(registry, printModules);
    registerVoucherWindows(registry);

    registry.provide("Datenordnerkopieren1", [](frame::ui::MenuContext& c) {
        // The copy window gets no database connection; it works from c.installation.
        maintenance::ui::TFDBOrdnerCopy w(c.installation, c.dialogs, c.progress, c.parent);
        return w.exec() == QDialog::Accepted;
    });
    registry.provide("Datenordnereinspielen1", [](frame::ui::MenuContext& c) {
        maintenance::ui::TFDBOrdner w(c.installation, c.dialogs, c.progress, c.parent);
        // The result of exec() is not used.
        w.exec();
        return true;  // the window ends the program however it was closed
    });
}

}  // namespace lumo::app
