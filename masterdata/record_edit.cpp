/*
 * Brings one cursor's record into editing for a window. A pending record is reused as it is;
 * otherwise the session begins, and edit or append runs under runGuarded.
 */
#include "masterdata/record_edit.h"

#include "datastore/table.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::masterdata {

bool beginRecordEdit(frame::EditSession& session, ds::Table& table, frame::UserDialogs& dialogs, bool appendWhenEmpty)
{
    if (table.isPending()) return true;
    if (!table.hasRecord() && !appendWhenEmpty) return false;
    if (!session.begin()) return false;
    return frame::runGuarded(table.database(), {.dialogs = &dialogs}, [&] {
        if (table.hasRecord()) table.edit();
        else table.append();
        return true;
    });
}

}  // namespace lumo::masterdata
