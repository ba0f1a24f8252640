/*
 * Drives the accounting-form window of one year. open reads the program status to decide which
 * years are offered. show loads the year's ABSCHLUSSSTEUERUNG row and, unless its tax is already
 * posted, makes sure the tax accounts of the stored form exist. chooseForm changes the form in
 * memory only. ok writes the choice in one unit and, when the form was switched, creates the new
 * form's tax accounts and removes unused ones of the old form. m_storedForm mirrors what the table
 * holds, so ok can tell a switch from a plain confirmation; state() turns m_state into widget
 * texts, lists and enabled flags.
 */
#include "bookkeeping/accounting_form.h"

#include "accounts/chart.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

#include <algorithm>

namespace lumo::bookkeeping {

using ds::Value;

BuchStammKPlanAbschlussLogic::BuchStammKPlanAbschlussLogic(frame::TFTabFunc& tf) : m_tf(tf), m_db(tf.database()), m_dialogs(tf.dialogs())
{
}

bool BuchStammKPlanAbschlussLogic::open(int preferredYear)
{
    // The status is read inside runGuarded, so a database failure is reported through m_dialogs
    // and open returns false without showing any year; a missing status row also ends in false.
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            const std::optional<frame::ProgramStatus> st = frame::readProgramStatus(m_db);
            if (!st) return false;
            m_closingYear = st->Jahresabschluss;
            m_state.years = {m_closingYear};
            // The following year is offered only while the closing year is behind the calendar
            // year: Jahresabschluss 2025 with Kalenderjahr 2026 offers 2025 and 2026, while equal
            // years offer only the closing year.
            if (m_closingYear < st->Kalenderjahr) m_state.years.push_back(m_closingYear + 1);
            return true;
        }))
        return false;
    // A preferredYear of 0, the default, or any year not in the list falls back to the closing
    // year.
    const bool offered = std::find(m_state.years.begin(), m_state.years.end(), preferredYear) != m_state.years.end();
    return show(offered ? preferredYear : m_closingYear);
}

bool BuchStammKPlanAbschlussLogic::selectYear(int year)
{
    // A year outside the offered list is refused without touching the shown state.
    if (std::find(m_state.years.begin(), m_state.years.end(), year) == m_state.years.end()) return false;
    return show(year);
}

bool BuchStammKPlanAbschlussLogic::show(int year)
{
    // The year is set before the guarded read, so even when reading fails the state names the
    // requested year.
    m_state.year = year;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        ds::Table t(m_db, "ABSCHLUSSSTEUERUNG");
        t.open();
        const bool exists = t.locate("Jahr", Value{std::int64_t{year}});
        // A missing row, or any Abschlusstyp other than the cash-basis value, counts as the
        // balance form, so m_storedForm holds one of the two constants after every successful
        // read.
        m_storedForm = exists && t.field("Abschlusstyp").asString() == kFormCashBasis ? kFormCashBasis : kFormBalance;
        m_state.confirmed = exists && t.field("Bestaetigt").asBool();
        m_state.posted = exists && t.field("Gebucht").asBool();
        m_state.form = m_storedForm;
        m_state.formEditable = !m_state.posted;
        // A posted year only shows the message and still lists its tax accounts. An unposted one
        // runs enterTaxAccounts in its own unit, and the closing-year flag decides whether the tax
        // keys get account numbers.
        if (m_state.posted) {
            m_dialogs.error("Steuerkonten bereits bebucht, nur Anzeige möglich!");
        } else if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
                       return enterTaxAccounts(m_tf, m_storedForm, year, year == m_closingYear);
                   })) {
            // Returning false here skips loadTaxAccounts, so the account list keeps its previous
            // contents.
            return false;
        }
        loadTaxAccounts();
        return true;
    });
}

void BuchStammKPlanAbschlussLogic::chooseForm(const std::string& form)
{
    // The call is ignored while the year is posted, or for any value other than the two form
    // constants; the choice stays in memory until ok().
    if (!m_state.formEditable || (form != kFormBalance && form != kFormCashBasis)) return;
    m_state.form = form;
    loadTaxAccounts();
}

