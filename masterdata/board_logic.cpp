/*
 * Keeps the board grid and one editable VORSTAND cursor, m_board, in step. The edit session tracks
 * m_board: insertRecord and deleteRecord call its begin() first, and setField goes through
 * beginRecordEdit. rows() reads a separate cursor in RangNr order, takes the record being edited
 * from m_board and appends the one being inserted, so the grid shows values that are not yet
 * posted. select, insertRecord and deleteRecord post a pending change before they move, and post
 * finds the record again by ENr after a refresh.
 */
#include "masterdata/board_logic.h"

#include "frame/field_input.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/member_choice.h"
#include "masterdata/number_input.h"
#include "masterdata/record_edit.h"

#include <algorithm>

namespace lumo::masterdata {

namespace {

using ds::TableState;
using ds::Value;

// A record in Insert state gets ENr 0, which state() shows as an empty key. A null RangNr becomes
// empty text rather than "0".
BoardRow rowOf(ds::Database& db, ds::Table& t)
{
    BoardRow r;
    r.enr = t.state() == TableState::Insert ? 0 : t.field("ENr").asInteger();
    r.rang = t.field("RangNr").isNull() ? std::string() : std::to_string(t.field("RangNr").asInteger());
    r.aufgabe = t.field("Aufgabe").asString();
    r.holder = t.field("MNr").asInteger();
    r.holderName = personDisplayName(db, r.holder);
    return r;
}

}  // namespace

const frame::FieldSpec StammVorstandPflegenLogic::kRank{"VORSTAND", "RangNr", "EditRangNr", "&Reihenfolge:"};
const frame::FieldSpec StammVorstandPflegenLogic::kTask{"VORSTAND", "Aufgabe", "EditAufgabe", "&Aufgabe:"};

StammVorstandPflegenLogic::StammVorstandPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_board(std::make_unique<ds::Table>(db, "VORSTAND")), m_session(db, dialogs)
{
    m_session.track(*m_board);
}

// Example: with three stored rows and a new record being inserted, rows() gives four rows,
// currentRow() is 3, and the grid's current key is the new row's empty key.
frame::FormState StammVorstandPflegenLogic::state()
{
    frame::FormState s;
    auto& grid = s.lists[kGrid];
    for (const auto& r : rows())
        grid.push_back({r.enr ? std::to_string(r.enr) : std::string(), {r.rang, r.aufgabe, r.holderName}});
    // The bounds check covers -1 (no record) and a position beyond the rows that were read; either
    // gives an empty current key.
    const int current = currentRow();
    s.setText(kGrid, current >= 0 && current < static_cast<int>(grid.size()) ? grid[static_cast<size_t>(current)].key : "");
    auto& members = s.lists[kChoice];
    for (const auto& c : m_choices) members.push_back({c.key, {c.text}});
    // The fields of the current record below the grid.
    const bool record = inserting() || m_board->hasRecord();
    const BoardRow r = record ? rowOf(m_db, *m_board) : BoardRow{};
    s.setText(kRank.widget, r.rang);
    s.setText(kTask.widget, r.aufgabe);
    s.setText(kChoice, r.holder ? std::to_string(r.holder) : std::string());
    for (const char* w : {kRank.widget, kTask.widget}) s.setReadOnly(w, !record);
    s.setEnabled(kChoice, record);
    // Einfügen is disabled while inserting, which matches insertRecord's refusal in that state.
    s.setEnabled("ButtonEinfuegen", !inserting());
    s.setEnabled("ButtonLoeschen", inserting() || m_board->hasRecord());
    return s;
}

void StammVorstandPflegenLogic::cancel()
{
    // Rolls back first and then refreshes, so the cursor shows stored data again. The refresh only
    // runs if the table is open, because cancel can be called before open succeeded.
    m_session.rollback();
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        if (m_board->isOpen()) m_board->refresh();
        return true;
    });
}

bool StammVorstandPflegenLogic::open()
{
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        m_choices = memberChoices(m_db);
        // The index is set before open, so first() starts at the lowest RangNr.
        m_board->setIndexName("iRangNr");
        if (!m_board->isOpen()) m_board->open();
        m_board->first();
        return true;
    });
}

