#pragma once
// The program status record PROGRAMMSTATUS: the one record that says which years the data
// works in.
//
//   K Kalenderjahr     calendar year of the data
//   R Jahresrechnung   the open billing year
//   E JErstellung      billing year whose annual invoices were created last:
//                      E = R - 1 invoices of R not yet created (definitions of R may change),
//                      E = R     invoices created, not yet closed (billing windows show data only)
//   A Jahresabschluss  first bookkeeping year not closed; postings go to A and A + 1
//
// Writers (each inside the writing window's transaction): DatenbankInit (K = R = A = Y,
// E = Y - 1), the calendar-year change, invoice creation (E := R) and its reversal
// (E := R - 1), closing the billing year (R := R + 1, E := old R), the year-end closing
// (A := K, reversal A := K - 1), the backup (SDatum, SZeit, SOrdner), the one-time upgrade
// (ResText). The record is created once and never deleted.

#include <optional>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {

// Shown by the billing windows when they open in display mode.
inline constexpr const char* kAnzeigemodusText = "Anzeigemodus: Jahresrechnungen erstellt, aber noch nicht abgeschlossen. ";
// A creation run that did not end: invoices of the billing year exist, but the year is not
// marked created, or some of them are not posted. Said at start and as the display-mode reason.
inline constexpr const char* kUnfinishedRunText =
    "Die Erstellung der Jahresrechnungen wurde nicht beendet. Bitte im Fenster \"Jahresrechnung Erstellung\" mit "
    "\"Erstellen und Buchen\" abschließen oder mit \"Zurücknehmen\" zurücknehmen. Bis dahin können die "
    "Rechnungsdaten nicht geändert werden.";
// The invoice preview's variant of it.
inline constexpr const char* kRechnungenErstelltText = "Jahresrechnungen erstellt, aber noch nicht abgeschlossen. ";

struct ProgramStatus {
    int Kalenderjahr = 0;     // K
    int Jahresrechnung = 0;   // R
    int JErstellung = 0;      // E
    int Jahresabschluss = 0;  // A
    std::string SDatum;       // ISO "yyyy-MM-dd", empty when never backed up
    std::string SZeit;        // ISO "hh:mm:ss"
    std::string SOrdner;
    std::string ResText;      // "" until the one-time upgrade ran, then "3.2"
    // Not stored: an invoice of R is not posted (kUnfinishedRunText).
    bool unfinishedRun = false;

    // E == R: the invoices of the billing year exist and are not closed; billing
    // definitions are shown, not changed. The same while a run left invoices of R behind:
    // completing it must bill every person from the definitions the others were billed from.
    bool displayMode() const { return JErstellung == Jahresrechnung || unfinishedRun; }
    bool invoicesCreated() const { return JErstellung == Jahresrechnung; }
};

// The query behind ProgramStatus::unfinishedRun (parameter: the billing year), for its plan test.
std::string unfinishedRunQuery();

// The display-mode notice of the billing windows: why nothing can be changed.
std::string displayModeText(const ProgramStatus& status);

// Reads the status record afresh (windows call it when they open). nullopt when the table
// has no record (a new data folder). Throws ds::DbError when the table cannot be read.
std::optional<ProgramStatus> readProgramStatus(ds::Database& db);

// Writes all fields into the status record, creating it when there is none.
// Runs in the caller's transaction; throws ds::DbError on failure.
void writeProgramStatus(ds::Database& db, const ProgramStatus& status);

// Currency rule: "DM" for years before 2002, "€" from 2002 on.
std::string currencyForYear(int year);

// The program-wide currency sign used by every amount display. The main window sets "€" at
// start and on activation; billing windows set it from R when they open, the bookkeeping
// evaluations from the year the user chooses. One thread: no locking.
const std::string& currentCurrencySign();
void setCurrencySign(const std::string& sign);
void setCurrencyForYear(int year);  // setCurrencySign(currencyForYear(year))

}  // namespace lumo::frame
