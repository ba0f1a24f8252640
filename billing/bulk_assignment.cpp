/*
 * Assigns one billing definition, an insurance or a levy as KindTraits decides, to every member
 * matched by the ticked status boxes, or removes all its assignments, writing in batches with
 * progress shown. open() reads the year and counts non-deleted members per status key. state()
 * builds the definition grid and the box states from m_ticked and m_counts. personFilter() turns
 * m_ticked into the filter that assign() uses. assign() and unassign() refuse in display mode and
 * return -1 on failure. assignAll() and unassignAll() loop over the year's definitions, and
 * assignAll() clears m_ticked for the run so the filter covers all members.
 */
#include "billing/bulk_assignment.h"

#include "billing/amount_input.h"
#include "billing/definitions.h"
#include "billing/rate_runs.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/filter.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/progress.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

#include <unordered_map>

namespace lumo::billing {

namespace {

using ds::Value;

// The order a, f, -, e fixes the order of the filter clauses and of the counted keys; each key is
// a Beitragsschluessel value.
const std::array<StatusBox, 4> kBoxes{{
    {"a", "CheckAktiv", "&Aktiv"},
    {"f", "CheckFoerdernd", "&Fördernd"},
    {"-", "CheckBeitragsfrei", "&Beitragsfrei"},
    {"e", "CheckPartnerbeitrag", "&Partnerbeitrag"},
}};

// The run was ended by the user: what is done stays.
struct Stopped {};

}  // namespace

const std::array<StatusBox, 4>& statusBoxes() { return kBoxes; }

BulkAssignmentLogic::BulkAssignmentLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress,
                                         DefinitionKind kind)
    : m_db(db), m_dialogs(dialogs), m_progress(progress), m_t(traitsOf(kind))
{
}

// Counts are taken once here, so countText() reflects member numbers at opening time; "e" is
// counted like the other keys.
bool BulkAssignmentLogic::open()
{
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            // When the year cannot be opened for assignment, the lambda yields false and open()
            // ends with false before any count is read.
            if (!openAssignmentYear(m_db, m_dialogs, m_t.kind, m_year)) return false;
            for (const auto& b : kBoxes)
                m_counts[b.key] = m_db.queryInt("select count(*) from PERSON where Beitragsschluessel = ? and geloescht = "
                                                "'FALSE' and Mitglied = 'TRUE'",
                                                {Value{std::string(b.key)}});
            return true;
        }))
        return false;
    // The notice is shown only after a successful open, and the window still opens in display
    // mode.
    announceDisplayMode(m_year, m_dialogs);
    return true;
}

frame::FormState BulkAssignmentLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", yearHeader(m_year.year));
    std::vector<frame::ListRow> rows;
    // One row per definition, keyed by d.key. Insurances show number, name, rule text and rate;
    // levies show number, name and amount. The last cell is the current assignment count.
    for (const Definition& d : readDefinitions(m_db, m_t.kind, m_year.year)) {
        std::vector<std::string> cells{std::to_string(d.nummer), d.name};
        if (m_t.insurance()) {
            cells.push_back(ruleText(m_db, d.rule));
            std::string rate;
            // A graduated rate joins cells 1 and 2 of each rate row, e.g. "A 10,00; B 20,00". The
            // individual rule leaves the cell empty.
            if (d.rule == kRuleUniform) rate = amountText(d.amount);
            else if (d.rule == kRuleGraduated)
                for (const auto& r : graduatedRateRows(m_db, d.key))
                    rate += (rate.empty() ? "" : "; ") + r.cells[1] + " " + r.cells[2];
            cells.push_back(rate);
        } else {
            cells.push_back(amountText(d.amount));
        }
        cells.push_back(std::to_string(assignmentCount(m_db, m_t.kind, d.key)));
        rows.push_back({std::to_string(d.key), cells});
    }
    s.lists["GridDefinitionen"] = rows;
    // CheckAlle is "1" only when all four boxes are on; a key never set counts as off.
    bool all = true;
    for (const auto& b : kBoxes) {
        const bool on = m_ticked.count(b.key) && m_ticked.at(b.key);
        s.setText(b.widget, on ? "1" : "0");
        all = all && on;
    }
    s.setText("CheckAlle", all ? "1" : "0");
    s.setText("LabelAnzahl", countText());
    const bool change = !m_year.displayMode;
    // Single-definition buttons also need at least one definition, while the whole-year menu items
    // only need the year not to be in display mode.
    s.setEnabled("ButtonZuordnen", change && !rows.empty());
    s.setEnabled("ButtonAufheben", change && !rows.empty());
    s.setEnabled("MenuGesamtZuordnen", change);
    s.setEnabled("MenuGesamtAufheben", change);
    return s;
}

