// Counting in a view: the number of its records and the position of the current one.
//
// A grid asks for the position of its cursor after every search. Counting the records before a
// name from the start of the view costs a walk over half of 100 000 persons, once per typed
// letter; so the cursor keeps the key of every kRankStep-th record of its view, read in one
// walk, and counts only the records between the nearest of these and the current one. The
// keys are read again after any change of the table (through this connection or another) or
// of the view. Near the start of the view the records before are counted directly, so that a
// window opening on its first record does not walk a table of a million bookings.
#include "datastore/table.h"

#include "datastore/database.h"
#include "datastore/filter.h"
#include "datastore/table_sql.h"

#include <sqlite3.h>

#include <algorithm>

namespace lumo::ds {

namespace {
constexpr std::int64_t kRankStep = 512;

// SQLite takes a filtered index for a view whose filter carries the index's condition, also
// when the filter reads other columns too: the count then visits every entry of the index and
// reads its row (81 ms on 100 000 persons, where reading the table once takes 9 ms). Such a
// count reads the table instead; an index that covers the count or narrows it stays in use.
bool walksIndexWithLookups(Database& db, const std::string& table, const std::string& sql, const std::vector<Value>& params)
{
    StatementLease plan = db.borrow("EXPLAIN QUERY PLAN " + sql);
    bindValues(plan.get(), params);
    const std::string scan = "SCAN " + table + " USING INDEX ";
    bool walks = false;
    while (sqlite3_step(plan.get()) == SQLITE_ROW) {
        const auto* detail = reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 3));
        if (detail && std::string(detail).rfind(scan, 0) == 0) walks = true;
    }
    return walks;
}

// SQLite's order of two stored values: NULL, then numbers by value, then texts bytewise (the
// order's columns use the binary collation).
int compareStored(const Value& a, const Value& b)
{
    auto rank = [](const Value& v) { return isNull(v) ? 0 : std::holds_alternative<std::string>(v) ? 2 : 1; };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 0) return 0;
    if (ra == 2) {
        const int c = std::get<std::string>(a).compare(std::get<std::string>(b));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    auto integer = [](const Value& v, std::int64_t& out) {
        if (const auto* i = std::get_if<std::int64_t>(&v)) return out = *i, true;
        if (const auto* m = std::get_if<Money>(&v)) return out = m->scaled(), true;
        return false;
    };
    std::int64_t ia = 0, ib = 0;
    if (integer(a, ia) && integer(b, ib)) return ia < ib ? -1 : ia > ib ? 1 : 0;
    const double da = integer(a, ia) ? static_cast<double>(ia) : std::get<double>(a);
    const double db = integer(b, ib) ? static_cast<double>(ib) : std::get<double>(b);
    return da < db ? -1 : da > db ? 1 : 0;
}

bool keyBefore(const std::vector<Value>& a, const std::vector<Value>& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (const int c = compareStored(a[i], b[i])) return c < 0;
    return a.size() < b.size();
}
}  // namespace

struct Table::RankSamples {
    std::uint64_t generation = 0;
    std::int64_t dataVersion = 0;
    std::string view;                       // table, condition and order of the view sampled
    std::vector<Value> params;
    std::vector<std::vector<Value>> keys;   // key (order terms and rowid) of record i * kRankStep
    std::int64_t count = 0;
};

const Table::RankSamples* Table::currentRankSamples(const std::string& view, const std::vector<Value>& params) const
{
    if (!m_ranks || m_ranks->generation != m_db.tableGeneration(m_name) || m_ranks->view != view ||
        m_ranks->params != params || m_ranks->dataVersion != m_db.dataVersion())
        return nullptr;
    return m_ranks.get();
}

const Table::RankSamples& Table::rankSamples()
{
    std::vector<Value> params;
    const std::string where = viewWhere(params);
    const std::string view = quoteIdent(m_name) + " WHERE " + where + " ORDER BY " + orderBy(false);
    if (const RankSamples* valid = currentRankSamples(view, params)) return *valid;

    auto ranks = std::make_shared<RankSamples>();
    ranks->generation = m_db.tableGeneration(m_name);
    ranks->dataVersion = m_db.dataVersion();
    ranks->view = view;
    ranks->params = params;
    std::string columns;
    for (const auto& term : orderTerms()) columns += term + ",";
    auto st = statement("SELECT " + columns + "rowid FROM " + view, params);
    const int n = sqlite3_column_count(st.get());
    while (stepRow(st.get())) {
        if (ranks->count++ % kRankStep) continue;
        std::vector<Value> key(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) key[static_cast<size_t>(c)] = columnValue(st.get(), c);
        ranks->keys.push_back(std::move(key));
    }
    m_ranks = std::move(ranks);
    return *m_ranks;
}

