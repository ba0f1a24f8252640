#include "billing/person_list.h"

#include "billing/values.h"
#include "datastore/database.h"
#include "frame/user_dialogs.h"

#include <algorithm>
#include <map>

namespace lumo::billing {

void reportDbError(frame::UserDialogs& dialogs, const ds::DbError& e, const std::string& context)
{
    const auto entries = e.entries().empty() ? std::vector<std::string>{e.what()} : e.entries();
    for (const auto& entry : entries) dialogs.error("BDEFehler: " + context + " " + entry);
}

std::string germanSortKey(const std::string& text)
{
    std::string s = ds::foldCase(text);
    static const std::pair<const char*, const char*> kBase[] = {{"ä", "a"}, {"ö", "o"}, {"ü", "u"}, {"ß", "ss"}};
    for (const auto& [from, to] : kBase)
        for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + 1))
            s.replace(pos, std::string(from).size(), to);
    return s;
}

void PersonList::load(ds::Database& db, const std::string& filter)
{
    // The filter is one of the fixed texts above; it is mapped to SQL by its logical literals.
    std::map<std::int64_t, std::string> gardens;
    for (const auto& r : db.queryRows("SELECT t.MNr, g.GBez FROM PAECHTER t JOIN GARTEN g ON g.GNr = t.GNr ORDER BY t.rowid"))
        gardens.emplace(intOf(r[0]), textOf(r[1]));  // the first garden of a person
    std::vector<std::pair<std::string, Row>> sorted;
    for (const auto& r : db.queryRows("SELECT PNr, Name, Vorname FROM PERSON WHERE " + filter)) {
        Row row{intOf(r[0]), textOf(r[1]), textOf(r[2]), {}};
        if (auto it = gardens.find(row.pnr); it != gardens.end()) row.garden = it->second;
        sorted.emplace_back(germanSortKey(row.name) + '\x01' + germanSortKey(row.vorname), std::move(row));
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::int64_t keep = pnr();
    m_rows.clear();
    for (auto& s : sorted) m_rows.push_back(std::move(s.second));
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
    const std::string key = germanSortKey(text);
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        const Row& r = m_rows[i];
        if (germanSortKey(r.name + ", " + r.vorname) >= key) return i;
    }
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
