/*
 * Gives PostingTest its year-level helpers on top of BookTest. freshYear resets a year to a chosen
 * form, and accountOf and book create accounts and post bookings through the bookkeeping module.
 * addVoucher writes captured vouchers straight into VORBUCHUNG for a later posting run. total,
 * sumOf and balances read the resulting account figures back. Amounts are stored as scaled
 * integers: cents are multiplied by 100 on the way in and read back with Money::fromScaled.
 */
#include "posting_fixture.h"

#include "accounts/chart.h"
#include "bookkeeping/posting.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/transaction.h"
#include "frame/tab_func.h"

namespace lumo::test {

using ds::Money;
using ds::Value;

// commit is reached only after every delete, the insert and enterTaxAccounts have succeeded; a
// throw skips it.
void PostingTest::freshYear(const std::string& form, int year)
{
    ds::Transaction tx(db);
    db.execute("DELETE FROM BUCHUNG");
    db.execute("DELETE FROM VORBUCHUNG");
    // BUCHUNG and VORBUCHUNG are cleared for every year, but accounts only for this year, and
    // 9000, 9800 and 9801 survive the reset.
    db.execute("DELETE FROM KONTO WHERE Jahr = ? AND KNr NOT IN (9000, 9800, 9801)", {Value{std::int64_t{year}}});
    db.execute("DELETE FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {Value{std::int64_t{year}}});
    // Bestaetigt 1 and Gebucht 0 mark the form as confirmed and not yet posted. The split test
    // later expects Gebucht to become 1.
    db.execute("INSERT INTO ABSCHLUSSSTEUERUNG (Jahr, Abschlusstyp, Bestaetigt, Gebucht) VALUES (?, ?, 1, 0)",
               {Value{std::int64_t{year}}, Value{form}});
    if (!bookkeeping::enterTaxAccounts(tf, form, year, true)) throw std::runtime_error("tax accounts");
    tx.commit();
}

std::int64_t PostingTest::accountOf(std::int64_t knr, int year)
{
    // Looks the account up first, so repeated calls return the same IKNr instead of creating a
    // second account.
    if (auto iknr = bookkeeping::accountOfYear(db, year, knr)) return *iknr;
    return addAccount(year, knr);
}

std::int64_t PostingTest::book(std::int64_t konto, std::int64_t gegenkonto, const std::string& side,
                               const std::string& key, std::int64_t cents, double percent)
{
    frame::PostingData b;
    b.Jahr = kYear;
    b.Konto = konto;
    b.Gegenkonto = gegenkonto;
    b.Betrag = Money::fromCents(cents);
    b.Buchungstyp = side;
    b.Belegnr = "T";
    b.Datum = "01.02.2026";
    b.Steuerschluessel = key;
    // Any key other than "0" marks the booking as taxed. A negative percent (the default -1) takes
    // the rate from the key table at call time. A given percent is stored as it is, which lets a
    // test capture a rate that differs from the table's.
    b.Steuer = key != "0";
    b.Prozent = percent >= 0 ? percent : (b.Steuer ? bookkeeping::taxKey(db, key)->prozent : 0.0);
    b.Steuertyp = " ";
    // Creating and posting share one transaction. When Kontenbuchen throws, commit is skipped, and
    // MissingTaxAccountChargesNothing expects no BUCHUNG row to remain.
    ds::Transaction tx(db);
    const frame::TabFuncResult r = tf.Buchung_anlegen(b);
    if (r.Fehler) throw std::runtime_error("booking");
    std::int64_t bnr = r.key;
    bookkeeping::Posting posting(db, dialogs);
    // Kontenbuchen may change bnr through its reference, so the function returns r.key rather than
    // bnr.
    posting.Kontenbuchen(bnr);
    tx.commit();
    return r.key;
}

void PostingTest::addVoucher(std::int64_t zeile, std::int64_t konto, std::int64_t gegenkonto, const std::string& side,
                             const std::string& key, std::int64_t cents, const std::string& belegnr, int year)
{
    // The rate comes from the key table when the voucher is written. Betrag is stored as cents *
    // 100, so 11900 cents become 1190000. The date is fixed to 15.03. of the year, Text repeats
    // belegnr, and Gebucht starts at 0 so the posting run picks the row up.
    const double percent = key == "0" ? 0.0 : bookkeeping::taxKey(db, key)->prozent;
    db.execute("INSERT INTO VORBUCHUNG (Zeile, Jahr, Konto, Gegenkonto, Betrag, Buchungstyp, Belegnr, Datum, Text, "
               "Steuerschluessel, Steuer, Prozent, Gebucht) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
               {Value{zeile}, Value{std::int64_t{year}}, Value{konto}, Value{gegenkonto}, Value{cents * 100},
                Value{side}, Value{belegnr}, Value{"15.03." + std::to_string(year)}, Value{belegnr},
                Value{key}, Value{std::int64_t{key != "0"}}, Value{percent}});
}

Money PostingTest::total(std::int64_t knr, bool soll, int year)
{
    // The flag chooses between the Soll and Haben columns. COALESCE turns a NULL total into zero.
    return Money::fromScaled(db.queryInt(std::string("SELECT COALESCE(") + (soll ? "Soll" : "Haben") +
                                             ", 0) FROM KONTO WHERE Jahr = ? AND KNr = ?",
                                         {Value{std::int64_t{year}}, Value{knr}}));
}

Money PostingTest::sumOf(const std::string& field, int year)
{
    // field is pasted into the SQL text, so it must be a column name such as Soll or Haben. The
    // four excluded KNr are left out of both sums alike.
    return Money::fromScaled(db.queryInt("SELECT COALESCE(SUM(" + field + "), 0) FROM KONTO WHERE Jahr = ? AND KNr NOT IN (9571, 9576, 9771, 9776)",
                                         {Value{std::int64_t{year}}}));
}

std::string PostingTest::balances()
{
    std::string out;
    // Writes one line per account in IKNr order, with each value followed by '|'. Values that are
    // neither integers nor strings print as empty.
    for (const auto& row : db.queryRows("SELECT KNr, Jahr, Soll, Haben, Stand, Saldo, SaldoText FROM KONTO ORDER BY IKNr")) {
        for (const auto& v : row) {
            if (auto i = std::get_if<std::int64_t>(&v)) out += std::to_string(*i);
            else if (auto s = std::get_if<std::string>(&v)) out += *s;
            out += '|';
        }
        out += '\n';
    }
    return out;
}

}  // namespace lumo::test
