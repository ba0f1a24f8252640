/*
 * Reads and writes the insurance and levy definitions of a billing year, and holds
 * DefinitionLogic, the state behind the definition window. open() reads the billing year and
 * closes gaps in the numbering, then reload() picks a selected row, and state() turns rows,
 * selection and draft into widget texts and enable flags. Edits collect in m_draft, plus
 * m_amountText for a levy amount still as typed, and nothing reaches the database until ok()
 * passes the draft to createNew() or change(). Each write runs in a unit of work of its own.
 * Whenever the list may have changed, the rows are reloaded from the database.
 */
#include "billing/definitions.h"

#include "billing/amount_input.h"
#include "accounts/chart.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "frame/year_accounts.h"

#include <QString>

#include <algorithm>

namespace lumo::billing {

namespace {

using ds::Value;


// The first n characters (not bytes) of a text.
std::string leftChars(const std::string& s, int n) { return QString::fromStdString(s).left(n).toStdString(); }

// The column order is fixed: key, Nummer, slot, Bezeichnung, Kurzbezeichnung, rule, amount, item.
// Levies have no rule column, so an empty text literal takes position 5. This keeps
// rowToDefinition's indices the same for both kinds.
std::string selectColumns(const KindTraits& t)
{
    return std::string("SELECT ") + t.key + ", Nummer, " + t.slot + ", Bezeichnung, Kurzbezeichnung, " +
           (t.insurance() ? "Beitragsart, Beitrag" : "'', Betrag") + ", Rechnungsposten FROM " + t.table;
}

Definition rowToDefinition(const std::vector<Value>& r)
{
    Definition d;
    d.key = intOf(r[0]);
    d.nummer = intOf(r[1]);
    d.slot = intOf(r[2]);
    d.name = textOf(r[3]);
    d.shortName = textOf(r[4]);
    d.rule = textOf(r[5]);
    // An empty rule becomes "individual". This is always the case for levies, whose rule column is
    // the empty literal, so a levy Definition carries rule "3".
    if (d.rule.empty()) d.rule = kRuleIndividual;
    // Amounts are stored as scaled integers.
    d.amount = ds::Money::fromScaled(intOf(r[6]));
    d.item = intOf(r[7]);
    return d;
}

struct ItemAccounts {
    std::int64_t income = 0, expense = 0;
};

// Returns the income and expense account keys of an invoice item, or nothing when no
// RECHNUNGSPOSTEN row has that IPNr.
std::optional<ItemAccounts> itemAccounts(ds::Database& db, std::int64_t ipnr)
{
    auto rows = db.queryRows("SELECT Einnahmenkontonr, Ausgabenkontonr FROM RECHNUNGSPOSTEN WHERE IPNr = ?", {I(ipnr)});
    if (rows.empty()) return std::nullopt;
    return ItemAccounts{intOf(rows[0][0]), intOf(rows[0][1])};
}

// Looks up the account by its IKNr key.
bool accountExists(ds::Database& db, std::int64_t iknr)
{
    return db.queryInt("SELECT count(*) FROM KONTO WHERE IKNr = ?", {I(iknr)}) > 0;
}

// Names of the item and its accounts follow the definition's name.
void renameItem(ds::Database& db, std::int64_t ipnr, const ItemAccounts& a, const Definition& d)
{
    // Both accounts take the definition's full name.
    db.execute("UPDATE KONTO SET Bezeichnung = ? WHERE IKNr IN (?, ?)", {Value{d.name}, I(a.income), I(a.expense)});
    // The item's Bezeichnung is cut to 40 characters, and its Kurztext is the definition's short
    // name.
    db.execute("UPDATE RECHNUNGSPOSTEN SET Bezeichnung = ?, Kurztext = ? WHERE IPNr = ?",
               {Value{leftChars(d.name, 40)}, Value{d.shortName}, I(ipnr)});
}

}  // namespace

// Rows are ordered by Nummer, then by key, so rows that share a Nummer still come in a stable
// order. renumber depends on this order.
std::vector<Definition> readDefinitions(ds::Database& db, DefinitionKind kind, int year)
{
    const KindTraits& t = traitsOf(kind);
    std::vector<Definition> r;
    for (const auto& row : db.queryRows(selectColumns(t) + " WHERE Jahr = ? ORDER BY Nummer, " + t.key, {I(year)}))
        r.push_back(rowToDefinition(row));
    return r;
}

std::optional<Definition> readDefinition(ds::Database& db, DefinitionKind kind, std::int64_t key)
{
    const KindTraits& t = traitsOf(kind);
    // Selects by key alone, without the year, so a definition of any year is found.
    auto rows = db.queryRows(selectColumns(t) + " WHERE " + t.key + " = ?", {I(key)});
    if (rows.empty()) return std::nullopt;
    return rowToDefinition(rows[0]);
}

std::int64_t assignmentCount(ds::Database& db, DefinitionKind kind, std::int64_t key)
{
    const KindTraits& t = traitsOf(kind);
    return db.queryInt(std::string("SELECT count(*) FROM ") + t.assignments + " WHERE " + t.key + " = ?", {I(key)});
}

// Returns an empty text when the rule code has no VERSICHERUNGSART row.
std::string ruleText(ds::Database& db, const std::string& rule)
{
    auto rows = db.queryRows("SELECT Bezeichnung FROM VERSICHERUNGSART WHERE Kennzeichen = ?", {Value{rule}});
    return rows.empty() ? std::string() : textOf(rows[0][0]);
}

// Gives the year's definitions the numbers 1..n in list order and returns n. Only rows whose
// number differs are written. Example: Nummer 1, 3, 3 on keys 5, 7, 9 becomes 1, 2, 3, so key 7
// changes to 2 and key 9 keeps 3.
int renumber(ds::Database& db, DefinitionKind kind, int year)
{
    const KindTraits& t = traitsOf(kind);
    int n = 0;
    for (const Definition& d : readDefinitions(db, kind, year)) {
        ++n;
        if (d.nummer != n)
            db.execute(std::string("UPDATE ") + t.table + " SET Nummer = ? WHERE " + t.key + " = ?", {I(n), I(d.key)});
    }
    return n;
}

// Returns the smallest slot from 1 upward that no definition of the year uses. Slots are read in
// ascending order. Slots 1, 2, 4 give 3; slots 1, 2, 3 give 4; no rows give 1. Duplicates are
// skipped: 1, 1, 2 gives 3. There is no upper limit here; createNew checks the count first.
std::int64_t freeSlot(ds::Database& db, DefinitionKind kind, int year)
{
    const KindTraits& t = traitsOf(kind);
    std::int64_t k = 1;
    for (const auto& row : db.queryRows(std::string("SELECT ") + t.slot + " FROM " + t.table + " WHERE Jahr = ? ORDER BY " +
                                            t.slot,
                                        {I(year)})) {
        const std::int64_t s = intOf(row[0]);
        if (s == k) ++k;
        else if (s > k) break;
    }
    return k;
}

// `year` is filled even when false is returned. false means no definition of this kind exists for
// the year, and the noneDefined text has already been shown.
bool openAssignmentYear(ds::Database& db, frame::UserDialogs& dialogs, DefinitionKind kind, BillingYear& year)
{
    year = readBillingYear(db);
    frame::setCurrencyForYear(year.year);
    if (!readDefinitions(db, kind, year.year).empty()) return true;
    dialogs.information(traitsOf(kind).noneDefined);
    return false;
}

DefinitionLogic::DefinitionLogic(ds::Database& db, frame::TFTabFunc& tf, frame::UserDialogs& dialogs, DefinitionKind kind)
    : m_db(db), m_tf(tf), m_dialogs(dialogs), m_t(traitsOf(kind))
{
}

// Reading the billing year may fail, and then the window is not opened. In display mode the
// numbering is left as it is, because nothing may be written. reload(0) selects the first row.
bool DefinitionLogic::open()
{
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            m_year = readBillingYear(m_db);
            return true;
        }))
        return false;
    frame::setCurrencyForYear(m_year.year);
    announceDisplayMode(m_year, m_dialogs);
    if (!m_year.displayMode &&
        !frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            renumber(m_db, m_t.kind, m_year.year);
            return true;
        }))
        return false;
    reload(0);
    return true;
}

