/*
 * Drives the form where the members of a year get insurances or levies assigned, depending on the
 * DefinitionKind traits. AssignmentLogic keeps a filtered cursor on PERSON (members that are not
 * deleted). Every other call reads the current person through person() from that cursor. state(),
 * offers(), assign() and remove() read or change the year's assignment rows for that person, each
 * change running in its own unit. open() must succeed first, since it opens the cursor and the
 * assignment year whose displayMode blocks all changes.
 */
#include "billing/assignments.h"

#include "billing/amount_input.h"
#include "billing/definitions.h"
#include "billing/person_list.h"
#include "billing/rate_runs.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::billing {

namespace {

using ds::Value;

}  // namespace

std::optional<ds::Money> checkIndividualAmount(const std::string& text, frame::UserDialogs& dialogs)
{
    // A text that does not parse yields nothing. Zero or a negative amount is refused with a
    // message, so callers only ever get an amount above zero.
    auto m = parseAmount(text, "Beitrag", dialogs);
    if (!m) return std::nullopt;
    if (*m <= ds::Money{}) {
        dialogs.error("Bitte einen Beitrag grösser Null eingeben!");
        return std::nullopt;
    }
    return m;
}

// One row per graduated rate of the insurance, keyed by ENr and ordered by SNr. The stored Betrag
// is a scaled integer and is turned back into money for display.
std::vector<frame::ListRow> graduatedRateRows(ds::Database& db, std::int64_t vnr)
{
    std::vector<frame::ListRow> rows;
    for (const auto& r :
         db.queryRows("SELECT ENr, SNr, Bezeichnung, Betrag FROM STAFFELBEITRAG WHERE VNr = ? ORDER BY SNr", {I(vnr)}))
        rows.push_back({std::to_string(intOf(r[0])),
                        {std::to_string(intOf(r[1])), textOf(r[2]), amountText(ds::Money::fromScaled(intOf(r[3])))}});
    return rows;
}

IndividualAmountLabels individualAmountLabels(ds::Database& db, std::int64_t vnr, std::int64_t pnr)
{
    // Each label stays empty when its definition or person row is missing. The person reads "Name,
    // Vorname".
    IndividualAmountLabels shown;
    if (const auto d = readDefinition(db, DefinitionKind::Insurance, vnr)) shown.insurance = d->name;
    const auto rows = db.queryRows("SELECT Name, Vorname FROM PERSON WHERE PNr = ?", {I(pnr)});
    if (!rows.empty()) shown.person = textOf(rows[0][0]) + ", " + textOf(rows[0][1]);
    return shown;
}

std::string memberFilter(const std::string& statusKey)
{
    // Only the first character of the status key enters the filter, so "e1" filters like "e". An
    // empty key keeps all members that are not deleted.
    std::string f = "(Geloescht = 'FALSE') and (Mitglied = 'TRUE')";
    if (!statusKey.empty()) f += " and (Beitragsschluessel = '" + statusKey.substr(0, 1) + "')";
    return f;
}

AssignmentLogic::AssignmentLogic(ds::Database& db, frame::UserDialogs& dialogs, DefinitionKind kind)
    : m_db(db), m_dialogs(dialogs), m_t(traitsOf(kind)), m_persons(std::make_unique<ds::Table>(db, "PERSON"))
{
}

AssignmentLogic::~AssignmentLogic() = default;

bool AssignmentLogic::open()
{
    // Returns false, with nothing announced, when the year cannot be opened or no member exists.
    // The display mode is announced only after the cursor sits on its first person.
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            if (!openAssignmentYear(m_db, m_dialogs, m_t.kind, m_year)) return false;
            m_persons->setIndexName("iNameVorname");
            m_persons->setFilter(memberFilter(""));
            m_persons->setFiltered(true);
            m_persons->open();
            if (m_persons->isEmpty()) {
                m_dialogs.information(kNoMembers);
                return false;
            }
            m_persons->first();
            return true;
        }))
        return false;
    announceDisplayMode(m_year, m_dialogs);
    return true;
}

