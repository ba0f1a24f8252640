/*
 * Implements the chart-of-accounts dialogs. GroupBrowser loads the statement items of the chosen
 * kind, then the KONTENRAHMEN groups under the selected item that match the kind and the
 * subclass's filter. It calls the groupChanged hook whenever the current group changes. create
 * runs TFTabFunc::createAccountFromGroup in its own unit and remembers the new key. The two add
 * dialogs differ in that filter and in what they send: a fixed group's account reuses
 * Anfangskonto, while a new account takes a checked number and a name. AccountEdit loads one KONTO
 * row by IKNr, calls the loaded hook, and its subclasses write the name with or without the tax
 * choice.
 */
#include "bookkeeping/chart_account_logic.h"

#include "bookkeeping/tax_accounts.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

using ds::Value;

namespace {

constexpr const char* kTakeOverFailed = "Fehler bei Übernahme der Kontendefiniton";
constexpr const char* kTakenOver = "Kontendefinition wird übernommen";
constexpr const char* kExists = "Konto existiert bereits!";

}  // namespace

// FieldCheck::None leaves the number to checkNumber. The name field is Required, and its message
// is the one ok and takeOver show for a blank name.
const frame::FieldSpec kFieldKontoNr{"KONTO", "KNr", "EditKontoNr", "&Kontonummer:", frame::FieldCheck::None,
                                     nullptr, "0000", "Eine Nummer aus dem Bereich der gewählten Kontengruppe"};
const frame::FieldSpec kFieldBezeichnung{"KONTO", "Bezeichnung", "EditBezeichnung", "&Bezeichnung:",
                                         frame::FieldCheck::Required, "Bitte Kontenbezeichnung eingeben!"};

std::vector<StatementItem> statementItems(ds::Database& db, ItemKind kind)
{
    std::vector<StatementItem> items;
    // Balance items come from VERMOEGENSPOSTEN keyed by VPNr, result items from ERGEBNISPOSTEN
    // keyed by EPNr, both in the table's order.
    ds::Table t(db, kind == ItemKind::Balance ? "VERMOEGENSPOSTEN" : "ERGEBNISPOSTEN");
    t.open();
    const char* key = kind == ItemKind::Balance ? "VPNr" : "EPNr";
    for (t.first(); !t.eof() && t.hasRecord(); t.next())
        items.push_back({t.field(key).asInteger(), t.field("Bezeichnung").asString()});
    return items;
}

int itemIndexFor(const std::vector<StatementItem>& items, std::int64_t number)
{
    if (items.empty()) return -1;
    // The scan keeps the last item whose nr is not above number, starting from the first item.
    // With items 1000, 2000 and 3000, the number 2500 gives 1 and the number 500 gives 0.
    int found = 0;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[static_cast<size_t>(i)].nr <= number) found = i;
    return found;
}

// ------------------------------------------------------------------ group browsing

GroupBrowser::GroupBrowser(frame::TFTabFunc& tf, int year, bool (*offered)(const AccountGroup&))
    : m_tf(tf), m_year(year), m_offered(offered)
{
}

void GroupBrowser::setKind(ItemKind kind)
{
    m_kind = kind;
    // Changing the kind reloads the items and selects the first one, which in turn reloads the
    // groups.
    m_items = statementItems(m_tf.database(), kind);
    selectItem(m_items.empty() ? -1 : 0);
}

void GroupBrowser::selectItem(int index)
{
    // Any index out of range becomes -1, which empties the group list.
    m_item = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
    loadGroups();
}

std::string GroupBrowser::positionItem(const std::string& text)
{
    std::int64_t number = 0;
    // Non-numeric text clears EditPostenNr and keeps the current item.
    if (!parseAccountNumber(text, number)) {
        m_itemText.clear();
        return {};
    }
    const int index = itemIndexFor(m_items, number);
    if (index != m_item) selectItem(index);
    // Set after selectItem, so the typed text replaces the Anfangskonto that loadGroups put there.
    m_itemText = text;
    return text;
}

