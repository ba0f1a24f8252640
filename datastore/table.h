#pragma once
// Table: a cursor on one table of the data folder, in the manner of a
// record-oriented table engine.
//
// States
//   Closed   - no table bound; only open() and the setters of name, index, filter are allowed.
//   Browse   - positioned on a record (or on none when the view is empty: bof() && eof()).
//   Edit     - the current record's buffer is being changed; post() writes it, cancel() drops it.
//   Insert   - a new record's buffer is being filled; post() inserts it and the cursor then
//              stands on it; cancel() returns to the record that was current before.
//
// The view is the table's rows that pass the filter (when filtered() is on), the range and
// the master link, in the order of the current index (the primary key, or the row order
// when there is none), ties broken by row order.
//
// Texts order by their German sort key (sort_key.h), then by the text itself; a nearest-key
// search compares the sort key only ("mü" finds "Müller").
//
// Reading is lazy: open(), first() and every change of the view only note that the cursor
// stands on the first record; the record is read when something asks for it (a field, bof(),
// eof(), hasRecord(), a move). A cursor that is opened only to insert never reads.
//
// Operations and their effect on the state
//   setTableName()           only while Closed; also clears index, filter, range and master link.
//   open()/close()           Closed -> Browse on the first record / any -> Closed (an open edit is cancelled).
//   first/last/next/prior    Browse; in Edit or Insert the pending record is posted first.
//                            next() on the last record sets eof() and stays; prior() on the
//                            first sets bof() and stays.
//   refresh()                re-reads the current record; keeps the position when it still
//                            exists in the view, else moves to the nearest following one.
//   setIndexName/Fields, setFilter, setFiltered, setRange, cancelRange, setMasterLink
//                            reposition to the first record of the new view (posting first).
//   locate(), findNearest()  move when found (true) and stay where they were when not (false).
//   insert()/append()        Browse -> Insert with an empty buffer (logical fields false).
//   edit()                   Browse on a record -> Edit. Without a record: DbError.
//   post()                   Edit/Insert -> Browse, checks required fields, lengths and keys;
//                            an edit writes only the fields that were set.
//                            A refused post throws DbError and leaves the state unchanged.
//   cancel()                 Edit/Insert -> Browse, buffer dropped.
//   remove()                 deletes the current record; the cursor moves to the next record,
//                            or the previous one when the deleted record was the last.
//   emptyTable()/deleteTable()  physical; the cursor is left on an empty view / Closed.
//
// Field values are written only in Edit or Insert; reading works in every state but Closed.
// Every failure throws DbError (German text) and changes nothing in the data.

#include "datastore/database.h"
#include "datastore/money.h"
#include "datastore/schema.h"
#include "datastore/value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumo::ds {

class Table;
struct CompiledFilter;

// Access to one field of the current record buffer.
class Field {
public:
    Field(Table& t, int index) : m_t(t), m_i(index) {}

    const std::string& name() const;
    FieldType type() const;
    bool isNull() const;

    std::int64_t asInteger() const;   // empty: 0; text fields are converted, letters are an error
    double asFloat() const;           // empty: 0.0
    std::string asString() const;     // empty: ""; numbers in German format for display
    Money asMoney() const;            // empty: 0
    bool asBool() const;              // empty: false
    std::string asIso() const;        // dates and times as stored ISO text

    void setInteger(std::int64_t v);
    void setFloat(double v);
    void setString(const std::string& v);  // "" makes the field empty; converted for numeric fields
    void setMoney(Money v);
    void setBool(bool v);
    void setIso(const std::string& v);     // dates/times: "yyyy-MM-dd", "hh:mm:ss", "yyyy-MM-ddThh:mm:ss"
    void clear();
    void setValue(const Value& v);          // raw, type-checked
    const Value& value() const;

private:
    Table& m_t;
    int m_i;
};

enum class TableState { Closed, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // text fields match when they begin with the given value
};

