#pragma once
// The typed error of the data store. It carries one entry per message, so that
// a caller can write one protocol line per entry ("BDEFehler: " + table + " " + entry).

#include <stdexcept>
#include <string>
#include <vector>

namespace lumo::ds {

class DbError : public std::runtime_error {
public:
    explicit DbError(std::string message, std::string table = {});
    // locked: the engine gave up waiting for a lock another program holds on the database.
    DbError(std::vector<std::string> entries, std::string table, bool locked = false);

    const std::vector<std::string>& entries() const { return m_entries; }
    const std::string& table() const { return m_table; }
    bool locked() const { return m_locked; }

private:
    std::vector<std::string> m_entries;
    std::string m_table;
    bool m_locked = false;
};

}  // namespace lumo::ds