// Keeps the wanted key selected when it is still in the list. Otherwise the first row is selected,
// or 0 when the list is empty.
void DefinitionLogic::reload(std::int64_t selectKey)
{
    m_rows = readDefinitions(m_db, m_t.kind, m_year.year);
    m_current = 0;
    for (const auto& d : m_rows)
        if (d.key == selectKey) m_current = d.key;
    if (m_current == 0 && !m_rows.empty()) m_current = m_rows.front().key;
}

std::optional<Definition> DefinitionLogic::current() const
{
    for (const auto& d : m_rows)
        if (d.key == m_current) return d;
    return std::nullopt;
}

frame::FormState DefinitionLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", yearHeader(m_year.year));
    std::vector<frame::ListRow> rows;
    for (const auto& d : m_rows) rows.push_back({std::to_string(d.key), {std::to_string(d.nummer), d.name}});
    s.lists["GridDefinitionen"] = rows;
    s.setText("GridDefinitionen", std::to_string(m_current));

    // While a draft exists it is shown instead of the stored row. A new draft has key 0, so it has
    // no assignments and no graduated rates to read.
    const std::optional<Definition> shown = m_draft ? m_draft : current();
    const bool has = shown.has_value();
    const bool assigned = has && shown->key != 0 && assignmentCount(m_db, m_t.kind, shown->key) > 0;
    s.setText(m_t.name.widget, has ? shown->name : "");
    s.setText(m_t.shortName.widget, has ? shown->shortName : "");
    if (m_t.insurance()) {
        s.setText("RadioBeitragsart", has ? shown->rule : "");
        // A rule cannot be changed once members are assigned to the insurance; setRule enforces
        // the same.
        s.setReadOnly("RadioBeitragsart", assigned || readOnly());
        // The uniform rate is shown only for rule "1". Graduated rates (rule "2") come from
        // STAFFELBEITRAG in SNr order.
        s.setText("LabelBeitragssatz", has && shown->rule == kRuleUniform ? amountText(shown->amount) : "");
        s.setVisible("LabelBeitragssatz", has && shown->rule == kRuleUniform);
        s.setVisible("LabelBeitragssatzTitel", has && shown->rule == kRuleUniform);
        std::vector<frame::ListRow> rates;
        if (has && shown->key != 0 && shown->rule == kRuleGraduated)
            for (const auto& r : m_db.queryRows("SELECT ENr, SNr, Bezeichnung, Betrag FROM STAFFELBEITRAG WHERE VNr = ? "
                                                "ORDER BY SNr",
                                                {I(shown->key)}))
                rates.push_back({std::to_string(intOf(r[0])),
                                 {std::to_string(intOf(r[1])), textOf(r[2]), amountText(ds::Money::fromScaled(intOf(r[3])))}});
        s.lists["GridStaffel"] = rates;
        s.setVisible("GridStaffel", has && shown->rule == kRuleGraduated);
        // Rates can be entered for uniform and graduated insurances only, and only while no edit
        // is open.
        s.setEnabled("ButtonBeitragssatz", !readOnly() && !editing() && has && shown->rule != kRuleIndividual);
    } else {
        s.setText(std::string("LabelWaehrung") + m_t.amount.field, frame::currencyForYear(m_year.year));
        // While a draft holds an amount as typed but not yet parsed, that text is shown instead of
        // the formatted amount.
        s.setText(m_t.amount.widget, m_draft && !m_amountText.empty() ? m_amountText
                                     : has                          ? amountText(shown->amount)
                                                                    : "");
    }

    const bool browse = !readOnly() && !editing();
    s.setEnabled("ButtonAnlegen", browse);
    s.setEnabled("ButtonLoeschen", browse && m_current != 0);
    // Moving up is disabled on the first row and moving down on the last. m_current is non-zero
    // only when m_rows holds that key, so front() and back() are valid here.
    s.setEnabled("ButtonHoch", browse && m_current != 0 && m_rows.front().key != m_current);
    s.setEnabled("ButtonRunter", browse && m_current != 0 && m_rows.back().key != m_current);
    s.setEnabled("ButtonUebersicht", !editing());
    s.setEnabled("ButtonOK", editing());
    s.setEnabled("ButtonAbbrechen", editing());
    s.setEnabled("GridDefinitionen", !editing());
    s.setEnabled("PanelDaten", !readOnly() && has);
    return s;
}

