/*
 * Carries out the invoice runs: creating a billing year's invoices, posting them as receivables,
 * and taking either back. Each run starts a protocol, lists its persons and hands each person's
 * work to StepUnits, which commits one progress step of persons together and, when that fails,
 * repeats the step person by person so only the failing person is rolled back and named.
 * JErstellung marks a year as created: creation sets it only after an error-free run, taking back
 * lowers it first. createAndPost and Zuruecknehmen chain these runs, undo a failed one and end
 * with a summary or the protocol.
 */
#include "billing/creation_run.h"

#include "billing/annual_invoice.h"
#include "billing/rate_runs.h"
#include "billing/receivables.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/money.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/progress.h"
#include "frame/protocol.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace lumo::billing {

using ds::Value;

namespace {

// Persons whose inputs are read with one query per source table.
constexpr std::int64_t kBatchPersons = 500;

// Rechnungsjahr is compared as text throughout this file, while RECHNUNGSDATEN.Jahr and
// SAMMELZAHLUNG.Jahr are bound as integers.
std::string yearText(int year) { return std::to_string(year); }

// A person of a run, as the protocol names it.
struct RunPerson {
    std::int64_t pnr = 0;
    std::string name, vorname;
};

// Example: PNr 17 with name A and first name B gives "Fehler: 17:A,B"; the reason follows as its
// own indented line.
std::string failureLine(const RunPerson& p) { return "Fehler: " + std::to_string(p.pnr) + ":" + p.name + "," + p.vorname; }

std::string reasonOf(const std::exception& e)
{
    // Engine errors get the frame's engine error text; any other exception gives its what() text.
    if (auto db = dynamic_cast<const ds::DbError*>(&e)) return frame::engineErrorText(*db);
    return e.what();
}

// The invoices of the year (PNr order) that `where` selects.
std::vector<RunPerson> invoicePersons(ds::Database& db, int year, const std::string& where)
{
    std::vector<RunPerson> out;
    // where is pasted into the SQL inside parentheses, so an OR in it cannot widen the year
    // condition; only the year is bound.
    for (const auto& r : db.queryRows("SELECT PNr, Name, Vorname FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND (" + where +
                                          ") ORDER BY PNr",
                                      {Value{yearText(year)}}))
        out.push_back({intOf(r[0]), textOf(r[1]), textOf(r[2])});
    return out;
}

// The invoices of a year, for the summary that ends a run.
struct InvoiceSum {
    int count = 0;
    ds::Money total;
};

InvoiceSum invoiceSum(ds::Database& db, int year)
{
    // The count query always yields one row and coalesce turns a missing sum into 0, so rows[0]
    // exists even for a year without invoices.
    const auto rows = db.queryRows("SELECT count(*), coalesce(sum(Rechnungsbetrag), 0) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ?",
                                   {Value{yearText(year)}});
    return {static_cast<int>(intOf(rows[0][0])), ds::Money::fromScaled(intOf(rows[0][1]))};
}

// "<what>: 3 Rechnungen über insgesamt 176,00 €." and where the protocol is found.
std::string summary(const std::string& what, const InvoiceSum& sum, int year)
{
    // A count of 1 takes the singular Rechnung; 0 and every other count take Rechnungen.
    return what + ": " + std::to_string(sum.count) + (sum.count == 1 ? " Rechnung" : " Rechnungen") +
           " über insgesamt " + sum.total.toString(year) + ".\n" + kProtocolHintText;
}

// Counts the persons of a run and moves the bar every StepSize(n) persons.
class Steps {
public:
    // StepSize(n) fixes how many persons make one bar step; StepUnits also uses it as the number
    // of persons per commit.
    Steps(frame::Progress& progress, const std::string& caption, const std::string& text, int n)
        : m_progress(progress), m_step(frame::StepSize(n))
    {
        progress.StartProgress(caption, text, n, m_step);
    }
    void done()
    {
        // Example: with a step size of 25 the bar moves after the 25th, 50th and so on person; a
        // remainder below 25 never moves it, and the destructor completes the bar instead.
        if (++m_done % m_step == 0) m_progress.StepProgress();
    }
    ~Steps() { m_progress.CompleteProgress(); }
    int size() const { return m_step; }

private:
    frame::Progress& m_progress;
    int m_step;
    int m_done = 0;
};

// Thrown inside a unit when a person fails, with the reason the protocol gives.
class PersonFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A person's share of a run: returns the protocol lines it leaves (warnings), throws when the
// person fails.
using PersonWork = std::function<std::vector<std::string>()>;

struct PersonItem {
    RunPerson person;
    PersonWork work;
};

// Lines written inside the unit that is open.
void writeLines(ds::Database& db, frame::UserDialogs& dialogs, const std::vector<std::string>& lines)
{
    // No protocol object is built when there is nothing to write.
    if (lines.empty()) return;
    frame::TFProtDruck protocol(db, dialogs);
    for (const std::string& l : lines) protocol.WriteProtocolLine(l);
}

// Lines in a unit of their own; the protocol never stops a run.
void protocolUnit(ds::Database& db, frame::UserDialogs& dialogs, const std::vector<std::string>& lines)
{
    // A default report and an ignored result: a protocol write that fails does not stop the run.
    frame::runUnit(db, frame::UnitReport{}, [&](ds::Transaction&) {
        writeLines(db, dialogs, lines);
        return true;
    });
}

// The persons of a run, stored a bar step at a time: one commit per step, so the bar shows
// what is stored and a killed run loses at most the step not yet shown. One commit for many
// persons writes the pages they share (the last leaves of the tables, the index leaves of the
// same accounts and items, the key sequence) once instead of once per person. When a person
// fails, the step is rolled back and its persons run again with a commit each: the failing
// person is rolled back alone and named, the others are stored.
class StepUnits {
public:
    StepUnits(ds::Database& db, frame::UserDialogs& dialogs, Steps& steps) : m_db(db), m_dialogs(dialogs), m_steps(steps) {}

