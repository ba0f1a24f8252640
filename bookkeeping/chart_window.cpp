/*
 * Drives the chart-of-accounts window over the KONTO table: a year filter on index iJahrKNr, the
 * details and button states of the current row, and the delete, change and text-alignment actions.
 * open reads the program status and offers the closing year and its neighbours; the other methods
 * find a row only after it succeeded. Each action first checks hasAccount. The account group found
 * by groupByKgr decides what is shown and allowed, and database errors are reported through
 * showEngineError.
 */
#include "bookkeeping/chart_window.h"

#include "bookkeeping/messages.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

using ds::Value;

namespace {

// Looks up the Bezeichnung of a code by Kennzeichen; a missing row or a non-text value gives an
// empty string, so the detail field stays blank.
std::string codeText(ds::Database& db, const char* table, const std::string& key)
{
    const auto rows = db.queryRows(std::string("SELECT Bezeichnung FROM ") + table + " WHERE Kennzeichen = ?",
                                   {Value{key}});
    if (rows.empty() || rows[0].empty() || !std::holds_alternative<std::string>(rows[0][0])) return {};
    return std::get<std::string>(rows[0][0]);
}

}  // namespace

ChartLogic::ChartLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_accounts(std::make_unique<ds::Table>(db, "KONTO"))
{
}

ChartLogic::~ChartLogic() = default;

bool ChartLogic::open()
{
    try {
        const std::optional<frame::ProgramStatus> st = frame::readProgramStatus(m_db);
        if (!st) return false;
        const int j = st->Jahresabschluss;
        // With closing year J the list offers J - 1, J and J + 1, and J is shown.
        m_years = {j - 1, j, j + 1};
        m_year = j;
        // The index and year filter are set before the table is opened, so it opens already sorted
        // and limited to year J.
        m_accounts->setIndexName("iJahrKNr");
        applyYear();
        m_accounts->open();
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e, "KONTO");
        return false;
    }
    return true;
}

void ChartLogic::applyYear()
{
    m_accounts->setFilter("Jahr = " + std::to_string(m_year));
    m_accounts->setFiltered(true);
}

bool ChartLogic::setYear(int year)
{
    // Returns true for any year; the filter is simply replaced.
    m_year = year;
    applyYear();
    return true;
}

bool ChartLogic::hasAccount() const { return m_accounts->isOpen() && m_accounts->hasRecord(); }

// Both getters return 0 when there is no current account; refresh treats 0 as no row to return to.
std::int64_t ChartLogic::currentIknr() const { return hasAccount() ? m_accounts->field("IKNr").asInteger() : 0; }

std::int64_t ChartLogic::currentKnr() const { return hasAccount() ? m_accounts->field("KNr").asInteger() : 0; }

std::optional<AccountGroup> ChartLogic::currentGroup() const
{
    // A null Kontengruppe counts as no group, so details, buttons and actions skip the group
    // rules.
    if (!hasAccount() || m_accounts->field("Kontengruppe").isNull()) return std::nullopt;
    return groupByKgr(m_db, m_accounts->field("Kontengruppe").asInteger());
}

void ChartLogic::refresh(std::int64_t iknr)
{
    // With the default argument, the current row's IKNr is read before closing, and the cursor is
    // moved back to it after reopening; with 0 no locate is done.
    if (iknr == 0) iknr = currentIknr();
    m_accounts->close();
    m_accounts->open();
    if (iknr != 0) m_accounts->locate("IKNr", Value{iknr});
}

std::string ChartLogic::search(const std::string& text)
{
    std::int64_t knr = 0;
    // Text that is not an account number leaves the cursor where it is and returns an empty
    // string.
    if (!parseAccountNumber(text, knr)) return {};
    // The shown year, not the billing year: the list shows only that year.
    if (!m_accounts->findNearest({Value{std::int64_t{m_year}}, Value{knr}})) m_accounts->last();
    return text;
}

ChartDetail ChartLogic::detail() const
{
    ChartDetail d;
    if (!hasAccount()) return d;
    ds::Table& a = *m_accounts;
    d.knr = std::to_string(a.field("KNr").asInteger());
    d.year = std::to_string(a.field("Jahr").asInteger());
    d.name = a.field("Bezeichnung").asString();
    // Percent and tax-key name stay empty when taxKey does not know the stored key.
    if (const std::optional<TaxKey> key = taxKey(m_db, a.field("Steuerschluessel").asString())) {
        d.percent = percentText(key->prozent);
        d.taxKeyName = key->bezeichnung;
    }
    // The field carries the display word, or stays empty when the flag is off.
    if (a.field("Automatisch").asBool()) d.automatic = "Automatisch";
    if (const std::optional<AccountGroup> g = currentGroup()) {
        d.kind = codeText(m_db, "KONTENART", g->kontenart);
        d.status = codeText(m_db, "KONTENSTATUS", g->kontenstatus);
        d.taxKind = codeText(m_db, "STEUER", g->steuerart);
        d.usage = codeText(m_db, "KONTENNUTZUNG", g->nutzungsschluessel);
        // A result group points into ERGEBNISPOSTEN by EPNr, any other into VERMOEGENSPOSTEN by
        // VPNr, using the same abschlussposten number.
        const bool result = g->isResultGroup();
        d.itemLabel = result ? "Ergebnisposten" : "Vermögensposten";
        const auto rows = m_db.queryRows(result ? "SELECT Bezeichnung FROM ERGEBNISPOSTEN WHERE EPNr = ?"
                                                : "SELECT Bezeichnung FROM VERMOEGENSPOSTEN WHERE VPNr = ?",
                                         {Value{g->abschlussposten}});
        // The number is always shown; the name is appended after two spaces only when it is found,
        // so number 12 with name X gives "12  X".
        d.item = std::to_string(g->abschlussposten);
        if (!rows.empty() && std::holds_alternative<std::string>(rows[0][0]))
            d.item += "  " + std::get<std::string>(rows[0][0]);
    }
    return d;
}