bool DefinitionLogic::select(std::int64_t key)
{
    // Choosing the row that is already selected succeeds even during an edit.
    if (key == m_current) return true;
    if (editing()) {
        m_dialogs.information(kConfirmFirst);
        return false;
    }
    for (const auto& d : m_rows)
        if (d.key == key) {
            m_current = key;
            return true;
        }
    return false;
}

// Renumbers and reloads before counting, so the limit of ten is checked against the database and
// not against a list that may be stale. The list is reloaded even when the unit fails.
bool DefinitionLogic::create()
{
    if (readOnly()) return false;
    if (editing()) {
        m_dialogs.information(kConfirmFirst);
        return false;
    }
    bool ok = frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        renumber(m_db, m_t.kind, m_year.year);
        return true;
    });
    reload(m_current);
    if (!ok) return false;
    if (static_cast<int>(m_rows.size()) >= kMaxDefinitions) {
        m_dialogs.information(m_t.tooMany);
        return false;
    }
    // A draft with key 0 marks a new definition. ok() then creates it.
    m_draft = Definition{};
    m_amountText.clear();
    return true;
}

// The first edit copies the selected row into the draft, and later edits change only the draft. A
// levy amount is kept as raw text and parsed in leaveField or ok. Other fields must pass the
// spec's length check.
bool DefinitionLogic::setField(const frame::FieldSpec& spec, const std::string& text)
{
    if (readOnly()) return false;
    if (!m_draft) {
        auto c = current();
        if (!c) return false;
        m_draft = *c;
    }
    const std::string field = spec.field;
    if (field == m_t.amount.field && !m_t.insurance()) {
        m_amountText = text;
        return true;
    }
    if (!frame::acceptLength(spec, text, m_dialogs)) return false;
    if (field == "Bezeichnung") m_draft->name = text;
    else if (field == "Kurzbezeichnung") m_draft->shortName = text;
    return true;
}

