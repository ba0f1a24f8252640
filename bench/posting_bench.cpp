// The voucher posting run on 10 000 captured vouchers against a raw replay of the same writes.
//   PostingRun/lumo: VorlaufBuchen: per voucher one transaction with the booking, the charges
//                    of account, contra account and (for every third voucher) tax account
//                    through the balance rule, and the voucher's posted flag.
//   PostingRun/raw:  the same rows written with hand-prepared statements from values computed
//                    beforehand (the balances kept in memory): the INSERT of the unposted
//                    booking, one UPDATE per charged account, the UPDATE that marks the booking
//                    posted, the UPDATE of the voucher, one commit each.
#include "ratio_main.h"
#include "silent_dialogs.h"

#include "accounts/balance.h"
#include "accounts/chart.h"
#include "bookkeeping/posting.h"
#include "bookkeeping/posting_run.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/database.h"
#include "datastore/installation.h"
#include "datastore/transaction.h"
#include "frame/number.h"
#include "frame/tab_func.h"
#include "frame/user_dialogs.h"
#include "frame/year_init.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

using namespace lumo;
namespace fs = std::filesystem;

namespace {

// All vouchers, bookings and accounts belong to this one fiscal year; the raw replay writes the
// literal 2026 in its INSERT, so both must change together.
constexpr int kYear = 2026;
constexpr int kVouchers = 10000;

const bool registered =
    bench::target("PostingRun", 3.0, "posting run: 10 000 vouchers, one transaction each, tax split on every third",
                  "prepared INSERT of the booking, UPDATE per charged account, of the booking and the voucher; a commit each");

// One captured voucher: internal account numbers (IKNr, not KNr), the gross amount in cents, the
// side "s" or "h", and the tax key ("0" for none, "3" for the 19 % split).
struct Voucher {
    std::int64_t konto, gegenkonto, cents;
    const char* side;
    const char* key;
};

// Built once per process. It holds the database, the helpers the posting run needs and the
// vouchers as inserted, so the raw replay can recompute the same writes.
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("lumo-posting-bench-" + std::to_string(::getpid()));
    std::unique_ptr<ds::Database> db;
    // tf keeps a reference to dialogs, so it must outlive tf.
    bench::SilentDialogs dialogs{false, true};
    std::unique_ptr<frame::TFNumber> number;
    std::unique_ptr<frame::TFTabFunc> tf;
    // Filled by the constructor for the five created accounts and the two tax accounts; both
    // benchmarks read it, and every other table in this file is keyed by IKNr.
    std::map<std::int64_t, std::int64_t> iknr;  // KNr -> IKNr
    std::vector<Voucher> vouchers;

