#pragma once
// TFWechsel: the year change. Carries the per-year definitions of one year into the next so
// that the new year starts with the same set-up.
//
// Two entry points:
//   JahreswechselKalender(Y)  at start, when the computer's year Y is later than the status's
//                             calendar year K: the closing control and the accounts are carried
//                             into every year K+1 .. Y (normally just Y), then, when the billing
//                             year R lags behind Y - 1, the billing-year change to Y - 1 runs once.
//                             The calendar year itself is left to the caller.
//   JahreswechselRechnung(J)  closing the billing year (J = R + 1) and the catch-up above:
//                             invoice items, invoice texts, levies and insurances with their
//                             graduated rates and member assignments, consumption periods;
//                             then R := J, E := J - 1.
//
// Error flag: one flag for the whole change (Fehler()). A failing step sets it; later steps
// never clear it. The entry points return it (true = error); each step returns whether it
// failed itself.
//
// Transactions: every step commits any open transaction first and then commits its own work
// per unit (one account, one invoice item, one assignment, the whole set of levies, the whole
// set of insurances, ...). A failing unit is rolled back alone; units committed before stay.
// Hence a failure while copying the levies leaves no levy of J, nor its item or accounts, and
// the billing year is moved only when every step succeeded.
//
// Source year of the billing change: J - 1, or the status's billing year R when R lags further
// behind (the catch-up): the definitions live in R, the years between were never billed.
//
// Reporting: error boxes with the fixed texts through UserDialogs (the factories add their
// "BDEFehler: ..." boxes); every failed unit is also named in the run protocol PROTOKOLL
// ("F: ..."; engine errors as "BDEFehler: " + table + " " + entry), which the entry points
// clear first, so the caller can preview it when it is not empty. Progress goes through
// Progress; the entry points show the window and close it at the end.
//
// The change sits above billing: it copies billing's definitions by their kind
// (billing/definition_kind.h). The start reaches it through its hook (StartHooks), which the
// program sets to calendarYearChange.

#include <exception>
#include <functional>
#include <string>

namespace lumo::ds {
class Database;
class Transaction;
}

namespace lumo::billing {
enum class DefinitionKind;
}

namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
class Progress;
}  // namespace lumo::frame

namespace lumo::yearend {

// The start's calendar-year change (StartHooks::jahreswechselKalender): TFWechsel::
// JahreswechselKalender on the start's record factories, then the run protocol when the change
// wrote one. True on success.
bool calendarYearChange(frame::TFTabFunc& tabFunc, frame::Progress& progress, int year);

class TFWechsel {
public:
    // Uses the factories' database and dialogs.
    TFWechsel(frame::TFTabFunc& tabFunc, frame::Progress& progress);

    // Calendar-year change to Y. Error flag.
    [[nodiscard]] bool JahreswechselKalender(int year);
    // Billing-year change to J. Error flag.
    [[nodiscard]] bool JahreswechselRechnung(int year);

    bool Fehler() const { return m_fehler; }

    // --- the steps; each returns true when it failed itself (and then also sets Fehler()) ---

    // Closing control: the form of vorjahr is taken over ("b" without one); an unconfirmed form of
    // vorjahr is confirmed now and, when the bookkeeping is still open in vorjahr, the first
    // open bookkeeping year becomes jahr. Then the form of jahr is inserted unless it exists.
    bool AbschlusssteuerungFuellen(int jahr, int vorjahr);
    // Accounts 9800/9801 of jahr (carry-forward group), then every account of jahr - 1 that jahr
    // lacks, except the billing accounts (group usage "j"), which the invoice items bring along.
    bool Konten_uebernehmen(int jahr);
    // The invoice item of every template row for jahr, each in its own transaction; all rows are
    // tried.
    bool RechnungspostenFuellen(int jahr);
    // The four text blocks of jahr (when jahr has none), then the lines of vonJahr's blocks.
    bool RechnungstexteFuellen(int jahr, int vonJahr);
    // Every levy of vonJahr whose slot jahr lacks, with a fresh item and account pair of the slot;
    // all levies in one transaction.
    bool UmlagenDef_uebernehmen(int jahr, int vonJahr);
    // The same for insurances, with the graduated rates of graduated ones.
    bool VersicherungenDef_uebernehmen(int jahr, int vonJahr);
    // Member assignments of vonJahr's levies to the levy of jahr in the same slot; one
    // transaction per assignment; existing ones are kept.
    bool UmlagenZuordnung_uebernehmen(int jahr, int vonJahr);
    // The same for insurances; amount carried, graduated rate mapped by its position SNr.
    bool VersicherungenZuordnung_uebernehmen(int jahr, int vonJahr);
    // The water and electricity billing periods of jahr, moved on from the latest period
    // before jahr (nothing when there is none).
    bool copyBillingPeriods(int jahr);

private:
    bool changeCalendarYear(int year);
    bool changeBillingYear(int year);
    int sourceYear(int year);
    bool takeOverDefinitions(billing::DefinitionKind which, int jahr, int vonJahr);
    bool takeOverAssignments(billing::DefinitionKind which, int jahr, int vonJahr);
    bool copyPeriod(const char* table, const char* message, int jahr);
    bool setProgramStatus(int jahr);

    // Progress window: caption and text without a bar.
    void announce(const std::string& caption, const std::string& text);
    // Marks the change failed: "F: " + text in the protocol, then the cause (an engine error
    // as "BDEFehler: " + table + " " + entry per entry); showBox also shows text as an error box.
    void markFailed(const std::string& text, bool showBox, const std::exception* cause = nullptr,
                   const std::string& table = {});
    void protocolLine(const std::string& line);
    // One unit of the run (frame/unit_of_work.h). Its failure, or a refusal of the work, is
    // written as markFailed() writes it; the work may change the text as it goes on.
    struct Failure {
        std::string text;
        bool showBox = false;
    };
    bool unit(const Failure& failure, const std::string& table, const std::function<bool(ds::Transaction&)>& work);

    ds::Database& m_db;
    frame::TFTabFunc& m_tf;
    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    bool m_fehler = false;
};

}  // namespace lumo::yearend