// The name must not be blank. An empty short name is filled from the first 8 characters of the
// name, for example "Haftpflichtversicherung" gives "Haftpfli". A levy amount text is parsed and
// cleared here; on a parse error the text stays so the user can correct it.
bool DefinitionLogic::leaveField(const frame::FieldSpec& spec)
{
    if (!m_draft) return true;
    const std::string field = spec.field;
    if (field == "Bezeichnung") {
        if (frame::isBlank(m_draft->name)) {
            m_dialogs.error(m_t.nameRequired);
            return false;
        }
        if (m_draft->shortName.empty()) m_draft->shortName = leftChars(m_draft->name, 8);
    } else if (field == "Kurzbezeichnung") {
        if (frame::isBlank(m_draft->shortName)) m_draft->shortName = leftChars(m_draft->name, 8);
    } else if (field == m_t.amount.field && !m_t.insurance() && !m_amountText.empty()) {
        auto m = parseAmount(m_amountText, "Betrag", m_dialogs);
        if (!m) return false;
        m_draft->amount = *m;
        m_amountText.clear();
    }
    return true;
}

// Only insurances have a rule, and only the codes "1", "2" and "3" are accepted. The rule is
// refused while members are assigned, because assignments carry amounts that depend on it.
bool DefinitionLogic::setRule(const std::string& rule)
{
    if (readOnly() || !m_t.insurance()) return false;
    if (rule != kRuleUniform && rule != kRuleGraduated && rule != kRuleIndividual) return false;
    std::optional<Definition> base = m_draft ? m_draft : current();
    if (!base) return false;
    if (base->rule == rule) return true;
    if (base->key != 0 && assignmentCount(m_db, m_t.kind, base->key) > 0) {
        m_dialogs.information("Diese Versicherung ist bereits Mitgliedern zugeordnet.\n\rDie Beitragsart läßt sich nur "
                              "nach Löschen der Zuordnungen ändern!");
        return false;
    }
    if (!m_draft) m_draft = base;
    m_draft->rule = rule;
    return true;
}