    Folder()
    {
        fs::remove_all(dir);
        ds::createDataFolder(dir, "01.01.2026");
        db = ds::Database::open(dir);
        number = std::make_unique<frame::TFNumber>(*db);
        tf = std::make_unique<frame::TFTabFunc>(*db, *number, dialogs);
        // A nonzero result from the year initialisation is treated as failure and aborts the whole
        // benchmark binary.
        if (frame::DatenbankInit(*tf, kYear)) throw std::runtime_error("init");
        ds::Transaction tx(*db);
        bookkeeping::enterTaxAccounts(*tf, "b", kYear, true);
        // Each chart number is created from every group that contains it; if several groups did,
        // the map would keep the account of the last one.
        for (std::int64_t knr : {1000, 1200, 2700, 3600, 3000}) {
            for (const auto& g : bookkeeping::allGroups(*db)) {
                if (!g.contains(knr)) continue;
                frame::AccountFromGroup d;
                d.KNr = knr;
                d.Jahr = kYear;
                iknr[knr] = tf->createAccountFromGroup(g, d).key;
            }
        }
        // The tax accounts exist only after enterTaxAccounts above; the optional is dereferenced
        // without a check.
        for (std::int64_t knr : {1576, 1776}) iknr[knr] = *bookkeeping::accountOfYear(*db, kYear, knr);
        for (int i = 0; i < kVouchers; ++i) {
            Voucher v{};
            // Vouchers cycle through three patterns, so the taxed one is i % 3 == 1. For example,
            // i = 1 books 11 901 cents from 3600 against 1000 with key "3", and i = 2 books 502
            // cents on side "h".
            switch (i % 3) {
            case 0: v = {iknr[2700], iknr[1200], 1000 + i, "s", "0"}; break;
            case 1: v = {iknr[3600], iknr[1000], 11900 + i, "s", "3"}; break;
            default: v = {iknr[1200], iknr[2700], 500 + i, "h", "0"}; break;
            }
            vouchers.push_back(v);
            // Zeile steps by 100, and Betrag is stored at a hundred times the cents, the same
            // scale the raw INSERT binds. Steuer is 1 and Prozent 19 only for taxed vouchers.
            db->execute("INSERT INTO VORBUCHUNG (Zeile, Jahr, Konto, Gegenkonto, Betrag, Buchungstyp, Belegnr, Datum, "
                        "Text, Steuerschluessel, Steuer, Prozent, Gebucht) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0)",
                        {ds::Value{std::int64_t{100} * (i + 1)}, ds::Value{std::int64_t{kYear}}, ds::Value{v.konto},
                         ds::Value{v.gegenkonto}, ds::Value{v.cents * 100}, ds::Value{std::string(v.side)},
                         ds::Value{"B" + std::to_string(i)}, ds::Value{std::string("15.03.2026")},
                         ds::Value{std::string("Beleg")}, ds::Value{std::string(v.key)},
                         ds::Value{std::int64_t{std::string(v.key) != "0"}}, ds::Value{std::string(v.key) != "0" ? 19.0 : 0.0}});
        }
        tx.commit();
    }
    // tf and number refer to db, so they are released first, and the folder is removed only after
    // the database is closed.
    ~Folder()
    {
        tf.reset();
        number.reset();
        db.reset();
        fs::remove_all(dir);
    }
    // Returns the folder to its freshly captured state: no bookings, every voucher unposted and
    // all balances zero, so each iteration posts all vouchers anew.
    void reset()
    {
        ds::Transaction tx(*db);
        db->execute("DELETE FROM BUCHUNG");
        db->execute("UPDATE VORBUCHUNG SET Gebucht = 0");
        db->execute("UPDATE KONTO SET Soll = 0, Haben = 0, Stand = 0, Saldo = 0");
        db->execute("UPDATE ABSCHLUSSSTEUERUNG SET Gebucht = 0");
        tx.commit();
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

void PostingRun_lumo(benchmark::State& state)
{
    auto& f = folder();
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        const bookkeeping::PostingRunResult r = bookkeeping::VorlaufBuchen(*f.tf, kYear);
        // Every voucher must be posted; fewer means the reset or the setup failed.
        if (r.posted != kVouchers) state.SkipWithError("not all posted");
    }
}

// Unlike run(), a failure here throws with SQLite's message.
sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

// The step result is ignored; the statement is reset so it can be rebound for the next voucher.
void run(sqlite3_stmt* st)
{
    sqlite3_step(st);
    sqlite3_reset(st);
}

void PostingRun_raw(benchmark::State& state)
{
    auto& f = folder();
    sqlite3* h = f.db->handle();
    // One voucher's writes. accounts holds each charged account with its balance right after this
    // voucher, in charge order, so the tax account comes first when there is one. tax is the
    // scaled tax amount, or 0.
    struct Write {
        std::int64_t bnr;
        Voucher v;
        std::int64_t nr;
        std::vector<std::pair<std::int64_t, bookkeeping::AccountBalance>> accounts;
        std::int64_t tax = 0;
    };
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        // Everything the writes need, computed beforehand with the balances kept in memory.
        std::map<std::int64_t, std::pair<bookkeeping::Side, bookkeeping::AccountBalance>> balances;
        // Every account starts from the opening balance of its natural side, matching the zeroed
        // KONTO rows after reset().
        for (const auto& [knr, iknr] : f.iknr) {
            const bookkeeping::Side natural = bookkeeping::naturalSideOfAccount(*f.db, iknr);
            balances[iknr] = {natural, bookkeeping::openingBalance(natural)};
        }
        std::vector<Write> writes;
        for (int i = 0; i < kVouchers; ++i) {
            // BNr and the voucher's Nr are both taken as i + 1.
            Write w{i + 1, f.vouchers[static_cast<size_t>(i)], i + 1, {}, 0};
            const ds::Money gross = ds::Money::fromCents(w.v.cents);
            bookkeeping::Side side{};
            bookkeeping::parseSide(w.v.side, side);
            // The running balance is updated in place and a copy is recorded, so each UPDATE later
            // writes the cumulative totals as of that voucher.
            auto charge = [&](std::int64_t iknr, ds::Money m, bookkeeping::Side s) {
                auto& [natural, b] = balances[iknr];
                bookkeeping::applyPosting(b, natural, m, s);
                w.accounts.emplace_back(iknr, b);
            };
            ds::Money net = gross;
            // On a taxed voucher, the tax share of the gross amount goes to account 1576 on the
            // voucher's side, the net amount to the account, and the full gross to the contra
            // account on the opposite side.
            if (std::string(w.v.key) == "3") {
                const ds::Money tax = bookkeeping::taxShare(gross, 19.0);
                w.tax = tax.scaled();
                charge(f.iknr[1576], tax, side);
                net = gross - tax;
            }
            charge(w.v.konto, net, side);
            charge(w.v.gegenkonto, gross, bookkeeping::opposite(side));
            writes.push_back(std::move(w));
        }
        // Statements are prepared outside the timed part, on every iteration, and finalized the
        // same way below.
        sqlite3_stmt* begin = prepare(h, "BEGIN");
        sqlite3_stmt* commit = prepare(h, "COMMIT");
        sqlite3_stmt* insert = prepare(
            h, "INSERT INTO BUCHUNG (BNr, Jahr, Konto, Gegenkonto, Betrag, Buchungstyp, Belegnr, Datum, Text, Steuer, "
               "Steuerschluessel, Prozent, Steuerkonto, Steuertyp, Steuerbetrag, Gebucht) "
               "VALUES (?, 2026, ?, ?, ?, ?, 'B', '15.03.2026', 'Beleg', ?, ?, 19, NULL, ' ', 0, 0)");
        sqlite3_stmt* booked = prepare(h, "UPDATE BUCHUNG SET Steuerkonto = ?, Steuerbetrag = ?, Steuertyp = ?, "
                                          "Gebucht = 1 WHERE BNr = ?");
        sqlite3_stmt* account =
            prepare(h, "UPDATE KONTO SET Soll = ?, Haben = ?, Stand = ?, Saldo = ?, SaldoText = ? WHERE IKNr = ?");
        sqlite3_stmt* voucher = prepare(h, "UPDATE VORBUCHUNG SET Gebucht = 1 WHERE Nr = ?");
        state.ResumeTiming();
        // One BEGIN/COMMIT per voucher, like the one transaction per voucher of the posting run.
        for (const Write& w : writes) {
            run(begin);
            sqlite3_bind_int64(insert, 1, w.bnr);
            sqlite3_bind_int64(insert, 2, w.v.konto);
            sqlite3_bind_int64(insert, 3, w.v.gegenkonto);
            sqlite3_bind_int64(insert, 4, w.v.cents * 100);
            sqlite3_bind_text(insert, 5, w.v.side, -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 6, std::string(w.v.key) != "0");
            sqlite3_bind_text(insert, 7, w.v.key, -1, SQLITE_STATIC);
            // The booking is inserted unposted with an empty tax part; the UPDATE below fills it
            // and sets Gebucht, as in two steps.
            run(insert);
            for (const auto& [iknr, b] : w.accounts) {
                sqlite3_bind_int64(account, 1, b.soll.scaled());
                sqlite3_bind_int64(account, 2, b.haben.scaled());
                sqlite3_bind_int64(account, 3, b.stand.scaled());
                sqlite3_bind_int64(account, 4, b.saldo.scaled());
                sqlite3_bind_text(account, 5, b.saldoText.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(account, 6, iknr);
                run(account);
            }
            // A taxed write was charged to the tax account first, so front() is that account.
            if (w.tax) sqlite3_bind_int64(booked, 1, w.accounts.front().first);
            else sqlite3_bind_null(booked, 1);
            sqlite3_bind_int64(booked, 2, w.tax);
            // Steuertyp carries the voucher's side only when tax was split, otherwise a single
            // space.
            sqlite3_bind_text(booked, 3, w.tax ? w.v.side : " ", -1, SQLITE_STATIC);
            sqlite3_bind_int64(booked, 4, w.bnr);
            run(booked);
            sqlite3_bind_int64(voucher, 1, w.nr);
            run(voucher);
            run(commit);
        }
        state.PauseTiming();
        for (sqlite3_stmt* st : {begin, commit, insert, booked, account, voucher}) sqlite3_finalize(st);
        state.ResumeTiming();
    }
}

}  // namespace

// Three iterations each, since every iteration first resets and then rewrites all vouchers.
BENCHMARK(PostingRun_lumo)->Name("PostingRun/lumo")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PostingRun_raw)->Name("PostingRun/raw")->Unit(benchmark::kMillisecond)->Iterations(3);
