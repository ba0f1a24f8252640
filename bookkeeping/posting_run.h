#pragma once
// The posting run of the voucher window: all captured vouchers (VORBUCHUNG) of a year become
// bookings (BUCHUNG) charged to their accounts (posting.h).
//
// Units. Each voucher is posted in a transaction of its own: the booking, both account
// updates (with the tax split) and the voucher's Gebucht flag are committed together or not
// at all, so a killed process leaves every voucher either fully posted or untouched, and the
// next run posts the rest. A reconciliation group - a carry-forward row (contra 9800) up to
// its group-sum row (contra 9801) - is one transaction as a whole. A group's bracket also
// ends before the next carry-forward row and at the last row, even without a group-sum row:
// an unconfirmed group never keeps the transaction open past its own rows.
//
// Failures.
//   - The booking factory fails: information "Fehler Buchung", the unit is rolled back and
//     the run stops (the next run starts again with the vouchers still unposted).
//   - A booking cannot be found after it was written: "BNr ... nicht gefunden", the unit is
//     rolled back and the run stops.
//   - Charging an account fails (a missing tax account, an engine error): the unit is rolled
//     back and the run goes on with the next unit; when another program holds the data
//     folder, the run stops.
// Every voucher of a rolled-back unit counts as an error; the failures are named in one
// closing error box, so a run with errors is never mistaken for a success.

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::frame {
class TFTabFunc;
}

namespace lumo::bookkeeping {

inline constexpr const char* kCarryForwardText = "Vortrag";
inline constexpr const char* kGroupSumText = "Gruppensumme";

struct PostingRunResult {
    int errors = 0;                       // vouchers left unposted by a failure
    int posted = 0;                       // vouchers posted
    bool stopped = false;                 // the run stopped early
    std::vector<std::string> failures;    // one line per rolled-back unit
};

// VorlaufBuchen: posts every unposted voucher of `year` in line order.
PostingRunResult VorlaufBuchen(frame::TFTabFunc& tf, int year);

// VorbuchungLeeren: deletes the posted voucher rows of `year`, in one unit; a failure is
// shown. true when deleted.
bool VorbuchungLeeren(frame::TFTabFunc& tf, int year);

}  // namespace lumo::bookkeeping
