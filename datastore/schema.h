#pragma once
// Declarative schema of every table of the data folder.
//
// Each subsystem declares its tables once (datastore/schema/<subsystem>.cpp);
// the empty data folder, the check file and later the database update are all
// built from these declarations, so a table is never described twice.

#include <string>
#include <vector>

namespace lumo::ds {

enum class FieldType {
    Integer,   // INTEGER
    AutoInc,   // INTEGER, assigned by the engine (at most one per table)
    Float,     // REAL
    Money,     // INTEGER scaled by 10 000 (see Money)
    String,    // TEXT, length checked against `size`
    Logical,   // INTEGER 0/1, compared with 'TRUE'/'FALSE' in filters
    Memo,      // TEXT without length limit
    Date,      // real date, ISO text "yyyy-MM-dd"
    Time,      // real time, ISO text "hh:mm:ss"
    DateTime,  // real timestamp, ISO text "yyyy-MM-ddThh:mm:ss"
};

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Integer;
    int size = 0;           // characters, for String only
    bool required = false;  // refused as empty on post
};

struct IndexDef {
    std::string name;                 // selected by this name (Table::setIndexName)
    std::vector<std::string> fields;  // in order
    bool unique = false;
    // When set (a filter expression without parameters), the SQL index holds only the rows
    // this filter lets through. A view filtered the same way then counts and skips its rows
    // inside the index instead of reading each row for the filter; the grid's position of a
    // found record on a large table depends on it. Empty by default, also where an index is
    // declared by its name and fields alone.
    std::string filter{};
};

struct TableDef {
    std::string name;                     // upper case, e.g. "PERSON"
    std::string subsystem;                // "frame", "masterdata", ...
    std::vector<FieldDef> fields;
    std::vector<std::string> primaryKey;  // fields of the primary index; may be empty
    std::vector<IndexDef> indexes;        // secondary named indexes

    const FieldDef* field(const std::string& fieldName) const;  // case-insensitive
    int fieldIndex(const std::string& fieldName) const;         // -1 if unknown
};

// Rows delivered with the empty data folder (code and template tables).
// Values are written as text and converted by field type:
// Logical "TRUE"/"FALSE", Money "1234,56" or "1234.56", empty text = empty value.
struct SeedRows {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
};

// Small helpers so that declarations read like the tables they come from.
inline FieldDef Int(std::string n, bool req = false) { return {std::move(n), FieldType::Integer, 0, req}; }
inline FieldDef AutoInc(std::string n) { return {std::move(n), FieldType::AutoInc, 0, false}; }
inline FieldDef Float(std::string n, bool req = false) { return {std::move(n), FieldType::Float, 0, req}; }
inline FieldDef MoneyF(std::string n, bool req = false) { return {std::move(n), FieldType::Money, 0, req}; }
inline FieldDef Str(std::string n, int size, bool req = false) { return {std::move(n), FieldType::String, size, req}; }
inline FieldDef Bool(std::string n, bool req = false) { return {std::move(n), FieldType::Logical, 0, req}; }
inline FieldDef Memo(std::string n) { return {std::move(n), FieldType::Memo, 0, false}; }
inline FieldDef DateF(std::string n, bool req = false) { return {std::move(n), FieldType::Date, 0, req}; }
inline FieldDef TimeF(std::string n, bool req = false) { return {std::move(n), FieldType::Time, 0, req}; }
inline FieldDef DateTimeF(std::string n, bool req = false) { return {std::move(n), FieldType::DateTime, 0, req}; }
constexpr bool Required = true;

// Per-subsystem declarations; each lives in datastore/schema/<subsystem>.cpp.
std::vector<TableDef> frameTables();
std::vector<TableDef> masterdataTables();
std::vector<TableDef> billingTables();
std::vector<TableDef> bankTables();
std::vector<TableDef> consumptionTables();
std::vector<TableDef> bookkeepingTables();
std::vector<TableDef> printingTables();
std::vector<TableDef> maintenanceTables();

std::vector<SeedRows> frameSeedRows();
std::vector<SeedRows> masterdataSeedRows();
std::vector<SeedRows> billingSeedRows();
std::vector<SeedRows> bankSeedRows();
std::vector<SeedRows> consumptionSeedRows();
std::vector<SeedRows> bookkeepingSeedRows();   // includes the chart of accounts
std::vector<SeedRows> printingSeedRows();
std::vector<SeedRows> maintenanceSeedRows();

// The whole schema, in subsystem order. Built once; names are unique.
const std::vector<TableDef>& allTables();
const TableDef* findTable(const std::string& name);  // case-insensitive, nullptr if unknown
std::vector<SeedRows> allSeedRows();

}  // namespace lumo::ds
