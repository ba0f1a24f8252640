/*
 * Drives the chart-of-accounts window over one KONTO cursor owned by the logic object. open reads
 * the program status, builds the three selectable years around the closing year and opens the
 * cursor on index iJahrKNr filtered to the shown year; the other methods read or act on the
 * cursor's current row. state turns that row and its account group into label texts, the year list
 * and button flags, querying code descriptions on each call. remove, change and align run their
 * checks first and ask the user before anything is written; remove and align then write inside
 * runUnit.
 */
#include "bookkeeping/chart_logic.h"
#include "bookkeeping/payment_accounts.h"

#include "bookkeeping/tax_accounts.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "datastore/value_convert.h"
#include "frame/program_status.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

using ds::Value;

namespace {

// Returns the Bezeichnung of the row whose Kennzeichen equals key, or an empty string when none
// exists. The table name is joined into the SQL text while the key is bound as a parameter; here
// it is only called with literal table names.
std::string codeText(ds::Database& db, const char* table, const std::string& key)
{
    const auto rows = db.queryRows(std::string("SELECT Bezeichnung FROM ") + table + " WHERE Kennzeichen = ?",
                                   {Value{key}});
    return rows.empty() ? std::string() : ds::textOf(rows[0][0]);
}

}  // namespace

// The cursor is created but not opened; until open runs, hasAccount is false and state shows empty
// labels.
BuchStammKPlanLogic::BuchStammKPlanLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_accounts(std::make_unique<ds::Table>(db, "KONTO"))
{
}

BuchStammKPlanLogic::~BuchStammKPlanLogic() = default;

bool BuchStammKPlanLogic::open()
{
    // Returns false when no program status row exists. With closing year J the list becomes J - 1,
    // J, J + 1 and J is shown.
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        const std::optional<frame::ProgramStatus> st = frame::readProgramStatus(m_db);
        if (!st) return false;
        const int j = st->Jahresabschluss;
        m_years = {j - 1, j, j + 1};
        m_year = j;
        // Index and filter are set before open so the first read already lists only the shown year
        // in Jahr;KNr order.
        m_accounts->setIndexName("iJahrKNr");
        applyYear();
        m_accounts->open();
        return true;
    });
}

void BuchStammKPlanLogic::applyYear()
{
    m_accounts->setFilter("Jahr = " + std::to_string(m_year));
    m_accounts->setFiltered(true);
}

// The year is not checked against the year list, and the result is always true.
bool BuchStammKPlanLogic::setYear(int year)
{
    m_year = year;
    applyYear();
    return true;
}

// False before open or when the shown year has no accounts; the current* readers then return 0, so
// 0 means no account.
bool BuchStammKPlanLogic::hasAccount() const { return m_accounts->isOpen() && m_accounts->hasRecord(); }

std::int64_t BuchStammKPlanLogic::currentIknr() const { return hasAccount() ? m_accounts->field("IKNr").asInteger() : 0; }

std::int64_t BuchStammKPlanLogic::currentKnr() const { return hasAccount() ? m_accounts->field("KNr").asInteger() : 0; }

// Queries the group on every call; an account without Kontengruppe has no group.
std::optional<AccountGroup> BuchStammKPlanLogic::currentGroup() const
{
    if (!hasAccount() || m_accounts->field("Kontengruppe").isNull()) return std::nullopt;
    return groupByKgr(m_db, m_accounts->field("Kontengruppe").asInteger());
}

// An argument of 0 means the current row, and its IKNr is taken before close loses the position.
// The result of locate is ignored, so a removed account leaves the cursor where open put it.
void BuchStammKPlanLogic::refresh(std::int64_t iknr)
{
    if (iknr == 0) iknr = currentIknr();
    m_accounts->close();
    m_accounts->open();
    if (iknr != 0) m_accounts->locate("IKNr", Value{iknr});
}

