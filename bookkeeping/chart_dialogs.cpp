/*
 * Supplies the logic behind the dialogs that add accounts to the chart and change existing ones.
 * GroupBrowser loads the statement items of one kind and lists the account groups filed under a
 * chosen item that pass the subclass's filter. AddFixedAccountLogic and NewAccountLogic fill a
 * KontoAusGruppe record and hand it to create, which stores it through Konto_aus_Gruppe_anlegen
 * inside a transaction. NewAccountLogic needs selectGroup before leaveNumber or takeOver, which
 * otherwise return false silently. ChangeAccountLogic reads one KONTO row by IKNr in load, whose
 * group and tax values save relies on, and writes name and tax back in its own transaction.
 */
#include "bookkeeping/chart_dialogs.h"

#include "bookkeeping/messages.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/tab_func.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

using ds::Value;

namespace {

// The takeover failure message also follows an engine error in create, and kExists is shown by
// both add dialogs when the number is already used in the year.
constexpr const char* kTakeOverFailed = "Fehler bei Übernahme der Kontendefiniton";
constexpr const char* kTakenOver = "Kontendefinition wird übernommen";
constexpr const char* kExists = "Konto existiert bereits!";

}  // namespace

// Reads every row of the asset or result item table in cursor order; the key column differs by
// table (VPNr versus EPNr) and is read as an integer together with Bezeichnung.
std::vector<StatementItem> statementItems(ds::Database& db, ItemKind kind)
{
    std::vector<StatementItem> items;
    ds::Table t(db, kind == ItemKind::Balance ? "VERMOEGENSPOSTEN" : "ERGEBNISPOSTEN");
    t.open();
    const char* key = kind == ItemKind::Balance ? "VPNr" : "EPNr";
    for (t.first(); !t.eof() && t.hasRecord(); t.next())
        items.push_back({t.field(key).asInteger(), t.field("Bezeichnung").asString()});
    return items;
}

// Scans the whole list and keeps the last index whose nr does not exceed number. Example: items
// 1000, 2000, 3000 and number 2500 give 1; number 500 matches nothing, so found stays 0 and the
// first item is returned.
int itemIndexFor(const std::vector<StatementItem>& items, std::int64_t number)
{
    if (items.empty()) return -1;
    int found = 0;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[static_cast<size_t>(i)].nr <= number) found = i;
    return found;
}

// The key is settled first and automatic then follows the final key. Example: a group without tax
// kind with key "7" and automatic true yields kTaxKeyNone and false; an empty key under a tax
// group does the same.
TaxChoice normalizedTaxChoice(const AccountGroup& group, TaxChoice choice)
{
    if (!group.allowsTax() || choice.key.empty()) choice.key = kTaxKeyNone;
    if (choice.key == kTaxKeyNone) choice.automatic = false;
    return choice;
}

// ------------------------------------------------------------------ group browsing

GroupBrowser::GroupBrowser(frame::TFTabFunc& tf, int year, bool (*offered)(const AccountGroup&))
    : m_tf(tf), m_year(year), m_offered(offered)
{
    // Loading balance items here means items() is filled before the dialog first asks for groups.
    setKind(ItemKind::Balance);
}

void GroupBrowser::setKind(ItemKind kind)
{
    m_kind = kind;
    // Switching kind reloads the list, so item indices taken from the previous list no longer fit.
    m_items = statementItems(m_tf.database(), kind);
}

std::vector<AccountGroup> GroupBrowser::groupsOf(int itemIndex) const
{
    std::vector<AccountGroup> groups;
    // An index out of range, including -1 from itemIndexFor on an empty list, yields no groups.
    if (itemIndex < 0 || itemIndex >= static_cast<int>(m_items.size())) return groups;
    const Value item{m_items[static_cast<size_t>(itemIndex)].nr};
    ds::Table t(m_tf.database(), "KONTENRAHMEN");
    // The index on Abschlussposten with a range of one item number limits the read to the groups
    // reported under that item.
    t.setIndexName("iAbschlußposten");
    t.open();
    t.setRange({item}, {item});
    for (t.first(); !t.eof() && t.hasRecord(); t.next()) {
        AccountGroup g = readGroup(t);
        // Only groups of the browser's current kind pass, and the subclass filter m_offered
        // decides which of those the dialog shows.
        if (g.isResultGroup() == (m_kind == ItemKind::Result) && m_offered(g)) groups.push_back(std::move(g));
    }
    return groups;
}

