/*
 * Posts a year's unposted vouchers. unpostedVouchers reads them from VORBUCHUNG in iZeile order
 * together with each contra account's number, units cuts them into transaction units, and
 * VorlaufBuchen runs each unit through frame::runUnit: it creates the booking with
 * tf.Buchung_anlegen, charges it with one Posting shared by the whole run, and flags the voucher.
 * Outcomes collect in PostingRunResult and end in a single error box. VorbuchungLeeren removes the
 * posted rows.
 */
#include "bookkeeping/posting_run.h"

#include "accounts/chart.h"
#include "bookkeeping/posting.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::bookkeeping {

using ds::Value;

namespace {

struct VoucherRow {
    std::int64_t nr = 0;
    std::int64_t zeile = 0;
    frame::PostingData booking;
    std::int64_t contraKnr = 0;
};

std::vector<VoucherRow> unpostedVouchers(ds::Database& db, Posting& posting, int year)
{
    ds::Table t(db, "VORBUCHUNG");
    t.setIndexName("iZeile");
    t.setFilter("(Jahr = " + std::to_string(year) + ") and (Gebucht = 'FALSE')");
    t.setFiltered(true);
    t.open();
    std::vector<VoucherRow> rows;
    for (t.first(); !t.eof(); t.next()) {
        VoucherRow r;
        r.nr = t.field("Nr").asInteger();
        r.zeile = t.field("Zeile").asInteger();
        frame::PostingData& b = r.booking;
        b.Jahr = static_cast<int>(t.field("Jahr").asInteger());
        b.Konto = t.field("Konto").asInteger();
        b.Gegenkonto = t.field("Gegenkonto").asInteger();
        b.Betrag = t.field("Betrag").asMoney();
        b.Buchungstyp = t.field("Buchungstyp").asString();
        b.Belegnr = t.field("Belegnr").asString();
        b.Datum = t.field("Datum").asString();
        b.Text = t.field("Text").asString();
        b.Steuer = t.field("Steuer").asBool();
        b.Steuerschluessel = t.field("Steuerschluessel").asString();
        b.Prozent = t.field("Prozent").asFloat();
        // Gebucht and Steuertyp start blank so that the factory creates an unposted, unsplit
        // booking for Kontenbuchen to charge.
        b.Gebucht = false;
        b.Steuertyp = " ";
        // An unknown contra account gives 0 here, so that row is neither a carry-forward nor a
        // group-sum row and forms a unit of its own.
        r.contraKnr = posting.accountNumber(b.Gegenkonto);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Splits the rows into units: a group from a carry-forward row up to its group-sum row (or up
// to the row before the next carry-forward row, or the last row); every other row alone.
std::vector<std::vector<const VoucherRow*>> units(const std::vector<VoucherRow>& rows)
{
    std::vector<std::vector<const VoucherRow*>> out;
    bool inGroup = false;
    // Example with contras x, carry-forward, y, group-sum, z, carry-forward, w: the units are [x],
    // [carry-forward, y, group-sum], [z] and [carry-forward, w]. A group-sum row outside a group
    // stands alone.
    for (const VoucherRow& r : rows) {
        if (r.contraKnr == kCarryForwardAccount || !inGroup) out.emplace_back();
        if (r.contraKnr == kCarryForwardAccount) inGroup = true;
        out.back().push_back(&r);
        if (r.contraKnr == kGroupSumAccount) inGroup = false;
    }
    return out;
}

std::string voucherName(const VoucherRow& r)
{
    return "Zeile " + std::to_string(r.zeile) + ", Beleg " + r.booking.Belegnr;
}

enum class UnitEnd { Posted, Failed, Stop };

}  // namespace

PostingRunResult VorlaufBuchen(frame::TFTabFunc& tf, int year)
{
    ds::Database& db = tf.database();
    frame::UserDialogs& dialogs = tf.dialogs();
    PostingRunResult result;
    Posting posting(db, dialogs);

    const std::vector<VoucherRow> rows = unpostedVouchers(db, posting, year);
    for (const auto& unit : units(rows)) {
        std::string failure;
        UnitEnd end = UnitEnd::Posted;
        const frame::UnitReport report{.onFailure = [&](const std::exception& e) {
            const auto* engine = dynamic_cast<const ds::DbError*>(&e);
            // The message names the unit's first voucher, which need not be the one that threw;
            // engine errors use the engine's own text.
            failure = voucherName(*unit.front()) + ": " + (engine ? frame::engineErrorText(*engine) : std::string(e.what()));
            // Another program holds the data folder: every further unit would wait for it in vain.
            end = frame::lockedByOtherProgram(e) ? UnitEnd::Stop : UnitEnd::Failed;
        }};
        frame::runUnit(db, report, [&](ds::Transaction&) {
            for (const VoucherRow* r : unit) {
                const frame::TabFuncResult made = tf.Buchung_anlegen(r->booking);
                // Factory and look-up failures set failure and end themselves before returning
                // false, and both stop the run rather than going on.
                if (made.Fehler) {
                    dialogs.information("Fehler Buchung");
                    failure = voucherName(*r) + ": Buchung nicht angelegt";
                    end = UnitEnd::Stop;
                    return false;
                }
                std::int64_t bnr = made.key;
                // A memo-contra booking comes back with bnr unchanged, so its voucher is flagged
                // Gebucht below although no account was charged.
                posting.Kontenbuchen(bnr);
                if (bnr == 0) {
                    failure = voucherName(*r) + ": Buchung " + std::to_string(made.key) + " nicht gefunden";
                    end = UnitEnd::Stop;
                    return false;
                }
                // Any count other than one becomes a DbError, so the unit fails as a whole instead
                // of committing a booking whose voucher would be posted again by the next run.
                if (db.execute("UPDATE VORBUCHUNG SET Gebucht = 1 WHERE Nr = ?", {Value{r->nr}}) != 1)
                    throw ds::DbError("Beleg nicht gefunden", "VORBUCHUNG");
            }
            return true;
        });
        if (end == UnitEnd::Posted) {
            result.posted += static_cast<int>(unit.size());
            continue;
        }
        // Every voucher of the failed unit counts: a group of three adds 3 to errors and the
        // suffix (Gruppe mit 3 Belegen).
        result.errors += static_cast<int>(unit.size());
        if (unit.size() > 1) failure += " (Gruppe mit " + std::to_string(unit.size()) + " Belegen)";
        result.failures.push_back(failure);
        if (end == UnitEnd::Stop) {
            result.stopped = true;
            break;
        }
    }
    if (!result.failures.empty()) {
        std::string text = std::to_string(result.errors) + (result.errors == 1 ? " Beleg wurde" : " Belege wurden") +
                           " nicht gebucht:";
        for (const std::string& f : result.failures) text += "\n" + f;
        if (result.stopped) text += "\nDie Buchung wurde abgebrochen.";
        dialogs.error(text);
    }
    return result;
}

bool VorbuchungLeeren(frame::TFTabFunc& tf, int year)
{
    ds::Database& db = tf.database();
    return frame::runUnit(db, {.dialogs = &tf.dialogs()}, [&](ds::Transaction&) {
        // Only flagged rows go; unposted vouchers stay for the next run. The unit's outcome is the
        // return value.
        db.execute("DELETE FROM VORBUCHUNG WHERE Jahr = ? AND Gebucht = 1", {Value{static_cast<std::int64_t>(year)}});
        return true;
    });
}

}  // namespace lumo::bookkeeping
