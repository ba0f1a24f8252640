#pragma once
// DataSource: what a data connection of a layout reads.
//
// A connection is a cursor over rows in a fixed order (the caller's filter, range and order
// as they stand at the moment of the run). The engine only reads it:
//   beginRun()  - called once before the first access of a run; remembers the caller's position
//   first(), next(), eof()  - walk the view in its order
//   value(i)    - field i of the current row (Null when there is no current row)
//   bookmark(), gotoBookmark()  - come back to a row (group footers, linked details, lookups)
//   endRun()    - called once after the run, also after an error; restores the caller's position
// The engine never writes through a connection.

#include "printing/value.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace lumo::print {

using Bookmark = std::int64_t;

class DataSource {
public:
    virtual ~DataSource() = default;

    // Name for messages (the table name).
    virtual QString sourceName() const = 0;
    virtual QStringList fieldNames() const = 0;
    // Index of a field, case-insensitive; -1 when unknown.
    virtual int fieldIndex(const QString& name) const;

    virtual void beginRun() {}
    virtual void endRun() {}

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual Value value(int field) const = 0;

    virtual Bookmark bookmark() const = 0;
    virtual bool gotoBookmark(Bookmark b) = 0;

    // The first row of the view whose fields equal key, found without walking the view
    // (a table looks it up through its indexes). nullopt: the source cannot do that, and the
    // engine indexes it by walking it once; a found row or "none" is a value (has_value).
    struct KeyHit {
        bool found = false;
        Bookmark row = 0;
    };
    virtual std::optional<KeyHit> findKey(const std::vector<int>& fields, const std::vector<Value>& key)
    {
        (void)fields;
        (void)key;
        return std::nullopt;
    }

    // Every row of the view whose fields equal key, in view order, found without walking the
    // view (a table asks its indexes). nullopt: the source cannot do that, and the engine
    // indexes it by walking it once. Linked details read the rows of one master row this way.
    virtual std::optional<std::vector<Bookmark>> findRows(const std::vector<int>& fields, const std::vector<Value>& key)
    {
        (void)fields;
        (void)key;
        return std::nullopt;
    }

    // Kind of values of a field (Null when unknown); gives an empty sum its form ("0,00 €").
    virtual Value::Kind fieldKind(int field) const { (void)field; return Value::Kind::Null; }
};

// Rows held in memory; for tests and for small computed lists.
class MemorySource : public DataSource {
public:
    MemorySource(QString name, QStringList fields) : m_name(std::move(name)), m_fields(std::move(fields)) {}

    void addRow(std::vector<Value> row) { m_rows.push_back(std::move(row)); }
    std::size_t rowCount() const { return m_rows.size(); }
    // The caller's position, as a table cursor has one (restored after each run).
    void setPosition(std::size_t row) { m_pos = row; }
    std::size_t position() const { return m_pos; }

    QString sourceName() const override { return m_name; }
    QStringList fieldNames() const override { return m_fields; }
    void beginRun() override { m_saved = m_pos; }
    void endRun() override { m_pos = m_saved; }
    void first() override { m_pos = 0; }
    void next() override { if (m_pos < m_rows.size()) ++m_pos; }
    bool eof() const override { return m_pos >= m_rows.size(); }
    Value value(int field) const override;
    Bookmark bookmark() const override { return static_cast<Bookmark>(m_pos); }
    bool gotoBookmark(Bookmark b) override;
    // The kind of the first non-empty value of the column.
    Value::Kind fieldKind(int field) const override;

private:
    QString m_name;
    QStringList m_fields;
    std::vector<std::vector<Value>> m_rows;
    std::size_t m_pos = 0;
    std::size_t m_saved = 0;
};

}  // namespace lumo::print
