#pragma once
// The two lookups of the garden window. Each owns the cursor its grid binds to; the current
// record is the choice, and chosenKey() the garden the garden grid moves to on OK.
//
//   TenantLookup  "Gartenauswahl über den Pächter": persons that are not deleted and not
//                 applicants, in name order, searched by surname; beside the list the
//                 person's garden.
//   ColonyLookup  "Gartenauswahl über die Kolonie": the colonies that have gardens; below
//                 them the gardens of the chosen colony.
// Constructors throw ds::DbError when the tables cannot be read.

#include "datastore/table.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::masterdata {

struct TenantGarden {
    std::string key, designation;
    std::string area, livingArea;  // display texts
    std::int64_t colony = 0;
};

class TenantLookup {
public:
    static constexpr const char* kCaption = "Gartenauswahl über den Pächter";
    static constexpr const char* kFilter = "(Beitragsschluessel <> 'b' ) and (Geloescht = 'FALSE')";

    explicit TenantLookup(ds::Database& db);
    ds::Table& persons() { return *m_persons; }
    bool search(const std::string& surname);  // nearest surname
    std::optional<TenantGarden> garden();       // of the current person
    std::optional<std::string> chosenKey() { auto g = garden(); return g ? std::optional(g->key) : std::nullopt; }

private:
    ds::Database& m_db;
    std::unique_ptr<ds::Table> m_persons;
};

class ColonyLookup {
public:
    static constexpr const char* kCaption = "Gartenauswahl über die Kolonie";

    explicit ColonyLookup(ds::Database& db);
    // Colony numbers that gardens use, ascending.
    const std::vector<std::int64_t>& colonies() const { return m_colonies; }
    std::int64_t colony() const { return m_colony; }
    void chooseColony(std::int64_t colony);  // the gardens list follows
    ds::Table& gardens() { return *m_gardens; }
    std::optional<std::string> chosenKey();

private:
    std::vector<std::int64_t> m_colonies;
    std::int64_t m_colony = 0;
    std::unique_ptr<ds::Table> m_gardens;
};

}  // namespace lumo::masterdata
