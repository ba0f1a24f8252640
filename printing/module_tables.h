#pragma once
// The tables of a print module (the list print module, the bookkeeping print module, ...):
// each is opened when the module is created and, when it has a connection name, bound as a
// data connection of the module's report project; before a run all are closed and opened
// again, so that the layouts read the current data in the selection and order just set.
//
// Info is the module's table description with the members `id` (an enum numbering the tables
// from 0 in array order), `table` and `connection` (nullptr: open, not connected).

#include "datastore/table.h"
#include "printing/print_procedure.h"

#include <QString>
#include <array>
#include <memory>

namespace lumo::print {

template <typename Info, std::size_t N>
class ModuleTables {
public:
    // Opens the tables. Throws ds::DbError when a table cannot be opened.
    ModuleTables(lumo::ds::Database& db, const std::array<Info, N>& infos) : m_infos(infos)
    {
        for (const Info& info : infos) {
            auto& t = m_tables[static_cast<std::size_t>(info.id)];
            t = std::make_unique<lumo::ds::Table>(db, info.table);
            t->open();
        }
    }

    // Binds the connected tables to the project. The module declares its tables before its
    // procedure, so that the procedure's connections go before the tables they read.
    void bind(PrintProcedure& procedure)
    {
        for (const Info& info : m_infos)
            if (info.connection)
                procedure.connect(QString::fromLatin1(info.connection), *m_tables[static_cast<std::size_t>(info.id)]);
    }

    template <typename Id>
    lumo::ds::Table& operator[](Id id)
    {
        return *m_tables[static_cast<std::size_t>(id)];
    }

    // Closes every table and opens it again; filters, filter flags and index names stay.
    void reopen()
    {
        for (auto& t : m_tables) t->close();
        for (auto& t : m_tables) t->open();
    }

private:
    const std::array<Info, N>& m_infos;
    std::array<std::unique_ptr<lumo::ds::Table>, N> m_tables;
};

// A text field of the first record of `t` ("" without record), e.g. the club's name in VEREIN.
inline QString firstRecordText(lumo::ds::Table& t, const char* field)
{
    t.first();
    return t.hasRecord() ? QString::fromStdString(t.field(field).asString()) : QString();
}

}  // namespace lumo::print
