/*
 * Keeps a filtered PERSON cursor in name order together with the person shown beside it. open and
 * refresh position the cursor and call take, which copies the row id, PNr and "Name, Vorname" of
 * the cursor's row into the shown fields. search, locate and step only move the cursor. moved then
 * compares the cursor with the shown row id, so that follow either takes the new person or puts
 * the cursor back. The field positions looked up on the first open serve take and the grid cell
 * builders.
 */
#include "billing/person_list.h"

#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/user_dialogs.h"

namespace lumo::billing {

namespace {

// Strips spaces only, at both ends; a text of blanks only yields an empty string.
std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

PersonList::PersonList(ds::Database& db) : m_db(db), m_cursor(std::make_unique<ds::Table>(db, "PERSON")) {}

PersonList::~PersonList() = default;

bool PersonList::isOpen() const { return m_cursor->isOpen(); }

void PersonList::open(const std::string& filter)
{
    m_cursor->setIndexName("iNameVorname");
    m_cursor->setFilter(filter);
    m_cursor->setFiltered(true);
    // Index and filter are set on every call, but the table is opened and the field positions
    // looked up only the first time.
    if (!m_cursor->isOpen()) {
        m_cursor->open();
        m_pnrField = m_cursor->fieldIndex("PNr");
        m_nameField = m_cursor->fieldIndex("Name");
        m_firstNameField = m_cursor->fieldIndex("Vorname");
    }
    // The previously shown row is kept when it still passes the new filter; otherwise, or on the
    // first open, the first person is taken.
    if (!m_hasShown || !m_cursor->gotoRowId(m_shownRowId)) m_cursor->first();
    take();
}

void PersonList::refresh()
{
    if (!m_cursor->isOpen()) return;
    m_cursor->refresh();
    take();
}

bool PersonList::moved() const
{
    const bool has = m_cursor->isOpen() && m_cursor->hasRecord();
    // A change between having and not having a record also counts as moved, so a list emptied by a
    // refresh is noticed.
    return has != m_hasShown || (has && m_cursor->rowId() != m_shownRowId);
}

void PersonList::take()
{
    m_hasShown = m_cursor->isOpen() && m_cursor->hasRecord();
    if (!m_hasShown) {
        // Without a record the shown fields are cleared, so pnr() gives 0 and the name is empty.
        m_shownPnr = m_shownRowId = 0;
        m_shownName.clear();
        return;
    }
    m_shownRowId = m_cursor->rowId();
    m_shownPnr = intOf(m_cursor->bufferValue(m_pnrField));
    m_shownName = textOf(m_cursor->bufferValue(m_nameField)) + ", " + textOf(m_cursor->bufferValue(m_firstNameField));
}

bool PersonList::follow(bool changeOpen, frame::UserDialogs& dialogs)
{
    if (!moved()) return true;
    if (!changeOpen) {
        take();
        return true;
    }
    // The shown person may have left the view meanwhile; then the cursor's person is shown.
    if (!m_hasShown || !m_cursor->gotoRowId(m_shownRowId)) take();
    dialogs.information(kConfirmInputsFirst);
    return false;
}

void seekNearestName(ds::Table& cursor, const std::string& text)
{
    if (!cursor.isOpen()) return;
    // Example: "Meier, Anna" gives name "Meier" and first name "Anna"; "Meier" without a comma
    // takes the whole text as the name.
    const auto comma = text.find(',');
    const std::string name = trimmed(text.substr(0, comma));
    const std::string firstName = comma == std::string::npos ? std::string() : trimmed(text.substr(comma + 1));
    if (name.empty() && firstName.empty()) cursor.first();
    else if (firstName.empty()) cursor.findNearest({ds::Value{name}});
    else cursor.findNearest({ds::Value{name}, ds::Value{firstName}});
}

void PersonList::search(const std::string& text) { seekNearestName(*m_cursor, text); }

bool PersonList::locate(std::int64_t pnr) { return m_cursor->isOpen() && m_cursor->locate("PNr", ds::Value{pnr}); }

bool PersonList::step(Step s)
{
    // Next and Prior report whether the cursor ran past an end; First and Last report whether the
    // list has any record.
    if (!m_cursor->isOpen()) return false;
    switch (s) {
    case Step::First: m_cursor->first(); break;
    case Step::Last: m_cursor->last(); break;
    case Step::Next:
        m_cursor->next();
        return !m_cursor->eof();
    case Step::Prior:
        m_cursor->prior();
        return !m_cursor->bof();
    }
    return m_cursor->hasRecord();
}

std::string PersonList::nameCell(const std::vector<ds::Value>& record) const
{
    // Relies on the field positions found by open, so it needs open to have run.
    return textOf(record[static_cast<size_t>(m_nameField)]) + ", " + textOf(record[static_cast<size_t>(m_firstNameField)]);
}

std::string PersonList::gardenCell(const std::vector<ds::Value>& record) const
{
    // The person's first tenancy row whose garden exists; joined through the sort keys, which
    // lead GARTEN's key index (a join on the numbers alone reads every garden).
    const auto rows = m_db.queryRows("SELECT g.GBez FROM PAECHTER t JOIN GARTEN g ON g.GNr_sortkey = t.GNr_sortkey AND "
                                     "g.GNr = t.GNr WHERE t.MNr = ? "
                                     "ORDER BY t.rowid LIMIT 1",
                                     {record[static_cast<size_t>(m_pnrField)]});
    // A person without a tenancy row gets an empty cell.
    return rows.empty() ? std::string() : textOf(rows[0][0]);
}

void PersonList::draw(frame::FormState& s) const { s.setText("SelectedName", m_shownName); }

}  // namespace lumo::billing