    void add(const RunPerson& person, PersonWork work)
    {
        // With a step size of 25, the 25th add commits the step; flush takes whatever remains at
        // the end of the run.
        m_pending.push_back({person, std::move(work)});
        if (static_cast<int>(m_pending.size()) >= m_steps.size()) flush();
    }

    void flush()
    {
        if (m_pending.empty()) return;
        // A single pending person goes straight to runAlone, since a joint unit would gain nothing
        // and could only repeat its work after a failure.
        if (m_pending.size() > 1 && runTogether()) {
            // Each person of a stored joint step counts once, so the bar advances exactly as it
            // would through runAlone.
            for (std::size_t i = 0; i < m_pending.size(); ++i) m_steps.done();
        } else {
            // Reached for a lone person or after the joint unit was rolled back; the warning lines
            // went with that rollback and are written again in each person's own unit.
            for (const PersonItem& item : m_pending) runAlone(item);
        }
        m_pending.clear();
    }

    int errors() const { return m_errors; }

private:
    // Runs one person's work; every failure leaves as PersonFailed (a programming fault of
    // the person's data must not escape the run either).
    static std::vector<std::string> run(const PersonItem& item)
    {
        try {
            return item.work();
        } catch (const std::exception& e) {
            // Any std::exception, engine errors included, becomes PersonFailed carrying the
            // readable reason; throws of other types are not caught here.
            throw PersonFailed(reasonOf(e));
        }
    }

    bool runTogether()
    {
        const frame::UnitReport quiet{};  // a failure is told by the persons' own units after it
        return frame::runUnit(m_db, quiet, [&](ds::Transaction&) {
            // A person that throws ends the unit and makes runTogether false; flush then reruns
            // every pending person alone, those before the failing one included.
            for (const PersonItem& item : m_pending) writeLines(m_db, m_dialogs, run(item));
            return true;
        });
    }