void AssignmentLogic::setStatusFilter(const std::string& key)
{
    // The key is kept and the cursor restarts at the first person matching it.
    m_status = key;
    m_persons->setFilter(memberFilter(key));
    m_persons->first();
}

bool AssignmentLogic::search(const std::string& name)
{
    // Positions at the nearest name; true when a record is current afterwards.
    seekNearestName(*m_persons, name);
    return m_persons->hasRecord();
}

std::int64_t AssignmentLogic::person() const
{
    // 0 stands for "no person" and is what every caller tests before touching assignments.
    return m_persons->isOpen() && m_persons->hasRecord() ? m_persons->field("PNr").asInteger() : 0;
}

std::vector<frame::ListRow> AssignmentLogic::assignmentRows() const
{
    std::vector<frame::ListRow> rows;
    const std::int64_t p = person();
    if (p == 0) return rows;
    // Insurances show the amount stored on the assignment and the graduated rate's label. The LEFT
    // JOIN plus coalesce gives an empty label for StaffelNr 0. Levies show the definition's own
    // amount and an empty fifth column that is not used.
    const std::string sql =
        m_t.insurance()
            ? "SELECT a.ZNr, a.RNr, d.Bezeichnung, a.Betrag, coalesce(s.Bezeichnung, '') FROM MITGLIED_VERSICHERUNG a JOIN "
              "VERSICHERUNG d ON d.VNr = a.VNr LEFT JOIN STAFFELBEITRAG s ON s.ENr = a.StaffelNr AND a.StaffelNr <> 0 "
              "WHERE a.MNr = ? AND a.Jahr = ? ORDER BY a.RNr"
            : "SELECT a.ZNr, a.RNr, d.Bezeichnung, d.Betrag, '' FROM MITGLIED_UMLAGE a JOIN UMLAGE d ON d.UNr = a.UNr "
              "WHERE a.MNr = ? AND a.Jahr = ? ORDER BY a.RNr";
    for (const auto& r : m_db.queryRows(sql, {I(p), I(m_year.year)})) {
        std::vector<std::string> cells{std::to_string(intOf(r[1])), textOf(r[2]),
                                       amountText(ds::Money::fromScaled(intOf(r[3])))};
        if (m_t.insurance()) cells.push_back(textOf(r[4]));
        // The row key is ZNr, the value remove() expects.
        rows.push_back({std::to_string(intOf(r[0])), cells});
    }
    return rows;
}

frame::FormState AssignmentLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", yearHeader(m_year.year));
    const bool has = person() != 0;
    const auto rows = assignmentRows();
    s.lists["GridZuordnungen"] = rows;
    // In display mode every changing control is disabled, whatever person or rows exist.
    const bool change = !m_year.displayMode;
    s.setEnabled("ButtonHinzufuegen", change && has);
    s.setEnabled("ButtonEntfernen", change && !rows.empty());
    s.setEnabled("ButtonBeitraege", change);
    s.setEnabled("MenuMitgliedHinzufuegen", change && has);
    s.setEnabled("MenuMitgliedEntfernen", change && !rows.empty());
    s.setEnabled("MenuZuordnen", change);
    s.setEnabled("MenuBeitraegeAktualisieren", change);
    s.setEnabled("MenuSortierungAktualisieren", change);
    std::string who;
    if (has) who = m_persons->field("Name").asString() + ", " + m_persons->field("Vorname").asString();
    s.setText("LabelPerson", who);
    return s;
}

