/*
 * Builds the DbError of the data store: what() gets the entries joined by newlines, while
 * entries() keeps each message apart for callers that write one line per entry.
 */
#include "datastore/db_error.h"

namespace lumo::ds {

namespace {
std::string joined(const std::vector<std::string>& entries)
{
    std::string s;
    for (const auto& e : entries) {
        // A newline goes only between entries, so {"a", "b"} gives "a\nb" and a single entry stays
        // as it is.
        if (!s.empty()) s += "\n";
        s += e;
    }
    return s;
}
}  // namespace

DbError::DbError(std::string message, std::string table)
    : std::runtime_error(message), m_entries{std::move(message)}, m_table(std::move(table))
{
}

DbError::DbError(std::vector<std::string> entries, std::string table, bool locked)
    : std::runtime_error(joined(entries)), m_entries(std::move(entries)), m_table(std::move(table)), m_locked(locked)
{
}

}  // namespace lumo::ds