    void runAlone(const PersonItem& item)
    {
        std::string reason;
        frame::UnitReport report;
        // The reason is taken from the failure callback so it can still be written to the protocol
        // after the rollback.
        report.onFailure = [&](const std::exception& e) { reason = reasonOf(e); };
        const bool stored = frame::runUnit(m_db, report, [&](ds::Transaction&) {
            writeLines(m_db, m_dialogs, run(item));
            return true;
        });
        // A stored person leaves only its own warnings; a failed one adds two protocol lines and
        // one to the error count.
        if (!stored) {
            ++m_errors;
            // After the person's rollback, so the lines survive it.
            protocolUnit(m_db, m_dialogs, {failureLine(item.person), "  " + reason});
        }
        // The person counts as done on either outcome, so the bar reaches its end even when
        // persons fail.
        m_steps.done();
    }

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    Steps& m_steps;
    std::vector<PersonItem> m_pending;
    int m_errors = 0;
};

}  // namespace

CreationRun::CreationRun(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress)
    : m_db(db), m_dialogs(dialogs), m_progress(progress)
{
}

// ------------------------------------------------------------------------------ protocol

bool CreationRun::startProtocol(const std::string& firstLine, bool clear)
{
    frame::UnitReport report;
    report.dialogs = &m_dialogs;
    // Clearing and the heading share one unit, so a cleared protocol always starts with the run's
    // first line; a failure is shown through the dialogs and returned as false.
    return frame::runUnit(m_db, report, [&](ds::Transaction&) {
        frame::TFProtDruck protocol(m_db, m_dialogs);
        if (clear) protocol.ClearProtocol();
        protocol.WriteProtocolLine(firstLine);
        return true;
    });
}

void CreationRun::showProtocol()
{
    frame::TFProtDruck(m_db, m_dialogs).previewIfNotEmpty();
}

bool CreationRun::writeJErstellung(int year, const std::string& context)
{
    frame::UnitReport report;
    report.protocol = true;
    report.table = context;
    return frame::runUnit(m_db, report, [&](ds::Transaction&) {
        // Status is read and written back in one unit, changing only JErstellung; a missing status
        // row fails the unit as an engine error.
        auto status = frame::readProgramStatus(m_db);
        if (!status) throw ds::DbError("Kein Programmstatus", "PROGRAMMSTATUS");
        status->JErstellung = year;
        frame::writeProgramStatus(m_db, *status);
        return true;
    });
}

// ------------------------------------------------------------------------------ creating

bool CreationRun::Rechnungsdaten_Fuellen(int year)
{
    frame::UnitReport report;
    report.protocol = true;
    report.table = "Rechnungsdaten";
    return frame::runUnit(m_db, report, [&](ds::Transaction&) {
        const Value y = I(year);
        // The year's row is rebuilt from VEREIN: prices are scaled by 10000 into integers, so a
        // Wohnpreis of 1.25 is stored as 12500, and empty contribution texts get defaults.
        m_db.execute("DELETE FROM RECHNUNGSDATEN WHERE Jahr = ?", {y});
        m_db.execute("INSERT INTO RECHNUNGSDATEN (Jahr, Wohnpreis, Grundsteuerpreis, TextGemArb, KurztextGemArb, "
                     "TextBeitrag1, TextBeitrag2, KurztextBeitrag1, KurztextBeitrag2) "
                     "SELECT ?, CAST(round(coalesce(Wohnpreis, 0) * 10000) AS INTEGER), "
                     "CAST(round(coalesce(Grundsteuerpreis, 0) * 10000) AS INTEGER), TextGemArbeit, KurztextGemArbeit, "
                     "coalesce(nullif(TextBeitrag1, ''), 'Beitrag 1'), coalesce(nullif(TextBeitrag2, ''), 'Beitrag 2'), "
                     "coalesce(nullif(KurztextBeitrag1, ''), 'Beitr. 1'), coalesce(nullif(KurztextBeitrag2, ''), 'Beitr. 2') "
                     "FROM VEREIN LIMIT 1",
                     {y});
        // Without a VEREIN row the insert above adds nothing, so a row with only the default texts
        // is added and the prices stay unset.
        if (m_db.queryInt("SELECT count(*) FROM RECHNUNGSDATEN WHERE Jahr = ?", {y}) == 0)
            m_db.execute("INSERT INTO RECHNUNGSDATEN (Jahr, TextBeitrag1, TextBeitrag2, KurztextBeitrag1, KurztextBeitrag2) "
                         "VALUES (?, 'Beitrag 1', 'Beitrag 2', 'Beitr. 1', 'Beitr. 2')",
                         {y});
        // Example: insurance number 3 fills TextV3 and KurztextV3, levy number 7 fills TextU7 and
        // KurztextU7.
        for (const auto& [table, prefix] : {std::make_pair("VERSICHERUNG", "V"), std::make_pair("UMLAGE", "U")}) {
            for (const auto& r : m_db.queryRows(std::string("SELECT Nummer, Bezeichnung, Kurzbezeichnung FROM ") + table +
                                                    " WHERE Jahr = ? ORDER BY Nummer",
                                                {y})) {
                const std::int64_t n = intOf(r[0]);
                if (n < 1 || n > 10) continue;  // only slots 1-10 have texts
                const std::string s = std::to_string(n);
                m_db.execute(std::string("UPDATE RECHNUNGSDATEN SET Text") + prefix + s + " = ?, Kurztext" + prefix + s +
                                 " = ? WHERE Jahr = ?",
                             {r[1], r[2], y});
            }
        }
        return true;
    });
}