void GroupBrowser::loadGroups()
{
    m_groups.clear();
    m_group = -1;
    if (m_item >= 0) {
        const Value item{m_items[static_cast<size_t>(m_item)].nr};
        ds::Table t(m_tf.database(), "KONTENRAHMEN");
        t.setIndexName("iAbschlußposten");
        t.open();
        // The range on the iAbschlußposten index limits the rows to the groups of the selected
        // item.
        t.setRange({item}, {item});
        for (t.first(); !t.eof() && t.hasRecord(); t.next()) {
            AccountGroup g = readGroup(t);
            // A group is kept only when its result flag matches the kind and the subclass's filter
            // accepts it.
            if (g.isResultGroup() == (m_kind == ItemKind::Result) && m_offered(g)) m_groups.push_back(std::move(g));
        }
    }
    // The first group becomes current and its Anfangskonto is shown in EditPostenNr. groupChanged
    // runs even when no group is offered, so subclasses can reset their fields.
    if (!m_groups.empty()) {
        m_group = 0;
        m_itemText = std::to_string(m_groups.front().anfangskonto);
    }
    groupChanged();
}

bool GroupBrowser::selectGroup(std::int64_t kgr)
{
    for (int i = 0; i < static_cast<int>(m_groups.size()); ++i)
        if (m_groups[static_cast<size_t>(i)].kgr == kgr) {
            m_group = i;
            m_itemText = std::to_string(m_groups[static_cast<size_t>(i)].anfangskonto);
            groupChanged();
            return true;
        }
    return false;
}

const AccountGroup* GroupBrowser::currentGroup() const
{
    // The pointer refers into m_groups and becomes invalid at the next loadGroups.
    return m_group >= 0 ? &m_groups[static_cast<size_t>(m_group)] : nullptr;
}

void GroupBrowser::drawBrowser(frame::FormState& s) const
{
    const bool balance = m_kind == ItemKind::Balance;
    s.setText("RadioBilanzkonten", balance ? "1" : "0");
    s.setText("RadioErfolgskonten", balance ? "0" : "1");
    s.setText("LabelPosten", balance ? "&Vermögensposten:" : "&Ergebnisposten:");
    s.setText("EditPostenNr", m_itemText);
    std::vector<frame::ListRow> items;
    for (const StatementItem& i : m_items) items.push_back({std::to_string(i.nr), {std::to_string(i.nr), i.bezeichnung}});
    s.lists["ListPosten"] = std::move(items);
    s.setText("ListPosten", m_item >= 0 ? std::to_string(m_items[static_cast<size_t>(m_item)].nr) : std::string());
    std::vector<frame::ListRow> groups;
    for (const AccountGroup& g : m_groups) {
        // A group of one account shows a single number; any other group shows "from – to".
        const std::string range = g.anfangskonto == g.endkonto
                                      ? std::to_string(g.anfangskonto)
                                      : std::to_string(g.anfangskonto) + " – " + std::to_string(g.endkonto);
        groups.push_back({std::to_string(g.kgr), {range, g.bezeichnung}});
    }
    // The placeholder row has an empty key and no group is current, so ButtonUebernehmen is
    // disabled.
    if (groups.empty()) groups.push_back({"", {"", "Keine Kontengruppe"}});
    s.lists["ListGruppen"] = std::move(groups);
    s.setText("ListGruppen", currentGroup() ? std::to_string(currentGroup()->kgr) : std::string());
    s.setEnabled("ButtonUebernehmen", currentGroup() != nullptr);
}

bool GroupBrowser::create(const AccountGroup& group, const frame::AccountFromGroup& account)
{
    frame::UserDialogs& dialogs = m_tf.dialogs();
    std::int64_t created = 0;
    // The new key goes into a local first and reaches m_created only after the unit succeeded, so
    // a rolled-back creation leaves createdIknr unchanged.
    const bool ok = frame::runUnit(m_tf.database(), {.message = kTakeOverFailed, .dialogs = &dialogs},
                                   [&](ds::Transaction&) {
                                       const frame::TabFuncResult r = m_tf.createAccountFromGroup(group, account);
                                       // A refusal shows kTakeOverFailed and returns false, so the
                                       // unit stores nothing.
                                       if (r.Fehler) {
                                           dialogs.error(kTakeOverFailed);
                                           return false;
                                       }
                                       created = r.key;
                                       return true;
                                   });
    if (!ok) return false;
    m_created = created;
    dialogs.information(kTakenOver);
    return true;
}

// ------------------------------------------------------------ fixed group's account

BuchStammKPlanKEinLogic::BuchStammKPlanKEinLogic(frame::TFTabFunc& tf, int year)
    : GroupBrowser(tf, year, [](const AccountGroup& g) {
          // Only non-maintainable groups with usage free or text are offered, and the new account
          // reuses the group's Anfangskonto.
          return !g.pflegbar && (g.nutzungsschluessel == kUsageFree || g.nutzungsschluessel == kUsageText);
      })
{
    setKind(ItemKind::Balance);
}

