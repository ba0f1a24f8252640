#pragma once
// EditSession: the edit mode of an editing window, as its logic holds it.
//
//   begin()     the first change of the user starts the transaction (a transaction still
//               open from elsewhere is a fault, see ds::Transaction). Calling it again
//               while active does nothing.
//   commit()    "OK": the window's own posting and recomputation (prepare), then every
//               tracked buffer still pending is posted in the order tracked, then the
//               commit. An engine error is shown; the session stays active, so the user
//               can mend the input or cancel.
//   rollback()  "Abbrechen": pending buffers cancelled, everything since begin() undone.
//   close()     the window closes: while active it asks "Wollen Sie die Änderungen
//               speichern?" with Ja / Nein / Abbrechen. Ja saves (the window's OK),
//               Nein rolls back, Abbrechen (and Esc) keeps the window open and the input.
//
// The destructor rolls back what is still open: a window that goes away without OK leaves
// nothing half-written.

#include <functional>
#include <memory>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
class Transaction;
}  // namespace lumo::ds

namespace lumo::frame {

class UserDialogs;

inline constexpr const char* kSaveQuestion = "Wollen Sie die Änderungen speichern?";

class EditSession {
public:
    EditSession(ds::Database& db, UserDialogs& dialogs);
    ~EditSession();
    EditSession(const EditSession&) = delete;
    EditSession& operator=(const EditSession&) = delete;

    // A record buffer the session posts on commit and cancels on rollback.
    void track(ds::Table& buffer);

    bool active() const { return m_transaction != nullptr; }
    bool begin();
    bool commit(const std::function<void()>& prepare = {});
    void rollback();
    // true: the window may close.
    bool close(const std::function<bool()>& save);

private:
    void cancelBuffers();

    ds::Database& m_db;
    UserDialogs& m_dialogs;
    std::vector<ds::Table*> m_buffers;
    std::unique_ptr<ds::Transaction> m_transaction;
};

}  // namespace lumo::frame