int CreationRun::JahresrechnungenErstellen(int year, const std::string& invoiceDate)
{
    // This bar covers the preparations until Steps replaces it; each early return before Steps
    // exists completes it by hand.
    m_progress.StartProgress("Jahresrechnungen", "Erstellen - Vorbereitungen", 0, 1);
    // Each of these steps reports its own failure; -1 tells the caller that no person was
    // processed.
    if (!startProtocol("Erstellung der Jahresrechnungen für " + yearText(year), true) || !discardUnfinished(year)) {
        m_progress.CompleteProgress();
        return -1;
    }
    if (!Rechnungsdaten_Fuellen(year)) {
        protocolUnit(m_db, m_dialogs, {"Fehler beim Füllen der allgemeinen Rechnungsdaten."});
        m_progress.CompleteProgress();
        return -1;
    }

    std::vector<std::int64_t> toBill;
    // Only persons not deleted and marked for an invoice are billed, in ascending PNr, which the
    // batch walk below relies on.
    for (const auto& r : m_db.queryRows("SELECT PNr FROM PERSON WHERE coalesce(Geloescht, 0) = 0 AND Rechnung = 1 ORDER BY PNr"))
        toBill.push_back(intOf(r[0]));
    const int n = static_cast<int>(toBill.size());
    Steps steps(m_progress, "Jahresrechnungen", "Erstellen für " + std::to_string(n) + " Personen", n);

    std::optional<InvoiceYear> computation;
    try {
        // The computation data are read once for all persons; an engine error is protocolled and
        // counted as n errors, at least one, so the caller treats the creation as failed.
        computation.emplace(m_db, year, InvoiceOptions::creation());
    } catch (const ds::DbError& e) {
        frame::protocolFailure(m_db, "Rechnungsdaten konnten nicht gelesen werden.", &e, "Jahresrechnung");
        return std::max(n, 1);
    }

    StepUnits units(m_db, m_dialogs, steps);
    // Example: 1200 billed persons give the ranges toBill[0..499], [500..999] and [1000..1199],
    // each loaded with one query per source table.
    for (std::size_t first = 0; first < toBill.size(); first += kBatchPersons) {
        const std::size_t last = std::min(toBill.size(), first + kBatchPersons) - 1;
        const Value low = I(toBill[first]), high = I(toBill[last]);
        // Inputs are loaded by PNr value between the range's first and last billed person, so they
        // can include persons who are not billed.
        const auto inputs = loadInvoiceInputs(m_db, year, toBill[first], toBill[last]);
        // existing holds the persons of the range that already have an invoice for the year;
        // Jahresrechnung receives this as hasInvoice.
        std::set<std::int64_t> existing;
        for (const auto& r : m_db.queryRows("SELECT PNr FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND PNr BETWEEN ? AND ?",
                                            {Value{yearText(year)}, low, high}))
            existing.insert(intOf(r[0]));
        std::size_t next = first;  // inputs hold every person of the range; bill those of toBill
        // Both lists ascend by PNr, so next only moves forward; an input whose PNr is not in
        // toBill is skipped, and a billed person without inputs gets no invoice.
        for (const InvoiceInputs& in : inputs) {
            while (next <= last && toBill[next] < in.pnr) ++next;
            if (next > last || in.pnr != toBill[next]) continue;
            ++next;
            // The inputs are copied: a step may run again after the batch they came with.
            units.add({in.pnr, in.name, in.vorname}, [&computation, &invoiceDate, in, hasInvoice = existing.count(in.pnr) > 0] {
                // computation and invoiceDate are captured by reference; they outlive the work
                // because units.flush() runs before this function returns.
                const AnnualInvoiceResult r = Jahresrechnung(*computation, in, hasInvoice, invoiceDate);
                // A Failed outcome becomes PersonFailed so StepUnits rolls the person back and
                // protocols its error; warnings are written inside the person's unit.
                if (r.outcome == InvoiceOutcome::Failed) throw PersonFailed(r.error);
                return r.warnings;
            });
        }
    }
    // Stores the persons of the last, incomplete step.
    units.flush();
    const int errors = units.errors();

    // JErstellung is set only after a run without person errors; if setting it fails, 1 is
    // returned so the caller still sees a failed run.
    if (errors == 0) {
        if (!writeJErstellung(year, "Jahresrechnung")) return 1;
    }
    return errors;
}

