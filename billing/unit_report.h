#pragma once
// The unit-of-work report of the billing windows: an error box with the message (when
// given) and the engine's entries.

#include "frame/unit_of_work.h"

#include <string>

namespace lumo::billing {

inline frame::UnitReport shown(frame::UserDialogs& dialogs, std::string message = {})
{
    frame::UnitReport r;
    r.message = std::move(message);
    r.dialogs = &dialogs;
    return r;
}

}  // namespace lumo::billing