bool StammVorstandPflegenLogic::inserting() const { return m_board->state() == TableState::Insert; }
bool StammVorstandPflegenLogic::pending() const { return m_board->isPending(); }

std::vector<BoardRow> StammVorstandPflegenLogic::rows()
{
    std::vector<BoardRow> out;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // A fresh cursor: the window's own one may hold a pending record.
        ds::Table t(m_db, "VORSTAND");
        t.setIndexName("iRangNr");
        t.open();
        // In Edit state, the stored row with the edited ENr is taken from m_board instead, so the
        // grid shows the typed values. In any other state the key is -1.
        const std::int64_t editing = m_board->state() == TableState::Edit ? m_board->field("ENr").asInteger() : -1;
        for (t.first(); !t.eof() && t.hasRecord(); t.next())
            out.push_back(t.field("ENr").asInteger() == editing ? rowOf(m_db, *m_board) : rowOf(m_db, t));
        // The record being inserted is not in the table yet, so it is appended last; currentRow
        // relies on this.
        if (inserting()) out.push_back(rowOf(m_db, *m_board));
        return true;
    });
    return out;
}

int StammVorstandPflegenLogic::currentRow()
{
    // The appended new row is the last one. Counting it reads every row again.
    if (inserting()) return static_cast<int>(rows().size()) - 1;
    if (!m_board->hasRecord()) return -1;
    int row = -1;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // The cursor's position is used as the grid index. If reading it fails, the result stays
        // -1.
        row = static_cast<int>(m_board->position());
        return true;
    });
    return row;
}

bool StammVorstandPflegenLogic::select(int row)
{
    // Selecting the current row neither posts nor moves.
    if (row == currentRow()) return true;
    if (!post()) return false;
    // The rows are read after post(), because posting can reorder them by RangNr. The row is then
    // found again by its ENr, not by its index.
    const auto all = rows();
    if (row < 0 || row >= static_cast<int>(all.size())) return false;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        return m_board->locate("ENr", Value{all[static_cast<size_t>(row)].enr});
    });
}

bool StammVorstandPflegenLogic::setField(const std::string& name, const std::string& text)
{
    std::optional<Value> value;
    if (name == "RangNr") {
        // RangNr must be a whole number from 0 to 32767. An empty result refuses the change before
        // anything is edited.
        value = wholeNumber(0, 32767, "Die Reihenfolge")(text, &m_dialogs);
        if (!value) return false;
    } else if (name == "MNr") {
        // A holder must be a key from the choice list. Empty text clears the holder (a null
        // value).
        if (!text.empty() &&
            !std::any_of(m_choices.begin(), m_choices.end(), [&](const ChoiceEntry& c) { return c.key == text; }))
            return false;
        value = text.empty() ? Value{} : Value{std::stoll(text)};
    } else if (name != "Aufgabe") {
        return false;
    }
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // RangNr and MNr are set as parsed values. Aufgabe has no parsed value and goes through
        // writeText with the caption "Aufgabe".
        if (!beginRecordEdit(m_session, *m_board, m_dialogs)) return false;
        if (value) m_board->field(name).setValue(*value);
        else return frame::writeText(*m_board, name, text, m_dialogs, "Aufgabe");
        return true;
    });
}

bool StammVorstandPflegenLogic::post()
{
    // With nothing pending, this succeeds without touching the database.
    if (!m_board->isPending()) return true;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        m_board->post();
        // Read again: the record takes its place in the order of RangNr.
        const std::int64_t enr = m_board->field("ENr").asInteger();
        m_board->refresh();
        m_board->locate("ENr", Value{enr});
        return true;
    });
}

bool StammVorstandPflegenLogic::insertRecord()
{
    // A second insert is refused while one is still unposted.
    if (inserting()) return false;
    if (!post()) return false;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        if (!m_session.begin()) return false;
        m_board->append();
        return true;
    });
}

bool StammVorstandPflegenLogic::deleteRecord()
{
    if (inserting()) {
        // The new record was never posted: dropping it is its deletion.
        m_board->cancel();
        return true;
    }
    // After posting there must be a stored record to delete.
    if (!post() || !m_board->hasRecord()) return false;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        if (!m_session.begin()) return false;
        // Removed without a confirmation question.
        m_board->remove();
        return true;
    });
}

}  // namespace lumo::masterdata