bool CreationRun::discardUnfinished(int year)
{
    const auto status = frame::readProgramStatus(m_db);
    if (status && status->JErstellung == year) return true;  // created: these are the year's invoices
    frame::UnitReport report;
    report.protocol = true;
    report.table = "Jahresrechnung";
    // Unposted invoices of an unfinished creation are deleted with their details, details first
    // because their subquery needs the invoice rows; posted invoices stay. Four leftovers give the
    // line "W: 4 Jahresrechnungen ...".
    return frame::runUnit(m_db, report, [&](ds::Transaction&) {
        const Value y{yearText(year)};
        const std::int64_t left =
            m_db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND Sollstellung = 0", {y});
        if (left == 0) return true;
        m_db.execute("DELETE FROM RECHNUNGSDETAIL WHERE Rechnungsnr IN (SELECT Rechnungsnr FROM JAHRESRECHNUNG WHERE "
                     "Rechnungsjahr = ? AND Sollstellung = 0)",
                     {y});
        m_db.execute("DELETE FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND Sollstellung = 0", {y});
        frame::TFProtDruck(m_db, m_dialogs)
            .WriteProtocolLine("W: " + std::to_string(left) +
                               " Jahresrechnungen einer nicht beendeten Erstellung werden neu erstellt.");
        return true;
    });
}

void CreationRun::JahresrechnungenPruefen(int year)
{
    // An invoice with nothing on it: total 0, every amount field 0 and no detail row with an
    // amount (a total of 0 from +30 and -30 keeps its invoice).
    static const char* const kAmountFields[] = {
        "Pacht",      "Wohn",       "PauschWohn", "Grundsteuer", "BeitragV",  "BeitragL",   "BeitragEPV",
        "BeitragEPL", "Stromgeld",  "Wassergeld", "GutGemArb",   "AntGemArb",
    };
    // Sollstellung = 0 is part of the condition, so a posted invoice is never removed here.
    std::string empty = "Rechnungsbetrag = 0 AND Sollstellung = 0";
    for (const char* f : kAmountFields) empty += std::string(" AND coalesce(") + f + ", 0) = 0";
    // The condition also requires Vers1 to Vers10, Um1 to Um10 and BetragInd1 to BetragInd5 to be
    // 0 or null.
    for (const char* f : {"Vers", "Um"})
        for (int i = 1; i <= 10; ++i) empty += std::string(" AND coalesce(") + f + std::to_string(i) + ", 0) = 0";
    for (int i = 1; i <= 5; ++i) empty += " AND coalesce(BetragInd" + std::to_string(i) + ", 0) = 0";
    empty += " AND NOT EXISTS (SELECT 1 FROM RECHNUNGSDETAIL d WHERE d.Rechnungsnr = JAHRESRECHNUNG.Rechnungsnr AND "
             "d.Betrag <> 0)";

    frame::UnitReport report;
    report.protocol = true;
    report.table = "Jahresrechnung";
    // The result is ignored: a failure is protocolled by the report and posting goes on with the
    // empty invoices still present.
    frame::runUnit(m_db, report, [&](ds::Transaction&) {
        const Value y{yearText(year)};
        // Details go first, because their subquery finds the invoices through the same condition
        // and would match nothing once those are deleted.
        m_db.execute("DELETE FROM RECHNUNGSDETAIL WHERE Rechnungsnr IN (SELECT Rechnungsnr FROM JAHRESRECHNUNG WHERE "
                     "Rechnungsjahr = ? AND " + empty + ")",
                     {y});
        m_db.execute("DELETE FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND " + empty, {y});
        return true;
    });
}