void BulkAssignmentLogic::setTicked(const std::string& key, bool on) { m_ticked[key] = on; }

void BulkAssignmentLogic::setAll(bool on)
{
    for (const auto& b : kBoxes) m_ticked[b.key] = on;
}

// Sums the counts of the ticked keys, e.g. a ticked with 40 and f with 12 gives "52 Personen";
// with nothing ticked it gives "0 Personen".
std::string BulkAssignmentLogic::countText() const
{
    std::int64_t n = 0;
    for (const auto& b : kBoxes)
        if (m_ticked.count(b.key) && m_ticked.at(b.key)) n += m_counts.count(b.key) ? m_counts.at(b.key) : 0;
    return std::to_string(n) + " Personen";
}

// With a and - ticked the result is "(geloescht ='FALSE') and (Mitglied = 'TRUE') and
// ((Beitragsschluessel ='a') or (Beitragsschluessel ='-'))"; with none ticked only the first two
// conditions remain.
std::string BulkAssignmentLogic::personFilter() const
{
    std::string f = "(geloescht ='FALSE') and (Mitglied = 'TRUE')";
    bool first = true;
    for (const auto& b : kBoxes) {
        if (!m_ticked.count(b.key) || !m_ticked.at(b.key)) continue;
        f += first ? std::string(" and ((Beitragsschluessel ='") + b.key + "')"
                   : std::string(" or (Beitragsschluessel ='") + b.key + "')";
        first = false;
    }
    // The closing parenthesis matches the one opened by the first clause, so it is added only when
    // a clause was written.
    if (!first) f += ")";
    return f;
}

