#pragma once
// The frame's hooks of a window whose logic holds an edit session: state(), ok(), cancel() and
// close() (the save question). Esc then asks as the title bar does; a window whose Esc is to
// cancel while editing adds hooks.editing.

#include "frame/ui/edit_window.h"

namespace lumo::frame::ui {

template <class Logic>
EditWindow::Hooks sessionHooks(Logic& logic)
{
    return {.state = [&logic] { return logic.state(); },
            .ok = [&logic] { return logic.ok(); },
            .cancel = [&logic] { logic.cancel(); },
            .close = [&logic] { return logic.close(); }};
}

}  // namespace lumo::frame::ui
