#pragma once
// Transaction: the one way a unit of work changes data.
//
// The constructor begins a transaction on the connection; the destructor rolls it back
// unless commit() was called, so an exception or an early return never leaves a unit
// half-written. restart() commits and begins anew, for runs that commit per record,
// per person or per batch.
//
// A transaction that someone else left open where a unit starts is a programming fault.
// It is reported through the handler set with setForeignTransactionHandler() (the program
// writes a protocol line) and then committed, as the convention of the windows has it:
// the work that was left open is kept, never lost and never committed silently. Without
// a handler (tests, tools) it throws std::logic_error, so the fault cannot go unnoticed.

#include "datastore/database.h"

#include <functional>
#include <string>

namespace lumo::ds {

class Transaction {
public:
    explicit Transaction(Database& db);   // DbError when the database refuses to begin
    ~Transaction();                       // rolls back when still active; never throws
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();     // DbError when the commit fails (the transaction is then rolled back)
    void rollback();
    void restart();    // commit, then begin the next unit
    bool active() const { return m_active; }
    Database& database() { return m_db; }

    // Called with a description when a unit starts while a foreign transaction is open.
    using ForeignHandler = std::function<void(const std::string&)>;
    static void setForeignTransactionHandler(ForeignHandler handler);

private:
    void begin();

    Database& m_db;
    bool m_active = false;
};

}  // namespace lumo::ds