std::int64_t BulkAssignmentLogic::assign(std::int64_t definition, const AssignmentQuestions& questions, bool report)
{
    // Nothing is asked and nothing is written in display mode or for an unknown definition.
    if (m_year.displayMode) return -1;
    const auto d = readDefinition(m_db, m_t.kind, definition);
    if (!d) return -1;

    // What every person gets, unless the amount is individual.
    ds::Money amount = d->amount;
    std::int64_t staffel = 0;
    // A graduated insurance asks for the rate once for the whole run. A missing callback, a
    // cancel, or an ENr not belonging to this VNr ends with -1. The chosen ENr is stored as
    // StaffelNr, and its Betrag becomes every person's amount.
    if (m_t.insurance() && d->rule == kRuleGraduated) {
        auto enr = questions.chooseRate ? questions.chooseRate(d->key) : std::nullopt;
        if (!enr) return -1;
        auto rows = m_db.queryRows("SELECT Betrag FROM STAFFELBEITRAG WHERE ENr = ? AND VNr = ?", {I(*enr), I(d->key)});
        if (rows.empty()) return -1;
        staffel = *enr;
        // Betrag is held as a scaled integer, the same form that a.scaled() writes back.
        amount = ds::Money::fromScaled(intOf(rows[0][0]));
    }
    const bool individual = m_t.insurance() && d->rule == kRuleIndividual;

    // existing maps each person already holding this definition to that row's ZNr, so the loop
    // updates the row instead of inserting a second one.
    std::vector<std::int64_t> persons;
    std::unordered_map<std::int64_t, std::int64_t> existing;  // MNr -> ZNr
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            // The filter goes through the filter dialect, like every person filter of the program.
            const ds::CompiledFilter f = ds::compileFilter(personFilter(), *ds::findTable("PERSON"));
            for (const auto& r : m_db.queryRows("SELECT PNr FROM PERSON WHERE " + f.sql + " ORDER BY PNr", f.params))
                persons.push_back(intOf(r[0]));
            for (const auto& r : m_db.queryRows(std::string("SELECT MNr, ZNr FROM ") + m_t.assignments + " WHERE " + m_t.key +
                                                    " = ?",
                                                {I(d->key)}))
                existing.emplace(intOf(r[0]), intOf(r[1]));
            return true;
        }))
        return -1;

    const auto n = static_cast<std::int64_t>(persons.size());
    // batch is the number of persons written between transaction restarts.
    const std::int64_t batch = batchSize(n);
    std::int64_t done = 0;
    const std::string updateSql =
        m_t.insurance() ? "UPDATE MITGLIED_VERSICHERUNG SET Jahr = ?, RNr = ?, Betrag = ?, StaffelNr = ? WHERE ZNr = ?"
                        : "UPDATE MITGLIED_UMLAGE SET Jahr = ?, RNr = ? WHERE ZNr = ?";
    const std::string insertSql =
        m_t.insurance()
            ? "INSERT INTO MITGLIED_VERSICHERUNG (Jahr, RNr, Betrag, StaffelNr, MNr, VNr) VALUES (?, ?, ?, ?, ?, ?)"
            : "INSERT INTO MITGLIED_UMLAGE (Jahr, RNr, MNr, UNr) VALUES (?, ?, ?, ?)";

    // The same StepSize(n) is used below for the StepProgress calls, so the steps taken match the
    // step size given here.
    m_progress.StartProgress(m_t.plural, m_t.bulkCaption, static_cast<int>(n), frame::StepSize(static_cast<int>(n)));
    const frame::UnitResult result = frame::runUnitFor(m_db, {}, [&](ds::Transaction& tx) {
        const std::int64_t step = frame::StepSize(static_cast<int>(n));
        std::int64_t inBatch = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t p = persons[static_cast<size_t>(i)];
            ds::Money a = amount;
            if (individual) {
                auto m = questions.individualAmount ? questions.individualAmount(d->key, p) : std::nullopt;
                // A cancel asks whether to stop. Yes leaves the loop; the persons written so far
                // stay and the unit still ends as done. No skips only this person.
                if (!m) {
                    if (m_dialogs.confirmYesNo("Wollen Sie die Zuordnung ganz abbrechen?")) break;
                    continue;
                }
                a = *m;
            }
            auto it = existing.find(p);
            // An update keeps the row's ZNr and rewrites year, RNr (the definition's nummer),
            // amount and StaffelNr; for levies it rewrites only year and RNr.
            if (m_t.insurance()) {
                if (it != existing.end())
                    m_db.execute(updateSql, {I(m_year.year), I(d->nummer), I(a.scaled()), I(staffel), I(it->second)});
                else
                    m_db.execute(insertSql, {I(m_year.year), I(d->nummer), I(a.scaled()), I(staffel), I(p), I(d->key)});
            } else {
                if (it != existing.end()) m_db.execute(updateSql, {I(m_year.year), I(d->nummer), I(it->second)});
                else m_db.execute(insertSql, {I(m_year.year), I(d->nummer), I(p), I(d->key)});
            }
            // done counts written persons, so skipped individuals are not included in the report.
            ++done;
            // Example: with batch 10 and 95 persons, the transaction restarts after the 10th,
            // 20th, ... and 90th person, and the last 5 end with the unit.
            if (++inBatch == batch) {
                tx.restart();
                inBatch = 0;
            }
            // With step 5, progress advances after persons 5, 10, 15 and so on.
            if ((i + 1) % step == 0) m_progress.StepProgress();
        }
        return true;
    });
    // The progress display is closed whatever the result.
    m_progress.CompleteProgress();
    if (result != frame::UnitResult::Done) {
        m_dialogs.error(m_t.bulkFailed);
        return -1;
    }
    // assignAll() passes report false, so no per-definition summary is shown there.
    if (report) m_dialogs.information(std::string(m_t.bulkDone) + std::to_string(done) + " Personen zugeordnet.");
    return done;
}