class Table {
public:
    Table(Database& db, std::string tableName = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // --- binding ---
    void setTableName(const std::string& name);   // only while Closed; resets the view settings
    const std::string& tableName() const { return m_name; }
    const TableDef& definition() const;
    void open();                                  // DbError: unknown table "Tabelle ... existiert nicht"
    void close();
    bool isOpen() const { return m_state != TableState::Closed; }
    TableState state() const { return m_state; }
    // The current record is being changed or inserted: its buffer holds what post() writes.
    bool isPending() const { return m_state == TableState::Edit || m_state == TableState::Insert; }
    Database& database() { return m_db; }

    // --- order, filter, range, master link ---
    void setIndexName(const std::string& indexName);     // "" = primary index
    void setIndexFields(const std::string& fieldList);   // "Jahr;PostenNr"
    const std::string& indexName() const { return m_indexName; }
    std::vector<std::string> indexFields() const { return m_order; }
    void setFilter(const std::string& expression);        // parsed at once; DbError when malformed
    const std::string& filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Range on the leading fields of the current index (inclusive bounds).
    void setRange(const std::vector<Value>& low, const std::vector<Value>& high);
    void cancelRange();
    // Shows only rows whose detailFields equal the masterFields of master's current record;
    // follows the master as it moves. Empty lists remove the link.
    void setMasterLink(Table* master, const std::string& masterFields, const std::string& detailFields);

    // --- navigation ---
    void first();
    void last();
    void next();
    void prior();
    bool bof() const { settle(); return m_bof; }
    bool eof() const { settle(); return m_eof; }
    bool isEmpty();                  // the view has no record
    std::int64_t recordCount();      // records of the view
    void refresh();
    bool hasRecord() const { settle(); return m_hasRecord; }
    std::int64_t rowId() const { settle(); return m_rowid; }
    bool gotoRowId(std::int64_t rowid);   // positions on that row when it is in the view

    // 0-based position of the current record in the view (the number of view records before
    // it), -1 without a record. Counted through the index: directly near the start of the view,
    // elsewhere from the nearest of the view's sampled keys (one of every 512 records, read once
    // per change); the cursor does not move.
    std::int64_t position();
    // Reads up to limit records of the view from the 0-based offset on, in view order, without
    // moving the cursor or touching a pending edit. Grids read their visible rows this way.
    void readWindow(std::int64_t offset, int limit,
                    const std::function<void(std::int64_t rowid, const std::vector<Value>& values)>& onRow);

    // Reads up to `before` records preceding the current one and the current one with up to
    // `after` records following it, in view order, through the index from the current key
    // (no counting from the start). The cursor does not move.
    void readNear(int before, int after,
                  const std::function<void(std::int64_t rowid, const std::vector<Value>& values)>& onRow);

    bool locate(const std::string& fieldList, const std::vector<Value>& values, LocateOptions opt = {});
    bool locate(const std::string& field, const Value& value, LocateOptions opt = {}) {
        return locate(field, std::vector<Value>{value}, opt);
    }
    // The row ids of every record of the view whose fields equal values (as locate() matches
    // them), in view order; the cursor does not move. A report reads one person's children
    // this way instead of walking the whole table.
    std::vector<std::int64_t> locateAll(const std::string& fieldList, const std::vector<Value>& values);
    // Moves to the first record whose index key is >= key (prefix of the current index).
    // Returns false (and moves to eof) when there is none.
    bool findNearest(const std::vector<Value>& key);

    // --- changes ---
    void insert();
    void append() { insert(); }
    void edit();
    void post();
    void cancel();
    void remove();
    void emptyTable();
    void deleteTable();
    // Copies the view (all rows when unfiltered) into dest; mapping pairs "Source=Dest;..."
    // or empty for all equally named fields. Returns the number of rows copied.
    std::int64_t copyTo(const std::string& destTable, const std::string& mapping = {});

    // --- fields ---
    int fieldCount() const;
    Field field(const std::string& name);  // DbError when unknown
    Field field(int index);
    int fieldIndex(const std::string& name) const;  // -1 when unknown
    bool modified() const { return m_modified; }

    // --- for Field, models and the master link ---
    const Value& bufferValue(int i) const;
    void setBufferValue(int i, Value v);
    std::uint64_t positionGeneration() const { return m_positionGen; }
    void resetStream();   // drops the running statements (called by Database)

private:
    friend class Field;
    struct Stream;
    struct KeyTerms {
        std::vector<std::string> columns;  // SQL of each ordering term
        std::vector<Value> values;
    };
    void settle() const;   // reads the first record when that is still pending
    void readFirst();
    void requireOpen() const;
    void requireBrowse();
    void checkBrowse();    // posts an open Edit/Insert before moving
    void rebuildView();    // recompiles where/order after a change of view settings
    std::string selectList() const;
    std::string viewWhere(std::vector<Value>& params) const;
    std::string orderBy(bool reverse) const;
    // The ordering terms of the index for a prefix of its field values; search = sort keys only.
    KeyTerms keyTerms(const std::vector<Value>& fieldValues, bool search) const;
    std::vector<std::string> orderTerms() const;
    // SELECT of the view rows matching a locate() key, in view order (no LIMIT).
    std::string locateQuery(const std::string& fieldList, const std::vector<Value>& values, LocateOptions opt,
                            std::vector<Value>& params) const;
    bool stepStream(bool backward);
    bool seek(bool backward, bool fromCurrent, bool inclusive);
    StatementLease statement(const std::string& sql, const std::vector<Value>& params);
    bool stepRow(sqlite3_stmt* st);
    Value readValue(sqlite3_stmt* st, size_t field) const;
    bool loadRowId(std::int64_t rowid);
    std::vector<Value> coerceKey(const std::vector<Value>& key) const;
    Value coerce(const std::string& fieldName, const Value& v) const;
    void readRow(sqlite3_stmt* st);
    void setNoRecord();
    void notifyDetails();
    void followMaster();
    KeyTerms currentKey() const;
    // The view's records before key, counted through the index in three ranges of at most
    // limit records each: exact when the result is below limit.
    std::int64_t countBefore(const KeyTerms& key, std::int64_t limit);
    struct RankSamples;
    // The sampled keys of the view (datastore/table_position.cpp), read again when stale.
    const RankSamples& rankSamples();
    const RankSamples* currentRankSamples(const std::string& view, const std::vector<Value>& params) const;
    void validateBuffer() const;
    void writeInsert();
    void writeUpdate();

    Database& m_db;
    std::string m_name;
    const TableDef* m_def = nullptr;
    TableState m_state = TableState::Closed;

    std::string m_indexName;
    std::vector<std::string> m_order;      // fields of the current index
    std::string m_filterText;
    std::shared_ptr<CompiledFilter> m_filter;
    bool m_filtered = false;
    std::vector<Value> m_rangeLow, m_rangeHigh;
    bool m_hasRange = false;

    Table* m_master = nullptr;
    std::vector<std::string> m_masterFields, m_detailFields;
    std::vector<Value> m_masterValues;
    std::vector<Table*> m_details;

    std::vector<Value> m_buf;      // current record (Browse) or pending record (Edit/Insert)
    std::vector<Value> m_saved;    // the record before Edit, restored by cancel()
    std::vector<bool> m_dirty;     // fields set since edit()
    std::int64_t m_rowid = 0;
    std::int64_t m_savedRowid = 0;
    bool m_hasRecord = false;
    bool m_savedHasRecord = false;
    bool m_bof = true, m_eof = true;
    bool m_pending = false;        // positioned on the first record, not read yet
    bool m_savedPending = false;
    bool m_modified = false;
    std::uint64_t m_positionGen = 0;

    std::unique_ptr<Stream> m_stream;
    std::shared_ptr<RankSamples> m_ranks;
    std::string m_insertSql;
    int m_autoIncRowid = -1;  // field that is SQLite's rowid, -1 if none
};

}  // namespace lumo::ds
