/*
 * Implements the balance rule on an in-memory AccountBalance and on a stored KONTO row.
 * applyPosting and reversePosting both go through change, which moves the Soll or Haben total and
 * Stand by a signed amount and then lets settle derive Saldo and SaldoText. postToAccount and
 * reverseOnAccount wrap the same change: they read the row together with its group status, change
 * it in memory and write all five balance fields back.
 */
#include "accounts/balance.h"

#include "datastore/database.h"

#include <sqlite3.h>

namespace lumo::bookkeeping {

using ds::Money;
using ds::Value;

Side naturalSide(std::string_view kontenstatus)
{
    // Exact, case-sensitive match. A NULL group status reaches here as an empty text through
    // columnText, so an account whose group row is missing counts as Haben.
    return kontenstatus == "va" || kontenstatus == "ea" ? Side::Soll : Side::Haben;
}

Side opposite(Side s) { return s == Side::Soll ? Side::Haben : Side::Soll; }

const char* sideText(Side s) { return s == Side::Soll ? "Soll" : "Haben"; }

const char* sideLetter(Side s) { return s == Side::Soll ? "S" : "H"; }

bool parseSide(std::string_view text, Side& side)
{
    // Only these exact spellings are accepted; "soll" or " S" with a blank return false and leave
    // side untouched.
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
    // Only SaldoText is set; the four amounts keep the values a default-constructed Money gives
    // them.
    b.saldoText = sideText(natural);
    return b;
}

namespace {

void settle(AccountBalance& b, Side natural)
{
    // Saldo is the magnitude of Stand, and a Stand of exactly zero keeps the natural side: a
    // posting followed by its reversal leaves Stand 0, Saldo 0 and the natural side text.
    b.saldo = b.stand.scaled() < 0 ? -b.stand : b.stand;
    b.saldoText = sideText(b.stand.scaled() >= 0 ? natural : opposite(natural));
}

// sign +1 posts, -1 takes the posting back.
void change(AccountBalance& b, Side natural, Money amount, Side side, int sign)
{
    // Reversal negates the amount and then runs the same steps, so the Soll or Haben total and
    // Stand move back by exactly the posted amount.
    const Money signedAmount = sign > 0 ? amount : -amount;
    (side == Side::Soll ? b.soll : b.haben) += signedAmount;
    // Example: a liability (natural Haben) standing at 5 gets a debit of 8, so Soll rises by 8 and
    // Stand becomes 5 - 8 = -3; settle then gives Saldo 3 and "Soll".
    if (side == natural) b.stand += signedAmount;
    else b.stand -= signedAmount;
    settle(b, natural);
}

// The account's balance fields and its group's status, read in one statement. Both
// statements of a posting are prepared once per connection and run directly: every posting of
// a run passes here, so it stays close to raw SQL.
constexpr const char* kReadAccount =
    "SELECT K.Soll, K.Haben, K.Stand, K.Saldo, K.SaldoText, G.Kontenstatus FROM KONTO K "
    "LEFT JOIN KONTENRAHMEN G ON G.Kgr = K.Kontengruppe WHERE K.IKNr = ?";
constexpr const char* kWriteAccount =
    "UPDATE KONTO SET Soll = ?, Haben = ?, Stand = ?, Saldo = ?, SaldoText = ? WHERE IKNr = ?";

// A row's balance together with the natural side its group status gives; Haben until the row is
// read.
struct StoredAccount {
    AccountBalance balance;
    Side natural = Side::Haben;
};

std::string columnText(sqlite3_stmt* st, int col)
{
    const unsigned char* t = sqlite3_column_text(st, col);
    // SQLite returns a null pointer for an SQL NULL, which becomes an empty string here.
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

StoredAccount readAccount(ds::Database& db, std::int64_t iknr)
{
    // Built once per process, so every call hands the same SQL text to borrow.
    static const std::string sql = kReadAccount;
    const ds::StatementLease lease = db.borrow(sql);
    sqlite3_stmt* st = lease.get();
    sqlite3_bind_int64(st, 1, iknr);
    // No row means the IKNr does not exist and throws DbError at once; any other result that is
    // not a row goes through db.fail.
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) throw ds::DbError("Konto " + std::to_string(iknr) + " nicht gefunden", "KONTO");
    if (rc != SQLITE_ROW) db.fail("Konto " + std::to_string(iknr) + " nicht lesbar", "KONTO");
    // Columns are read in the SELECT's order. An SQL NULL amount reads as 0 through
    // sqlite3_column_int64, and Money::fromScaled takes the stored integer unchanged.
    StoredAccount a{{Money::fromScaled(sqlite3_column_int64(st, 0)), Money::fromScaled(sqlite3_column_int64(st, 1)),
                     Money::fromScaled(sqlite3_column_int64(st, 2)), Money::fromScaled(sqlite3_column_int64(st, 3)),
                     columnText(st, 4)},
                    naturalSide(columnText(st, 5))};
    return a;
}

void changeOnAccount(ds::Database& db, std::int64_t iknr, Money amount, Side side, int sign)
{
    // Read, change and write of the row: the whole balance is written back, not only the field
    // that moved.
    StoredAccount a = readAccount(db, iknr);
    change(a.balance, a.natural, amount, side, sign);
    const AccountBalance& b = a.balance;
    static const std::string sql = kWriteAccount;
    const ds::StatementLease lease = db.borrow(sql);
    sqlite3_stmt* st = lease.get();
    sqlite3_bind_int64(st, 1, b.soll.scaled());
    sqlite3_bind_int64(st, 2, b.haben.scaled());
    sqlite3_bind_int64(st, 3, b.stand.scaled());
    sqlite3_bind_int64(st, 4, b.saldo.scaled());
    // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not depend
    // on the string's lifetime.
    sqlite3_bind_text(st, 5, b.saldoText.c_str(), static_cast<int>(b.saldoText.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 6, iknr);
    if (!db.inTransaction()) db.resetReaders();  // a write of its own must not meet an old snapshot
    // Anything other than SQLITE_DONE, a failed write included, goes through db.fail.
    if (sqlite3_step(st) != SQLITE_DONE) db.fail("Konto " + std::to_string(iknr) + " nicht geschrieben", "KONTO");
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

// Reads the whole row only to get the group's side, so a missing IKNr throws just as it does in
// readAccount.
Side naturalSideOfAccount(ds::Database& db, std::int64_t iknr) { return readAccount(db, iknr).natural; }

}  // namespace lumo::bookkeeping
