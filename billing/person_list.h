#pragma once
// The person list of the community work, individual amount and preview windows: the persons
// of a filter in name order with "Name, Vorname" and the label of their first garden, the
// selected row, and the name search that moves to the nearest name.

#include "datastore/db_error.h"
#include "frame/form_state.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::billing {

// Members that are not deleted (community work, individual amounts).
inline constexpr const char* kMemberListFilter = "(Geloescht = 'FALSE')and (Mitglied = 'TRUE')";
// Members and applicants that are not deleted (preview, billing window).
inline constexpr const char* kPreviewListFilter =
    "(Geloescht = 'FALSE') and ((Mitglied = 'TRUE') or (Beitragsschluessel = 'b'))";

// The reporting of an engine error of a window step, one box per
// entry: "BDEFehler: " + context + " " + entry.
void reportDbError(frame::UserDialogs& dialogs, const ds::DbError& e, const std::string& context);

class PersonList {
public:
    struct Row {
        std::int64_t pnr = 0;
        std::string name, vorname, garden;
        std::string sortKey;  // "Name, Vorname" in German order, as the database folds it
    };

    // Throws ds::DbError.
    void load(ds::Database& db, const std::string& filter);
    const std::vector<Row>& rows() const { return m_rows; }
    bool empty() const { return m_rows.empty(); }
    int current() const { return m_current; }
    std::int64_t pnr() const { return m_rows.empty() ? 0 : m_rows[m_current].pnr; }
    const Row* row() const { return m_rows.empty() ? nullptr : &m_rows[m_current]; }
    // "Name, Vorname" of the selected person.
    std::string shownName() const;
    void select(int index);
    // The nearest name: the first row whose "Name, Vorname" is not before text (German order,
    // case ignored); the last row when text is after all names. Returns the index.
    int nearest(const std::string& text) const;
    // Key PNr, cells "Name, Vorname" and the garden.
    std::vector<frame::ListRow> listRows() const;
    // Into a window's state: the list "GridPersonen" with its current row, and the selected
    // name as "SelectedName" (the window puts it into its search field while that has no focus).
    void draw(frame::FormState& s) const;

private:
    std::vector<Row> m_rows;
    ds::Database* m_db = nullptr;
    int m_current = 0;
};

}  // namespace lumo::billing