// ZNr values are collected in ascending order and deleted in slices of batch rows by BETWEEN on
// each slice's first and last ZNr. The definition key in the WHERE keeps rows of other definitions
// inside that range untouched. Example: 25 rows with batch 10 give slices 0-9, 10-19 and 20-24,
// and done ends at 25.
std::int64_t BulkAssignmentLogic::unassign(std::int64_t definition, bool ask)
{
    if (m_year.displayMode) return -1;
    // unassignAll() passes ask false, which skips both this confirmation and the final message.
    if (ask && !m_dialogs.confirmDestructive(m_t.unassignQuestion, frame::UserDialogs::Buttons::YesNo)) return -1;
    std::vector<std::int64_t> znr;
    for (const auto& r : m_db.queryRows(std::string("SELECT ZNr FROM ") + m_t.assignments + " WHERE " + m_t.key +
                                            " = ? ORDER BY ZNr",
                                        {I(definition)}))
        znr.push_back(intOf(r[0]));
    const auto n = static_cast<std::int64_t>(znr.size());
    const std::int64_t batch = batchSize(n);
    std::int64_t done = 0;
    const bool ok = frame::runUnit(m_db, {}, [&](ds::Transaction& tx) {
        for (std::int64_t from = 0; from < n; from += batch) {
            const std::int64_t to = std::min(n, from + batch) - 1;
            m_db.execute(std::string("DELETE FROM ") + m_t.assignments + " WHERE " + m_t.key + " = ? AND ZNr BETWEEN ? AND ?",
                         {I(definition), I(znr[static_cast<size_t>(from)]), I(znr[static_cast<size_t>(to)])});
            done = to + 1;
            tx.restart();
        }
        return true;
    });
    // On failure done is not reported; the caller gets -1.
    if (!ok) {
        m_dialogs.error(m_t.unassignFailed);
        return -1;
    }
    if (ask) m_dialogs.information("Es wurde die Zuordnung zu " + std::to_string(done) + " Personen aufgehoben.");
    return done;
}

bool BulkAssignmentLogic::assignAll(const AssignmentQuestions& questions)
{
    if (m_year.displayMode || !m_dialogs.confirmOkCancel(m_t.assignAllQuestion)) return false;
    // m_ticked is saved and cleared so that personFilter() selects all members during the run,
    // then restored for the window.
    const auto ticked = m_ticked;
    m_ticked.clear();  // all members
    bool ok = true;
    for (const Definition& d : readDefinitions(m_db, m_t.kind, m_year.year))
        if (!m_t.insurance() || d.rule == kRuleUniform) ok = assign(d.key, questions, false) >= 0 && ok;
    m_ticked = ticked;
    return ok;
}

bool BulkAssignmentLogic::unassignAll()
{
    if (m_year.displayMode || !m_dialogs.confirmDestructive(m_t.unassignAllQuestion, frame::UserDialogs::Buttons::OkCancel))
        return false;
    bool ok = true;
    // A single confirmation covers all definitions; each unassign runs without asking, and any -1
    // makes the result false.
    for (const Definition& d : readDefinitions(m_db, m_t.kind, m_year.year)) ok = unassign(d.key, false) >= 0 && ok;
    return ok;
}

}  // namespace lumo::billing
