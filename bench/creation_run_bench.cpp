// "Erstellen und Buchen" on a generated club (tests/billing/generated_club.h: every person a
// member renting a garden, about ten detail rows per invoice), each iteration on a fresh copy
// of the club's data folder (the copy is not timed).
//   CreationRun/lumo:   CreationRun::createAndPost for 10 000 persons.
//   CreationRun/raw:    the same reads and writes as hand-written SQL with prepared
//                       statements, one commit per person: the marking, the inputs read per
//                       1 000 persons, per person the invoice row and its detail rows; then per
//                       person its detail rows read, one booking per row, both accounts
//                       updated, the SOLLSTELLUNG row and the posted flag.
//   CreationRunSteps:   the same LUMO run against the same floor committing as the program
//                       does, every 100 persons (one step of the progress bar).
//   CreationRunLinear:  the LUMO run for 100 000 persons ("lumo") against 10 000 ("raw"):
//                       linear work stays at or below 11.
// Both sides of CreationRun print wal_bytes_per_person: what each person's commits append to
// the write-ahead log (pages of the table and of every index a row goes into).
#include "ratio_main.h"

#include "../tests/billing/generated_club.h"
#include "billing/creation_run.h"
#include "billing/invoice_items.h"
#include "datastore/database.h"
#include "datastore/installation.h"
#include "frame/recording_progress.h"
#include "frame/scripted_dialogs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

using namespace lumo;
namespace fs = std::filesystem;

namespace {
// The year of the invoices, the IPNr and EIKNr lookups, and every year bound in rawRun.
constexpr int kYear = 2026;
// LUMO_CREATION_SMALL / LUMO_CREATION_LARGE override the sizes (for profiling).
const int kSmall = std::getenv("LUMO_CREATION_SMALL") ? std::atoi(std::getenv("LUMO_CREATION_SMALL")) : 10000;
// Both sizes are read once, during static initialization, before any benchmark runs.
const int kLarge = std::getenv("LUMO_CREATION_LARGE") ? std::atoi(std::getenv("LUMO_CREATION_LARGE")) : 100000;
// rawRun reads persons in PNr ranges of this width: 1..1000, 1001..2000, and so on.
constexpr std::int64_t kBatch = 1000;

// All three ratio targets are registered during static initialization through the && chain.
const bool registered = bench::target("CreationRun", 1.3, "invoices of 10 000 persons created and posted, against a floor committing per person",
                                       "prepared statements: per person the invoice, its details, bookings, accounts; a commit each") &&
                        bench::target("CreationRunSteps", 1.3, "the same against a floor committing as the program does",
                                       "the same statements, a commit per 100 persons") &&
                        bench::target("CreationRunLinear", 11.0, "the same for 100 000 persons against 10 000 (linear)",
                                       "the program's own run on 10 000 persons");

// The root holds both the generated clubs and the working copy. The Cleanup object removes it at
// exit.
fs::path benchRoot() { return fs::temp_directory_path() / ("lumo-creation-bench-" + std::to_string(::getpid())); }

// The club of n persons, generated once; every iteration works on a copy.
const fs::path& templateFolder(int persons)
{
    // Generated clubs are cached per size. A size is generated on its first request, which comes
    // from freshCopy while timing is paused.
    static std::map<int, fs::path> folders;
    auto it = folders.find(persons);
    if (it != folders.end()) return it->second;
    const fs::path dir = benchRoot() / ("club" + std::to_string(persons));
    fs::create_directories(dir);
    ds::createDataFolder(dir, "01.01.2026");
    {
        auto db = ds::Database::open(dir);
        test::generateClub(*db, kYear, persons);
    }  // closed: the WAL is checkpointed into the file
    // The returned reference stays valid because inserting into a std::map never moves existing
    // elements.
    return folders[persons] = dir;
}

fs::path freshCopy(int persons)
{
    // There is a single working folder, replaced on each copy, so only one copy is on disk at a
    // time.
    const fs::path work = benchRoot() / "work";
    fs::remove_all(work);
    fs::copy(templateFolder(persons), work, fs::copy_options::recursive);
    // The copy's pages reach the disk before the clock runs, not during the run.
    ::sync();
    return work;
}

// Counts the pages every commit appends to the write-ahead log, and checkpoints at SQLite's
// default threshold (a WAL hook replaces SQLite's own automatic checkpoint).
struct WalMeter {
    // Lives until the connection is closed: the hook points at it.
    explicit WalMeter(sqlite3* h)
    {
        // SQLite calls the hook after each commit with the current number of frames in the log.
        // Registering it on the connection replaces the automatic checkpoint.
        sqlite3_wal_hook(
            h,
            [](void* self, sqlite3* db, const char*, int frames) {
                auto& m = *static_cast<WalMeter*>(self);
                // The log starts over at the first commit after a complete checkpoint; while a
                // reader holds an older snapshot it keeps growing.
                m.pages += frames >= m.last ? frames - m.last : frames;
                m.last = frames;
                // A passive checkpoint copies what it can without waiting for readers, so the
                // commit is never blocked.
                if (frames >= 1000) sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                return SQLITE_OK;
            },
            this);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "PRAGMA page_size", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) pageSize = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    // Bytes per person: each frame is a page and its 24-byte header.
    double bytesPer(int persons) const { return static_cast<double>(pages) * static_cast<double>(pageSize + 24) / persons; }
    std::int64_t pages = 0;
    int last = 0;
    std::int64_t pageSize = 4096;
};

// Copying, opening and metering are untimed. Constructing the CreationRun and calling
// createAndPost are timed.
void runLumo(benchmark::State& state, int persons)
{
    double walBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshCopy(persons);
        auto db = ds::Database::open(folder);
        frame::ScriptedDialogs dialogs;
        dialogs.confirm(true);
        frame::RecordingProgress progress;
        // The meter is created after the open, so it counts only the run's commits. db.reset() at
        // 438 closes the connection while the meter is still alive.
        WalMeter wal(db->handle());
        state.ResumeTiming();
        billing::CreationRun run(*db, dialogs, progress);
        const auto r = run.createAndPost(kYear, "01.03.2026", {});
        // The run counts as failed unless it finishes as Done with exactly one invoice per person.
        if (r.outcome != billing::CreationRunResult::Outcome::Done || r.invoices != persons)
            state.SkipWithError(("run failed: " + dialogs.transcript()).c_str());
        state.PauseTiming();
        // Only the last iteration's value reaches the counter at 441.
        walBytes = wal.bytesPer(persons);
        // Closing checkpoints the log, so it happens while timing is paused.
        db.reset();
        state.ResumeTiming();
    }
    state.counters["wal_bytes_per_person"] = walBytes;
}

