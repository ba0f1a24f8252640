/*
 * Implements the two garden lookups. TenantLookup keeps a filtered PERSON cursor in iNameVorname
 * order; for the current person it reads one PAECHTER row and loads that garden from a separate
 * GARTEN cursor. ColonyLookup reads the colony numbers of GARTEN once, sorts them and filters its
 * own GARTEN cursor to the chosen colony.
 */
#include "masterdata/garden_lookup.h"

#include "masterdata/garden_key.h"

#include <algorithm>

namespace lumo::masterdata {

using ds::Value;

TenantLookup::TenantLookup(ds::Database& db) : m_db(db), m_persons(std::make_unique<ds::Table>(db, "PERSON"))
{
    m_persons->setIndexName("iNameVorname");
    m_persons->setFilter(kFilter);
    m_persons->setFiltered(true);
    m_persons->open();
}

bool TenantLookup::search(const std::string& surname)
{
    // An empty surname goes to the first person instead of searching; the result is false when the
    // filtered list is empty.
    if (surname.empty()) m_persons->first();
    else m_persons->findNearest({Value{surname}});
    return m_persons->hasRecord();
}

std::optional<TenantGarden> TenantLookup::garden()
{
    if (!m_persons->hasRecord()) return std::nullopt;
    const Value pnr{m_persons->field("PNr").asInteger()};
    // Only the PAECHTER row with the lowest rowid counts; a GNr that is not text, such as NULL,
    // gives no garden.
    const auto rows = m_db.queryRows("SELECT GNr FROM PAECHTER WHERE MNr = ? ORDER BY rowid LIMIT 1", {pnr});
    if (rows.empty() || !std::holds_alternative<std::string>(rows[0][0])) return std::nullopt;
    ds::Table g(m_db, "GARTEN");
    g.open();
    if (!findGarden(g, std::get<std::string>(rows[0][0]))) return std::nullopt;
    return TenantGarden{g.field("GNr").asString(), g.field("GBez").asString(), g.field("Flaeche").asString(),
                        g.field("Wohnflaeche").asString(), g.field("Kolonie").asInteger()};
}

ColonyLookup::ColonyLookup(ds::Database& db) : m_gardens(std::make_unique<ds::Table>(db, "GARTEN"))
{
    // Grouping yields one row per colony, and only integer colony values are kept.
    for (const auto& row : db.queryRows("select min(GNr), Kolonie from GARTEN group by Kolonie;"))
        if (std::holds_alternative<std::int64_t>(row[1])) m_colonies.push_back(std::get<std::int64_t>(row[1]));
    std::sort(m_colonies.begin(), m_colonies.end());
    m_gardens->setFiltered(true);
    // With no colonies the filter uses colony 0.
    m_colony = m_colonies.empty() ? 0 : m_colonies.front();
    m_gardens->setFilter("Kolonie = " + std::to_string(m_colony));
    m_gardens->open();
}

void ColonyLookup::chooseColony(std::int64_t colony)
{
    m_colony = colony;
    // The filter is replaced on the open cursor, so gardens() and chosenKey() follow the new
    // colony.
    m_gardens->setFilter("Kolonie = " + std::to_string(colony));
}

std::optional<std::string> ColonyLookup::chosenKey()
{
    if (!m_gardens->hasRecord()) return std::nullopt;
    return m_gardens->field("GNr").asString();
}

}  // namespace lumo::masterdata