ChartButtons ChartLogic::buttons() const
{
    ChartButtons b;
    if (!hasAccount()) return b;
    // Delete is offered for any row; its rules are checked in remove.
    b.remove = true;
    if (const std::optional<AccountGroup> g = currentGroup()) {
        // Maintainable groups get change and the others get align; text and tax usage groups also
        // get change, so a non-maintainable one of these offers both.
        b.change = g->pflegbar;
        b.align = !g->pflegbar;
        if (g->nutzungsschluessel == kUsageText || g->nutzungsschluessel == kUsageTax) b.change = true;
    }
    return b;
}

bool ChartLogic::remove()
{
    if (!hasAccount()) return false;
    const std::int64_t iknr = currentIknr();
    const std::int64_t knr = currentKnr();
    try {
        // The refusals come in this order: bookings, invoice usage, tax usage, then the user's
        // confirmation; only after all of them is the row removed.
        if (hasBookings(m_db, iknr)) {
            m_dialogs.error("Buchungsdaten vorhanden, löschen nicht möglich!");
            return false;
        }
        const std::optional<AccountGroup> g = currentGroup();
        const std::string usage = g ? g->nutzungsschluessel : std::string();
        if (usage == kUsageInvoice) {
            m_dialogs.error("Jahresrechnungskonto, löschen nicht möglich!");
            return false;
        }
        if (usage == kUsageTax) {
            m_dialogs.error("Steuerkonto, löschen nicht möglich!");
            return false;
        }
        if (!m_dialogs.confirmYesNo("Soll das Konto " + std::to_string(knr) + " wirklich gelöscht werden?")) return false;
        // The commit is reached only when remove does not throw.
        ds::Transaction tx(m_db);
        m_accounts->remove();
        tx.commit();
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e, "KONTO");
        // Reopens the table and locates the row again by its IKNr.
        refresh();
        return false;
    }
    m_dialogs.information("Kontendefinition wurde gelöscht");
    return true;
}

ChangeDialog ChartLogic::change()
{
    if (!hasAccount()) return ChangeDialog::None;
    const std::optional<AccountGroup> g = currentGroup();
    // Invoice-usage accounts get the same message as accounts with bookings.
    if (hasBookings(m_db, currentIknr()) || (g && g->nutzungsschluessel == kUsageInvoice)) {
        m_dialogs.error("Buchungsdaten vorhanden, ändern nicht möglich!");
        return ChangeDialog::None;
    }
    // Non-maintainable or group-less accounts may only be renamed, and only after the user
    // confirms the warning.
    if (g && g->pflegbar) return ChangeDialog::Full;
    if (!m_dialogs.confirmOkCancel("Es sollte nur die Prozentangabe in der Beschriftung geändert werden!\n\r"
                                   "Sonst entspricht der Text nicht mehr der Kontenbedeutung."))
        return ChangeDialog::None;
    return ChangeDialog::NameOnly;
}

bool ChartLogic::align()
{
    const std::optional<AccountGroup> g = currentGroup();
    // Only non-maintainable groups are aligned, which matches the align button in buttons().
    if (!g || g->pflegbar) return false;
    if (g->nutzungsschluessel == kUsageInvoice) {
        m_dialogs.information("Jahresrechnungskonto, keine Textübernahme nötig.");
        return false;
    }
    // The comparison is exact; equal names need no update.
    if (m_accounts->field("Bezeichnung").asString() == g->bezeichnung) {
        m_dialogs.information("Die Bezeichungen stimmen überein.");
        return false;
    }
    if (!m_dialogs.confirmOkCancel("Neue Bezeichnung: \n\r" + g->bezeichnung + "\n\r" + "\n\r" +
                                   "Neue Beschriftung übernehmen? "))
        return false;
    try {
        ds::Transaction tx(m_db);
        m_accounts->edit();
        m_accounts->field("Bezeichnung").setString(g->bezeichnung);
        m_accounts->post();
        tx.commit();
    } catch (const ds::DbError& e) {
        // A pending edit is cancelled so the table leaves edit state before the error is shown.
        if (m_accounts->state() == ds::TableState::Edit) m_accounts->cancel();
        showEngineError(m_dialogs, e, "KONTO");
        return false;
    }
    return true;
}

}  // namespace lumo::bookkeeping
