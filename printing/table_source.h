#pragma once
// TableSource: a data connection over a datastore Table, read exactly as the caller left it
// (filter, range, index order, master link).
//
// The engine walks the same Table the printing window holds, so a window prepares a report
// just by filtering and ordering its tables. After the run the table stands on the record it
// stood on before (remembered by rowId() and restored with gotoRowId()); a table that was
// closed is opened for the run and closed again. Engine errors while reading become
// ReportError ("Fehler beim Lesen der Tabelle ...").

#include "printing/data_source.h"
#include "printing/engine.h"

namespace lumo::ds {
class Table;
}

namespace lumo::print {

class TableSource : public DataSource {
public:
    explicit TableSource(lumo::ds::Table& table);

    QString sourceName() const override;
    QStringList fieldNames() const override;
    void beginRun() override;
    void endRun() override;
    void first() override;
    void next() override;
    bool eof() const override;
    Value value(int field) const override;
    Bookmark bookmark() const override;
    bool gotoBookmark(Bookmark b) override;
    Value::Kind fieldKind(int field) const override;
    std::optional<KeyHit> findKey(const std::vector<int>& fields, const std::vector<Value>& key) override;
    std::optional<std::vector<Bookmark>> findRows(const std::vector<int>& fields, const std::vector<Value>& key) override;

    lumo::ds::Table& table() { return m_table; }

private:
    lumo::ds::Table& m_table;
    bool m_openedByUs = false;
    bool m_hadRecord = false;
    std::int64_t m_savedRow = 0;
};

// Binds `table` as data connection `name` of the job (the job owns the adapter, not the table).
void bindTable(ReportJob& job, const QString& name, lumo::ds::Table& table);

// The print selection convention: only rows with RNr > 0, in ascending RNr through
// the named index ("IRNr" on PERSON, "iRNr" on JAHRESRECHNUNG). Sets filter, filter flag and index.
void selectPrintOrder(lumo::ds::Table& table, const QString& rnrIndexName);

}  // namespace lumo::print