bool BuchStammKPlanKEinLogic::takeOver(const AskTax& askTax)
{
    const AccountGroup* group = currentGroup();
    if (!group) return false;
    if (!frame::runGuarded(m_tf.database(), {.dialogs = &m_tf.dialogs()}, [&] {
            // If the group's Anfangskonto already exists in this year, the take-over is refused
            // before any tax question is asked.
            if (accountOfYear(m_tf.database(), m_year, group->anfangskonto)) {
                m_tf.dialogs().error(kExists);
                return false;
            }
            return true;
        }))
        return false;
    frame::AccountFromGroup d;
    d.KNr = group->anfangskonto;
    d.Jahr = m_year;
    // Tax is asked only for groups that allow it and only when a callback is given; otherwise the
    // tax fields of d keep their defaults.
    if (group->allowsTax() && askTax) {
        const TaxChoice tax = normalizedTaxChoice(*group, askTax(*group));
        d.Steuerschluessel = tax.key;
        d.Automatisch = tax.automatic;
    }
    return create(*group, d);
}

frame::FormState BuchStammKPlanKEinLogic::state() const
{
    frame::FormState s;
    drawBrowser(s);
    return s;
}

// ------------------------------------------------------- new account of a range

BuchStammKPlanKNeuLogic::BuchStammKPlanKNeuLogic(frame::TFTabFunc& tf, int year)
    : GroupBrowser(tf, year, [](const AccountGroup& g) { return g.pflegbar && g.nutzungsschluessel == kUsageFree; }),
      m_tax(tf.database())
{
    setKind(ItemKind::Balance);
}

void BuchStammKPlanKNeuLogic::groupChanged()
{
    const AccountGroup* g = currentGroup();
    // Each group change presets the number to the group's Anfangskonto and hands the group, or
    // none, to the tax panel.
    m_number = g ? std::to_string(g->anfangskonto) : std::string();
    m_tax.setGroup(g ? std::optional<AccountGroup>(*g) : std::nullopt);
}

bool BuchStammKPlanKNeuLogic::checkNumber(std::int64_t& knr)
{
    frame::UserDialogs& dialogs = m_tf.dialogs();
    const AccountGroup* group = currentGroup();
    if (!group) return false;
    // The checks run in this order: blank, not digits, outside the group, already used in the
    // year. The two middle cases reset the number; for a group 4000–4099, typing 12a3 puts back
    // 4000.
    if (frame::isBlank(m_number)) {
        dialogs.error("Bitte Kontonummer eingeben!");
        return false;
    }
    if (!parseAccountNumber(m_number, knr)) {
        dialogs.error("Die Kontonummer darf nur aus Ziffern bestehen!");
        m_number = std::to_string(group->anfangskonto);
        return false;
    }
    if (!group->contains(knr)) {
        dialogs.error("Kontonummer liegt nicht im ausgewählten Bereich!");
        m_number = std::to_string(group->anfangskonto);
        return false;
    }
    // accountOfYear reads the database, which is why both callers run checkNumber inside
    // runGuarded.
    if (accountOfYear(m_tf.database(), m_year, knr)) {
        dialogs.error(kExists);
        return false;
    }
    return true;
}

bool BuchStammKPlanKNeuLogic::leaveNumber()
{
    std::int64_t knr = 0;
    return frame::runGuarded(m_tf.database(), {.dialogs = &m_tf.dialogs()}, [&] {
        return checkNumber(knr);
    });
}

bool BuchStammKPlanKNeuLogic::takeOver()
{
    frame::UserDialogs& dialogs = m_tf.dialogs();
    const AccountGroup* group = currentGroup();
    if (!group) return false;
    // The name is checked before the number, and both are checked before anything is written.
    if (frame::isBlank(m_name)) {
        dialogs.error(kFieldBezeichnung.message);
        return false;
    }
    if (!frame::acceptLength(kFieldBezeichnung, m_name, dialogs)) return false;
    std::int64_t knr = 0;
    if (!frame::runGuarded(m_tf.database(), {.dialogs = &dialogs}, [&] { return checkNumber(knr); })) return false;
    // normalizedTaxChoice fits the panel's choice to the group before it goes into the new
    // account.
    const TaxChoice tax = normalizedTaxChoice(*group, m_tax.choice());
    frame::AccountFromGroup d;
    d.KNr = knr;
    d.Jahr = m_year;
    d.Bezeichnung = m_name;
    d.Steuerschluessel = tax.key;
    d.Automatisch = tax.automatic;
    d.EBWertKz = true;
    if (!create(*group, d)) return false;
    // After a success the name is cleared and groupChanged presets the number again for the next
    // account.
    m_name.clear();
    groupChanged();
    return true;
}