// ------------------------------------------------------------------------------ raw

struct Stmt {
    // The wrapper finalizes its statement on destruction and throws on a prepare error. Each bind
    // returns the wrapper, so binds chain on one line.
    sqlite3_stmt* st = nullptr;
    Stmt(sqlite3* h, const char* sql)
    {
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(h));
    }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt& bind(int i, std::int64_t v) { sqlite3_bind_int64(st, i, v); return *this; }
    Stmt& bind(int i, double v) { sqlite3_bind_double(st, i, v); return *this; }
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because callers bind
    // temporaries such as year + "/" + kol.
    Stmt& bind(int i, const std::string& v) { sqlite3_bind_text(st, i, v.c_str(), -1, SQLITE_TRANSIENT); return *this; }
    bool row() { return sqlite3_step(st) == SQLITE_ROW; }
    // This is for statements that yield no row. It resets only after SQLITE_DONE; on an error it
    // throws instead.
    void run()
    {
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(st)));
        sqlite3_reset(st);
    }
    void reset() { sqlite3_reset(st); }
    std::int64_t i(int c) { return sqlite3_column_int64(st, c); }
    double d(int c) { return sqlite3_column_double(st, c); }
    std::string t(int c)
    {
        auto p = sqlite3_column_text(st, c);
        // A NULL column becomes an empty string.
        return p ? reinterpret_cast<const char*>(p) : "";
    }
};

void exec(sqlite3* h, const char* sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }
// Rounds a scaled amount to a multiple of 100. For example, 123456.7 becomes llround(1234.567) =
// 1235, which gives 123500.
std::int64_t cents(double scaled) { return static_cast<std::int64_t>(std::llround(scaled / 100.0)) * 100; }

