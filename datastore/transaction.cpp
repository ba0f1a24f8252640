/*
 * Implements the Transaction unit of work: the constructor calls begin(), which first commits a
 * transaction left open on the connection after reporting it to the process-wide handler, or
 * throws std::logic_error without one. commit() and rollback() clear m_active before calling the
 * database, so the destructor never repeats them.
 */
#include "datastore/transaction.h"

#include <stdexcept>

namespace lumo::ds {

namespace {
Transaction::ForeignHandler& foreignHandler()
{
    // A function-local static, shared by every Transaction and empty until a handler is set.
    static Transaction::ForeignHandler handler;
    return handler;
}
}  // namespace

void Transaction::setForeignTransactionHandler(ForeignHandler handler) { foreignHandler() = std::move(handler); }

Transaction::Transaction(Database& db) : m_db(db) { begin(); }

Transaction::~Transaction()
{
    if (!m_active) return;
    try {
        m_db.rollback();
    } catch (...) {
        // A failed rollback leaves SQLite to roll back when the connection closes.
    }
}

void Transaction::begin()
{
    if (m_db.inTransaction()) {
        const std::string what = "Eine offene Transaktion wurde vor einer neuen Arbeitseinheit gespeichert.";
        if (!foreignHandler()) throw std::logic_error(what);
        foreignHandler()(what);
        m_db.commit();
    }
    m_db.startTransaction();
    m_active = true;
}

void Transaction::commit()
{
    if (!m_active) return;
    m_active = false;
    try {
        m_db.commit();
    } catch (...) {
        try {
            m_db.rollback();
        } catch (...) {
        }
        throw;
    }
}

void Transaction::rollback()
{
    if (!m_active) return;
    m_active = false;
    m_db.rollback();
}

void Transaction::restart()
{
    commit();
    // Begins directly rather than through begin(), so restart() skips the check for a foreign open
    // transaction.
    m_db.startTransaction();
    m_active = true;
}

}  // namespace lumo::ds
