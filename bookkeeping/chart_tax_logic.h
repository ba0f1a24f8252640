#pragma once
// BuchStammKPlanSteuerLogic: the tax choice of an account: the dialog "Steuerabzug"
// (TFBuchStammKPlanSteuer) after a fixed account was added, and the tax panels of "Neues
// Konto" and "Kontendefinition ändern", which show the same widgets.
//
// The account's group decides: a group without tax kind ("-" or empty) hides the panel and
// keeps key "0". Otherwise the keys offered are those of the group's tax kind and "0"; the
// check box "Automatisch" is shown only while the key is not "0"; choosing "0" unticks it, and
// ticking it under "0" is refused (it stays unticked).
//
// Widgets: PanelSteuer, LabelSteuerart (the group's tax kind), ComboBoxSteuerschluessel,
// LabelProzent (the key's percentage), CheckBoxAutomatisch.

#include "accounts/chart.h"
#include "bookkeeping/tax_accounts.h"
#include "frame/form_state.h"

#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::bookkeeping {

// The tax key and the automatic mode chosen for an account.
struct TaxChoice {
    std::string key = "0";
    bool automatic = false;
};
// The rules above applied to a choice.
TaxChoice normalizedTaxChoice(const AccountGroup& group, TaxChoice choice);

class BuchStammKPlanSteuerLogic {
public:
    explicit BuchStammKPlanSteuerLogic(ds::Database& db) : m_db(db) {}

    void setGroup(const std::optional<AccountGroup>& group, TaxChoice current = {});
    bool visible() const { return m_group && m_group->allowsTax(); }
    // A key that is not offered is refused (false); the choice stays.
    bool chooseKey(const std::string& key);
    void setAutomatic(bool on);
    const TaxChoice& choice() const { return m_choice; }

    void draw(frame::FormState& s) const;

private:
    ds::Database& m_db;
    std::optional<AccountGroup> m_group;
    std::vector<TaxKey> m_offered;
    std::string m_taxKindText;
    TaxChoice m_choice;
};

}  // namespace lumo::bookkeeping
