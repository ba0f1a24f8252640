/*
 * Collects the per-subsystem table and seed declarations into one schema and answers lookups by
 * name. allTables builds the list once, in subsystem order, and rejects with logic_error any table
 * or field name declared twice (ignoring case) and any key or index field that is not declared.
 * TableDef::field, fieldIndex and findTable all match names through equalNoCase. allSeedRows joins
 * the seed rows again on every call, without checks.
 */
#include "datastore/schema.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <unordered_set>

namespace lumo::ds {

namespace {
// Names are ASCII apart from a few umlauts, which compare as they are. Every field access by
// name goes through here, so the letters are folded inline rather than through the locale.
bool equalNoCase(const std::string& a, const std::string& b)
{
    // Only A–Z are folded; umlaut bytes and other non-ASCII compare exactly, so "Ä" and "ä"
    // differ.
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](unsigned char x, unsigned char y) { return fold(x) == fold(y); });
}

std::string upper(std::string s)
{
    // Used only for buildAll's duplicate sets; unlike equalNoCase it goes through std::toupper and
    // so depends on the current C locale.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<TableDef> buildAll()
{
    std::vector<TableDef> all;
    for (auto part : {frameTables, masterdataTables, billingTables, bankTables, consumptionTables,
                      bookkeepingTables, printingTables, maintenanceTables}) {
        for (auto& t : part()) all.push_back(std::move(t));
    }
    std::unordered_set<std::string> seen;
    for (const auto& t : all) {
        // "Person" and "PERSON" collide here.
        if (!seen.insert(upper(t.name)).second)
            throw std::logic_error("table declared twice: " + t.name);
        std::unordered_set<std::string> fields;
        for (const auto& f : t.fields)
            if (!fields.insert(upper(f.name)).second)
                throw std::logic_error("field declared twice: " + t.name + "." + f.name);
        auto known = [&](const std::string& f) { return fields.count(upper(f)) > 0; };
        for (const auto& k : t.primaryKey)
            if (!known(k)) throw std::logic_error("key field unknown: " + t.name + "." + k);
        // Only the index field lists are checked; an index's filter text is not.
        for (const auto& ix : t.indexes)
            for (const auto& f : ix.fields)
                if (!known(f)) throw std::logic_error("index field unknown: " + t.name + "." + ix.name + "." + f);
    }
    return all;
}
}  // namespace

const FieldDef* TableDef::field(const std::string& fieldName) const
{
    int i = fieldIndex(fieldName);
    // The pointer points into fields; for entries of allTables() it stays valid for the life of
    // the program.
    return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

int TableDef::fieldIndex(const std::string& fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (equalNoCase(fields[i].name, fieldName)) return static_cast<int>(i);
    return -1;
}

const std::vector<TableDef>& allTables()
{
    // Built on the first call; if buildAll throws, the static stays uninitialised and the next
    // call tries again.
    static const std::vector<TableDef> all = buildAll();
    return all;
}

const TableDef* findTable(const std::string& name)
{
    // Returns a pointer into the static vector, so it never dangles.
    for (const auto& t : allTables())
        if (equalNoCase(t.name, name)) return &t;
    return nullptr;
}

std::vector<SeedRows> allSeedRows()
{
    std::vector<SeedRows> all;
    // Not validated against the schema here; writeShippedRows checks table and field names.
    for (auto part : {frameSeedRows, masterdataSeedRows, billingSeedRows, bankSeedRows, consumptionSeedRows,
                      bookkeepingSeedRows, printingSeedRows, maintenanceSeedRows}) {
        for (auto& s : part()) all.push_back(std::move(s));
    }
    return all;
}

}  // namespace lumo::ds
