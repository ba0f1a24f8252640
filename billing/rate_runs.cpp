/*
 * Bulk rewrites of MITGLIED_VERSICHERUNG. propagateRate first counts the matching assignments in a
 * guarded read. It then collects their ZNr in order and updates them range by range, restarting
 * the transaction and stepping the progress after each batch. The two refresh functions each run
 * their UPDATE statements as one unit that reports the given message on failure. The year and keys
 * are bound as parameters; refreshAssignmentOrder splices table and column names taken from the
 * kind's traits.
 */
#include "billing/rate_runs.h"

#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/transaction.h"
#include "frame/progress.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

#include <algorithm>
#include <vector>

namespace lumo::billing {

namespace {

using ds::Value;


// Reads the first column of each row as an integer, keeping the query's order.
std::vector<std::int64_t> keys(ds::Database& db, const std::string& sql, const std::vector<Value>& params)
{
    std::vector<std::int64_t> r;
    for (const auto& row : db.queryRows(sql, params)) r.push_back(intOf(row[0]));
    return r;
}

}  // namespace

// Example: 25 rows give batches of 2 (25 / 10 = 2), and 5 rows give 1 (5 / 10 = 0, raised to 1).
std::int64_t batchSize(std::int64_t count) { return std::max<std::int64_t>(1, count / 10); }

std::int64_t propagateRate(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, std::int64_t vnr,
                           std::int64_t staffelNr, ds::Money rate)
{
    std::int64_t count = 0;
    // The count is read before the unit, so no progress opens when nothing matches; -1 means the
    // read itself failed.
    if (!frame::runGuarded(db, {.dialogs = &dialogs}, [&] {
            count = db.queryInt("select count(*) from MITGLIED_VERSICHERUNG where VNr = ? and StaffelNr = ?",
                                {I(vnr), I(staffelNr)});
            return true;
        }))
        return -1;
    if (count == 0) {
        dialogs.information("Es wurden keine Beitragssätze geändert.");
        return 0;
    }
    // Batches are ranges of ZNr, so that each UPDATE walks the index once.
    std::int64_t done = 0;
    const bool ok = frame::runUnit(db, {.dialogs = &dialogs}, [&](ds::Transaction& tx) {
        // A sorted ZNr list, from which each batch takes its first and last key, so every BETWEEN
        // range covers consecutive keys.
        const auto znr = keys(db, "SELECT ZNr FROM MITGLIED_VERSICHERUNG WHERE VNr = ? AND StaffelNr = ? ORDER BY ZNr",
                              {I(vnr), I(staffelNr)});
        const auto n = static_cast<std::int64_t>(znr.size());
        const std::int64_t batch = batchSize(n);
        progress.StartProgress("Beitragssätze", "Die Beitragssätze werden geändert.", static_cast<int>(n),
                               static_cast<int>(batch));
        for (std::int64_t from = 0; from < n; from += batch) {
            // The last index of the batch, clipped to n; with n = 25 and a batch of 2, the final
            // pass has from = 24 and to = 24.
            const std::int64_t to = std::min(n, from + batch) - 1;
            db.execute("UPDATE MITGLIED_VERSICHERUNG SET Betrag = ? WHERE VNr = ? AND StaffelNr = ? AND ZNr BETWEEN ? AND ?",
                       {I(rate.scaled()), I(vnr), I(staffelNr), I(znr[static_cast<size_t>(from)]),
                        I(znr[static_cast<size_t>(to)])});
            // The position after the current batch; after the last pass it equals n, the number
            // reported to the user.
            done = to + 1;
            // The transaction is restarted after each batch, so the batches are finished one at a
            // time.
            tx.restart();
            progress.StepProgress();
        }
        progress.CompleteProgress();
        return true;
    });
    if (!ok) return -1;
    dialogs.information("Es wurden die Beitragssätze für " + std::to_string(done) + " Personen geändert.");
    return done;
}

bool refreshInsuranceRates(ds::Database& db, frame::UserDialogs& dialogs, int year, bool setOrder)
{
    const Value y = I(year);
    return frame::runUnitOrReport(db, dialogs, "Die Beitragsätze konnten nicht vollständig aktualisiert werden!", [&](ds::Transaction&) {
        // Uniform: the insurance's rate; graduated: the rate of the assignment's StaffelNr.
        db.execute("UPDATE MITGLIED_VERSICHERUNG SET Betrag = (SELECT v.Beitrag FROM VERSICHERUNG v WHERE v.VNr = "
                   "MITGLIED_VERSICHERUNG.VNr) WHERE VNr IN (SELECT VNr FROM VERSICHERUNG WHERE Jahr = ? AND "
                   "Beitragsart = '1')",
                   {y});
        // Only assignments whose StaffelNr names an existing graduated rate are set; the others
        // keep their Betrag instead of getting NULL from an empty subquery.
        db.execute("UPDATE MITGLIED_VERSICHERUNG SET Betrag = (SELECT s.Betrag FROM STAFFELBEITRAG s WHERE s.ENr = "
                   "MITGLIED_VERSICHERUNG.StaffelNr) WHERE VNr IN (SELECT VNr FROM VERSICHERUNG WHERE Jahr = ? AND "
                   "Beitragsart = '2') AND StaffelNr IN (SELECT ENr FROM STAFFELBEITRAG)",
                   {y});
        // RNr takes the insurance's Nummer for every assignment of the year, uniform and graduated
        // alike.
        if (setOrder)
            db.execute("UPDATE MITGLIED_VERSICHERUNG SET RNr = (SELECT v.Nummer FROM VERSICHERUNG v WHERE v.VNr = "
                       "MITGLIED_VERSICHERUNG.VNr) WHERE VNr IN (SELECT VNr FROM VERSICHERUNG WHERE Jahr = ?)",
                       {y});
        return true;
    });
}

bool refreshAssignmentOrder(ds::Database& db, frame::UserDialogs& dialogs, DefinitionKind kind, int year)
{
    const KindTraits& t = traitsOf(kind);
    // The assignment table, definition table and key column of the kind; they are spliced into the
    // SQL text, and only the year is bound.
    const std::string a = t.assignments, d = t.table, k = t.key;
    return frame::runUnitOrReport(db, dialogs, "Die Sortierung konnte nicht vollständig aktualisiert werden!", [&](ds::Transaction&) {
        // Example: an assignment whose definition has Nummer 4 gets RNr 4; only assignments of
        // definitions of the given year are touched.
        db.execute("UPDATE " + a + " SET RNr = (SELECT d.Nummer FROM " + d + " d WHERE d." + k + " = " + a + "." + k +
                       ") WHERE " + k + " IN (SELECT " + k + " FROM " + d + " WHERE Jahr = ?)",
                   {I(year)});
        return true;
    });
}

}  // namespace lumo::billing