void BuchStammKPlanAbschlussLogic::loadTaxAccounts()
{
    m_state.taxAccounts.clear();
    ds::Table t(m_db, "STEUERKONTO");
    // Only the tax accounts of the chosen form, not of the stored one, are listed.
    t.setFilter("Abschlussart = '" + m_state.form + "'");
    t.setFiltered(true);
    t.open();
    // The loop also checks hasRecord, so an empty filtered table gives an empty list.
    for (t.first(); !t.eof() && t.hasRecord(); t.next())
        m_state.taxAccounts.push_back({t.field("Bezeichnung").asString(), t.field("Konto").asInteger()});
}

bool BuchStammKPlanAbschlussLogic::ok()
{
    const int year = m_state.year;
    const bool switched = m_state.form != m_storedForm;
    // Nothing is written when the year is already confirmed with the stored form.
    if (m_state.confirmed && !switched) return true;
    const bool done = frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        ds::Table t(m_db, "ABSCHLUSSSTEUERUNG");
        t.open();
        // The row is read again inside the transaction. A posting is checked only when the form
        // switched, so a plain confirmation of a posted year still sets Bestaetigt.
        if (t.locate("Jahr", Value{std::int64_t{year}})) {
            if (t.field("Gebucht").asBool() && switched) {
                // Posted in the meantime: the form stays.
                m_dialogs.error("Steuerkonten bereits bebucht, nur Anzeige möglich!");
                return false;
            }
            t.edit();
        } else {
            // A year without a row gets one, marked as not posted.
            t.insert();
            t.field("Jahr").setInteger(year);
            t.field("Gebucht").setBool(false);
        }
        t.field("Abschlusstyp").setString(m_state.form);
        t.field("Bestaetigt").setBool(true);
        t.post();

        if (switched) {
            if (!enterTaxAccounts(m_tf, m_state.form, year, year == m_closingYear)) return false;
            // For each tax key, the old form's account is deleted only when the old form has a
            // number for it, the new form uses a different number, the account exists in this year
            // and it has no bookings. When both forms map the key to the same number, the account
            // stays.
            for (const char* key : kTaxKeysWithAccount) {
                const std::optional<std::int64_t> oldKnr = taxAccountNumber(m_db, m_storedForm, key);
                const std::optional<std::int64_t> newKnr = taxAccountNumber(m_db, m_state.form, key);
                if (!oldKnr || oldKnr == newKnr) continue;
                const std::optional<std::int64_t> oldAccount = accountOfYear(m_db, year, *oldKnr);
                if (oldAccount && !hasBookings(m_db, *oldAccount))
                    m_db.execute("DELETE FROM KONTO WHERE IKNr = ?", {Value{*oldAccount}});
            }
        }
        return true;
    });
    // The form is marked stored and confirmed only after the unit committed, so after a failure a
    // later ok() tries the switch again.
    if (!done) return false;
    m_storedForm = m_state.form;
    m_state.confirmed = true;
    return true;
}

}  // namespace lumo::bookkeeping

namespace lumo::bookkeeping {

// Both lists use the number as key and as display text. The radio buttons read "1" or "0" and are
// enabled or disabled together with their group box.
frame::FormState BuchStammKPlanAbschlussLogic::state() const
{
    frame::FormState s;
    std::vector<frame::ListRow> years;
    for (int y : m_state.years) years.push_back({std::to_string(y), {std::to_string(y)}});
    s.lists["ComboBoxJahr"] = std::move(years);
    s.setText("ComboBoxJahr", std::to_string(m_state.year));
    s.setText("RadioBilanz", m_state.form == kFormBalance ? "1" : "0");
    s.setText("RadioEAUE", m_state.form == kFormCashBasis ? "1" : "0");
    for (const char* w : {"RadioBilanz", "RadioEAUE", "GroupBoxAbschlussverfahren"}) s.setEnabled(w, m_state.formEditable);
    std::vector<frame::ListRow> accounts;
    for (const TaxAccountChoice& a : m_state.taxAccounts)
        accounts.push_back({std::to_string(a.konto), {a.bezeichnung, std::to_string(a.konto)}});
    s.lists["GridSteuerkonten"] = std::move(accounts);
    return s;
}

}  // namespace lumo::bookkeeping