bool GroupBrowser::create(const AccountGroup& group, const frame::KontoAusGruppe& account)
{
    frame::UserDialogs& dialogs = m_tf.dialogs();
    try {
        ds::Transaction tx(m_tf.database());
        // Commit runs only when Konto_aus_Gruppe_anlegen reports no error; on Fehler or a thrown
        // DbError the function returns before commit.
        const frame::TabFuncResult r = m_tf.Konto_aus_Gruppe_anlegen(group, account);
        if (r.Fehler) {
            dialogs.error(kTakeOverFailed);
            return false;
        }
        tx.commit();
        // m_created changes only after a successful commit, so createdIknr keeps the previous key
        // after a failure.
        m_created = r.key;
    } catch (const ds::DbError& e) {
        showEngineError(dialogs, e, "KONTO");
        dialogs.error(kTakeOverFailed);
        return false;
    }
    dialogs.information(kTakenOver);
    return true;
}

// ------------------------------------------------------------ fixed group's account

AddFixedAccountLogic::AddFixedAccountLogic(frame::TFTabFunc& tf, int year)
    : GroupBrowser(tf, year, [](const AccountGroup& g) {
          // Fixed groups only: not maintainable, with usage free or text.
          return !g.pflegbar && (g.nutzungsschluessel == kUsageFree || g.nutzungsschluessel == kUsageText);
      })
{
}

// A fixed group gives one account per year, numbered by its anfangskonto, so the existence check
// on that number comes first; an engine error there shows only the engine message. Tax is asked
// only when the group allows tax and a callback is given; otherwise the record's tax fields stay
// as default-constructed.
bool AddFixedAccountLogic::takeOver(const AccountGroup& group, const AskTax& askTax)
{
    try {
        if (accountOfYear(m_tf.database(), m_year, group.anfangskonto)) {
            m_tf.dialogs().error(kExists);
            return false;
        }
    } catch (const ds::DbError& e) {
        showEngineError(m_tf.dialogs(), e, "KONTO");
        return false;
    }
    frame::KontoAusGruppe d;
    d.KNr = group.anfangskonto;
    d.Jahr = m_year;
    if (group.allowsTax() && askTax) {
        const TaxChoice tax = normalizedTaxChoice(group, askTax(group));
        d.Steuerschluessel = tax.key;
        d.Automatisch = tax.automatic;
    }
    return create(group, d);
}

// ------------------------------------------------------- new account of a range

NewAccountLogic::NewAccountLogic(frame::TFTabFunc& tf, int year)
    : GroupBrowser(tf, year, [](const AccountGroup& g) { return g.pflegbar && g.nutzungsschluessel == kUsageFree; })
{
}

// Overwrites any number typed so far with the group's anfangskonto.
void NewAccountLogic::selectGroup(const AccountGroup& group)
{
    m_group = group;
    m_number = std::to_string(group.anfangskonto);
}

// Checks run in order: group chosen, not blank, digits only, inside the group's range, unused in
// the year. Only the parse and range failures reset the text to anfangskonto. A DbError from
// accountOfYear is not caught here; both callers catch it.
bool NewAccountLogic::checkNumber(std::int64_t& knr)
{
    frame::UserDialogs& dialogs = m_tf.dialogs();
    if (!m_group) return false;
    // Text of spaces only counts as empty; other whitespace does not.
    if (m_number.find_first_not_of(' ') == std::string::npos) {
        dialogs.error("Bitte Kontonummer eingeben!");
        return false;
    }
    if (!parseAccountNumber(m_number, knr)) {
        dialogs.error("Die Kontonummer darf nur aus Ziffern bestehen!");
        m_number = std::to_string(m_group->anfangskonto);
        return false;
    }
    if (!m_group->contains(knr)) {
        dialogs.error("Kontonummer liegt nicht im ausgewählten Bereich!");
        m_number = std::to_string(m_group->anfangskonto);
        return false;
    }
    if (accountOfYear(m_tf.database(), m_year, knr)) {
        dialogs.error(kExists);
        return false;
    }
    return true;
}

