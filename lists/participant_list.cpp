/*
 * Backs the participant-list window for one definition kind. open() loads the billing year, that
 * year's definitions and one grid row per definition; select() and chosen() track the current
 * definition by its key; state() turns the stored data into the form's texts, grid and button
 * flags. run() marks the chosen definition's participants through numberInNameOrder and returns
 * the heading and filter to print. state() and run() read only what open() stored.
 */
#include "lists/participant_list.h"

#include "billing/amount_input.h"
#include "billing/assignments.h"
#include "billing/billing_year.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/db_error.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "lists/print_order.h"

namespace lumo::lists {

using billing::I;

// m_t is bound by reference to the traits of kind; its insurance() decides rule or amount texts,
// headings and the mail-merge button everywhere below.
ParticipantListLogic::ParticipantListLogic(ds::Database& db, frame::UserDialogs& dialogs, billing::DefinitionKind kind)
    : m_db(db), m_dialogs(dialogs), m_t(billing::traitsOf(kind))
{
}

const char* ParticipantListLogic::caption() const
{
    return m_t.insurance() ? "Liste der Versicherungsteilnehmner" : "Liste der Umlagenteilnehmer";
}

bool ParticipantListLogic::open()
{
    // If runGuarded reports failure, open() returns false before m_chosen is touched.
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            m_year = billing::readBillingYear(m_db).year;
            m_definitions = billing::readDefinitions(m_db, m_t.kind, m_year);
            m_rows.clear();
            // Each row's key is the definition key as decimal text, which the window parses back
            // with stoll; column three holds the rule text for insurances or the amount text for
            // levies, column four the assignment count.
            for (const billing::Definition& d : m_definitions)
                m_rows.push_back({std::to_string(d.key),
                                  {std::to_string(d.nummer), d.name,
                                   m_t.insurance() ? billing::ruleText(m_db, d.rule) : billing::amountText(d.amount),
                                   std::to_string(billing::assignmentCount(m_db, m_t.kind, d.key))}});
            return true;
        }))
        return false;
    // With no definitions the choice is 0, so chosen() finds nothing and the print buttons stay
    // disabled.
    m_chosen = m_definitions.empty() ? 0 : m_definitions.front().key;
    return true;
}

void ParticipantListLogic::select(std::int64_t key)
{
    // A key that is not among the loaded definitions leaves the choice unchanged.
    for (const billing::Definition& d : m_definitions)
        if (d.key == key) m_chosen = key;
}

const billing::Definition* ParticipantListLogic::chosen() const
{
    for (const billing::Definition& d : m_definitions)
        if (d.key == m_chosen) return &d;
    return nullptr;
}

frame::FormState ParticipantListLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", billing::yearHeader(m_year));
    std::vector<frame::ListRow> rows = m_rows;
    // An empty year still shows one row, with an empty key that the window's selection handler
    // skips.
    if (rows.empty()) rows.push_back({"", {"", std::string("Keine ") + m_t.plural + " für " + std::to_string(m_year)}});
    s.lists["GridDefinitionen"] = std::move(rows);
    s.setText("GridDefinitionen", m_chosen ? std::to_string(m_chosen) : std::string());
    const bool any = chosen() != nullptr;
    s.setEnabled("ButtonVorschau", any);
    s.setEnabled("ButtonDrucken", any);
    s.setVisible("ButtonSteuerdatei", m_t.insurance());
    s.setEnabled("ButtonSteuerdatei", false);
    return s;
}

std::optional<ParticipantRun> ParticipantListLogic::run(const RateChoice& chooseRate)
{
    const billing::Definition* d = chosen();
    if (!d) return std::nullopt;
    ParticipantRun r{d->name, {}};
    std::string selection = std::string("SELECT MNr FROM ") + m_t.assignments + " WHERE " + m_t.key + " = ?";
    std::vector<ds::Value> params{I(d->key)};
    const std::string definition = std::string("(") + m_t.key + " = " + std::to_string(d->key) + ")";
    r.filter = definition;
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            if (!m_t.insurance()) return true;
            if (d->rule == billing::kRuleUniform) r.heading += " - einheitlicher Beitrag";
            else if (d->rule == billing::kRuleIndividual) r.heading += " - Individuelle Beiträge";
            else if (d->rule == billing::kRuleGraduated) {
                // Cancelling the rate choice makes the guarded block return false, so run() gives
                // nothing and marks nobody.
                const std::optional<std::int64_t> rate = chooseRate(billing::graduatedRateRows(m_db, d->key));
                if (!rate) return false;
                const auto names = m_db.queryRows("SELECT Bezeichnung FROM STAFFELBEITRAG WHERE ENr = ?", {I(*rate)});
                r.heading += " - Staffelbeitrag: " + (names.empty() ? std::string() : ds::textOf(names[0][0]));
                // Example: rate ENr 7 on definition key 3 gives the filter "(StaffelNr = 7)and
                // (<key> = 3)" and the parameters 3, 7 in placeholder order.
                r.filter = "(StaffelNr = " + std::to_string(*rate) + ")and " + definition;
                selection += " AND StaffelNr = ?";
                params.push_back(I(*rate));
            }
            return true;
        }))
        return std::nullopt;
    std::int64_t marked = 0;
    // numberInNameOrder clears every earlier mark first, so a run that finds nobody leaves no
    // person marked.
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            marked = numberInNameOrder(m_db, selection, params);
            return true;
        }))
        return std::nullopt;
    if (marked == 0) {
        m_dialogs.information(kNoParticipants);
        return std::nullopt;
    }
    return r;
}

}  // namespace lumo::lists