// Checks the draft again in full, because the user may confirm without leaving a field. A levy
// needs an amount above zero. Changing the rule of a stored insurance drops its saved rates, so
// the user must confirm it first.
bool DefinitionLogic::ok()
{
    m_wantsRates = false;
    if (!m_draft) return true;
    Definition d = *m_draft;
    if (!m_amountText.empty()) {
        auto m = parseAmount(m_amountText, "Betrag", m_dialogs);
        if (!m) return false;
        d.amount = *m;
    }
    if (frame::isBlank(d.name)) {
        m_dialogs.error(m_t.nameRequired);
        return false;
    }
    if (frame::isBlank(d.shortName)) d.shortName = leftChars(d.name, 8);
    if (!m_t.insurance() && d.amount <= ds::Money{}) {
        m_dialogs.error("Es muss ein Betrag > 0 eingegeben werden!");
        return false;
    }
    const std::optional<Definition> before = d.key ? readDefinition(m_db, m_t.kind, d.key) : std::nullopt;
    const bool ruleChanged = m_t.insurance() && before && before->rule != d.rule;
    if (ruleChanged && !m_dialogs.confirmOkCancel("Achtung: Die bisher gespeicherten Beitragssätze werden gelöscht!"))
        return false;

    // Key 0 means a new definition; otherwise the stored version is passed so that change() can
    // see whether the rule changed.
    const bool done = d.key == 0 ? createNew(d) : change(*before, d);
    if (!done) return false;
    m_draft.reset();
    m_amountText.clear();
    reload(d.key);
    // Rates are wanted after a new insurance or a rule change, unless the rule is individual.
    // m_wantsRates records this; rateWindowClosed clears it again.
    m_wantsRates = m_t.insurance() && (ruleChanged || !before) && d.rule != kRuleIndividual;
    return true;
}

// Everything runs in one unit, so a failure leaves no account, item or definition half made. The
// limit is checked again inside the unit. The income account, expense account and item number are
// the invoice template's base number plus slot - 1. Example: an income base of 4100 with slot 3
// gives account 4102.
bool DefinitionLogic::createNew(Definition& d)
{
    const std::string name = d.name;
    const bool ok = frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        const int count = renumber(m_db, m_t.kind, m_year.year);
        if (count >= kMaxDefinitions) {
            m_dialogs.information(m_t.tooMany);
            return false;
        }
        const std::int64_t slot = freeSlot(m_db, m_t.kind, m_year.year);
        const auto c = frame::readInvoiceTemplate(m_db, m_t.letter);
        if (!c) {
            m_dialogs.error(m_t.createFailed);
            return false;
        }
        const auto income = frame::ensureYearAccount(m_tf, m_year.year, c->ekontonr + slot - 1, c->ekgr, name);
        if (!income) {
            m_dialogs.error(kErrIncome);
            return false;
        }
        const auto expense = frame::ensureYearAccount(m_tf, m_year.year, c->akontonr + slot - 1, c->akgr, name);
        if (!expense) {
            m_dialogs.error(kErrExpense);
            return false;
        }
        const ItemAccounts accounts{*income, *expense};
        std::int64_t ipnr = 0;
        // When the year already has an item with this PostenNr, it is reused and linked to the new
        // accounts instead of creating a second one.
        auto existing = m_db.queryRows("SELECT IPNr FROM RECHNUNGSPOSTEN WHERE Jahr = ? AND PostenNr = ?",
                                       {I(m_year.year), I(c->postennr + slot - 1)});
        if (!existing.empty()) {
            ipnr = intOf(existing[0][0]);
            m_db.execute("UPDATE RECHNUNGSPOSTEN SET Einnahmenkontonr = ?, Ausgabenkontonr = ? WHERE IPNr = ?",
                         {I(accounts.income), I(accounts.expense), I(ipnr)});
        } else {
            frame::InvoiceItemData item;
            item.PostenNr = c->postennr + slot - 1;
            item.Jahr = m_year.year;
            item.Bezeichnung = leftChars(name, 40);
            item.Kurztext = d.shortName;
            item.Einnahmenkontonr = accounts.income;
            item.Ausgabenkontonr = accounts.expense;
            const frame::TabFuncResult r = m_tf.Rechnungsposten_anlegen(item);
            if (r.Fehler) {
                m_dialogs.error(kErrItem);
                return false;
            }
            ipnr = r.key;
        }
        renameItem(m_db, ipnr, accounts, d);

        frame::TabFuncResult r;
        if (m_t.insurance()) {
            frame::InsuranceData v;
            v.Jahr = m_year.year;
            v.VRNr = slot;
            // A new definition is placed last in the list. An insurance starts with rate 0; rates
            // are entered separately.
            v.Nummer = count + 1;
            v.Bezeichnung = d.name;
            v.Kurzbezeichnung = d.shortName;
            v.Rechnungsposten = ipnr;
            v.Beitragsart = d.rule;
            v.Beitrag = ds::Money{};
            r = m_tf.Versicherung_anlegen(v);
        } else {
            frame::LevyData u;
            u.Jahr = m_year.year;
            u.URNr = slot;
            u.Nummer = count + 1;
            u.Bezeichnung = d.name;
            u.Kurzbezeichnung = d.shortName;
            u.Rechnungsposten = ipnr;
            u.Betrag = d.amount;
            r = m_tf.Umlage_anlegen(u);
        }
        if (r.Fehler) {
            m_dialogs.error(m_t.createFailed);
            return false;
        }
        // Storing the new key lets ok() select the new row after reloading.
        d.key = r.key;
        return true;
    });
    return ok;
}

