#include "masterdata/leader_logic.h"

#include "datastore/transaction.h"
#include "frame/user_dialogs.h"
#include "masterdata/engine_error.h"
#include "masterdata/member_choice.h"

#include <algorithm>

namespace lumo::masterdata {

namespace {

}  // namespace

// ------------------------------------------------------------------ change window

StammObmannAendernLogic::StammObmannAendernLogic(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t colony)
    : m_number(colony), m_colony(std::make_unique<ds::Table>(db, "KOLONIE")), m_edit(*m_colony, dialogs),
      m_choices(memberChoices(db))
{
    m_colony->setFilter("KolonieNr = " + std::to_string(colony));
    m_colony->setFiltered(true);
    m_colony->open();
}

std::int64_t StammObmannAendernLogic::leader()
{
    return m_colony->hasRecord() || m_edit.pending() ? m_colony->field("MNr").asInteger() : 0;
}

bool StammObmannAendernLogic::setLeader(std::int64_t pnr)
{
    if (pnr == leader()) return true;
    const std::string key = std::to_string(pnr);
    if (!std::any_of(m_choices.begin(), m_choices.end(), [&](const ChoiceEntry& c) { return c.key == key; }))
        return false;
    if (!m_edit.begin()) return false;
    m_colony->field("MNr").setInteger(pnr);
    return true;
}

// ------------------------------------------------------------------ list window

StammObmannPflegenLogic::StammObmannPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_colonies(std::make_unique<ds::Table>(db, "KOLONIE"))
{
}

bool StammObmannPflegenLogic::reportError(const ds::DbError& e)
{
    return showEngineError(m_dialogs, e);
}

bool StammObmannPflegenLogic::open()
{
    try {
        if (!m_colonies->isOpen()) m_colonies->open();
        m_colonies->first();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

std::string StammObmannPflegenLogic::leaderName(std::int64_t pnr)
{
    try {
        return personDisplayName(m_db, pnr);
    } catch (const ds::DbError&) {
        return {};
    }
}

std::unique_ptr<StammObmannAendernLogic> StammObmannPflegenLogic::change()
{
    if (!canChange()) return nullptr;
    try {
        return std::make_unique<StammObmannAendernLogic>(m_db, m_dialogs, m_colonies->field("KolonieNr").asInteger());
    } catch (const ds::DbError& e) {
        reportError(e);
        return nullptr;
    }
}

bool StammObmannPflegenLogic::removeLeader()
{
    if (!canChange()) return false;
    try {
        ds::Transaction tx(m_db);
        m_colonies->edit();
        m_colonies->field("MNr").setInteger(0);
        m_colonies->post();
        tx.commit();
    } catch (const ds::DbError& e) {
        if (m_colonies->state() == ds::TableState::Edit) m_colonies->cancel();
        return reportError(e);
    }
    return true;
}

void StammObmannPflegenLogic::reload()
{
    try {
        const std::int64_t number = canChange() ? m_colonies->field("KolonieNr").asInteger() : 0;
        m_colonies->refresh();
        if (!m_colonies->locate("KolonieNr", ds::Value{number})) m_colonies->first();
    } catch (const ds::DbError& e) {
        reportError(e);
    }
}

}  // namespace lumo::masterdata
