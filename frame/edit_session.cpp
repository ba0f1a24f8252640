/*
 * Implements EditSession around one optional ds::Transaction, whose presence is what active()
 * reports. begin creates it; commit, rollback and the destructor end it, posting or cancelling the
 * tracked table buffers around it. Engine calls go through runGuarded with the dialogs and, in
 * commit, a failure handler; its result decides whether the transaction pointer is dropped.
 */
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
    // A destructor must not throw, so failures while cancelling buffers are swallowed and the
    // transaction is still dropped.
    try {
        cancelBuffers();
    } catch (...) {
    }
    m_transaction.reset();  // rolls back
}

// The session keeps only a pointer and does not own the buffer; each tracked table must outlive
// the session.
void EditSession::track(ds::Table& buffer) { m_buffers.push_back(&buffer); }

bool EditSession::begin()
{
    if (active()) return true;
    return runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // If the transaction cannot be created, m_transaction stays null and the session stays
        // inactive.
        m_transaction = std::make_unique<ds::Transaction>(m_db);
        return true;
    });
}

bool EditSession::commit(const std::function<void()>& prepare)
{
    if (!active()) return true;
    // If the transaction is still active, the failure came before the commit and the input is kept
    // for the user to mend.
    const auto failed = [&](const std::exception&) {
        // The commit itself failed and was rolled back: nothing of the edit is left.
        if (m_transaction->active()) return;
        cancelBuffers();
        m_transaction.reset();
    };
    // A failure is shown and the session stays active, so the user can mend or cancel.
    const bool done = runGuarded(m_db, {.dialogs = &m_dialogs, .onFailure = failed}, [&] {
        if (prepare) prepare();
        // Buffers are posted after prepare, so changes prepare makes to them are saved too; closed
        // or unchanged buffers are skipped.
        for (ds::Table* t : m_buffers)
            if (t->isOpen() && t->isPending()) t->post();
        m_transaction->commit();
        return true;
    });
    if (done) m_transaction.reset();
    return done;
}

void EditSession::cancelBuffers()
{
    for (ds::Table* t : m_buffers)
        if (t->isOpen() && t->isPending()) t->cancel();
}

void EditSession::rollback()
{
    if (!active()) return;
    runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        cancelBuffers();
        m_transaction->rollback();
        return true;
    });
    // The session ends inactive even when cancelling or rolling back failed inside runGuarded.
    m_transaction.reset();
}

bool EditSession::close(const std::function<bool()>& save)
{
    if (!active()) return true;
    switch (m_dialogs.askYesNoCancel(kSaveQuestion)) {
    case UserDialogs::Answer::Yes:
        // When commit fails, false is returned and the window stays open with its input.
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
