#pragma once
// The first change of a window that edits records of one cursor (which its logic gave the
// session to track, so that OK posts it and Abbrechen cancels it): the edit session begins
// and the current record goes into Edit; with appendWhenEmpty a cursor without record gets a new one (the club
// record of a data folder that has none yet). A record already pending stays as it is.
// False when there is no record to change or the engine refused (the error has been shown).

#include "frame/edit_session.h"

namespace lumo::ds {
class Table;
}
namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

bool beginRecordEdit(frame::EditSession& session, ds::Table& table, frame::UserDialogs& dialogs,
                     bool appendWhenEmpty = false);

}  // namespace lumo::masterdata
