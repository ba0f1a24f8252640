#include "bookkeeping/posting.h"

#include "bookkeeping/chart.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

using ds::Money;
using ds::Value;

Money taxShare(Money gross, double percent)
{
    // Money precision first (four decimals), then cents: the rounding the club's books had.
    const Money precise = Money::fromDouble(gross.toDouble() * percent / (100.0 + percent));
    return precise.roundedToCents();
}

bool taxSplitApplies(const std::string& key, const std::string& steuerart)
{
    if (steuerart == "m") return key == "1" || key == "2";
    if (steuerart == "v") return key == "3" || key == "4";
    return false;
}

const char* bookingSide(Side s) { return s == Side::Soll ? "s" : "h"; }

Posting::Posting(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_bookings(std::make_unique<ds::Table>(db, "BUCHUNG"))
{
    m_bookings->open();
}

Posting::~Posting() = default;

bool Posting::isMemoContra(std::int64_t knr)
{
    return knr == kOpeningContraAccount || knr == kCarryForwardAccount || knr == kGroupSumAccount;
}

const Posting::AccountInfo& Posting::account(std::int64_t iknr)
{
    auto it = m_accounts.find(iknr);
    if (it != m_accounts.end()) return it->second;
    const auto rows = m_db.queryRows(
        "SELECT k.KNr, r.Steuerart FROM KONTO k LEFT JOIN KONTENRAHMEN r ON r.Kgr = k.Kontengruppe WHERE k.IKNr = ?",
        {Value{iknr}});
    if (rows.empty()) throw ds::DbError("Konto " + std::to_string(iknr) + " nicht gefunden", "KONTO");
    AccountInfo info;
    if (auto k = std::get_if<std::int64_t>(&rows[0][0])) info.knr = *k;
    if (auto s = std::get_if<std::string>(&rows[0][1])) info.steuerart = *s;
    return m_accounts.emplace(iknr, info).first->second;
}

std::int64_t Posting::accountNumber(std::int64_t iknr)
{
    try {
        return account(iknr).knr;
    } catch (const ds::DbError&) {
        return 0;
    }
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
    const AccountInfo& info = account(iknr);
    if (!taxSplitApplies(key, info.steuerart)) {
        postToAccount(m_db, iknr, amount, side);
        return std::nullopt;
    }
    const std::optional<TaxAccount> taxAccount = taxAccountFor(m_db, key, year);
    if (!taxAccount)
        throw PostingError("Steuerkonto zum Steuerschlüssel " + key + " fehlt im Jahr " + std::to_string(year) +
                           " (Abschlußsteuerung prüfen)");
    markFormPosted(year);
    const Money tax = taxShare(amount, percent);
    postToAccount(m_db, taxAccount->iknr, tax, side);
    postToAccount(m_db, iknr, accountingForm(m_db, year) == kFormCashBasis ? amount : amount - tax, side);
    return TaxPosting{taxAccount->iknr, tax, side};
}

void Posting::Kontenbuchen(std::int64_t& bnr)
{
    ds::Table& b = *m_bookings;
    if (!b.locate("BNr", Value{bnr})) {
        m_dialogs.information("BNr " + std::to_string(bnr) + " nicht gefunden");
        bnr = 0;
        return;
    }
    const std::int64_t contra = b.field("Gegenkonto").asInteger();
    if (isMemoContra(account(contra).knr)) return;

    const int year = static_cast<int>(b.field("Jahr").asInteger());
    const std::int64_t konto = b.field("Konto").asInteger();
    Side side{};
    if (!parseSide(b.field("Buchungstyp").asString(), side))
        throw PostingError("Buchung " + std::to_string(bnr) + ": Buchungstyp muss s oder h sein");
    const std::string key = b.field("Steuerschluessel").asString();
    const double percent = b.field("Prozent").asFloat();
    const Money amount = b.field("Betrag").asMoney();
    if (taxSplitApplies(key, account(konto).steuerart) && taxSplitApplies(key, account(contra).steuerart))
        throw PostingError("Buchung " + std::to_string(bnr) + ": beide Konten können Steuer abgebucht bekommen");

    std::optional<TaxPosting> tax = Kontobelasten(year, konto, side, key, percent, amount);
    if (auto t = Kontobelasten(year, contra, opposite(side), key, percent, amount)) tax = t;

    b.edit();
    if (tax) {
        b.field("Steuerkonto").setInteger(tax->taxAccount);
        b.field("Steuerbetrag").setMoney(tax->tax);
        b.field("Steuertyp").setString(bookingSide(tax->side));
    }
    b.field("Gebucht").setBool(true);
    postBooking();
}

void Posting::postBooking()
{
    try {
        m_bookings->post();
    } catch (...) {
        // A later move of the cursor would post the refused buffer again.
        m_bookings->cancel();
        throw;
    }
}

bool Posting::Kontenentlasten(std::int64_t bnr)
{
    ds::Table& b = *m_bookings;
    if (!b.locate("BNr", Value{bnr}) || !b.field("Gebucht").asBool()) return false;
    const int year = static_cast<int>(b.field("Jahr").asInteger());
    Side side{};
    if (!parseSide(b.field("Buchungstyp").asString(), side))
        throw PostingError("Buchung " + std::to_string(bnr) + ": Buchungstyp muss s oder h sein");
    const Money amount = b.field("Betrag").asMoney();
    const bool hasTax = !b.field("Steuerkonto").isNull() && b.field("Steuerkonto").asInteger() != 0;
    Side taxSide{};
    if (hasTax && !parseSide(b.field("Steuertyp").asString(), taxSide))
        throw PostingError("Buchung " + std::to_string(bnr) + ": Steuertyp muss s oder h sein");
    const Money tax = hasTax ? b.field("Steuerbetrag").asMoney() : Money();
    const bool net = hasTax && accountingForm(m_db, year) != kFormCashBasis;

    auto takeBack = [&](std::int64_t iknr, Side s) {
        const bool split = hasTax && s == taxSide;
        if (split) reverseOnAccount(m_db, b.field("Steuerkonto").asInteger(), tax, s);
        reverseOnAccount(m_db, iknr, split && net ? amount - tax : amount, s);
    };
    takeBack(b.field("Konto").asInteger(), side);
    takeBack(b.field("Gegenkonto").asInteger(), opposite(side));

    b.edit();
    b.field("Steuerkonto").clear();
    b.field("Steuerbetrag").clear();
    b.field("Steuertyp").setString(" ");
    b.field("Gebucht").setBool(false);
    postBooking();
    return true;
}

}  // namespace lumo::bookkeeping