// Before writing, the item and both of its accounts must exist, each with its own message. The
// insurance rate is not touched here. When the rule changed, rates are dropped afterwards in a
// separate unit.
bool DefinitionLogic::change(const Definition& before, const Definition& d)
{
    const bool ok = frame::runUnit(m_db, {.message = m_t.changeFailed, .dialogs = &m_dialogs}, [&](ds::Transaction&) {
        const auto accounts = itemAccounts(m_db, d.item);
        if (!accounts) {
            m_dialogs.error(m_t.dataItem);
            return false;
        }
        if (!accountExists(m_db, accounts->expense)) {
            m_dialogs.error(m_t.dataExpense);
            return false;
        }
        if (!accountExists(m_db, accounts->income)) {
            m_dialogs.error(m_t.dataIncome);
            return false;
        }
        if (m_t.insurance())
            m_db.execute("UPDATE VERSICHERUNG SET Bezeichnung = ?, Kurzbezeichnung = ?, Beitragsart = ? WHERE VNr = ?",
                         {Value{d.name}, Value{d.shortName}, Value{d.rule}, I(d.key)});
        else
            m_db.execute("UPDATE UMLAGE SET Bezeichnung = ?, Kurzbezeichnung = ?, Betrag = ? WHERE UNr = ?",
                         {Value{d.name}, Value{d.shortName}, I(d.amount.scaled()), I(d.key)});
        renameItem(m_db, d.item, *accounts, d);
        return true;
    });
    if (!ok) return false;
    if (m_t.insurance() && before.rule != d.rule) dropRates(d);
    return true;
}

// Uniform drops the graduated rates, graduated zeroes the uniform rate, and individual does both.
// The result of the unit is not checked.
void DefinitionLogic::dropRates(const Definition& d)
{
    frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        if (d.rule == kRuleUniform || d.rule == kRuleIndividual)
            m_db.execute("DELETE FROM STAFFELBEITRAG WHERE VNr = ?", {I(d.key)});
        if (d.rule == kRuleGraduated || d.rule == kRuleIndividual)
            m_db.execute("UPDATE VERSICHERUNG SET Beitrag = 0 WHERE VNr = ?", {I(d.key)});
        return true;
    });
}

// Discards the draft and any amount text still as typed.
void DefinitionLogic::cancel()
{
    m_draft.reset();
    m_amountText.clear();
    m_wantsRates = false;
}

