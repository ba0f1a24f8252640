/*
 * Turns a BUCHUNG row into balance-rule charges on its account and contra account, and takes them
 * back. Kontenbuchen reads the booking through readBooking, charges each side through
 * Kontobelasten (which splits tax off where key and tax kind match) and records the split on the
 * booking; Kontenentlasten undoes every charge from those recorded fields. Posting caches each
 * account's number and tax kind, tax accounts per key and year, and accounting forms per year, and
 * never refreshes them, so a value read once holds for the object's lifetime.
 */
#include "bookkeeping/posting.h"

#include "accounts/chart.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/value_convert.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

using ds::Money;
using ds::Value;

// Example: 10,00 at 7 % gives 10 * 7 / 107 = 0,654205..., then 0,6542 in money precision, then
// 0,65; 119,00 at 19 % gives exactly 19,00.
Money taxShare(Money gross, double percent)
{
    // Money precision first (four decimals), then cents: the rounding the club's books had.
    const Money precise = Money::fromDouble(gross.toDouble() * percent / (100.0 + percent));
    return precise.roundedToCents();
}

bool taxSplitApplies(const std::string& key, const std::string& steuerart)
{
    // Any other key, and any other tax kind including an empty one, yields false, so the account
    // is charged the gross amount unsplit.
    if (steuerart == "m") return key == "1" || key == "2";
    if (steuerart == "v") return key == "3" || key == "4";
    return false;
}

const char* bookingSide(Side s) { return s == Side::Soll ? "s" : "h"; }

Posting::Posting(ds::Database& db, frame::UserDialogs& dialogs) : m_db(db), m_dialogs(dialogs) {}

void Posting::charge(std::int64_t iknr, Money amount, Side side, int sign)
{
    if (sign > 0) postToAccount(m_db, iknr, amount, side);
    else reverseOnAccount(m_db, iknr, amount, side);
}

namespace {

// The fields of a booking the posting reads.
struct Booking {
    int year = 0;
    std::int64_t konto = 0, gegenkonto = 0, steuerkonto = 0;
    Side side = Side::Soll, taxSide = Side::Soll;
    std::string key;
    double percent = 0.0;
    Money amount, tax;
    bool posted = false;
};

// No row means no booking with that BNr. Steuertyp is parsed only for a non-zero Steuerkonto,
// because an unsplit or taken-back booking carries ' ' there; taxSide then stays Soll and is not
// used.
std::optional<Booking> readBooking(ds::Database& db, std::int64_t bnr)
{
    const auto rows = db.queryRows("SELECT Jahr, Konto, Gegenkonto, Buchungstyp, Steuerschluessel, Prozent, Betrag, "
                                   "Gebucht, Steuerkonto, Steuertyp, Steuerbetrag FROM BUCHUNG WHERE BNr = ?",
                                   {Value{bnr}});
    if (rows.empty()) return std::nullopt;
    const auto& r = rows[0];
    Booking b;
    b.year = static_cast<int>(ds::intOf(r[0]));
    b.konto = ds::intOf(r[1]);
    b.gegenkonto = ds::intOf(r[2]);
    if (!parseSide(ds::textOf(r[3]), b.side))
        throw PostingError("Buchung " + std::to_string(bnr) + ": Buchungstyp muss s oder h sein");
    b.key = ds::textOf(r[4]);
    b.percent = ds::realOf(r[5]);
    b.amount = ds::moneyOf(r[6]);
    b.posted = ds::boolOf(r[7]);
    b.steuerkonto = ds::intOf(r[8]);
    if (b.steuerkonto != 0 && !parseSide(ds::textOf(r[9]), b.taxSide))
        throw PostingError("Buchung " + std::to_string(bnr) + ": Steuertyp muss s oder h sein");
    b.tax = ds::moneyOf(r[10]);
    return b;
}

}  // namespace

Posting::~Posting() = default;

bool Posting::isMemoContra(std::int64_t knr)
{
    return knr == kOpeningContraAccount || knr == kCarryForwardAccount || knr == kGroupSumAccount;
}

const Posting::AccountInfo& Posting::account(std::int64_t iknr)
{
    // Only found accounts are cached: a missing IKNr throws DbError and is queried again on the
    // next call. The returned reference stays valid because std::map nodes do not move when others
    // are inserted.
    auto it = m_accounts.find(iknr);
    if (it != m_accounts.end()) return it->second;
    const auto rows = m_db.queryRows("SELECT k.KNr, r.Steuerart FROM KONTO k "
                                     "LEFT JOIN KONTENRAHMEN r ON r.Kgr = k.Kontengruppe WHERE k.IKNr = ?",
                                     {Value{iknr}});
    if (rows.empty()) throw ds::DbError("Konto " + std::to_string(iknr) + " nicht gefunden", "KONTO");
    return m_accounts.emplace(iknr, AccountInfo{ds::intOf(rows[0][0]), ds::textOf(rows[0][1])}).first->second;
}

std::int64_t Posting::accountNumber(std::int64_t iknr)
{
    try {
        return account(iknr).knr;
    } catch (const ds::DbError&) {
        return 0;
    }
}