// ------------------------------------------------------------------------------ posting

int CreationRun::JahresrechnungenSollstellen(int year) { return sollstellen(year, true); }

int CreationRun::sollstellen(int year, bool clearProtocol)
{
    // clearProtocol is false when this follows a creation, so both runs' lines stay in one
    // protocol.
    if (!startProtocol("Sollstellung Jahresrechnungen " + yearText(year), clearProtocol)) return -1;
    std::optional<Receivables> receivables;
    return invoiceRun(year, "Sollstellung = 0", "Jahresrechnungen Sollstellung", "Buchungen für ", [&](std::int64_t pnr) {
        // Receivables is built at the first person, inside that person's unit, so an error while
        // building it fails that person, and a year without unposted invoices never builds it.
        if (!receivables) receivables.emplace(m_db, m_dialogs, year);
        receivables->JahresrechnungBuchen(pnr);
    });
}

int CreationRun::JahresrechnungenSollstellungZurueck(int year) { return sollstellungZurueck(year, true); }

int CreationRun::sollstellungZurueck(int year, bool clearProtocol)
{
    if (!startProtocol("Sollstellung Jahresrechnungen zurücknehmen " + yearText(year), clearProtocol)) return -1;
    // This bar covers the preparations until invoiceRun's Steps replaces it.
    m_progress.StartProgress("Sollstellungen Jahresrechnung zurücknehmen", "Vorbereitungen", 0, 1);
    std::optional<Receivables> receivables;
    // Besides invoices flagged as posted, any invoice with a SOLLSTELLUNG row is taken back, even
    // when its flag is 0.
    return invoiceRun(year, "Sollstellung = 1 OR Rechnungsnr IN (SELECT Rechnungsnr FROM SOLLSTELLUNG)",
                      "Sollstellungen Jahresrechnung zurücknehmen", "Rücknahme für ", [&](std::int64_t pnr) {
                          if (!receivables) receivables.emplace(m_db, m_dialogs, year);
                          receivables->JahresrechnungBuchungZurueck(pnr);
                      });
}

int CreationRun::invoiceRun(int year, const std::string& where, const std::string& caption, const std::string& text,
                            const std::function<void(std::int64_t pnr)>& work)
{
    // Persons come in PNr order; when no invoice matches, nothing is added and the run returns 0
    // errors.
    const std::vector<RunPerson> invoices = invoicePersons(m_db, year, where);
    const int n = static_cast<int>(invoices.size());
    Steps steps(m_progress, caption, text + std::to_string(n) + " Personen", n);
    StepUnits units(m_db, m_dialogs, steps);
    for (const RunPerson& p : invoices)
        units.add(p, [&work, pnr = p.pnr] {
            work(pnr);
            return std::vector<std::string>{};
        });
    units.flush();
    return units.errors();
}

// ------------------------------------------------------------------------------ taking back

bool CreationRun::JahresrechnungenZuruecknehmen(int year) { return zuruecknehmen(year, true) >= 0; }

