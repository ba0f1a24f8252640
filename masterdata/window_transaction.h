#pragma once
// WindowTransaction: the transaction of an editing window.
//
//   begin()     the first change starts the window's transaction (a transaction that some
//               other unit left open is committed first and reported, see ds::Transaction);
//               later changes join it.
//   commit()    "OK"; rollback() "Abbrechen".
//   close()     the window closes otherwise: with changes still open the user is asked
//               "Wollen Sie die Änderungen speichern?" (Ja commits, Nein rolls back).
//   destructor  rolls back whatever is still open, so a window that goes away never leaves
//               half a change behind.

#include "datastore/table.h"
#include "datastore/transaction.h"

#include <optional>
#include <string>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

inline constexpr const char* kSaveQuestion = "Wollen Sie die Änderungen speichern?";

class WindowTransaction {
public:
    explicit WindowTransaction(ds::Database& db) : m_db(db) {}

    void begin();           // DbError when the database refuses
    bool active() const { return m_tx && m_tx->active(); }
    void commit();          // DbError when the commit fails (then rolled back)
    void rollback();        // never throws
    // Asks the save question when a transaction is open. Returns true when the answer was
    // Ja (the caller then commits through its own OK path, which may refuse), false when
    // there was nothing to ask or the answer was Nein (then rolled back).
    bool askSave(frame::UserDialogs& dialogs);

private:
    ds::Database& m_db;
    std::optional<ds::Transaction> m_tx;
};

// RecordEdit: a window that edits one record of one cursor (the club record, a colony's
// leader or name) in its transaction.
//   begin()   the first change: starts the transaction and puts the record into Edit (or,
//             when the cursor has no record, appends one); later changes find it pending.
//   ok()      posts and commits; cancel() cancels and rolls back; close() asks the save
//             question when a transaction is open (Ja: ok(), Nein: cancel()).
// Engine errors are shown; the operations then return false.
class RecordEdit {
public:
    RecordEdit(ds::Table& table, frame::UserDialogs& dialogs);
    ~RecordEdit() { cancel(); }
    RecordEdit(const RecordEdit&) = delete;
    RecordEdit& operator=(const RecordEdit&) = delete;

    bool pending() const;
    bool editing() const { return m_tx.active(); }
    bool begin(bool appendWhenEmpty = false);
    // Starts the transaction only, for a change the caller makes itself (insert, delete).
    bool beginTransaction();
    bool ok();
    void cancel();
    bool close();

private:
    ds::Table& m_table;
    frame::UserDialogs& m_dialogs;
    WindowTransaction m_tx;
};

}  // namespace lumo::masterdata