std::vector<frame::ListRow> AssignmentLogic::offers()
{
    std::vector<frame::ListRow> rows;
    const std::int64_t p = person();
    if (p == 0 || m_year.displayMode) return rows;
    const std::string table = m_t.table, key = m_t.key, a = m_t.assignments;
    // ResInt serves as a scratch mark. All definitions of the year get 1, then those this person
    // already has get 0. The unit finishes before the loop below reads the marks, so only
    // unassigned definitions are offered.
    frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        m_db.execute("UPDATE " + table + " SET ResInt = 1 WHERE Jahr = ?", {I(m_year.year)});
        m_db.execute("UPDATE " + table + " SET ResInt = 0 WHERE Jahr = ? AND " + key + " IN (SELECT " + key + " FROM " + a +
                         " WHERE MNr = ?)",
                     {I(m_year.year), I(p)});
        return true;
    });
    for (const Definition& d : readDefinitions(m_db, m_t.kind, m_year.year)) {
        if (m_db.queryInt("SELECT ResInt FROM " + table + " WHERE " + key + " = ?", {I(d.key)}) != 1) continue;
        std::vector<std::string> cells{std::to_string(d.nummer), d.name};
        if (m_t.insurance()) cells.push_back(ruleText(m_db, d.rule));
        else cells.push_back(amountText(d.amount));
        rows.push_back({std::to_string(d.key), cells});
    }
    // When every definition is already assigned, the user is told so and gets an empty list.
    if (rows.empty()) m_dialogs.information(m_t.allAssigned);
    return rows;
}

bool AssignmentLogic::assign(std::int64_t definition, const AssignmentQuestions& questions)
{
    const std::int64_t p = person();
    if (p == 0 || m_year.displayMode) return false;
    const auto d = readDefinition(m_db, m_t.kind, definition);
    if (!d) return false;
    // A levy row carries no amount. Its amount comes from UMLAGE whenever it is shown.
    if (!m_t.insurance())
        return frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            m_db.execute("INSERT INTO MITGLIED_UMLAGE (MNr, UNr, Jahr, RNr) VALUES (?, ?, ?, ?)",
                         {I(p), I(d->key), I(m_year.year), I(d->nummer)});
            return true;
        });

    ds::Money amount = d->amount;
    std::int64_t staffel = 0;
    // The amount is chosen by rule. A graduated rate comes from the chooseRate callback and must
    // belong to this VNr, or nothing is assigned. An individual amount comes from its own
    // callback. Any other rule keeps the definition's amount.
    if (d->rule == kRuleGraduated) {
        auto enr = questions.chooseRate ? questions.chooseRate(d->key) : std::nullopt;
        if (!enr) return false;
        auto rows = m_db.queryRows("SELECT Betrag FROM STAFFELBEITRAG WHERE ENr = ? AND VNr = ?", {I(*enr), I(d->key)});
        if (rows.empty()) return false;
        staffel = *enr;
        amount = ds::Money::fromScaled(intOf(rows[0][0]));
    } else if (d->rule == kRuleIndividual) {
        auto m = questions.individualAmount ? questions.individualAmount(d->key, p) : std::nullopt;
        if (!m) return false;
        amount = *m;
    }
    return frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        m_db.execute("INSERT INTO MITGLIED_VERSICHERUNG (MNr, VNr, Jahr, StaffelNr, Betrag, RNr) VALUES (?, ?, ?, ?, ?, ?)",
                     {I(p), I(d->key), I(m_year.year), I(staffel), I(amount.scaled()), I(d->nummer)});
        return true;
    });
}

bool AssignmentLogic::remove(std::int64_t znr)
{
    if (m_year.displayMode) return false;
    // A znr of 0 means no assignment row is selected.
    if (znr == 0) {
        m_dialogs.information(kChooseFirst);
        return false;
    }
    // Nothing is deleted unless the user confirms.
    if (!m_dialogs.confirmDestructive(kRemoveQuestion, frame::UserDialogs::Buttons::OkCancel)) return false;
    return frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        m_db.execute(std::string("DELETE FROM ") + m_t.assignments + " WHERE ZNr = ?", {I(znr)});
        return true;
    });
}

bool AssignmentLogic::refreshAmounts()
{
    // In display mode this returns false without refreshing anything.
    return !m_year.displayMode && refreshInsuranceRates(m_db, m_dialogs, m_year.year);
}

bool AssignmentLogic::refreshOrder()
{
    // In display mode the order is left as it is and false is returned.
    return !m_year.displayMode && refreshAssignmentOrder(m_db, m_dialogs, m_t.kind, m_year.year);
}

}  // namespace lumo::billing
