#pragma once
// The person list of the billing windows (the billing window of the year, community work,
// individual amounts, preview): a cursor over PERSON in German name order through the index
// iNameVorname, so that a window's grid reads only the rows it shows however many persons the
// club has. The list knows the person the window shows; the grid and the search move the
// cursor, the window then takes the new person or, while a change is open, goes back.
// The grid's cells "Name, Vorname" and the garden label are made per row read.

#include "datastore/db_error.h"
#include "datastore/value.h"
#include "frame/form_state.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}  // namespace lumo::ds

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::billing {

// Members that are not deleted (community work, individual amounts).
inline constexpr const char* kMemberListFilter = "(Geloescht = 'FALSE')and (Mitglied = 'TRUE')";
// Members and applicants that are not deleted (preview, billing window).
inline constexpr const char* kPreviewListFilter =
    "(Geloescht = 'FALSE') and ((Mitglied = 'TRUE') or (Beitragsschluessel = 'b'))";

inline constexpr const char* kConfirmInputsFirst = "Bitte erst Eingaben bestätigen!";

// The name search of the person lists on a cursor over PERSON in name order (index
// iNameVorname): the nearest name, German order, case ignored; "Name, Vorname" narrows to the
// first name; the last person when the text is after all names, the first when it is empty.
// Throws ds::DbError.
void seekNearestName(ds::Table& cursor, const std::string& text);

class PersonList {
public:
    enum class Step { First, Prior, Next, Last };

    explicit PersonList(ds::Database& db);
    ~PersonList();
    PersonList(const PersonList&) = delete;
    PersonList& operator=(const PersonList&) = delete;

    // Lists the persons of the filter (one of the texts above). The shown person stays when
    // still listed, else the first is taken. Throws ds::DbError.
    void open(const std::string& filter);
    bool isOpen() const;
    // The data changed: the cursor reads again (the shown person, or the one after it when
    // gone) and that person is taken. Throws ds::DbError.
    void refresh();

    // The cursor the grid moves.
    ds::Table& cursor() { return *m_cursor; }

    // The shown person: PNr (0 without one) and "Name, Vorname".
    std::int64_t pnr() const { return m_shownPnr; }
    bool empty() const { return !m_hasShown; }
    const std::string& shownName() const { return m_shownName; }

    // The cursor stands on another person than the one shown.
    bool moved() const;
    // The person under the cursor becomes the shown one.
    void take();
    // The cursor moved while a change is open: it goes back to the shown person, the
    // message "Bitte erst Eingaben bestätigen!" is shown and false returned. Otherwise the
    // new person is taken.
    bool follow(bool changeOpen, frame::UserDialogs& dialogs);

    // Cursor moves (not taken yet). search: seekNearestName. locate: that person, false when
    // not listed.
    // step: false when there is no other person in that direction. Throw ds::DbError.
    void search(const std::string& text);
    bool locate(std::int64_t pnr);
    bool step(Step s);

    // Grid cells of a record read from the cursor (values in PERSON's field order).
    std::string nameCell(const std::vector<ds::Value>& record) const;
    // The label of the person's first garden; one indexed lookup. Throws ds::DbError.
    std::string gardenCell(const std::vector<ds::Value>& record) const;

    // Into a window's state: the shown name as "SelectedName" (the window puts it into its
    // search field while that has no focus).
    void draw(frame::FormState& s) const;

private:
    ds::Database& m_db;
    std::unique_ptr<ds::Table> m_cursor;
    int m_pnrField = -1, m_nameField = -1, m_firstNameField = -1;
    bool m_hasShown = false;
    std::int64_t m_shownPnr = 0, m_shownRowId = 0;
    std::string m_shownName;
};

}  // namespace lumo::billing
