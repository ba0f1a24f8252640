/*
 * Posts the year's invoice of one person as bookings, and takes those bookings back again. Each
 * posting run reads the invoice row for the person and year, then makes one booking per
 * RECHNUNGSDETAIL row. Each booking is created through m_tf, charged to the accounts through
 * m_posting, and linked to the invoice by a SOLLSTELLUNG row. The reverse run finds the bookings
 * through those links. Both runs depend on the calendar year read at construction, and on account
 * numbers cached in the object for its lifetime.
 */
#include "billing/receivables.h"

#include "billing/invoice_items.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "frame/program_status.h"

namespace lumo::billing {

using ds::Money;
using ds::Value;

Receivables::Receivables(ds::Database& db, frame::UserDialogs& dialogs, int year)
    : m_db(db), m_year(year), m_number(db), m_tf(db, m_number, dialogs), m_posting(db, dialogs)
{
    // When no status record is returned, m_calendarYear stays 0, so postingDate never equals a
    // real billing year and always yields the "01.01." form.
    const auto status = frame::readProgramStatus(db);
    m_calendarYear = status ? status->Kalenderjahr : 0;
}

Receivables::~Receivables() = default;

std::string Receivables::postingDate(const std::string& invoiceDate) const
{
    // With m_year 2023 and calendar year 2024 this returns "01.01.2023"; with both 2024 the
    // invoice date passes through unchanged.
    return m_year == m_calendarYear ? invoiceDate : "01.01." + std::to_string(m_year);
}

std::int64_t Receivables::receivablesAccount()
{
    // Cached only after a successful lookup; a failed lookup throws and leaves the optional empty,
    // so the next call looks again.
    if (!m_receivables) {
        const ItemLookup l = GetEIKNr(m_db, "j", m_year, 0);
        // The lookup's own error text becomes the exception message.
        if (!l.ok()) throw ReceivableError(l.error);
        m_receivables = l.value;
    }
    return *m_receivables;
}

std::int64_t Receivables::incomeAccount(std::int64_t ipnr)
{
    // One query per IPNr per object; later rows of the same item reuse the cached account.
    auto it = m_incomeAccounts.find(ipnr);
    if (it != m_incomeAccounts.end()) return it->second;
    const auto rows = m_db.queryRows("SELECT Einnahmenkontonr FROM RECHNUNGSPOSTEN WHERE IPNr = ?", {I(ipnr)});
    // A missing item or an account of 0 throws before anything is cached for that IPNr.
    if (rows.empty() || intOf(rows[0][0]) == 0)
        throw ReceivableError("Rechnungsposten " + std::to_string(ipnr) + " hat kein Einnahmenkonto.");
    return m_incomeAccounts[ipnr] = intOf(rows[0][0]);
}

int Receivables::JahresrechnungBuchen(std::int64_t pnr)
{
    const auto inv = m_db.queryRows("SELECT Rechnungsnr, Rechnungsdatum, Bezeichnung, Sollstellung FROM JAHRESRECHNUNG "
                                    "WHERE PNr = ? AND Rechnungsjahr = ?",
                                    {I(pnr), Value{std::to_string(m_year)}});
    // Returns 0 with no writes when there is no invoice, or when Sollstellung is already nonzero;
    // this keeps an invoice from being posted twice.
    if (inv.empty() || intOf(inv[0][3]) != 0) return 0;
    const std::int64_t rechnungsnr = intOf(inv[0][0]);

    // Fields set here are shared by every detail row; only Konto, Buchungstyp and Betrag change
    // inside the loop.
    frame::PostingData b;
    b.Jahr = m_year;
    b.Gegenkonto = receivablesAccount();
    b.Belegnr = std::to_string(rechnungsnr);
    b.Datum = postingDate(textOf(inv[0][1]));
    b.Text = textOf(inv[0][2]);
    b.Steuerschluessel = "0";
    b.Steuertyp = " ";

    int made = 0;
    for (const auto& d : m_db.queryRows("SELECT PostenINr, Betrag FROM RECHNUNGSDETAIL WHERE Rechnungsnr = ? ORDER BY ENr",
                                        {I(rechnungsnr)})) {
        const Money amount = Money::fromScaled(intOf(d[1]));
        b.Konto = incomeAccount(intOf(d[0]));
        // Negative amounts become type "s" with the absolute value, so -12.50 is booked as "s"
        // 12.50; zero and positive amounts go as "h" unchanged.
        b.Buchungstyp = amount < Money{} ? "s" : "h";
        b.Betrag = amount < Money{} ? -amount : amount;
        const frame::TabFuncResult created = m_tf.Buchung_anlegen(b);
        // Throwing here leaves bookings from earlier rows written; nothing in this method undoes
        // them.
        if (created.Fehler) throw ReceivableError("Buchung zur Rechnung " + b.Belegnr + " nicht angelegt.");
        std::int64_t bnr = created.key;
        m_posting.Kontenbuchen(bnr);
        if (bnr == 0) throw ReceivableError("Buchung " + std::to_string(created.key) + " nicht gefunden.");
        // This link row is the only thing JahresrechnungBuchungZurueck uses to find the bookings
        // again.
        m_db.execute("INSERT INTO SOLLSTELLUNG (Rechnungsnr, SBuchungsnr) VALUES (?, ?)", {I(rechnungsnr), I(bnr)});
        ++made;
    }
    // Reached only when every row succeeded, so a throw in the loop leaves Sollstellung at 0.
    m_db.execute("UPDATE JAHRESRECHNUNG SET Sollstellung = 1 WHERE Rechnungsnr = ?", {I(rechnungsnr)});
    return made;
}

int Receivables::JahresrechnungBuchungZurueck(std::int64_t pnr)
{
    // Runs whether or not Sollstellung is set; an invoice without SOLLSTELLUNG rows just has its
    // flag reset and returns 0.
    const auto inv = m_db.queryRows("SELECT Rechnungsnr FROM JAHRESRECHNUNG WHERE PNr = ? AND Rechnungsjahr = ?",
                                    {I(pnr), Value{std::to_string(m_year)}});
    if (inv.empty()) return 0;
    const std::int64_t rechnungsnr = intOf(inv[0][0]);
    int undone = 0;
    for (const auto& r : m_db.queryRows("SELECT SBuchungsnr FROM SOLLSTELLUNG WHERE Rechnungsnr = ?", {I(rechnungsnr)})) {
        const std::int64_t bnr = intOf(r[0]);
        // The count only includes bookings for which Kontenentlasten returned true.
        if (m_posting.Kontenentlasten(bnr)) ++undone;
        m_db.execute("DELETE FROM BUCHUNG WHERE BNr = ?", {I(bnr)});
    }
    // The links are removed and the flag is reset, so JahresrechnungBuchen will post this invoice
    // again on its next call.
    m_db.execute("DELETE FROM SOLLSTELLUNG WHERE Rechnungsnr = ?", {I(rechnungsnr)});
    m_db.execute("UPDATE JAHRESRECHNUNG SET Sollstellung = 0 WHERE Rechnungsnr = ?", {I(rechnungsnr)});
    return undone;
}

}  // namespace lumo::billing
