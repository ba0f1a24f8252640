/*
 * Holds the tax key and automatic flag chosen for an account, limited to the keys offered for its
 * group's tax kind, and writes them to the panel's widgets. setGroup must run first: it loads the
 * offered keys and the tax kind's text and normalises the given choice; chooseKey and setAutomatic
 * then edit the choice, and draw reads it.
 */
#include "bookkeeping/chart_tax_logic.h"

#include "datastore/database.h"
#include "datastore/value_convert.h"

namespace lumo::bookkeeping {

// A group that allows no tax, or an empty key, forces kTaxKeyNone, and that key then forces
// automatic off, so {"", true} becomes {kTaxKeyNone, false}.
TaxChoice normalizedTaxChoice(const AccountGroup& group, TaxChoice choice)
{
    if (!group.allowsTax() || choice.key.empty()) choice.key = kTaxKeyNone;
    if (choice.key == kTaxKeyNone) choice.automatic = false;
    return choice;
}

void BuchStammKPlanSteuerLogic::setGroup(const std::optional<AccountGroup>& group, TaxChoice current)
{
    m_group = group;
    m_offered.clear();
    m_taxKindText.clear();
    // A hidden panel resets the choice to the default and runs no query.
    if (!visible()) {
        m_choice = TaxChoice{};
        return;
    }
    m_offered = offeredTaxKeys(m_db, group->steuerart);
    const auto rows = m_db.queryRows("SELECT Bezeichnung FROM STEUER WHERE Kennzeichen = ?", {ds::Value{group->steuerart}});
    // Only the first row's text is used; with no row the label stays empty.
    if (!rows.empty()) m_taxKindText = ds::textOf(rows[0][0]);
    m_choice = normalizedTaxChoice(*group, current);
    // If the normalised key is not among the offered ones, the whole choice falls back to the
    // default, automatic included.
    if (!chooseKey(m_choice.key)) m_choice = TaxChoice{};
}

bool BuchStammKPlanSteuerLogic::chooseKey(const std::string& key)
{
    // A linear search by kennzeichen; no match leaves the choice untouched.
    for (const TaxKey& k : m_offered)
        if (k.kennzeichen == key) {
            m_choice.key = key;
            if (key == kTaxKeyNone) m_choice.automatic = false;
            return true;
        }
    return false;
}

// Ticking under kTaxKeyNone turns into unticked rather than an error.
void BuchStammKPlanSteuerLogic::setAutomatic(bool on) { m_choice.automatic = on && m_choice.key != kTaxKeyNone; }

void BuchStammKPlanSteuerLogic::draw(frame::FormState& s) const
{
    s.setVisible("PanelSteuer", visible());
    s.setText("LabelSteuerart", m_taxKindText);
    std::vector<frame::ListRow> rows;
    std::string percent;
    for (const TaxKey& k : m_offered) {
        rows.push_back({k.kennzeichen, {k.kennzeichen + "  " + k.bezeichnung}});
        // The percentage is that of the offered key equal to the choice; if none matches, it stays
        // empty.
        if (k.kennzeichen == m_choice.key) percent = percentText(k.prozent);
    }
    s.lists["ComboBoxSteuerschluessel"] = std::move(rows);
    s.setText("ComboBoxSteuerschluessel", m_choice.key);
    s.setText("LabelProzent", percent);
    s.setText("CheckBoxAutomatisch", m_choice.automatic ? "1" : "0");
    s.setVisible("CheckBoxAutomatisch", visible() && m_choice.key != kTaxKeyNone);
}

}  // namespace lumo::bookkeeping
