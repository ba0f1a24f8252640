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
    try {
        if (table.hasRecord()) table.edit();
        else table.append();
    } catch (const ds::DbError& e) {
        return refused(dialogs, e);
    }
    return true;
}

bool refused(frame::UserDialogs& dialogs, const std::exception& e)
{
    if (const auto* db = dynamic_cast<const ds::DbError*>(&e)) frame::showEngineError(dialogs, *db);
    else dialogs.error(e.what());
    return false;
}

}  // namespace lumo::masterdata