std::int64_t Table::recordCount()
{
    requireOpen();
    std::vector<Value> params;
    const std::string where = viewWhere(params);
    const std::string view = quoteIdent(m_name) + " WHERE " + where + " ORDER BY " + orderBy(false);
    if (const RankSamples* valid = currentRankSamples(view, params)) return valid->count;
    const std::string count = "SELECT count(*) FROM " + quoteIdent(m_name);
    const std::string sql = count + " WHERE " + where;
    auto st = statement(walksIndexWithLookups(m_db, m_name, sql, params) ? count + " NOT INDEXED WHERE " + where : sql, params);
    stepRow(st.get());
    return sqlite3_column_int64(st.get(), 0);
}


std::int64_t Table::countBefore(const KeyTerms& key, std::int64_t limit)
{
    auto count = [&](const std::string& cond, const std::vector<Value>& condParams) {
        std::vector<Value> params;
        std::string sql = "SELECT count(*) FROM (SELECT 1 FROM " + quoteIdent(m_name) + " WHERE " + viewWhere(params) +
                          " AND " + cond + " LIMIT ?)";
        params.insert(params.end(), condParams.begin(), condParams.end());
        params.emplace_back(limit);
        auto st = statement(sql, params);
        stepRow(st.get());
        return sqlite3_column_int64(st.get(), 0);
    };
    // Split on the leading term so that each count is a range of the index, not a scan.
    const std::string& c1 = key.columns[0];
    const std::vector<std::string> restCols(key.columns.begin() + 1, key.columns.end());
    const std::vector<Value> restKey(key.values.begin() + 1, key.values.end());
    std::vector<Value> restParams;
    const std::string rest = restCols.empty() ? "0" : keyCondition(restCols, restKey, true, false, restParams);
    if (isNull(key.values[0])) return count(c1 + " IS NULL AND " + rest, restParams);
    std::vector<Value> equal = {key.values[0]};
    equal.insert(equal.end(), restParams.begin(), restParams.end());
    return count(c1 + " IS NULL", {}) + count(c1 + " < ?", {key.values[0]}) + count(c1 + " = ? AND " + rest, equal);
}

std::int64_t Table::position()
{
    requireOpen();
    settle();
    if (!m_hasRecord) return -1;
    const KeyTerms key = currentKey();
    // Near the start of the view (a window opening on its first record) counting directly is
    // cheaper than sampling the whole view.
    if (const std::int64_t near = countBefore(key, kRankStep); near < kRankStep) return near;
    const RankSamples& ranks = rankSamples();
    const auto after = std::upper_bound(ranks.keys.begin(), ranks.keys.end(), key.values, keyBefore);
    // A record that sorts before the view's first one (it left the view) has none before it.
    if (after == ranks.keys.begin()) return 0;
    const auto sample = static_cast<std::int64_t>(after - ranks.keys.begin()) - 1;
    const std::vector<Value>& low = ranks.keys[static_cast<size_t>(sample)];

    // The records from the sample on and before the current one. The bounds on the leading
    // term keep the count inside that stretch of the index.
    std::vector<Value> params;
    const std::string& c1 = key.columns[0];
    std::string sql = "SELECT count(*) FROM " + quoteIdent(m_name) + " WHERE " + viewWhere(params);
    if (isNull(key.values[0])) {
        sql += " AND " + c1 + " IS NULL";
    } else if (isNull(low[0])) {
        sql += " AND (" + c1 + " IS NULL OR " + c1 + " <= ?)";
        params.push_back(key.values[0]);
    } else {
        sql += " AND " + c1 + " >= ? AND " + c1 + " <= ?";
        params.push_back(low[0]);
        params.push_back(key.values[0]);
    }
    sql += " AND " + keyCondition(key.columns, low, false, true, params);
    sql += " AND " + keyCondition(key.columns, key.values, true, false, params);
    auto st = statement(sql, params);
    stepRow(st.get());
    return sample * kRankStep + sqlite3_column_int64(st.get(), 0);
}

}  // namespace lumo::ds
