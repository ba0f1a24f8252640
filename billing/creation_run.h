#pragma once
// The annual invoice creation run of the billing window ("Erstellen und Buchen") and its
// take-back ("Zurücknehmen"), with the operations they are made of.
//
// Units. Every person is created as a whole (invoice, detail rows) and posted as a whole (one
// booking per detail row through the posting core, the SOLLSTELLUNG rows and the Sollstellung
// flag); the persons of one step of the progress bar share a commit (a run of at most 100
// persons commits each person). A killed process therefore leaves each person either fully
// created/posted or untouched and loses at most the step the bar has not shown; JErstellung
// is set only after the last person. Invoices of a year not marked created are left by a run
// that did not end: the definitions may have changed since (frame::ProgramStatus keeps their
// windows in display mode, but the data may have been changed by other means), so a second
// run deletes them and creates every invoice again, and one year never carries two price
// lists. Posting resumes: what is unposted is posted, nothing twice. A run that finds
// JErstellung = year with invoices still unposted (killed while posting, or a failed posting
// mended since) posts them without asking for a date. "Zurücknehmen" takes the postings back
// first, then sets JErstellung = year - 1, then deletes: whatever a kill leaves, "Erstellen
// und Buchen" completes it.
//
// Failures. A failing person is rolled back alone (its step is rolled back and run again with
// a commit per person), named in the protocol ("Fehler: " + PNr + ":" + Name + "," + Vorname)
// and counted. A failed creation takes back all invoices of the year; a failed posting takes
// back all postings of the year and leaves the invoices unposted. A protocol that cannot be
// started stops its step with an error box. The protocol is offered whenever persons failed;
// a run that succeeds ends with a summary (invoices and their total) that names where the
// protocol is opened. The progress window is closed before the summary and before the
// protocol is shown.
//
// The window owns what is visible (disabling itself, the hourglass, the date dialog); the
// run talks to the user through UserDialogs and Progress only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class UserDialogs;
class Progress;
}  // namespace lumo::frame

namespace lumo::billing {

// Asks for another invoice date when the user declines today's (TFAbJahresErstellungDatum):
// the checked, normalised date text, or nothing when the user cancels.
using InvoiceDateQuestion = std::function<std::optional<std::string>(const std::string& today)>;

// Shown when "Erstellen und Buchen" finds the invoices created but not all posted (a run that
// ended early): the missing postings are made, nothing is created or posted twice.
inline constexpr const char* kPostingResumedText =
    "Die Jahresrechnungen sind erstellt, aber noch nicht alle gebucht. Die fehlenden Buchungen werden jetzt nachgeholt.";

// Ends the summary of a successful run: where its protocol is opened.
inline constexpr const char* kProtocolHintText = "Das Protokoll des Laufs zeigt \"Jahresrechnung\" > \"Protokoll anzeigen\".";

struct CreationRunResult {
    enum class Outcome {
        AlreadyCreated,  // "Jahresrechnungen bereits erstellt"
        Cancelled,       // no invoice date chosen
        Done,            // created and posted
        CreationFailed,  // invoices taken back
        PostingFailed,   // postings taken back, invoices stay unposted
    };
    Outcome outcome = Outcome::Cancelled;
    int invoices = 0;  // invoices of the year after the run
    int errors = 0;    // persons that failed
};

struct TakeBackResult {
    enum class Outcome {
        Refused,    // a bank carrier exists, or an invoice could not be taken back
        Cancelled,  // the user said Abbrechen
        Done,       // JErstellung = Jahresrechnung - 1
        Failed,
    };
    Outcome outcome = Outcome::Cancelled;
    int errors = 0;
};

class CreationRun {
public:
    CreationRun(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress);

    // "Erstellen und Buchen" for billing year `year` (PROGRAMMSTATUS.Jahresrechnung); today is
    // the date text "dd.MM.yyyy" proposed as invoice date.
    CreationRunResult createAndPost(int year, const std::string& today, const InvoiceDateQuestion& askDate);

    // "Zurücknehmen" for billing year `year`.
    TakeBackResult Zuruecknehmen(int year);

    // The steps, for tests and the demo club. Each returns the number of failed persons.
    bool Rechnungsdaten_Fuellen(int year);
    // -1 when the common invoice data could not be written (nothing was created). Sets
    // JErstellung = year when no person failed.
    int JahresrechnungenErstellen(int year, const std::string& invoiceDate);
    void JahresrechnungenPruefen(int year);
    // Posts every unposted invoice of the year; -1 when the protocol could not be started
    // (nothing posted).
    int JahresrechnungenSollstellen(int year);
    int JahresrechnungenSollstellungZurueck(int year);
    // false when an invoice is still posted ("Die Jahresrechnungen sind bereits sollgestellt!";
    // then nothing is deleted).
    bool JahresrechnungenZuruecknehmen(int year);

private:
    // clearProtocol is false when a failed run takes its work back: the lines that name the
    // failed persons stay in the protocol the user is shown.
    int sollstellungZurueck(int year, bool clearProtocol);
    int sollstellen(int year, bool clearProtocol);
    // Each invoice of the year that `where` selects, in PNr order, a bar step per commit
    // ("text" + n + " Personen"); a failing person is rolled back alone and named.
    int invoiceRun(int year, const std::string& where, const std::string& caption, const std::string& text,
                   const std::function<void(std::int64_t pnr)>& work);
    // Failed persons, or -1 when refused.
    int zuruecknehmen(int year, bool clearProtocol);
    // Before creating a year not marked created: the unposted invoices an interrupted run left
    // are deleted (one unit, with a "W: " line), so that every invoice of the year is made from
    // the definitions as they are now. false when they could not be deleted.
    bool discardUnfinished(int year);
    // In a unit of its own; a failure is written to the protocol with the context.
    bool writeJErstellung(int year, const std::string& context);
    // false when the protocol could not be started (the error box is shown).
    bool startProtocol(const std::string& firstLine, bool clear);
    void showProtocol();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
};

}  // namespace lumo::billing
