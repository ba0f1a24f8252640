/*
 * Ties an editing window's changes to a single database transaction. WindowTransaction keeps an
 * optional ds::Transaction that begin() creates and that commit() and rollback() drop again.
 * RecordEdit adds the Edit or Insert state of one table record on top of it. Engine errors are
 * caught and passed to showEngineError, and its result is what the operation returns.
 */
#include "masterdata/window_transaction.h"

#include "frame/user_dialogs.h"
#include "masterdata/engine_error.h"

namespace lumo::masterdata {

void WindowTransaction::begin()
{
    if (active()) return;
    // Any finished transaction object is destroyed before a new one is built in its place.
    m_tx.reset();
    m_tx.emplace(m_db);
}

void WindowTransaction::commit()
{
    if (!active()) return;
    m_tx->commit();
    m_tx.reset();
}

void WindowTransaction::rollback()
{
    if (!m_tx) return;
    try {
        m_tx->rollback();
    } catch (const ds::DbError&) {
        // SQLite rolls back what is left when the connection closes.
    }
    m_tx.reset();
}

bool WindowTransaction::askSave(frame::UserDialogs& dialogs)
{
    if (!active()) return false;
    // Ja only reports the answer; committing is left to the caller's OK path.
    if (dialogs.confirmYesNo(kSaveQuestion)) return true;
    rollback();
    return false;
}

RecordEdit::RecordEdit(ds::Table& table, frame::UserDialogs& dialogs)
    : m_table(table), m_dialogs(dialogs), m_tx(table.database())
{
}

bool RecordEdit::pending() const
{
    return m_table.state() == ds::TableState::Edit || m_table.state() == ds::TableState::Insert;
}

bool RecordEdit::begin(bool appendWhenEmpty)
{
    // A record already in Edit or Insert means the transaction is running, and this change joins
    // it.
    if (pending()) return true;
    // With no record and no permission to append, there is nothing to edit, and no transaction is
    // started.
    if (!m_table.hasRecord() && !appendWhenEmpty) return false;
    try {
        // The transaction starts before the record changes state, so the edit or append belongs to
        // it.
        m_tx.begin();
        if (m_table.hasRecord()) m_table.edit();
        else m_table.append();
    } catch (const ds::DbError& e) {
        return showEngineError(m_dialogs, e);
    }
    return true;
}

bool RecordEdit::beginTransaction()
{
    try {
        m_tx.begin();
    } catch (const ds::DbError& e) {
        return showEngineError(m_dialogs, e);
    }
    return true;
}

bool RecordEdit::ok()
{
    try {
        // The pending record is posted inside the transaction before the commit, so the commit
        // includes it.
        if (pending()) m_table.post();
        m_tx.commit();
    } catch (const ds::DbError& e) {
        return showEngineError(m_dialogs, e);
    }
    return true;
}

void RecordEdit::cancel()
{
    try {
        // Errors from cancelling are ignored so that the rollback below always runs. A closed
        // table is not asked about its state.
        if (m_table.isOpen() && pending()) m_table.cancel();
    } catch (const ds::DbError&) {
    }
    m_tx.rollback();
}

bool RecordEdit::close()
{
    if (!m_tx.active()) return true;
    // After Ja, the result of ok() decides the close, so a failed post or commit keeps the window
    // open. After Nein, the changes are cancelled and the close goes ahead.
    if (m_tx.askSave(m_dialogs)) return ok();
    cancel();
    return true;
}

}  // namespace lumo::masterdata