// Deletion is refused while members are assigned or either account is in use. The unit removes the
// graduated rates, the definition, and its item and accounts when the item was found, then closes
// the gap in the numbering.
bool DefinitionLogic::remove()
{
    if (readOnly() || editing()) return false;
    const auto d = current();
    if (!d) return false;
    if (assignmentCount(m_db, m_t.kind, d->key) > 0) {
        m_dialogs.information(m_t.assignedNoDelete);
        return false;
    }
    // Any booking on either account keeps the definition, even when it nets to zero; so do
    // totals without booking rows (opening balances), which the deletion would lose.
    const auto accounts = itemAccounts(m_db, d->item);
    const auto used = [&](std::int64_t iknr) {
        return bookkeeping::hasBookings(m_db, iknr) || bookkeeping::hasTotals(m_db, iknr);
    };
    if (accounts && (used(accounts->income) || used(accounts->expense))) {
        m_dialogs.information(kBooked);
        return false;
    }
    if (!m_dialogs.confirmDestructive(m_t.deleteQuestion, frame::UserDialogs::Buttons::YesNo)) return false;
    const bool ok = frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        if (m_t.insurance()) m_db.execute("DELETE FROM STAFFELBEITRAG WHERE VNr = ?", {I(d->key)});
        m_db.execute(std::string("DELETE FROM ") + m_t.table + " WHERE " + m_t.key + " = ?", {I(d->key)});
        if (accounts) {
            m_db.execute("DELETE FROM RECHNUNGSPOSTEN WHERE IPNr = ?", {I(d->item)});
            m_db.execute("DELETE FROM KONTO WHERE IKNr IN (?, ?)", {I(accounts->income), I(accounts->expense)});
        }
        renumber(m_db, m_t.kind, m_year.year);
        return true;
    });
    // Reloading with 0 selects the first remaining row.
    reload(0);
    return ok;
}

// `direction` is an offset in the ordered list: -1 swaps with the row above, +1 with the row
// below. Renumbering first makes the numbers consecutive, so swapping two Nummer values is enough.
bool DefinitionLogic::move(int direction)
{
    if (readOnly() || editing() || m_current == 0) return false;
    const std::int64_t key = m_current;
    const bool ok = frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        renumber(m_db, m_t.kind, m_year.year);
        const auto rows = readDefinitions(m_db, m_t.kind, m_year.year);
        auto it = std::find_if(rows.begin(), rows.end(), [&](const Definition& d) { return d.key == key; });
        if (it == rows.end()) return false;
        const auto index = it - rows.begin() + direction;
        // At either end of the list nothing changes, and the move still counts as done.
        if (index < 0 || index >= static_cast<std::ptrdiff_t>(rows.size())) return true;
        const Definition& other = rows[static_cast<size_t>(index)];
        const std::string sql = std::string("UPDATE ") + m_t.table + " SET Nummer = ? WHERE " + m_t.key + " = ?";
        m_db.execute(sql, {I(other.nummer), I(key)});
        m_db.execute(sql, {I(it->nummer), I(other.key)});
        return true;
    });
    reload(key);
    return ok;
}

// Reloads first, because rates are saved outside this logic. A uniform insurance with rate zero,
// or a graduated one without any STAFFELBEITRAG row, is set back to individual, and the user is
// told so.
void DefinitionLogic::rateWindowClosed()
{
    m_wantsRates = false;
    if (!m_t.insurance()) return;
    reload(m_current);
    const auto d = current();
    if (!d) return;
    std::string message;
    if (d->rule == kRuleUniform && d->amount.isZero())
        message = "Der einheitliche Beitragssatz ist Null. \n\rDie Beitragsart wird auf individuell zurückgesetzt!";
    else if (d->rule == kRuleGraduated &&
             m_db.queryInt("SELECT count(*) FROM STAFFELBEITRAG WHERE VNr = ?", {I(d->key)}) == 0)
        message = "Es wurden keine Beiträge eingegeben. \n\rDie Beitragsart wird auf individuell zurückgesetzt!";
    if (message.empty()) return;
    m_dialogs.information(message);
    frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        m_db.execute("UPDATE VERSICHERUNG SET Beitragsart = ? WHERE VNr = ?", {Value{std::string(kRuleIndividual)}, I(d->key)});
        return true;
    });
    reload(d->key);
}

}  // namespace lumo::billing