// One invoice line: the item's IPNr and its amount, which is negative for a credit to the person.
struct Detail {
    std::int64_t ipnr, betrag;
};

// Commits every `perCommit` persons, in both halves of the run.
void rawRun(ds::Database& db, int perCommit)
{
    sqlite3* h = db.handle();
    const std::string year = std::to_string(kYear);
    // Item numbers are looked up by letter and offset. The v item has two entries, offset 0 for a
    // person's first insurance and offset 1 for every later one.
    auto ipnr = [&](const char* letter, int offset) { return billing::GetIPNr(db, letter, kYear, offset).value; };
    const std::int64_t p = ipnr("p", 0), n = ipnr("n", 0), r = ipnr("r", 0), l = ipnr("l", 0), b = ipnr("b", 0),
                       v1 = ipnr("v", 0), v2 = ipnr("v", 1), u = ipnr("u", 0), g = ipnr("g", 0), x = ipnr("x", 0);
    // The counter account of every booking written in the posting half.
    const std::int64_t receivables = billing::GetEIKNr(db, "j", kYear).value;

    // The marking and the insurance amounts, as bulk statements.
    exec(h, "BEGIN; UPDATE PERSON SET Rechnung = 1; UPDATE PERSON SET Rechnung = 0 WHERE Geloescht = 1; "
            "UPDATE PERSON SET Rechnung = 0 WHERE Mitglied = 0 AND Beitragsschluessel <> 'b'; "
            "UPDATE MITGLIED_VERSICHERUNG SET Betrag = (SELECT v.Beitrag FROM VERSICHERUNG v WHERE v.VNr = "
            "MITGLIED_VERSICHERUNG.VNr); COMMIT;");

    // ?1 is the work year, and ?2 and ?3 bound the PNr range. The inner joins keep only persons
    // with a tenancy, a garden and a status. VEREIN has no join condition, so its row is joined to
    // every person. ARBEIT and MITGLIED may be missing.
    Stmt persons(h, "SELECT p.PNr, p.Name, p.Vorname, p.Strasse, p.PLZ, p.Ort, g.GBez, g.Kolonie, g.Flaeche, "
                    "g.Wohnpauschal, g.Grundflaeche, s.BeitragLand, s.BeitragVerein, s.Beitrag1, a.Anteil, a.Geleistet, "
                    "m.BetragInd1, m.TextInd1, c.Pachtpreis1, c.Grundsteuerpreis FROM PERSON p "
                    "JOIN PAECHTER t ON t.MNr = p.PNr JOIN GARTEN g ON g.GNr = t.GNr "
                    "JOIN BEITRAGSSTATUS s ON s.Kennzeichen = p.Beitragsschluessel JOIN VEREIN c "
                    "LEFT JOIN ARBEIT a ON a.PNr = p.PNr AND a.Jahr = ?1 LEFT JOIN MITGLIED m ON m.MNr = p.PNr "
                    "WHERE p.PNr BETWEEN ?2 AND ?3 AND p.Rechnung = 1 ORDER BY p.PNr");
    // Insurances and levies are read per PNr range into maps keyed by MNr, not per person.
    Stmt insurances(h, "SELECT MNr, Betrag FROM MITGLIED_VERSICHERUNG WHERE Jahr = ?1 AND MNr BETWEEN ?2 AND ?3 "
                       "ORDER BY MNr, ZNr");
    Stmt levies(h, "SELECT a.MNr, u.Betrag FROM MITGLIED_UMLAGE a JOIN UMLAGE u ON u.UNr = a.UNr WHERE a.Jahr = ?1 AND "
                   "a.MNr BETWEEN ?2 AND ?3 ORDER BY a.MNr");
    // The date and salutation are literals, Strom and Wasser are 0, and Sollstellung and Gedruckt
    // start at 0. The remaining 33 parameters are bound per person.
    Stmt invoice(h, "INSERT INTO JAHRESRECHNUNG (Rechnungsnr, PNr, Rechnungsjahr, Rechnungsdatum, Name, Vorname, Strasse, "
                    "PLZ, Ort, Ueberschrift, Bezeichnung, Gartenbezeichnung, Anrede, Pacht, Pachtpreis, QmGarten, "
                    "PauschWohn, Grundsteuer, QmGrundst, BeitragL, BeitragV, Beitrag1, BeitragSumme, Vers1, Vers2, "
                    "VersSumme, Um1, UmlSumme, AntGemArb, GutGemArb, GemArb, BetragInd1, TextInd1, Strom, Wasser, "
                    "Rechnungsbetrag, Restbetrag, Sollstellung, Gedruckt) VALUES (?, ?, ?, '01.03.2026', ?, ?, ?, ?, ?, ?, "
                    "?, ?, 'Frau', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 0, 0)");
    Stmt detail(h, "INSERT INTO RECHNUNGSDETAIL (Rechnungsnr, PostenINr, Betrag) VALUES (?, ?, ?)");

    // begin and end count persons, so a unit spans perCommit persons. The invoice half and the
    // posting half use the same counter.
    int inUnit = 0;  // persons in the open transaction
    auto begin = [&] {
        if (inUnit++ == 0) exec(h, "BEGIN");
    };
    // For example, with perCommit 100 and 10 037 persons, each block of 100 commits at its last
    // person, and end(true) commits the final 37.
    auto end = [&](bool last) {
        if (inUnit > 0 && (inUnit >= perCommit || last)) {
            exec(h, "COMMIT");
            inUnit = 0;
        }
    };
    // The loop ends at the first range after the first one that yields no marked person. If the
    // first range is empty, reading continues.
    for (std::int64_t low = 1;; low += kBatch) {
        const std::int64_t high = low + kBatch - 1;
        // The maps are rebuilt for each range, so they hold only that range's members.
        std::map<std::int64_t, std::vector<std::int64_t>> ins, lev;
        insurances.bind(1, std::int64_t{kYear}).bind(2, low).bind(3, high);
        while (insurances.row()) ins[insurances.i(0)].push_back(insurances.i(1));
        insurances.reset();
        levies.bind(1, std::int64_t{kYear}).bind(2, low).bind(3, high);
        while (levies.row()) lev[levies.i(0)].push_back(levies.i(1));
        levies.reset();
        persons.bind(1, std::int64_t{kYear}).bind(2, low).bind(3, high);
        int seen = 0;
        while (persons.row()) {
            ++seen;
            const std::int64_t pnr = persons.i(0);
            // The invoice number is the year followed by the PNr in decimal. For example, 2026 and
            // 42 give 202642.
            const std::int64_t nr = std::stoll(year + std::to_string(pnr));
            std::vector<Detail> rows;
            // Flaeche times Pachtpreis, scaled by 10000 and rounded. For example, 300 × 0.25 gives
            // 750000. Charges at 541 follow the same pattern with Grundflaeche and
            // Grundsteuerpreis.
            const std::int64_t rent = cents(persons.d(8) * persons.d(18) * 10000.0);
            const std::int64_t charges = cents(persons.d(10) * persons.d(19) * 10000.0);
            // Every invoice has these six rows in this order. Item l carries both BeitragLand and
            // Beitrag1.
            rows.push_back({p, rent});
            rows.push_back({n, persons.i(9)});
            rows.push_back({r, charges});
            rows.push_back({l, persons.i(11)});
            rows.push_back({b, persons.i(12)});
            rows.push_back({l, persons.i(13)});
            // Insurance rows come in MNr, ZNr order: the first goes to v1 and each later one to
            // v2.
            for (std::size_t k = 0; k < ins[pnr].size(); ++k) rows.push_back({k == 0 ? v1 : v2, ins[pnr][k]});
            for (std::int64_t a : lev[pnr]) rows.push_back({u, a});
            // A work row exists only when an ARBEIT row was joined; its amount is Anteil minus
            // Geleistet.
            const bool work = sqlite3_column_type(persons.st, 14) != SQLITE_NULL;
            if (work) rows.push_back({g, persons.i(14) - persons.i(15)});
            if (persons.i(16) != 0) rows.push_back({x, persons.i(16)});
            // The sum of all rows is bound as both Rechnungsbetrag and Restbetrag.
            std::int64_t total = 0;
            for (const Detail& d : rows) total += d.betrag;
            const std::string gbez = persons.t(6), kol = std::to_string(persons.i(7));
            begin();
            invoice.bind(1, nr).bind(2, pnr).bind(3, year).bind(4, persons.t(1)).bind(5, persons.t(2)).bind(6, persons.t(3));
            invoice.bind(7, persons.t(4)).bind(8, persons.t(5)).bind(9, year + "/" + kol + "/" + gbez);
            invoice.bind(10, persons.t(1) + " " + year + " Kol. " + kol + " GNr. " + gbez).bind(11, "Kol. " + kol + " / GNr: " + gbez);
            invoice.bind(12, rent).bind(13, persons.d(18)).bind(14, persons.d(8)).bind(15, persons.i(9)).bind(16, charges);
            invoice.bind(17, persons.d(10)).bind(18, persons.i(11)).bind(19, persons.i(12)).bind(20, persons.i(13));
            // BeitragSumme is the sum of the three fee columns. Only the first two insurances and
            // the first levy have columns on the invoice.
            invoice.bind(21, persons.i(11) + persons.i(12) + persons.i(13)).bind(22, ins[pnr].empty() ? 0 : ins[pnr][0]);
            invoice.bind(23, ins[pnr].size() < 2 ? 0 : ins[pnr][1]).bind(24, std::int64_t{0}).bind(25, lev[pnr].empty() ? 0 : lev[pnr][0]);
            invoice.bind(26, std::int64_t{0}).bind(27, persons.i(14)).bind(28, persons.i(15)).bind(29, persons.i(14) - persons.i(15));
            invoice.bind(30, persons.i(16)).bind(31, persons.t(17)).bind(32, total).bind(33, total);
            invoice.run();
            for (const Detail& d : rows) {
                detail.bind(1, nr).bind(2, d.ipnr).bind(3, d.betrag);
                detail.run();
            }
            end(false);
        }
        persons.reset();
        // Reset before breaking, so the statement is not left mid-step when it is destroyed.
        if (seen == 0 && low > 1) break;
    }
    // Commits the persons of the last, incomplete unit.
    end(true);
    // Runs in a transaction of its own, after every invoice is committed.
    exec(h, "BEGIN; UPDATE PROGRAMMSTATUS SET JErstellung = Jahresrechnung; COMMIT;");

    // Posting, one commit per person.
    std::map<std::int64_t, std::int64_t> incomeOf;
    {
        // Maps each item to its income account. An IPNr missing here yields account 0 through
        // operator[].
        Stmt items(h, "SELECT IPNr, Einnahmenkontonr FROM RECHNUNGSPOSTEN");
        while (items.row()) incomeOf[items.i(0)] = items.i(1);
    }
    std::int64_t bnr = 0;
    {
        // Booking numbers continue after the highest one already stored.
        Stmt last(h, "SELECT coalesce(max(BNr), 0) FROM BUCHUNG");
        if (last.row()) bnr = last.i(0);
    }
    // Only unposted invoices of the year are read, ordered by PNr. They are read completely at
    // 602, before any of them is marked posted at 624.
    Stmt open(h, "SELECT Rechnungsnr, Rechnungsdatum, Bezeichnung FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND "
                 "Sollstellung = 0 ORDER BY PNr");
    Stmt details(h, "SELECT PostenINr, Betrag FROM RECHNUNGSDETAIL WHERE Rechnungsnr = ? ORDER BY ENr");
    Stmt booking(h, "INSERT INTO BUCHUNG (BNr, Jahr, Konto, Gegenkonto, Betrag, Buchungstyp, Belegnr, Datum, Text, Steuer, "
                    "Steuerschluessel, Prozent, Steuertyp, Steuerbetrag, Gebucht) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, '0', 0, "
                    "' ', 0, 1)");
    // ?1 is the account, ?2 and ?3 the Soll and Haben increases, and ?4 the change of Stand. SET
    // expressions see the row before the update, so Saldo is abs(old Stand + ?4), which is the new
    // Stand.
    Stmt account(h, "UPDATE KONTO SET Soll = Soll + ?2, Haben = Haben + ?3, Stand = Stand + ?4, Saldo = abs(Stand + ?4) "
                    "WHERE IKNr = ?1");
    Stmt claim(h, "INSERT INTO SOLLSTELLUNG (Rechnungsnr, SBuchungsnr) VALUES (?, ?)");
    Stmt posted(h, "UPDATE JAHRESRECHNUNG SET Sollstellung = 1 WHERE Rechnungsnr = ?");
    open.bind(1, year);
    std::vector<std::tuple<std::int64_t, std::string, std::string>> invoices;
    while (open.row()) invoices.emplace_back(open.i(0), open.t(1), open.t(2));
    open.reset();
    for (const auto& [nr, datum, text] : invoices) {
        begin();
        details.bind(1, nr);
        std::vector<Detail> rows;
        while (details.row()) rows.push_back({details.i(0), details.i(1)});
        details.reset();
        for (const Detail& d : rows) {
            // A non-negative amount is booked with type h: Haben on the income account and Soll on
            // the counter account. For example, -500 books 500 with type s, reverses the sides,
            // and lowers both Stand values by 500.
            const std::int64_t amount = d.betrag < 0 ? -d.betrag : d.betrag;
            const bool credit = d.betrag >= 0;
            booking.bind(1, ++bnr).bind(2, std::int64_t{kYear}).bind(3, incomeOf[d.ipnr]).bind(4, receivables).bind(5, amount);
            booking.bind(6, std::string(credit ? "h" : "s")).bind(7, std::to_string(nr)).bind(8, datum).bind(9, text);
            booking.run();
            account.bind(1, incomeOf[d.ipnr]).bind(2, credit ? 0 : amount).bind(3, credit ? amount : 0).bind(4, d.betrag);
            account.run();
            account.bind(1, receivables).bind(2, credit ? amount : 0).bind(3, credit ? 0 : amount).bind(4, d.betrag);
            account.run();
            // Each detail row gets its own SOLLSTELLUNG row linked to its booking number; 646
            // counts these rows.
            claim.bind(1, nr).bind(2, bnr);
            claim.run();
        }
        // An invoice is marked posted only after all its rows are booked, in the same unit.
        posted.bind(1, nr);
        posted.run();
        end(false);
    }
    end(true);
}

