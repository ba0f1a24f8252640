#pragma once
// Widget groups that several bookkeeping windows show the same way.

#include <QStringList>

#include <functional>

class QGroupBox;
class QWidget;

namespace lumo::frame::ui {
class FormBinder;
}

namespace lumo::bookkeeping {
class GroupBrowser;
class BuchStammKPlanSteuerLogic;
}

namespace lumo::bookkeeping::ui {

// The tax choice of an account (BuchStammKPlanSteuerLogic): PanelSteuer with LabelSteuerart,
// ComboBoxSteuerschluessel, LabelProzent and CheckBoxAutomatisch. Every change goes to the
// logic, then `redraw` runs.
QGroupBox* buildTaxPanel(frame::ui::FormBinder& binder, BuchStammKPlanSteuerLogic& logic,
                         const std::function<void()>& redraw, QWidget* parent);
// The key chosen in ComboBoxSteuerschluessel goes to the logic (onChosen of the binder).
bool taxKeyChosen(BuchStammKPlanSteuerLogic& logic, const std::string& widget, const std::string& key);

// Item and group browsing of the add dialogs (GroupBrowser): the kind radios, LabelPosten
// with EditPostenNr, ListPosten and ListGruppen (inside PanelGruppen). Every change goes to
// the logic, then `redraw` runs.
QWidget* buildGroupBrowser(frame::ui::FormBinder& binder, GroupBrowser& logic, const std::function<void()>& redraw,
                           QWidget* parent);
// The row chosen in ListPosten or ListGruppen goes to the logic (onChosen of the binder).
bool browserChosen(GroupBrowser& logic, const std::string& widget, const std::string& key);

}  // namespace lumo::bookkeeping::ui
