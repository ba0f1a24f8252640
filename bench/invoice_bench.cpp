// Computing (not storing) the annual invoices of a generated club of 100 000 persons against
// one raw SQL query that joins the same inputs, in one run.
//   AnnualInvoices/lumo: the inputs read in batches of 1 000 persons and every invoice
//                        computed with its detail rows (the creation's options).
//   AnnualInvoices/raw:  one SELECT over PERSON joined with the tenancy, garden, colony,
//                        status fees, community work, membership, and the sums of the
//                        insurance and levy assignments and the water bill, every row read.
// Every person rents a garden and has an insurance and a levy; a third owes community work,
// a sixth has individual amounts, a tenth a water bill.
#include "bench_folder.h"
#include "ratio_main.h"

#include "billing/annual_invoice.h"
#include "datastore/database.h"
#include "datastore/installation.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <unistd.h>

using namespace lumo;
namespace fs = std::filesystem;

namespace {
// PNr runs 1..kPersons, and the lumo side loads inputs for PNr ranges of kBatch.
constexpr int kPersons = 100000;
constexpr int kBatch = 1000;
constexpr int kYear = 2026;

// The name is the prefix of the AnnualInvoices/lumo and AnnualInvoices/raw benchmarks registered
// below.
const bool registered = bench::target("AnnualInvoices", 3.0, "annual invoices of 100 000 persons computed, not stored",
                                         "one SELECT joining every input of the invoices, every row read");

ds::Value I(std::int64_t v) { return ds::Value{v}; }

struct Club : bench::BenchFolder {
    Club() : BenchFolder("lumo-invoice-bench")
    {
        // The whole club is written in one transaction, once, on the first club() call.
        db->startTransaction();
        db->execute("INSERT INTO PROGRAMMSTATUS (Kalenderjahr, Jahresrechnung, JErstellung, Jahresabschluss) VALUES (?, ?, ?, ?)",
                    {I(kYear), I(kYear), I(kYear - 1), I(kYear)});
        db->execute("INSERT INTO VEREIN (Name, Pachtpreis1, Pachtpreis2, Wohnpreis, Grundsteuerpreis) VALUES ('KGV', 0.25, 0.3, "
                    "1.1, 0.0815)");
        db->execute("UPDATE BEITRAGSSTATUS SET BeitragVerein = 480000, BeitragLand = 150000, Beitrag1 = 100000");
        // One item per kind letter and slot of the year.
        db->execute("INSERT INTO RECHNUNGSPOSTEN (IPNr, PostenNr, Jahr, Bezeichnung, Kurztext, Einnahmenkontonr, "
                    "Ausgabenkontonr) SELECT Postennr * 10 + o.n, Postennr + o.n, ?, Bezeichnung, 'X', 1, 1 FROM "
                    "RECHNUNGSSTEUERUNG, (WITH RECURSIVE c(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM c WHERE n < 9) "
                    "SELECT n FROM c) o WHERE o.n = 0 OR Kennzeichen IN ('v', 'u')",
                    {I(kYear)});
        db->execute("INSERT INTO KOLONIE (KolonieNr, Text) VALUES (1, 'Am Bach'), (2, 'Sonnenhang')");
        db->execute("INSERT INTO VERSICHERUNG (VNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Beitragsart, Beitrag, VRNr) "
                    "VALUES (1, ?, 1, 'Haftpflicht', 'Haftpfl.', '1', 45000, 1)",
                    {I(kYear)});
        db->execute("INSERT INTO UMLAGE (UNr, Jahr, Nummer, Bezeichnung, Kurzbezeichnung, Betrag, URNr) VALUES (1, ?, 1, "
                    "'Wegebau', 'Wege', 120000, 1)",
                    {I(kYear)});
        db->execute("INSERT OR REPLACE INTO VERBRAUCHSABRECHNUNG (Kennzeichen, Jahresrechnung) VALUES ('w', 1), ('s', 0)");
        for (int i = 1; i <= kPersons; ++i) {
            const std::string gnr = std::to_string(i);
            // The garden key is i left-padded with "0" to ten places: i = 42 gives "0000000042",
            // while GBez stays "42".
            const ds::Value key{std::string(10 - gnr.size(), '0') + gnr};
            db->execute("INSERT INTO PERSON (PNr, Name, Vorname, Geschlecht, Strasse, PLZ, Ort, Beitragsschluessel, Mitglied, "
                        "Geloescht, Partner, Rechnung) VALUES (?, ?, 'Eva', 'w', 'Weg 1', '12345', 'Dorf', 'a', 1, 0, 0, 1)",
                        {I(i), ds::Value{"Name" + gnr}});
            // Every sixth person has BetragInd1 and TextInd1; the others get null through an empty
            // Value.
            db->execute("INSERT INTO MITGLIED (MNr, Eintrittsdatum, BetragInd1, TextInd1) VALUES (?, '01.01.2000', ?, ?)",
                        {I(i), i % 6 == 0 ? I(200000) : ds::Value{}, i % 6 == 0 ? ds::Value{"Pfand"} : ds::Value{}});
            // Kolonie and Pachtpreis alternate between 1 and 2 by parity. Flaeche and Grundflaeche
            // run from 250 to 449 via i % 200.
            db->execute("INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, WGBerechnung, Grundflaeche, GBerechnung, "
                        "Pachtpreis, Paechter, Wasserzaehler, Stromzaehler) VALUES (?, ?, ?, ?, 12, 'q', ?, 'q', ?, 1, 0, 0)",
                        {key, ds::Value{gnr}, I(1 + i % 2), ds::Value{250.0 + i % 200}, ds::Value{250.0 + i % 200},
                         I(1 + i % 2)});
            db->execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, ?)", {I(i), key});
            db->execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (?, 1, ?, 0, 45000, 1)",
                        {I(i), I(kYear)});
            db->execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (?, 1, ?, 1)", {I(i), I(kYear)});
            // Every third person has a work row. Geleistet is 750 000 for multiples of nine and
            // 150 000 otherwise, against an Anteil of 600 000.
            if (i % 3 == 0)
                db->execute("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, 600000, ?)",
                            {I(i), I(kYear), I(i % 9 == 0 ? 750000 : 150000)});
            if (i % 10 == 0)
                db->execute("INSERT INTO WABRECHNUNG (PNr, Jahr, RTyp, RBetrag) VALUES (?, ?, 'Std', 345600)", {I(i), I(kYear)});
        }
        db->commit();
    }
};