void CreationRun_lumo(benchmark::State& state) { runLumo(state, kSmall); }
void CreationRunLinear_lumo(benchmark::State& state) { runLumo(state, kLarge); }
// The baseline of the linear pair is the program's own run at the small size, so the ratio
// compares the two sizes.
void CreationRunLinear_raw(benchmark::State& state) { runLumo(state, kSmall); }

// Always runs at the small size. perCommit sets how many persons share a commit in both halves.
void runRaw(benchmark::State& state, int perCommit)
{
    double walBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshCopy(kSmall);
        auto db = ds::Database::open(folder);
        WalMeter wal(db->handle());
        state.ResumeTiming();
        rawRun(*db, perCommit);
        state.PauseTiming();
        walBytes = wal.bytesPer(kSmall);
        // The run counts as failed when it has fewer than nine SOLLSTELLUNG rows per person in
        // total, for example fewer than 90 000 for 10 000 persons.
        if (db->queryInt("SELECT count(*) FROM SOLLSTELLUNG") < kSmall * 9) state.SkipWithError("too few postings");
        db.reset();
        state.ResumeTiming();
    }
    state.counters["wal_bytes_per_person"] = walBytes;
}

// One commit per person, against 100 per commit for the Steps target.
void CreationRun_raw(benchmark::State& state) { runRaw(state, 1); }
void CreationRunSteps_raw(benchmark::State& state) { runRaw(state, 100); }

BENCHMARK(CreationRun_lumo)->Name("CreationRun/lumo")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CreationRun_raw)->Name("CreationRun/raw")->Unit(benchmark::kMillisecond)->Iterations(2);
// The same lumo function is registered a second time, under the Steps name, so each pair has its
// own lumo side.
BENCHMARK(CreationRun_lumo)->Name("CreationRunSteps/lumo")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(CreationRunSteps_raw)->Name("CreationRunSteps/raw")->Unit(benchmark::kMillisecond)->Iterations(2);
// The large run does one iteration; every other benchmark does two.
BENCHMARK(CreationRunLinear_lumo)->Name("CreationRunLinear/lumo")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CreationRunLinear_raw)->Name("CreationRunLinear/raw")->Unit(benchmark::kMillisecond)->Iterations(2);

// Its destructor runs at program exit and removes every club and copy under the root.
struct Cleanup {
    ~Cleanup() { fs::remove_all(benchRoot()); }
} cleanup;

}  // namespace