// A year's form and tax accounts cannot change while its bookings are being posted (the first
// split fixes the form), so one look-up per run is enough.
const std::optional<TaxAccount>& Posting::taxAccountOf(const std::string& key, int year)
{
    const auto k = std::make_pair(key, year);
    auto it = m_taxAccounts.find(k);
    // A missing tax account is cached as nullopt as well, so every booking of that key and year
    // throws the same PostingError without a new query.
    if (it == m_taxAccounts.end()) it = m_taxAccounts.emplace(k, taxAccountFor(m_db, key, year)).first;
    return it->second;
}

const std::string& Posting::formOf(int year)
{
    auto it = m_forms.find(year);
    if (it == m_forms.end()) it = m_forms.emplace(year, accountingForm(m_db, year)).first;
    return it->second;
}

void Posting::markFormPosted(int year)
{
    // Not cached: a rolled-back unit takes its mark back with it.
    m_db.execute("UPDATE ABSCHLUSSSTEUERUNG SET Gebucht = 1 WHERE Jahr = ? AND (Gebucht IS NULL OR Gebucht = 0)",
                 {Value{static_cast<std::int64_t>(year)}});
}

std::optional<TaxPosting> Posting::Kontobelasten(int year, std::int64_t iknr, Side side, const std::string& key,
                                                 double percent, Money amount)
{
    // The tax account is checked before anything is charged, so a missing one throws with no
    // charge made. Example under the balance-sheet form: 119,00 at 19 % puts 19,00 on the tax
    // account and 100,00 on iknr, both on side; under kFormCashBasis iknr gets 119,00.
    const AccountInfo& info = account(iknr);
    if (!taxSplitApplies(key, info.steuerart)) {
        charge(iknr, amount, side, +1);
        return std::nullopt;
    }
    const std::optional<TaxAccount>& taxAccount = taxAccountOf(key, year);
    if (!taxAccount)
        throw PostingError("Steuerkonto zum Steuerschlüssel " + key + " fehlt im Jahr " + std::to_string(year) +
                           " (Abschlußsteuerung prüfen)");
    markFormPosted(year);
    const Money tax = taxShare(amount, percent);
    charge(taxAccount->iknr, tax, side, +1);
    charge(iknr, formOf(year) == kFormCashBasis ? amount : amount - tax, side, +1);
    return TaxPosting{taxAccount->iknr, tax, side};
}

void Posting::Kontenbuchen(std::int64_t& bnr)
{
    const std::optional<Booking> b = readBooking(m_db, bnr);
    if (!b) {
        m_dialogs.information("BNr " + std::to_string(bnr) + " nicht gefunden");
        bnr = 0;
        return;
    }
    // Only the contra account is tested. Such a booking returns before any charge or Gebucht
    // update, with bnr unchanged, so the caller sees success.
    if (isMemoContra(account(b->gegenkonto).knr)) return;
    if (taxSplitApplies(b->key, account(b->konto).steuerart) && taxSplitApplies(b->key, account(b->gegenkonto).steuerart))
        throw PostingError("Buchung " + std::to_string(bnr) + ": beide Konten können Steuer abgebucht bekommen");

    std::optional<TaxPosting> tax = Kontobelasten(b->year, b->konto, b->side, b->key, b->percent, b->amount);
    // After the check above at most one side can split, so tax ends up holding that side's result
    // whichever of the two calls produced it.
    if (auto t = Kontobelasten(b->year, b->gegenkonto, opposite(b->side), b->key, b->percent, b->amount)) tax = t;

    // Only the posting's own fields are written: the booking's other fields and its indexes
    // stay untouched.
    if (tax)
        m_db.execute("UPDATE BUCHUNG SET Steuerkonto = ?, Steuerbetrag = ?, Steuertyp = ?, Gebucht = 1 WHERE BNr = ?",
                     {Value{tax->taxAccount}, Value{tax->tax.scaled()}, Value{std::string(bookingSide(tax->side))},
                      Value{bnr}});
    else
        m_db.execute("UPDATE BUCHUNG SET Gebucht = 1 WHERE BNr = ?", {Value{bnr}});
}

bool Posting::Kontenentlasten(std::int64_t bnr)
{
    const std::optional<Booking> b = readBooking(m_db, bnr);
    if (!b || !b->posted) return false;
    // net mirrors Kontobelasten: the split side was charged gross minus tax unless the year's form
    // is kFormCashBasis, which the first split has fixed.
    const bool net = b->steuerkonto != 0 && formOf(b->year) != kFormCashBasis;
    auto takeBack = [&](std::int64_t iknr, Side s) {
        // Account and contra account are on opposite sides, so only one takeBack call matches
        // taxSide. Example: 119,00 on Soll with 19,00 tax, balance-sheet form: 19,00 from the tax
        // account, 100,00 from konto, then 119,00 from gegenkonto on Haben.
        const bool split = b->steuerkonto != 0 && s == b->taxSide;
        if (split) charge(b->steuerkonto, b->tax, s, -1);
        charge(iknr, split && net ? b->amount - b->tax : b->amount, s, -1);
    };
    takeBack(b->konto, b->side);
    takeBack(b->gegenkonto, opposite(b->side));
    // Resetting Steuertyp to ' ' leaves the booking as readBooking expects an unsplit one.
    m_db.execute("UPDATE BUCHUNG SET Steuerkonto = NULL, Steuerbetrag = NULL, Steuertyp = ' ', Gebucht = 0 WHERE BNr = ?",
                 {Value{bnr}});
    return true;
}

}  // namespace lumo::bookkeeping