int CreationRun::zuruecknehmen(int year, bool clearProtocol)
{
    // Refused before anything is deleted: a take-back that stopped half-way would leave some
    // persons without their invoice.
    if (m_db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND Sollstellung = 1",
                      {Value{yearText(year)}}) > 0) {
        m_dialogs.error("Die Jahresrechnungen sind bereits sollgestellt!");
        return -1;
    }
    if (!startProtocol("Jahresrechnungen zurücknehmen " + yearText(year), clearProtocol)) return -1;
    // "Not created" first: every invoice is unposted now, so a take-back that ends half-way
    // (killed) leaves a year that "Erstellen und Buchen" completes, never a created year
    // with persons missing.
    const bool written = writeJErstellung(year - 1, "Jahresrechnung");
    const Value y{yearText(year)};
    const int errors =
        invoiceRun(year, "1 = 1", "Jahresrechnungen zurücknehmen", "Rücknahme für ", [&](std::int64_t pnr) {
            m_db.execute("DELETE FROM RECHNUNGSDETAIL WHERE Rechnungsnr IN (SELECT Rechnungsnr FROM JAHRESRECHNUNG WHERE "
                         "PNr = ? AND Rechnungsjahr = ?)",
                         {I(pnr), y});
            // Only unposted invoices are deleted; the details go first because their subquery
            // needs the invoice row.
            m_db.execute("DELETE FROM JAHRESRECHNUNG WHERE PNr = ? AND Rechnungsjahr = ? AND Sollstellung = 0", {I(pnr), y});
        });
    // -1 stays reserved for a refusal; a failed JErstellung write adds one error so the caller
    // sees the take-back as incomplete.
    return written ? errors : errors + 1;
}

// ------------------------------------------------------------------------------ the two entries