frame::FormState BuchStammKPlanKNeuLogic::state() const
{
    frame::FormState s;
    drawBrowser(s);
    s.setEnabled("PanelGruppen", !groups().empty());
    s.setText(kFieldKontoNr.widget, m_number);
    s.setText(kFieldBezeichnung.widget, m_name);
    m_tax.draw(s);
    return s;
}

// ------------------------------------------------------------ change an account

AccountEdit::AccountEdit(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t iknr)
    : m_db(db), m_dialogs(dialogs), m_iknr(iknr)
{
}

bool AccountEdit::load()
{
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            ds::Table t(m_db, "KONTO");
            t.open();
            // An unknown IKNr returns false, so load fails and loaded() is not called.
            if (!t.locate("IKNr", Value{m_iknr})) return false;
            m_knr = t.field("KNr").asInteger();
            m_name = t.field("Bezeichnung").asString();
            m_stored.key = t.field("Steuerschluessel").asString();
            m_stored.automatic = t.field("Automatisch").asBool();
            // Without a Kontengruppe, m_group stays empty.
            if (!t.field("Kontengruppe").isNull()) m_group = groupByKgr(m_db, t.field("Kontengruppe").asInteger());
            return true;
        }))
        return false;
    // loaded runs only after a successful read, so the subclass sees the stored tax choice and
    // group.
    loaded();
    return true;
}

bool AccountEdit::write(const TaxChoice* tax)
{
    // The length check comes before the unit, so a name that is too long writes nothing.
    if (!frame::acceptLength(kFieldBezeichnung, m_name, m_dialogs)) return false;
    return frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        ds::Table t(m_db, "KONTO");
        t.open();
        if (!t.locate("IKNr", Value{m_iknr})) return false;
        t.edit();
        t.field("Bezeichnung").setString(m_name);
        // A null tax leaves Steuerschluessel and Automatisch as stored.
        if (tax) {
            t.field("Steuerschluessel").setString(tax->key);
            t.field("Automatisch").setBool(tax->automatic);
        }
        t.post();
        return true;
    });
}

BuchStammKPlanKAendernLogic::BuchStammKPlanKAendernLogic(ds::Database& db, frame::UserDialogs& dialogs,
                                                         std::int64_t iknr)
    : AccountEdit(db, dialogs, iknr), m_tax(db)
{
}

// The tax panel gets the group and the stored choice, so it starts from what the account holds.
void BuchStammKPlanKAendernLogic::loaded() { m_tax.setGroup(m_group, m_stored); }

bool BuchStammKPlanKAendernLogic::ok()
{
    if (frame::isBlank(m_name)) {
        m_dialogs.error(kFieldBezeichnung.message);
        return false;
    }
    // Without a tax kind the account keeps what it has.
    const TaxChoice tax = m_tax.visible() ? normalizedTaxChoice(*m_group, m_tax.choice()) : m_stored;
    return write(&tax);
}

frame::FormState BuchStammKPlanKAendernLogic::state() const
{
    frame::FormState s;
    s.setText("LabelKontoNr", "Konto Nr.: " + std::to_string(m_knr));
    s.setText(kFieldBezeichnung.widget, m_name);
    m_tax.draw(s);
    return s;
}

bool BuchStammKPlanTextAendernLogic::ok()
{
    if (frame::isBlank(m_name)) {
        m_dialogs.error("Bitte Kontenbezeichnung eintragen!");
        return false;
    }
    // Only the name is written; the tax fields keep their stored values.
    return write(nullptr);
}

frame::FormState BuchStammKPlanTextAendernLogic::state() const
{
    frame::FormState s;
    s.setText("LabelKontoNr", "Konto Nr.: " + std::to_string(m_knr));
    s.setText(kFieldBezeichnung.widget, m_name);
    return s;
}

}  // namespace lumo::bookkeeping