// The parsed number is discarded; leaving the field only validates.
bool NewAccountLogic::leaveNumber()
{
    std::int64_t knr = 0;
    try {
        return checkNumber(knr);
    } catch (const ds::DbError& e) {
        showEngineError(m_tf.dialogs(), e, "KONTO");
        return false;
    }
}

bool NewAccountLogic::takeOver(const std::string& name, TaxChoice tax)
{
    frame::UserDialogs& dialogs = m_tf.dialogs();
    if (!m_group) return false;
    // Only spaces are trimmed, at both ends; "  Kasse " is stored as "Kasse".
    std::string trimmed = name;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
    if (trimmed.empty()) {
        dialogs.error("Bitte Kontenbezeichnung eingeben!");
        return false;
    }
    std::int64_t knr = 0;
    try {
        // Checked again because setNumber can change the text after leaveNumber passed.
        if (!checkNumber(knr)) return false;
    } catch (const ds::DbError& e) {
        showEngineError(dialogs, e, "KONTO");
        return false;
    }
    tax = normalizedTaxChoice(*m_group, tax);
    frame::KontoAusGruppe d;
    d.KNr = knr;
    d.Jahr = m_year;
    d.Bezeichnung = trimmed;
    d.Steuerschluessel = tax.key;
    d.Automatisch = tax.automatic;
    d.EBWertKz = true;
    return create(*m_group, d);
}

// ------------------------------------------------------------ change an account

ChangeAccountLogic::ChangeAccountLogic(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t iknr)
    : m_db(db), m_dialogs(dialogs), m_iknr(iknr)
{
}

// Returns false without a message when no row has the IKNr. The group is read only for a non-null
// Kontengruppe; otherwise m_group stays empty and taxPanelVisible is false.
bool ChangeAccountLogic::load()
{
    try {
        ds::Table t(m_db, "KONTO");
        t.open();
        if (!t.locate("IKNr", Value{m_iknr})) return false;
        m_knr = t.field("KNr").asInteger();
        m_name = t.field("Bezeichnung").asString();
        m_tax.key = t.field("Steuerschluessel").asString();
        m_tax.automatic = t.field("Automatisch").asBool();
        if (!t.field("Kontengruppe").isNull()) m_group = groupByKgr(m_db, t.field("Kontengruppe").asInteger());
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e, "KONTO");
        return false;
    }
    return true;
}

// A null tax leaves both tax columns untouched. The cached name and tax change only after the
// commit succeeded; a missing row returns false without a message.
bool ChangeAccountLogic::write(const std::string& name, const TaxChoice* tax)
{
    try {
        ds::Transaction tx(m_db);
        ds::Table t(m_db, "KONTO");
        t.open();
        if (!t.locate("IKNr", Value{m_iknr})) return false;
        t.edit();
        t.field("Bezeichnung").setString(name);
        if (tax) {
            t.field("Steuerschluessel").setString(tax->key);
            t.field("Automatisch").setBool(tax->automatic);
        }
        t.post();
        tx.commit();
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e, "KONTO");
        return false;
    }
    m_name = name;
    if (tax) m_tax = *tax;
    return true;
}

bool ChangeAccountLogic::save(const std::string& name, TaxChoice tax)
{
    // Unlike NewAccountLogic, the name is refused only when blank and is stored untrimmed.
    if (name.find_first_not_of(' ') == std::string::npos) {
        m_dialogs.error("Bitte Kontenbezeichnung eingeben!");
        return false;
    }
    // Without a tax kind the account keeps what it has.
    const TaxChoice normalized = taxPanelVisible() ? normalizedTaxChoice(*m_group, tax) : m_tax;
    // The tax columns are written even when the panel is hidden, then with the values load read.
    return write(name, &normalized);
}

// Passing no tax keeps both tax columns as stored.
bool ChangeAccountLogic::saveName(const std::string& name)
{
    if (name.find_first_not_of(' ') == std::string::npos) {
        m_dialogs.error("Bitte Kontenbezeichnung eintragen!");
        return false;
    }
    return write(name, nullptr);
}

}  // namespace lumo::bookkeeping