CreationRunResult CreationRun::createAndPost(int year, const std::string& today, const InvoiceDateQuestion& askDate)
{
    CreationRunResult result;
    // created and unposted choose the path: created with nothing unposted is refused, created with
    // unposted invoices resumes posting, and not created creates and then posts.
    const auto status = frame::readProgramStatus(m_db);
    const bool created = status && status->JErstellung == year;
    const std::int64_t unposted =
        m_db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ? AND Sollstellung = 0", {Value{yearText(year)}});
    auto invoiceCount = [&] {
        return static_cast<int>(m_db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE Rechnungsjahr = ?", {Value{yearText(year)}}));
    };
    if (created && unposted == 0) {
        m_dialogs.information("Jahresrechnungen bereits erstellt");
        result.outcome = CreationRunResult::Outcome::AlreadyCreated;
        result.invoices = invoiceCount();
        return result;
    }

    std::string invoiceDate;
    if (!created) {
        if (m_dialogs.confirmYesNo("Rechnungsdatum " + today)) {
            invoiceDate = today;
        } else {
            // Without an askDate callback, declining today's date cancels the run.
            const auto chosen = askDate ? askDate(today) : std::nullopt;
            if (!chosen) return result;  // Cancelled
            invoiceDate = *chosen;
        }
    } else {
        // Created, but a run ended before every invoice was posted: post the rest.
        m_dialogs.information(kPostingResumedText);
    }

    m_progress.show();
    if (!created) {
        // Billing stale insurance amounts would put wrong money on the invoices: stop instead.
        if (!refreshInsuranceRates(m_db, m_dialogs, year, true)) {
            m_progress.close();
            result.outcome = CreationRunResult::Outcome::CreationFailed;
            result.invoices = invoiceCount();
            return result;
        }
        // A failed person check ends the run before anything is created.
        if (!PersonenPruefen(m_db, year, false, {.dialogs = &m_dialogs})) {
            m_progress.close();
            result.outcome = CreationRunResult::Outcome::CreationFailed;
            result.invoices = invoiceCount();
            return result;
        }
        const int errors = JahresrechnungenErstellen(year, invoiceDate);
        const auto after = frame::readProgramStatus(m_db);
        // Besides the error count, the status must name the year, since creation sets it only
        // after an error-free run.
        if (errors != 0 || !after || after->JErstellung != year) {
            m_dialogs.error("Fehler bei der Erstellung der Jahresrechnungen!");
            // The partial creation is taken back without clearing the protocol, so the creation's
            // errors remain for showProtocol below.
            zuruecknehmen(year, false);
            result.outcome = CreationRunResult::Outcome::CreationFailed;
            // A -1 from a failed start becomes 0 errors in the result.
            result.errors = std::max(errors, 0);
            result.invoices = invoiceCount();
            m_progress.close();
            if (errors != 0) showProtocol();
            return result;
        }
    }

    // Empty invoices are removed before posting, so they are never posted.
    JahresrechnungenPruefen(year);
    // Right after creating, the creation's lines (labels cut, invoices made again) stay in
    // the protocol the user can open.
    const int errors = sollstellen(year, created);
    result.errors = std::max(errors, 0);
    if (errors != 0) {
        m_dialogs.error("Fehler bei der Sollstellung der Jahresrechnungen!");
        // Only the postings are reversed; the invoices and JErstellung stay, so a later Erstellen
        // und Buchen resumes at posting.
        sollstellungZurueck(year, false);
        result.outcome = CreationRunResult::Outcome::PostingFailed;
        result.invoices = invoiceCount();
        m_progress.close();
        showProtocol();
        return result;
    }
    result.outcome = CreationRunResult::Outcome::Done;
    // The summary counts and totals every invoice of the year that remains after the empty ones
    // were removed.
    const InvoiceSum sum = invoiceSum(m_db, year);
    result.invoices = sum.count;
    m_progress.close();
    m_dialogs.information(summary("Die Jahresrechnungen " + yearText(year) + " sind erstellt und gebucht", sum, year));
    return result;
}

TakeBackResult CreationRun::Zuruecknehmen(int year)
{
    TakeBackResult result;
    const Value y = I(year);
    // A collective payment of type L or G for the year blocks the take-back; the user must take
    // that back first.
    if (m_db.queryInt("SELECT count(*) FROM SAMMELZAHLUNG WHERE Jahr = ? AND Typ = 'L'", {y}) > 0) {
        m_dialogs.error("Lastschriftdatenträger wurde bereits erstellt.\n\rBitte erst zurücknehmen!");
        result.outcome = TakeBackResult::Outcome::Refused;
        return result;
    }
    if (m_db.queryInt("SELECT count(*) FROM SAMMELZAHLUNG WHERE Jahr = ? AND Typ = 'G'", {y}) > 0) {
        m_dialogs.error("Gutschriftdatenträger wurde bereits erstellt.\n\rBitte erst zurücknehmen!");
        result.outcome = TakeBackResult::Outcome::Refused;
        return result;
    }
    if (!m_dialogs.confirmDestructive("Die Jahresrechnungen werden zurückgenommen!", frame::UserDialogs::Buttons::OkCancel))
        return result;  // Cancelled

    // The sum is taken before anything is undone, so the summary reports what was taken back.
    const InvoiceSum before = invoiceSum(m_db, year);
    m_progress.show();
    // Postings go first, because zuruecknehmen refuses while any invoice of the year is still
    // posted.
    const int postingErrors = sollstellungZurueck(year, true);
    result.errors = std::max(postingErrors, 0);
    if (postingErrors != 0) {
        // The persons that failed are still posted: their invoices stay, JErstellung too.
        result.outcome = TakeBackResult::Outcome::Failed;
        m_progress.close();
        showProtocol();
        return result;
    }
    const int errors = zuruecknehmen(year, false);
    m_progress.close();
    // -1 here means zuruecknehmen refused because invoices were still posted, or its protocol
    // could not be started.
    if (errors < 0) {
        result.outcome = TakeBackResult::Outcome::Refused;
    } else if (errors > 0) {
        result.errors = errors;
        result.outcome = TakeBackResult::Outcome::Failed;
        showProtocol();
    } else {
        result.outcome = TakeBackResult::Outcome::Done;
        m_dialogs.information(summary("Die Jahresrechnungen " + yearText(year) + " sind zurückgenommen", before, year));
    }
    return result;
}

}  // namespace lumo::billing
