/*
 * Drives the two leader windows. The list side keeps a KOLONIE cursor for its current row but
 * builds the grid rows from a separate query joined with PERSON, so the texts are read anew on
 * each state(). Removing a leader is one committed unit. The change side holds a KOLONIE cursor
 * filtered to one colony and tracked by an edit session: the first real change in setLeader begins
 * the edit, and ok, cancel or close end it. reload() then refreshes the list and returns to the
 * same colony.
 */
#include "masterdata/leader_logic.h"

#include "datastore/value_convert.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/member_choice.h"
#include "masterdata/record_edit.h"

#include <algorithm>
#include <charconv>

namespace lumo::masterdata {

// ------------------------------------------------------------------ change window

StammObmannAendernLogic::StammObmannAendernLogic(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t colony)
    : m_dialogs(dialogs), m_number(colony), m_colony(std::make_unique<ds::Table>(db, "KOLONIE")), m_session(db, dialogs),
      m_choices(memberChoices(db))
{
    // The cursor is tracked by the session that ok, cancel and close end.
    m_session.track(*m_colony);
    m_colony->setFilter("KolonieNr = " + std::to_string(colony));
    m_colony->setFiltered(true);
    m_colony->open();
}

frame::FormState StammObmannAendernLogic::state()
{
    frame::FormState s;
    s.setText("LabelKolonieNr", "Kolonie Nr. " + std::to_string(m_number));
    auto& rows = s.lists[kChoice];
    for (const auto& c : m_choices) rows.push_back({c.key, {c.text}});
    const std::int64_t pnr = leader();
    // A leader of 0 shows an empty drop-down instead of a key that no entry has.
    s.setText(kChoice, pnr ? std::to_string(pnr) : std::string());
    return s;
}

std::int64_t StammObmannAendernLogic::leader()
{
    // A pending Edit buffer is read even without a record, so an unposted leader shows; with
    // neither, 0 means no leader.
    const bool pending = m_colony->state() == ds::TableState::Edit;
    return m_colony->hasRecord() || pending ? m_colony->field("MNr").asInteger() : 0;
}

bool StammObmannAendernLogic::setLeader(std::int64_t pnr)
{
    // Choosing the current leader again begins no edit session.
    if (pnr == leader()) return true;
    const std::string key = std::to_string(pnr);
    if (std::none_of(m_choices.begin(), m_choices.end(), [&](const ChoiceEntry& c) { return c.key == key; }))
        return false;
    // When the edit cannot begin, MNr stays untouched.
    if (!beginRecordEdit(m_session, *m_colony, m_dialogs)) return false;
    m_colony->field("MNr").setInteger(pnr);
    return true;
}

// ------------------------------------------------------------------ list window

StammObmannPflegenLogic::StammObmannPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_colonies(std::make_unique<ds::Table>(db, "KOLONIE"))
{
}

bool StammObmannPflegenLogic::open()
{
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // Opening again only moves the cursor back to the first colony.
        if (!m_colonies->isOpen()) m_colonies->open();
        m_colonies->first();
        return true;
    });
}

frame::FormState StammObmannPflegenLogic::state()
{
    frame::FormState s;
    auto& rows = s.lists[kGrid];
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // The join condition k.MNr <> 0 keeps leaderless colonies with an empty leader text. A
        // missing first or last name becomes an empty part, e.g. "Name, ".
        for (const auto& r : m_db.queryRows(
                 "SELECT k.KolonieNr, CASE WHEN p.PNr IS NULL THEN '' ELSE ifnull(p.Name, '') || ', ' || ifnull(p.Vorname, '') END, "
                 "ifnull(k.Text, '') FROM KOLONIE k LEFT JOIN PERSON p ON p.PNr = k.MNr AND k.MNr <> 0 "
                 "ORDER BY k.KolonieNr")) {
            const std::string nr = std::to_string(ds::intOf(r[0]));
            rows.push_back({nr, {nr, ds::textOf(r[1]), ds::textOf(r[2])}});
        }
        // The current row key is empty when the cursor has no colony.
        s.setText(kGrid, canChange() ? std::to_string(m_colonies->field("KolonieNr").asInteger()) : std::string());
        return true;
    });
    s.setEnabled("ButtonAendern", canChange());
    s.setEnabled("ButtonLoeschen", canChange());
    return s;
}

bool StammObmannPflegenLogic::select(const std::string& key)
{
    std::int64_t nr = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), nr);
    // The key must be a whole decimal number with nothing after it; "3a" and "" select nothing.
    if (error != std::errc{} || end != key.data() + key.size()) return false;  // names no colony
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] { return m_colonies->locate("KolonieNr", ds::Value{nr}); });
}

std::unique_ptr<StammObmannAendernLogic> StammObmannPflegenLogic::change()
{
    if (!canChange()) return nullptr;
    std::unique_ptr<StammObmannAendernLogic> made;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // If reading the colony fails inside the guarded block, made stays null and no window
        // opens.
        made = std::make_unique<StammObmannAendernLogic>(m_db, m_dialogs, m_colonies->field("KolonieNr").asInteger());
        return true;
    });
    return made;
}

bool StammObmannPflegenLogic::removeLeader()
{
    if (!canChange()) return false;
    // The window has no OK: the removal is committed at once.
    return frame::runUnit(m_db, {.dialogs = &m_dialogs, .buffers = {m_colonies.get()}}, [&](ds::Transaction&) {
        // The cursor is listed among the unit's buffers, and edit, set and post run inside it.
        m_colonies->edit();
        m_colonies->field("MNr").setInteger(0);
        m_colonies->post();
        return true;
    });
}

void StammObmannPflegenLogic::reload()
{
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // The number is read before refresh, which may move the cursor; if that colony is gone,
        // the first one is shown.
        const std::int64_t number = canChange() ? m_colonies->field("KolonieNr").asInteger() : 0;
        m_colonies->refresh();
        if (!m_colonies->locate("KolonieNr", ds::Value{number})) m_colonies->first();
        return true;
    });
}

}  // namespace lumo::masterdata
