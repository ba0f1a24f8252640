// The balance rule on stored accounts against raw SQLite doing the same arithmetic, in one run.
//
// Every posting (a voucher, an invoice line, a payment) changes its account through
// bookkeeping::postToAccount: read the account with its group's status, apply the rule, write
// the five balance fields. The raw baseline runs the same two statements prepared once and
// computes the same values inline.
#include "ratio_main.h"

#include "accounts/balance.h"
#include "datastore/database.h"
#include "datastore/installation.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace lumo;
namespace fs = std::filesystem;

namespace {
// Postings go round-robin over the accounts IKNr 1..kAccounts by i % kAccounts, so each of the 200
// accounts gets 100 of the 20 000 postings.
constexpr int kAccounts = 200;
constexpr int kPostings = 20000;

// Evaluated during static initialization through the bool initializer, so the target exists before
// main runs.
const bool registered =
    lumo::bench::target("Posting", 1.5, "20 000 postings on 200 accounts by the balance rule, one transaction",
                        "per posting the prepared SELECT and UPDATE of the account, the rule computed inline");

struct Folder {
    // The process id in the name keeps concurrent runs from sharing a folder.
    fs::path dir = fs::temp_directory_path() / ("lumo-bench-book-" + std::to_string(::getpid()));
    std::unique_ptr<ds::Database> db;
    Folder()
    {
        // Clears what an earlier process with the same id may have left, before the folder is
        // created anew.
        fs::remove_all(dir);
        ds::createDataFolder(dir, "01.01.2026");
        db = ds::Database::open(dir);
        // All accounts are inserted in one transaction. Odd i takes the group starting at 1200 and
        // even i the group starting at 2200: i=1 gives KNr 1200, i=2 gives KNr 2201, i=3 gives KNr
        // 1201.
        db->startTransaction();
        // Accounts of the bank range and of the income range, alternately.
        for (int i = 1; i <= kAccounts; ++i)
            db->execute("INSERT INTO KONTO (IKNr, KNr, Jahr, Kontengruppe, Steuerschluessel, Abgeschlossen, Soll, Haben, "
                        "Stand, Saldo, SaldoText, Bezeichnung) VALUES (?, ?, 2026, (SELECT Kgr FROM KONTENRAHMEN WHERE "
                        "Anfangskonto = ?), '0', 0, 0, 0, 0, 0, 'Soll', 'Konto')",
                        {ds::Value{std::int64_t{i}}, ds::Value{std::int64_t{i % 2 ? 1200 + i / 2 : 2200 + i / 2}},
                         ds::Value{std::int64_t{i % 2 ? 1200 : 2200}}});
        db->commit();
    }
    ~Folder()
    {
        // The database is closed before its files are removed.
        db.reset();
        fs::remove_all(dir);
    }
};
// Built on first use, before either benchmark's timed loop starts, and destroyed at program exit;
// both benchmarks share it.
Folder& folder()
{
    static Folder f;
    return f;
}

// Amounts range from 10000 to 1009999 in scaled units. For example, i=0 gives 10000 and i=1 gives
// 10000 + 7919 = 17919.
std::int64_t amountOf(int i) { return 10000 + (i * 7919) % 1000000; }

// Postings with i divisible by 3 go to Haben and all others to Soll, the same split as the raw
// side.
void Posting_lumo(benchmark::State& state)
{
    ds::Database& db = *folder().db;
    for (auto _ : state) {
        db.startTransaction();
        for (int i = 0; i < kPostings; ++i)
            bookkeeping::postToAccount(db, 1 + i % kAccounts, ds::Money::fromScaled(amountOf(i)),
                                       i % 3 ? bookkeeping::Side::Soll : bookkeeping::Side::Haben);
        // Rolling back returns every account to zero, so each iteration starts from the same
        // balances.
        db.rollback();
    }
}

void Posting_raw(benchmark::State& state)
{
    // The raw side shares the lumo side's connection and folder, so both work on the same rows.
    sqlite3* h = folder().db->handle();
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    // Both statements are prepared once, outside the timed loop, just as the rule's statements are
    // prepared once.
    sqlite3_prepare_v2(h,
                       "SELECT K.Soll, K.Haben, K.Stand, G.Kontenstatus FROM KONTO K LEFT JOIN KONTENRAHMEN G ON "
                       "G.Kgr = K.Kontengruppe WHERE K.IKNr = ?",
                       -1, &read, nullptr);
    sqlite3_prepare_v2(h, "UPDATE KONTO SET Soll = ?, Haben = ?, Stand = ?, Saldo = ?, SaldoText = ? WHERE IKNr = ?", -1,
                       &write, nullptr);
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kPostings; ++i) {
            const std::int64_t iknr = 1 + i % kAccounts, amount = amountOf(i);
            const bool debit = i % 3 != 0;
            sqlite3_bind_int64(read, 1, iknr);
            sqlite3_step(read);
            std::int64_t soll = sqlite3_column_int64(read, 0), haben = sqlite3_column_int64(read, 1),
                         stand = sqlite3_column_int64(read, 2);
            const char* status = reinterpret_cast<const char*>(sqlite3_column_text(read, 3));
            // A NULL status, where the LEFT JOIN finds no group, makes the account not naturally
            // debit.
            const bool naturalDebit = status && (status[0] == 'v' || status[0] == 'e') && status[1] == 'a';
            // The read statement must be reset before the next iteration can bind a new IKNr to
            // it.
            sqlite3_reset(read);
            (debit ? soll : haben) += amount;
            // Stand moves up when the posting side matches the account's natural side. On a
            // naturally debit account, a Haben of 500 takes Stand from 0 to -500, so the text at
            // 103 becomes "Haben".
            stand += debit == naturalDebit ? amount : -amount;
            const char* text = (stand >= 0) == naturalDebit ? "Soll" : "Haben";
            sqlite3_bind_int64(write, 1, soll);
            sqlite3_bind_int64(write, 2, haben);
            sqlite3_bind_int64(write, 3, stand);
            sqlite3_bind_int64(write, 4, std::llabs(stand));
            // SQLITE_STATIC is sufficient because text always points to a string literal.
            sqlite3_bind_text(write, 5, text, -1, SQLITE_STATIC);
            sqlite3_bind_int64(write, 6, iknr);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
}
}  // namespace

// Both sides run a fixed five iterations, each consisting of 20 000 postings.
BENCHMARK(Posting_raw)->Name("Posting/raw")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Posting_lumo)->Name("Posting/lumo")->Unit(benchmark::kMillisecond)->Iterations(5);