// Non-numeric text returns an empty string and leaves the cursor unmoved. The key (year, KNr)
// finds the nearest account; when none is found, for instance past the last number, the cursor
// moves to the last account.
std::string BuchStammKPlanLogic::search(const std::string& text)
{
    std::int64_t knr = 0;
    if (!parseAccountNumber(text, knr)) return {};
    // The shown year, not the billing year: the list shows only that year.
    if (!m_accounts->findNearest({Value{std::int64_t{m_year}}, Value{knr}})) m_accounts->last();
    return text;
}

// The group is read once and shared by the labels and the button rules below.
frame::FormState BuchStammKPlanLogic::state() const
{
    frame::FormState s;
    std::vector<frame::ListRow> years;
    for (int y : m_years) years.push_back({std::to_string(y), {std::to_string(y)}});
    s.lists["ComboBoxJahr"] = std::move(years);
    s.setText("ComboBoxJahr", std::to_string(m_year));

    std::string knr, year, name, kind, status, taxKind, usage, percent, taxKeyName, automatic, itemLabel, item;
    const std::optional<AccountGroup> g = currentGroup();
    if (hasAccount()) {
        ds::Table& a = *m_accounts;
        knr = std::to_string(a.field("KNr").asInteger());
        year = std::to_string(a.field("Jahr").asInteger());
        name = a.field("Bezeichnung").asString();
        // Percent and key name stay empty when the stored key is not found.
        if (const std::optional<TaxKey> key = taxKey(m_db, a.field("Steuerschluessel").asString())) {
            percent = percentText(key->prozent);
            taxKeyName = key->bezeichnung;
        }
        if (a.field("Automatisch").asBool()) automatic = "Automatisch";
        if (g) {
            kind = codeText(m_db, "KONTENART", g->kontenart);
            status = codeText(m_db, "KONTENSTATUS", g->kontenstatus);
            taxKind = codeText(m_db, "STEUER", g->steuerart);
            usage = codeText(m_db, "KONTENNUTZUNG", g->nutzungsschluessel);
            const bool result = g->isResultGroup();
            itemLabel = result ? "Ergebnisposten:" : "Vermögensposten:";
            // The item table follows the group's kind; the label reads number and name separated
            // by two spaces, or the number alone when the name is empty.
            const auto rows = m_db.queryRows(result ? "SELECT Bezeichnung FROM ERGEBNISPOSTEN WHERE EPNr = ?"
                                                    : "SELECT Bezeichnung FROM VERMOEGENSPOSTEN WHERE VPNr = ?",
                                             {Value{g->abschlussposten}});
            item = std::to_string(g->abschlussposten);
            if (!rows.empty() && !ds::textOf(rows[0][0]).empty()) item += "  " + ds::textOf(rows[0][0]);
        }
    }
    s.setText("LabelKontoNr", knr);
    s.setText("LabelJahr", year);
    s.setText("LabelBezeichnung", name);
    s.setText("LabelKontenart", kind);
    s.setText("LabelKontenstatus", status);
    s.setText("LabelSteuerart", taxKind);
    s.setText("LabelNutzung", usage);
    s.setText("LabelProzent", percent);
    s.setText("LabelSteuerschluessel", taxKeyName);
    s.setText("LabelAutomatisch", automatic);
    s.setText("LabelPostenArt", itemLabel);
    s.setText("LabelPosten", item);

    // Maintainable group: change, no alignment; fixed group: the reverse; "t" and "s" may
    // always change their name.
    bool change = false, align = false;
    // Example: a fixed group with usage "t" enables both change and alignment, a maintainable
    // group change only; without a group both stay off and only delete follows hasAccount.
    if (g) {
        change = g->pflegbar || g->nutzungsschluessel == kUsageText || g->nutzungsschluessel == kUsageTax;
        align = !g->pflegbar;
    }
    for (const char* w : {"ButtonAendern", "Aendern1"}) s.setEnabled(w, change);
    for (const char* w : {"ButtonAbgleich", "AbgleichKontenrahmen1"}) s.setEnabled(w, align);
    for (const char* w : {"ButtonLoeschen", "Loeschen1"}) s.setEnabled(w, hasAccount());
    return s;
}

