/*
 * Sets up a combo box over a very long member list so that sizing it and opening its popup stay
 * cheap.
 */
#include "masterdata/ui/member_drop_down.h"

#include <QComboBox>
#include <QListView>

namespace lumo::masterdata::ui {

void memberDropDown(QComboBox* box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(28);
    box->setMaxVisibleItems(20);
    if (auto* list = qobject_cast<QListView*>(box->view())) list->setUniformItemSizes(true);
}

}  // namespace lumo::masterdata::ui