Club& club()
{
    // The function-local static builds the 100 000 persons only once, before the first timed loop
    // that needs them.
    static Club c;
    return c;
}

void AnnualInvoices_lumo(benchmark::State& state)
{
    auto& c = club();
    for (auto _ : state) {
        // The year's data is loaded inside the timed loop, so its cost counts toward each
        // iteration.
        billing::InvoiceYear year(*c.db, kYear, billing::InvoiceOptions::creation());
        std::int64_t total = 0, rows = 0;
        // Batches start at low = 1, 1 001, …, 99 001, and the last covers 99 001..100 000. So
        // every PNr is loaded exactly once per iteration.
        for (std::int64_t low = 1; low <= kPersons; low += kBatch)
            for (const auto& in : billing::loadInvoiceInputs(*c.db, kYear, low, low + kBatch - 1)) {
                const auto r = billing::computeInvoice(year, in);
                // A failed invoice marks the run as skipped, but its amounts are still added and
                // the loop goes on.
                if (!r.ok()) state.SkipWithError(r.error.c_str());
                total += r.invoice.rechnungsbetrag.scaled();
                rows += static_cast<std::int64_t>(r.invoice.details.size());
            }
        // Checks that the detail rows add up to at least one per person across the club.
        if (rows < kPersons) state.SkipWithError("too few detail rows");
        benchmark::DoNotOptimize(total);
    }
}

void AnnualInvoices_raw(benchmark::State& state)
{
    auto& c = club();
    sqlite3* h = c.db->handle();
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the loop. ?1 is the year in every subquery and in the ARBEIT join.
    sqlite3_prepare_v2(
        h,
        "SELECT p.PNr, p.Rechnung, p.Geloescht, p.Mitglied, p.Partner, p.Geschlecht, p.Name, p.Vorname, p.AdrZusatz, p.Strasse, "
        "p.LKZ, p.PLZ, p.Ort, g.GBez, g.Kolonie, k.Text, g.Flaeche, g.Pachtpreis, g.Wohnflaeche, g.WGBerechnung, "
        "g.Wohnpauschal, g.Grundflaeche, g.GBerechnung, g.GrundPauschal, s.BeitragLand, s.BeitragVerein, s.Beitrag1, "
        "s.Beitrag2, a.Anteil, a.Geleistet, m.BetragInd1, m.BetragInd2, m.BetragInd3, m.BetragInd4, m.BetragInd5, "
        "m.TextInd1, (SELECT sum(v.Betrag) FROM MITGLIED_VERSICHERUNG v WHERE v.MNr = p.PNr AND v.Jahr = ?1), "
        "(SELECT sum(u.Betrag) FROM MITGLIED_UMLAGE mu JOIN UMLAGE u ON u.UNr = mu.UNr WHERE mu.MNr = p.PNr AND mu.Jahr = ?1), "
        "(SELECT w.RBetrag FROM WABRECHNUNG w WHERE w.PNr = p.PNr AND w.Jahr = ?1 LIMIT 1) "
        "FROM PERSON p LEFT JOIN PAECHTER t ON t.MNr = p.PNr LEFT JOIN GARTEN g ON g.GNr = t.GNr "
        "LEFT JOIN KOLONIE k ON k.KolonieNr = g.Kolonie LEFT JOIN BEITRAGSSTATUS s ON s.Kennzeichen = p.Beitragsschluessel "
        "LEFT JOIN ARBEIT a ON a.PNr = p.PNr AND a.Jahr = ?1 LEFT JOIN MITGLIED m ON m.MNr = p.PNr ORDER BY p.PNr",
        -1, &st, nullptr);
    for (auto _ : state) {
        std::int64_t sum = 0, n = 0;
        // The year is bound again each iteration; the reset after the walk keeps the binding
        // anyway.
        sqlite3_bind_int64(st, 1, kYear);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int col = 0; col < sqlite3_column_count(st); ++col) {
                // Text is counted by byte length and every other type goes through column_int64,
                // which truncates reals and gives 0 for NULL. So every column of every row is
                // fetched.
                if (sqlite3_column_type(st, col) == SQLITE_TEXT) sum += sqlite3_column_bytes(st, col);
                else sum += sqlite3_column_int64(st, col);
            }
        }
        sqlite3_reset(st);
        // The LEFT JOINs give one row per person only if each joins at most one row. Any other
        // count marks the run as skipped.
        if (n != kPersons) state.SkipWithError("rows");
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(st);
}

// Both sides run for at least two seconds each rather than a fixed number of iterations.
BENCHMARK(AnnualInvoices_lumo)->Name("AnnualInvoices/lumo")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(AnnualInvoices_raw)->Name("AnnualInvoices/raw")->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
