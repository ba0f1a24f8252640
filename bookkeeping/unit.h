#pragma once
// The unit-of-work report the bookkeeping windows use: failures shown in an error box.

#include "frame/unit_of_work.h"

#include <string>
#include <vector>

namespace lumo::bookkeeping {

inline frame::UnitReport boxReport(frame::UserDialogs& dialogs, std::string message = {},
                                   std::vector<ds::Table*> buffers = {})
{
    frame::UnitReport r;
    r.message = std::move(message);
    r.dialogs = &dialogs;
    r.buffers = std::move(buffers);
    return r;
}

}  // namespace lumo::bookkeeping
