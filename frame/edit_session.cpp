#include "frame/edit_session.h"

#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::frame {

EditSession::EditSession(ds::Database& db, UserDialogs& dialogs) : m_db(db), m_dialogs(dialogs) {}

EditSession::~EditSession()
{
    if (!active()) return;
    try {
        cancelBuffers();
    } catch (...) {
    }
    m_transaction.reset();  // rolls back
}

void EditSession::track(ds::Table& buffer) { m_buffers.push_back(&buffer); }

bool EditSession::begin()
{
    if (active()) return true;
    try {
        m_transaction = std::make_unique<ds::Transaction>(m_db);
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e);
        return false;
    }
    return true;
}

bool EditSession::commit(const std::function<void()>& prepare)
{
    if (!active()) return true;
    try {
        if (prepare) prepare();
        for (ds::Table* t : m_buffers)
            if (t->isOpen() && t->isPending()) t->post();
        m_transaction->commit();
    } catch (const ds::DbError& e) {
        if (!m_transaction->active()) {
            // The commit itself failed and was rolled back: nothing of the edit is left.
            cancelBuffers();
            m_transaction.reset();
        }
        showEngineError(m_dialogs, e);
        return false;
    }
    m_transaction.reset();
    return true;
}

void EditSession::cancelBuffers()
{
    for (ds::Table* t : m_buffers)
        if (t->isOpen() && t->isPending()) t->cancel();
}

void EditSession::rollback()
{
    if (!active()) return;
    try {
        cancelBuffers();
        m_transaction->rollback();
    } catch (const ds::DbError& e) {
        showEngineError(m_dialogs, e);
    }
    m_transaction.reset();
}

bool EditSession::close(const std::function<bool()>& save)
{
    if (!active()) return true;
    switch (m_dialogs.askYesNoCancel(kSaveQuestion)) {
    case UserDialogs::Answer::Yes:
        return save ? save() : commit();
    case UserDialogs::Answer::No:
        rollback();
        return true;
    case UserDialogs::Answer::Cancel:
        break;
    }
    return false;
}

}  // namespace lumo::frame
