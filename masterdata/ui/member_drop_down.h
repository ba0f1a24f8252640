#pragma once
// The drop-down over the member choice list of the master-data windows.

class QComboBox;

namespace lumo::masterdata::ui {

// A drop-down over the member choice list, which may hold 100 000 members: its width does not
// depend on measuring every entry, and the popup lays its rows out without measuring each.
void memberDropDown(QComboBox* box);

}  // namespace lumo::masterdata::ui
