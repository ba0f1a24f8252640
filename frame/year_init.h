#pragma once
// Initialisation of a new data folder for its first year, and the invoice items and
// carry-forward accounts of a year that it creates.
//
// All functions run in the transaction of their caller, except DatenbankInit, which brackets
// the whole initialisation in one transaction and rolls it back on any failure. Results follow
// the factories' convention: `true` is the error flag ("Fehler"), false means success.

#include <cstdint>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {

class TFTabFunc;

// DatenbankInit(Y): for a data folder whose status table is empty, with the year Y the user
// confirmed. Commits an open transaction and starts its own, then:
//   status K = R = A = Y, E = Y - 1 (the record is created, or edited when one exists);
//   RechnungspostenFuellen(Y), then RechnungspostenFuellen(Y + 1);
//   the four invoice texts of Y ("a" Anlagen, "l" Lastschrift, "u" Überweisung,
//   "z" Unterzeichner) unless RECHNUNGSTEXT already has a block of Y;
//   KontoNr := 20000 in every ZAHLUNGSSTEUERUNG record;
//   the carry-forward accounts 9800, 9801 and 9000 of Y;
//   the closing-control record of Y (Abschlusstyp "b", not confirmed, not posted), replacing
//   one of Y that exists.
// Any failure rolls everything back and returns true; the caller then shows
// "Initialisierung ist fehlgeschlagen!". Engine errors of the steps that write directly are
// shown as "BDEFehler: " + table + " " + entry, one box per entry.
[[nodiscard]] bool DatenbankInit(TFTabFunc& tf, int year);

// The four invoice text blocks of year ("a" Anlagen, "l" Lastschrift, "u" Überweisung,
// "z" Unterzeichner), unless RECHNUNGSTEXT already has a block of that year. In the caller's
// transaction; engine errors propagate.
void insertInvoiceTextBlocks(ds::Database& db, int year);

// What RPEintrag did with one template record.
enum class RPOutcome {
    Created,               // accounts (where needed) and the item were created
    Skipped,               // "u"/"v": their items belong to the single levies and insurances
    Exists,                // the item (Jahr, PostenNr) exists already; nothing changed
    TemplateMissing,       // no RECHNUNGSSTEUERUNG record with this Kennzeichen
    IncomeAccountMissing,  // "e"/"l": no KONTO of the year with KNr = EKontoNr
    ExpenseAccountMissing, // "e"/"l": no KONTO of the year with KNr = AKontoNr
    IncomeAccountFailed,   // Konto_anlegen failed for EKontoNr
    ExpenseAccountFailed,  // Konto_anlegen failed for AKontoNr
    ItemFailed,            // Rechnungsposten_anlegen failed
};

struct RPResult {
    RPOutcome outcome = RPOutcome::TemplateMissing;
    std::int64_t number = 0;  // the account number (KNr) or PostenNr the outcome concerns
    std::int64_t ipnr = 0;    // IPNr of the created or existing item, 0 otherwise
    std::int64_t ekontonr = 0; // the template's EKontoNr (named by the initialisation's message)
    bool Fehler() const {
        return outcome != RPOutcome::Created && outcome != RPOutcome::Skipped && outcome != RPOutcome::Exists;
    }
};

// The invoice item of one template record (RECHNUNGSSTEUERUNG) for year J, with its accounts,
// without any message: callers that word their own messages (the year change) use this.
//   "u", "v": nothing. Item (J, Postennr) exists: nothing.
//   "e", "l": the accounts of year J with KNr = EKontoNr / AKontoNr must exist; a missing one
//             is a failure (an item without its account would post into nowhere).
//   others:   income account EKontoNr (group EKgr) and, except for "j", expense account
//             AKontoNr (group AKgr), each created from its group (TFTabFunc::
//             createAccountFromGroup), so SaldoText is the group's natural side (the
//             receivables account of "j" is an asset: "Soll"); both named
//             "Beitrag Landesv." for "f" and by the template's Bezeichnung otherwise; tax key
//             "0", not automatic, not closed. An account of year J with that KNr that exists
//             already is used instead of a new one (KONTO holds one account per number and
//             year). "j" uses its income account as expense account.
//   Then the item: PostenNr, J, Bezeichnung, Kurztext, the two IKNr.
// Engine errors of the factories have been shown by them; other DbErrors propagate.
RPResult RPEintragErgebnis(TFTabFunc& tf, const std::string& kennzeichen, int year);

// RPEintragErgebnis with the initialisation's message: a failure with an account shows
// "Fehler beim Anlegen der Rechnungskonten." immediately followed by the EKontoNr (a missing
// account of "e"/"l" is reported the same way). Returns the error flag.
[[nodiscard]] bool RPEintrag(TFTabFunc& tf, const std::string& kennzeichen, int year);

// RPEintrag for every template record in table order (by Kennzeichen); stops at the first
// failure. Returns the error flag.
[[nodiscard]] bool RechnungspostenFuellen(TFTabFunc& tf, int year);

// The carry-forward account KNr of year J (9800, 9801, 9000). Nothing when it exists.
// Otherwise it is created from the KONTENRAHMEN group with Anfangskonto 9800 (9000 for
// account 9000): year J, the group's Bezeichnung as name, tax key "0", not automatic, not
// closed, SaldoText "VORTR". Without a group the account gets
// no group and the name "Vortrag" (KONTO requires a name).
// A failure shows "Fehler beim Anlegen der Vortragskonten." immediately followed by KNr.
// Returns the error flag.
[[nodiscard]] bool VortragKontoAnlegen(TFTabFunc& tf, int year, std::int64_t knr);

}  // namespace lumo::frame
