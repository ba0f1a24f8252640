#include "billing/person_list.h"

#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/sort_key.h"
#include "frame/user_dialogs.h"

#include <algorithm>

#include <map>

namespace lumo::billing {

void reportDbError(frame::UserDialogs& dialogs, const ds::DbError& e, const std::string& context)
{
    const auto entries = e.entries().empty() ? std::vector<std::string>{e.what()} : e.entries();
    for (const auto& entry : entries) dialogs.error("BDEFehler: " + context + " " + entry);
}

void PersonList::load(ds::Database& db, const std::string& filter)
{
    // The filter is one of the fixed texts above; it is mapped to SQL by its logical literals.
    std::map<std::int64_t, std::string> gardens;
    for (const auto& r : db.queryRows("SELECT t.MNr, g.GBez FROM PAECHTER t JOIN GARTEN g ON g.GNr = t.GNr ORDER BY t.rowid"))
        gardens.emplace(intOf(r[0]), textOf(r[1]));  // the first garden of a person
    // German order through the data store's one sort-key rule, computed by the database.
    const std::string sql = "SELECT PNr, Name, Vorname, " + ds::sortKeyExpression("Name") + " || ', ' || " +
                            ds::sortKeyExpression("Vorname") + " FROM PERSON WHERE " + filter +
                            " ORDER BY " + ds::sortKeyExpression("Name") + ", " + ds::sortKeyExpression("Vorname") +
                            ", PNr";
    std::vector<Row> sorted;
    for (const auto& r : db.queryRows(sql)) {
        Row row{intOf(r[0]), textOf(r[1]), textOf(r[2]), {}, textOf(r[3])};
        if (auto it = gardens.find(row.pnr); it != gardens.end()) row.garden = it->second;
        sorted.push_back(std::move(row));
    }
    m_db = &db;
    const std::int64_t keep = pnr();
    m_rows.clear();
    m_rows = std::move(sorted);
    m_current = 0;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (m_rows[i].pnr == keep) m_current = i;
}

std::string PersonList::shownName() const
{
    const Row* r = row();
    return r ? r->name + ", " + r->vorname : std::string();
}

void PersonList::select(int index)
{
    if (index >= 0 && index < static_cast<int>(m_rows.size())) m_current = index;
}

int PersonList::nearest(const std::string& text) const
{
    if (m_rows.empty()) return 0;
    const auto folded = m_db->queryRows("SELECT " + ds::sortKeyExpression("?1"), {ds::Value{text}});
    const std::string key = folded.empty() ? text : textOf(folded[0][0]);
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (m_rows[i].sortKey >= key) return i;
    return static_cast<int>(m_rows.size()) - 1;
}

std::vector<frame::ListRow> PersonList::listRows() const
{
    std::vector<frame::ListRow> rows;
    rows.reserve(m_rows.size());
    for (const Row& r : m_rows) rows.push_back({std::to_string(r.pnr), {r.name + ", " + r.vorname, r.garden}});
    return rows;
}

void PersonList::draw(frame::FormState& s) const
{
    s.lists["GridPersonen"] = listRows();
    s.setText("GridPersonen", m_rows.empty() ? std::string() : std::to_string(pnr()));
    s.setText("SelectedName", shownName());
}

}  // namespace lumo::billing
