/*
 * Keeps account balances by posting side. An account's natural side is Soll for Kontenstatus "va"
 * or "ea" and Haben otherwise; a posting on the natural side raises Stand, and one on the other
 * side lowers it. change is the single routine behind both applying and reversing. It works on an
 * in-memory AccountBalance, on a KONTO row already positioned in a table, or on a KONTO row found
 * by IKNr. After every change, settle derives Saldo as the absolute Stand and SaldoText as the
 * side the balance lies on.
 */
#include "bookkeeping/balance.h"

#include "datastore/database.h"
#include "datastore/table.h"

namespace lumo::bookkeeping {

using ds::Money;
using ds::Value;

Side naturalSide(std::string_view kontenstatus)
{
    // An empty status, which groupStatus returns for an account without a group or with an unknown
    // group, counts as Haben.
    return kontenstatus == "va" || kontenstatus == "ea" ? Side::Soll : Side::Haben;
}

Side opposite(Side s) { return s == Side::Soll ? Side::Haben : Side::Soll; }

const char* sideText(Side s) { return s == Side::Soll ? "Soll" : "Haben"; }

const char* sideLetter(Side s) { return s == Side::Soll ? "S" : "H"; }

// Only the exact spellings listed are accepted; on false, side is left unchanged.
bool parseSide(std::string_view text, Side& side)
{
    if (text == "s" || text == "S" || text == "Soll") {
        side = Side::Soll;
        return true;
    }
    if (text == "h" || text == "H" || text == "Haben") {
        side = Side::Haben;
        return true;
    }
    return false;
}

AccountBalance openingBalance(Side natural)
{
    AccountBalance b;
    // A fresh balance of zero is reported on the natural side.
    b.saldoText = sideText(natural);
    return b;
}

namespace {

void settle(AccountBalance& b, Side natural)
{
    // With natural side Soll, Stand -50 gives Saldo 50 and SaldoText Haben; Stand 0 keeps the
    // natural side.
    b.saldo = b.stand.scaled() < 0 ? -b.stand : b.stand;
    b.saldoText = sideText(b.stand.scaled() >= 0 ? natural : opposite(natural));
}

// sign +1 posts, -1 takes the posting back.
void change(AccountBalance& b, Side natural, Money amount, Side side, int sign)
{
    // Reversing sends the negated amount through the same steps, so applying and then reversing
    // the same posting restores Soll, Haben and Stand.
    const Money signedAmount = sign > 0 ? amount : -amount;
    (side == Side::Soll ? b.soll : b.haben) += signedAmount;
    if (side == natural) b.stand += signedAmount;
    else b.stand -= signedAmount;
    settle(b, natural);
}

std::string groupStatus(ds::Database& db, ds::Table& account)
{
    if (account.field("Kontengruppe").isNull()) return {};
    ds::Table chart(db, "KONTENRAHMEN");
    chart.open();
    // The group is looked up by its Kgr in KONTENRAHMEN; a group not found there gives an empty
    // status, and so the side Haben.
    if (!chart.locate("Kgr", Value{account.field("Kontengruppe").asInteger()})) return {};
    return chart.field("Kontenstatus").asString();
}

void changeOnRow(ds::Table& t, Side natural, Money amount, Side side, int sign)
{
    // The balance is taken from the row's stored columns, so the change adds to the totals already
    // in KONTO.
    AccountBalance b{t.field("Soll").asMoney(), t.field("Haben").asMoney(), t.field("Stand").asMoney(),
                     t.field("Saldo").asMoney(), t.field("SaldoText").asString()};
    change(b, natural, amount, side, sign);
    t.edit();
    t.field("Soll").setMoney(b.soll);
    t.field("Haben").setMoney(b.haben);
    t.field("Stand").setMoney(b.stand);
    t.field("Saldo").setMoney(b.saldo);
    t.field("SaldoText").setString(b.saldoText);
    try {
        t.post();
    } catch (...) {
        t.cancel();  // a later move of the cursor must not post the refused row again
        throw;
    }
}

void changeOnAccount(ds::Database& db, std::int64_t iknr, Money amount, Side side, int sign)
{
    ds::Table t(db, "KONTO");
    t.open();
    // An unknown IKNr throws DbError naming the account and the table, instead of posting nothing.
    if (!t.locate("IKNr", Value{iknr})) throw ds::DbError("Konto " + std::to_string(iknr) + " nicht gefunden", "KONTO");
    changeOnRow(t, naturalSide(groupStatus(db, t)), amount, side, sign);
}

}  // namespace

void applyPosting(AccountBalance& b, Side natural, Money amount, Side side) { change(b, natural, amount, side, +1); }

void reversePosting(AccountBalance& b, Side natural, Money amount, Side side) { change(b, natural, amount, side, -1); }

void postToAccount(ds::Database& db, std::int64_t iknr, Money amount, Side side)
{
    changeOnAccount(db, iknr, amount, side, +1);
}

void reverseOnAccount(ds::Database& db, std::int64_t iknr, Money amount, Side side)
{
    changeOnAccount(db, iknr, amount, side, -1);
}

void postOnRow(ds::Table& konto, Side natural, Money amount, Side side) { changeOnRow(konto, natural, amount, side, +1); }

void reverseOnRow(ds::Table& konto, Side natural, Money amount, Side side)
{
    changeOnRow(konto, natural, amount, side, -1);
}

// Repeats the lookup of changeOnAccount so that a caller can learn the natural side without
// posting.
Side naturalSideOfAccount(ds::Database& db, std::int64_t iknr)
{
    ds::Table t(db, "KONTO");
    t.open();
    if (!t.locate("IKNr", Value{iknr})) throw ds::DbError("Konto " + std::to_string(iknr) + " nicht gefunden", "KONTO");
    return naturalSide(groupStatus(db, t));
}

}  // namespace lumo::bookkeeping