// Refusal checks run in order: bookings or totals, annual invoice, tax account, payment roles.
// Only when all pass is the user asked, so no question appears for a certain refusal.
bool BuchStammKPlanLogic::remove()
{
    if (!hasAccount()) return false;
    const std::int64_t iknr = currentIknr();
    const std::int64_t knr = currentKnr();
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            // Totals without booking rows (opening balances) would be lost with the account too.
            if (hasBookings(m_db, iknr) || hasTotals(m_db, iknr)) {
                m_dialogs.error("Buchungsdaten vorhanden, löschen nicht möglich!");
                return false;
            }
            const std::optional<AccountGroup> g = currentGroup();
            // An account without a group has an empty usage and passes both usage checks.
            const std::string usage = g ? g->nutzungsschluessel : std::string();
            if (usage == kUsageInvoice) {
                m_dialogs.error("Jahresrechnungskonto, löschen nicht möglich!");
                return false;
            }
            if (usage == kUsageTax) {
                m_dialogs.error("Steuerkonto, löschen nicht möglich!");
                return false;
            }
            // Payments are posted to the account the payment set-up names; without it the payment
            // window would fail later.
            if (const auto roles = paymentRolesOfAccount(m_db, knr); !roles.empty()) {
                m_dialogs.error(paymentAccountNoDeleteMessage(knr, roles));
                return false;
            }
            return true;
        }))
        return false;
    if (!m_dialogs.confirmDestructive("Soll das Konto " + std::to_string(knr) + " wirklich gelöscht werden?",
                                      frame::UserDialogs::Buttons::YesNo))
        return false;
    // The removal runs as one unit; on failure refresh re-reads the cursor so it matches the
    // stored rows again.
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            m_accounts->remove();
            return true;
        })) {
        refresh();
        return false;
    }
    m_dialogs.information("Kontendefinition wurde gelöscht");
    return true;
}

// Annual-invoice accounts are refused with the same message as booked ones. A maintainable group
// gets the full dialog; a fixed group, or an account without a group, gets the name-only dialog
// after an OK/Cancel warning.
ChangeDialog BuchStammKPlanLogic::change()
{
    if (!hasAccount()) return ChangeDialog::None;
    const std::optional<AccountGroup> g = currentGroup();
    if (hasBookings(m_db, currentIknr()) || (g && g->nutzungsschluessel == kUsageInvoice)) {
        m_dialogs.error("Buchungsdaten vorhanden, ändern nicht möglich!");
        return ChangeDialog::None;
    }
    if (g && g->pflegbar) return ChangeDialog::Full;
    if (!m_dialogs.confirmOkCancel("Es sollte nur die Prozentangabe in der Beschriftung geändert werden!\n\r"
                                   "Sonst entspricht der Text nicht mehr der Kontenbedeutung."))
        return ChangeDialog::None;
    return ChangeDialog::NameOnly;
}

// Only fixed groups qualify; invoice accounts and names already equal to the group's stop with an
// information message, and nothing is written unless the user confirms.
bool BuchStammKPlanLogic::align()
{
    const std::optional<AccountGroup> g = currentGroup();
    if (!g || g->pflegbar) return false;
    if (g->nutzungsschluessel == kUsageInvoice) {
        m_dialogs.information("Jahresrechnungskonto, keine Textübernahme nötig.");
        return false;
    }
    if (m_accounts->field("Bezeichnung").asString() == g->bezeichnung) {
        m_dialogs.information("Die Bezeichungen stimmen überein.");
        return false;
    }
    if (!m_dialogs.confirmOkCancel("Neue Bezeichnung: \n\r" + g->bezeichnung + "\n\r" + "\n\r" +
                                   "Neue Beschriftung übernehmen? "))
        return false;
    // Edit and post of the new name happen inside the unit, with the account cursor passed among
    // its buffers.
    return frame::runUnit(m_db, {.dialogs = &m_dialogs, .buffers = {m_accounts.get()}}, [&](ds::Transaction&) {
        m_accounts->edit();
        m_accounts->field("Bezeichnung").setString(g->bezeichnung);
        m_accounts->post();
        return true;
    });
}

}  // namespace lumo::bookkeeping
