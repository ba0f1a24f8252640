/*
 * These tests check the filter compiler, which turns the program's filter dialect into SQL for the
 * PERSON table. Ordinary filters bind every literal as a parameter typed by its field. Index
 * filters write their literals into the SQL text. A view filter inlines literals only when it
 * matches an index condition exactly, ignoring case and spacing, and binds them otherwise.
 * Malformed expressions throw DbError naming the character position.
 */
#include "datastore/db_error.h"
#include "datastore/filter.h"
#include "datastore/schema.h"

#include <gtest/gtest.h>

using namespace lumo::ds;

namespace {
// PERSON is taken to exist in the schema; the pointer is dereferenced unchecked.
const TableDef& person() { return *findTable("PERSON"); }

// Each bound value is encoded as a type letter plus value (i, m, d, s, or "null") and joined by
// "|". One string comparison therefore checks both type and value, e.g. "sa|sf".
std::string paramsText(const std::vector<Value>& ps)
{
    std::string s;
    for (const auto& p : ps) {
        if (!s.empty()) s += "|";
        if (std::holds_alternative<std::int64_t>(p)) s += "i" + std::to_string(std::get<std::int64_t>(p));
        else if (std::holds_alternative<Money>(p)) s += "m" + std::to_string(std::get<Money>(p).scaled());
        else if (std::holds_alternative<double>(p)) s += "d" + std::to_string(std::get<double>(p));
        else if (std::holds_alternative<std::string>(p)) s += "s" + std::get<std::string>(p);
        else s += "null";
    }
    return s;
}
}  // namespace

// The rows cover several rules. A boolean field compared with 'FALSE' also matches NULL, while <>
// 'False' becomes = 1. An empty text also matches NULL. A quoted number on an integer field is
// bound as an integer. A literal on the left is mirrored. Injected text stays a bound parameter.
TEST(Filter, TranslatesTheDialectIntoBoundSql)
{
    struct Case { const char* expr; const char* sql; const char* params; };
    const Case cases[] = {
        {"", "1", ""},
        {"(Geloescht = 'FALSE')", "((\"Geloescht\" IS NULL OR \"Geloescht\" = 0))", ""},
        {"(Mitglied = 'TRUE') and  (geloescht = 'FALSE')",
         "((\"Mitglied\" = 1)) AND ((\"Geloescht\" IS NULL OR \"Geloescht\" = 0))", ""},
        {"Geloescht <> 'False'", "(\"Geloescht\" = 1)", ""},
        {"(Beitragsschluessel = 'a' or Beitragsschluessel = 'f') and geloescht = 'FALSE'",
         "(\"Beitragsschluessel\" = ? OR \"Beitragsschluessel\" = ?) AND (\"Geloescht\" IS NULL OR \"Geloescht\" = 0)", "sa|sf"},
        {"(RNr > 0) and (geloescht = 'FALSE')", "(\"RNr\" > ?) AND ((\"Geloescht\" IS NULL OR \"Geloescht\" = 0))", "i0"},
        {"PNr = '12'", "\"PNr\" = ?", "i12"},                    // text literal on an integer field
        {"5 < PNr", "\"PNr\" > ?", "i5"},                         // literal on the left is mirrored
        {"Name = 'O''Brien'", "\"Name\" = ?", "sO'Brien"},
        {"Name = ''", "(\"Name\" IS NULL OR \"Name\" = '')", ""},
        {"Name <> ''", "(\"Name\" IS NOT NULL AND \"Name\" <> '')", ""},
        {"not (Mitglied = 'TRUE')", "NOT (((\"Mitglied\" = 1)))", ""},
        {"[Name] >= 'M'", "\"Name\" >= ?", "sM"},
        {"Name = Vorname", "\"Name\" = \"Vorname\"", ""},
        {"Name = 'x; DROP TABLE PERSON'", "\"Name\" = ?", "sx; DROP TABLE PERSON"},
    };
    for (const auto& c : cases) {
        auto f = compileFilter(c.expr, person());
        EXPECT_EQ(f.sql, c.sql) << c.expr;
        EXPECT_EQ(paramsText(f.params), c.params) << c.expr;
    }
}

// A filtered index's condition carries its values as SQL literals; a view gets that condition
// only when it is filtered exactly like the index, and binds its values otherwise.
TEST(Filter, IndexFiltersWriteTheirValuesIntoTheSql)
{
    struct Case { const char* expr; const char* sql; };
    const Case cases[] = {
        {"(Beitragsschluessel <> 'b' ) and (Geloescht = 'FALSE')",
         "(\"Beitragsschluessel\" <> 'b') AND ((\"Geloescht\" IS NULL OR \"Geloescht\" = 0))"},
        {"Name = 'O''Brien'", "\"Name\" = 'O''Brien'"},
        {"PNr > '12'", "\"PNr\" > 12"},
    };
    for (const auto& c : cases) {
        const auto f = compileIndexFilter(c.expr, person());
        EXPECT_EQ(f.sql, c.sql) << c.expr;
        EXPECT_TRUE(f.params.empty()) << c.expr;
    }
    // Case and spacing differ, yet the SQL equals the index's, so no parameter is bound.
    const auto same = compileViewFilter("(beitragsschluessel <> 'b') AND (GELOESCHT = 'false')", person());
    EXPECT_EQ(same.sql, compileIndexFilter("(Beitragsschluessel <> 'b' ) and (Geloescht = 'FALSE')", person()).sql);
    EXPECT_TRUE(same.params.empty());
    // Only the value differs from the index condition, so 'a' is bound instead of inlined.
    const auto other = compileViewFilter("(Beitragsschluessel <> 'a') and (Geloescht = 'FALSE')", person());
    EXPECT_EQ(paramsText(other.params), "sa");
}

// Positions count characters from 1. "(Name = 'x'" has 11 characters, so the missing ')' is
// reported at 12; in "Name = 'x" position 8 is the opening quote.
TEST(Filter, RefusesMalformedExpressionsNamingThePosition)
{
    struct Case { const char* expr; const char* fragment; };
    const Case cases[] = {
        {"Nachname = 'x'", "Position 1: unbekanntes Feld 'Nachname'"},
        {"(Name = 'x'", "Position 12: ')' erwartet"},
        {"Name = 'x", "Position 8: Text nicht abgeschlossen"},
        {"Name 'x'", "Position 6: Vergleichsoperator erwartet"},
        {"PNr = 'abc'", "Position 7: 'abc' ist keine ganze Zahl"},
        {"Mitglied = 'vielleicht'", "Position 12: 'TRUE' oder 'FALSE' erwartet"},
        {"Name = 'a' Vorname = 'b'", "Position 12: Operator 'and' oder 'or' erwartet"},
        {"Name = 'a' and", "Position 15: Feldname oder Wert erwartet"},
        {"Name = 'a' ; DROP", "Position 12: unerwartetes Zeichen ';'"},
        {"'a' = 'b'", "Vergleich ohne Feldnamen"},
    };
    for (const auto& c : cases) {
        try {
            compileFilter(c.expr, person());
            // Reached only when no DbError was thrown, so an accepted malformed expression fails
            // the test.
            ADD_FAILURE() << "accepted: " << c.expr;
        } catch (const DbError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.expr << " -> " << e.what();
        }
    }
}
