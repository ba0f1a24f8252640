#include "bookkeeping/accounting_form.h"

#include "bookkeeping/chart.h"
#include "bookkeeping/messages.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/tab_func.h"
#include "frame/user_dialogs.h"

#include <algorithm>

namespace lumo::bookkeeping {

using ds::Value;

AccountingFormLogic::AccountingFormLogic(frame::TFTabFunc& tf) : m_tf(tf), m_db(tf.database()), m_dialogs(tf.dialogs())
{
}

bool AccountingFormLogic::open(int preferredYear)
{
    try {
        const std::optional<frame::ProgramStatus> st = frame::readProgramStatus(m_db);
        if (!st) return false;
        m_closingYear = st->Jahresabschluss;
        m_state.years = {m_closingYear};
        if (m_closingYear < st->Kalenderjahr) m_state.years.push_back(m_closingYear + 1);
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e, "PROGRAMMSTATUS");
        return false;
    }
    const bool offered = std::find(m_state.years.begin(), m_state.years.end(), preferredYear) != m_state.years.end();
    return show(offered ? preferredYear : m_closingYear);
}

bool AccountingFormLogic::selectYear(int year)
{
    if (std::find(m_state.years.begin(), m_state.years.end(), year) == m_state.years.end()) return false;
    return show(year);
}

bool AccountingFormLogic::show(int year)
{
    m_state.year = year;
    try {
        ds::Table t(m_db, "ABSCHLUSSSTEUERUNG");
        t.open();
        const bool exists = t.locate("Jahr", Value{std::int64_t{year}});
        m_storedForm = exists && t.field("Abschlusstyp").asString() == kFormCashBasis ? kFormCashBasis : kFormBalance;
        m_state.confirmed = exists && t.field("Bestaetigt").asBool();
        m_state.posted = exists && t.field("Gebucht").asBool();
        m_state.form = m_storedForm;
        m_state.formEditable = !m_state.posted;
        if (m_state.posted) {
            m_dialogs.error("Steuerkonten bereits bebucht, nur Anzeige möglich!");
        } else {
            ds::Transaction tx(m_db);
            if (!enterTaxAccounts(m_tf, m_storedForm, year, year == m_closingYear)) return false;
            tx.commit();
        }
        loadTaxAccounts();
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e, "ABSCHLUSSSTEUERUNG");
        return false;
    }
    return true;
}

void AccountingFormLogic::chooseForm(const std::string& form)
{
    if (!m_state.formEditable || (form != kFormBalance && form != kFormCashBasis)) return;
    m_state.form = form;
    loadTaxAccounts();
}

void AccountingFormLogic::loadTaxAccounts()
{
    m_state.taxAccounts.clear();
    ds::Table t(m_db, "STEUERKONTO");
    t.setFilter("Abschlussart = '" + m_state.form + "'");
    t.setFiltered(true);
    t.open();
    for (t.first(); !t.eof() && t.hasRecord(); t.next())
        m_state.taxAccounts.push_back({t.field("Bezeichnung").asString(), t.field("Konto").asInteger()});
}

bool AccountingFormLogic::ok()
{
    const int year = m_state.year;
    const bool switched = m_state.form != m_storedForm;
    if (m_state.confirmed && !switched) return true;
    try {
        ds::Transaction tx(m_db);
        ds::Table t(m_db, "ABSCHLUSSSTEUERUNG");
        t.open();
        if (t.locate("Jahr", Value{std::int64_t{year}})) {
            if (t.field("Gebucht").asBool() && switched) {
                // Posted in the meantime: the form stays.
                m_dialogs.error("Steuerkonten bereits bebucht, nur Anzeige möglich!");
                return false;
            }
            t.edit();
        } else {
            t.insert();
            t.field("Jahr").setInteger(year);
            t.field("Gebucht").setBool(false);
        }
        t.field("Abschlusstyp").setString(m_state.form);
        t.field("Bestaetigt").setBool(true);
        t.post();

        if (switched) {
            if (!enterTaxAccounts(m_tf, m_state.form, year, year == m_closingYear)) return false;
            for (const char* key : kTaxKeysWithAccount) {
                const std::optional<std::int64_t> oldKnr = taxAccountNumber(m_db, m_storedForm, key);
                const std::optional<std::int64_t> newKnr = taxAccountNumber(m_db, m_state.form, key);
                if (!oldKnr || oldKnr == newKnr) continue;
                const std::optional<std::int64_t> oldAccount = accountOfYear(m_db, year, *oldKnr);
                if (oldAccount && !hasBookings(m_db, *oldAccount))
                    m_db.execute("DELETE FROM KONTO WHERE IKNr = ?", {Value{*oldAccount}});
            }
        }
        tx.commit();
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e, "ABSCHLUSSSTEUERUNG");
        return false;
    }
    m_storedForm = m_state.form;
    m_state.confirmed = true;
    return true;
}

}  // namespace lumo::bookkeeping
