#pragma once
// MemberRecords: what every part of the member window works on. The person list, the
// record buffers of the current person, the guards of a change, and the rules that several
// pages share: the derived flags of a person and the person's partner and garden.
//
// StammMitgliedPflegenLogic owns it and hands it to each page logic. The edit session
// belongs to StammMitgliedPflegenLogic too; a part starts it (startChange(), or "Anlegen"
// through session()), only StammMitgliedPflegenLogic ends it (OK, Abbrechen, closing).
//
// The person record and the membership record stay pending in their buffers until OK; the
// other records are written at once inside the session. The persons whose flags OK
// recomputes are collected with touch().

#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/date_text.h"
#include "frame/form_state.h"
#include "frame/unit_of_work.h"
#include "masterdata/member_detail_logic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo::frame {
class EditSession;
class UserDialogs;
}  // namespace lumo::frame

namespace lumo::masterdata {

// The records whose fields the pages show and edit.
enum class MemberRecord {
    Person,       // PERSON: pages Adresse, Zahlungsverkehr, Status
    Member,       // MITGLIED: Eintrittsdatum, TextInd1..5, BetragInd1..5 (page Status)
    Partnership,  // PARTNERSCHAFT: Datum ("seit"), Ehe ("verheiratet") (page Partner)
};

struct PersonFilter {
    const char* label;       // entry of the selection box
    const char* expression;  // filter on PERSON
};
// The seven entries of the selection box, "Alle Personen" first.
const std::vector<PersonFilter>& personFilters();

// The text of a field as stored (an empty text for NULL).
std::string rawText(ds::Table& t, const std::string& field);
// A question whose "yes" deletes something: OK / Abbrechen, Abbrechen the default.
bool confirmDelete(frame::UserDialogs& dialogs, const std::string& text);
// Choice entries as the rows of a drop-down.
std::vector<frame::ListRow> rowsOf(const std::vector<ChoiceEntry>& entries);

class MemberRecords {
public:
    // session: the window's edit session; it posts and cancels the buffers made here.
    MemberRecords(ds::Database& db, frame::UserDialogs& dialogs, frame::EditSession& session);
    ~MemberRecords();
    MemberRecords(const MemberRecords&) = delete;
    MemberRecords& operator=(const MemberRecords&) = delete;

    ds::Database& db() { return m_db; }
    frame::UserDialogs& dialogs() { return m_dialogs; }
    frame::EditSession& session() { return m_session; }
    const frame::DateParts& today() const { return m_today; }
    void setToday(const frame::DateParts& today) { m_today = today; }

    // Reads the program status (years, display mode) and opens the list on "Alle Personen"
    // from the first person. An engine error is shown and gives false.
    bool load();
    bool displayMode() const { return m_displayMode; }
    const std::string& displayModeText() const { return m_displayModeText; }
    int calendarYear() const { return m_calendarYear; }
    int billingYear() const { return m_billingYear; }

    // --- the person list and the current person ----------------------------------------
    ds::Table& persons() { return *m_persons; }
    int filterIndex() const { return m_filterIndex; }
    void applyFilter(int index);  // index checked by the caller
    // Moves the list to the person, showing all persons when the filter hides her.
    bool moveTo(std::int64_t pnr);
    bool editing() const;
    bool hasPerson() const;
    std::int64_t currentPnr() const;  // 0 without person
    // The current person is stored: relations, status and garden need her posted first.
    bool personPosted() const { return hasPerson() && m_persons->state() != ds::TableState::Insert; }
    bool changeable() const { return hasPerson() && !m_displayMode; }

    // --- guards of a change ------------------------------------------------------------
    // Shows the display mode's information and gives true while it holds.
    bool refuseInDisplayMode();
    bool guardChange();  // not in display mode, a person to change
    bool startChange();  // guardChange, then the session begins; the person is touched

    // --- the buffers of the current person -----------------------------------------------
    ds::Table& member() { return *m_member; }            // MITGLIED (pending until OK)
    ds::Table& partnership() { return *m_partnership; }  // PARTNERSCHAFT (pending until OK)
    ds::Table& other() { return *m_other; }              // PERSON by PNr: partners, look-ups
    ds::Table& gardens() { return *m_gardens; }          // GARTEN
    bool editPerson();  // person buffer into Edit
    bool positionMember();
    bool editMember();
    bool positionPartnership();
    // Positioned on the current person's record, or nullptr.
    ds::Table* buffer(MemberRecord record);
    // The other buffers, in the order OK posts them: the membership and the relation before
    // the person, whose flags follow from them.
    std::vector<ds::Table*> trackedBuffers();
    bool isMember();  // an engine error is shown and gives false

    // --- shared rules ----------------------------------------------------------------------
    std::int64_t partnerPnr();  // 0 without partner
    // The contribution key and surname as they stand now: the pending buffer for the current person.
    std::string personKey(std::int64_t pnr);
    std::string personName(std::int64_t pnr);
    bool setPersonFlag(std::int64_t pnr, const std::string& field, bool value);
    std::optional<std::string> tenancyKey();  // GNr of the current person's garden

    void touch(std::int64_t pnr) { m_touched.insert(pnr); }
    void clearTouched() { m_touched.clear(); }
    // Brings the flags of every touched person in line with the records that exist now.
    void recomputeFlags();

    // --- reading ----------------------------------------------------------------------------
    // Runs f; an engine error is shown and gives false. Every read and every step of an edit
    // that may fail goes through here, so the error report is the same everywhere.
    template <class F>
    bool attempt(F&& f)
    {
        try {
            return f();
        } catch (const ds::DbError& e) {
            frame::showEngineError(m_dialogs, e);
            return false;
        }
    }
    // The rows of a query made into Row by make; an engine error is shown and gives an empty list.
    template <class Row, class Make>
    std::vector<Row> listOf(const std::string& sql, const std::vector<ds::Value>& params, Make make)
    {
        std::vector<Row> out;
        attempt([&] {
            for (const auto& r : m_db.queryRows(sql, params)) out.push_back(make(r));
            return true;
        });
        return out;
    }
    // Key and text of the first two columns.
    std::vector<ChoiceEntry> choiceList(const std::string& sql);

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::EditSession& m_session;
    frame::DateParts m_today;
    bool m_displayMode = false;
    std::string m_displayModeText;  // why: created, or a creation run that did not end
    int m_filterIndex = 0;
    int m_calendarYear = 0;
    int m_billingYear = 0;
    std::set<std::int64_t> m_touched;  // persons whose flags OK recomputes

    std::unique_ptr<ds::Table> m_persons;      // the list, order Name;Vorname
    std::unique_ptr<ds::Table> m_member;       // MITGLIED of the current person
    std::unique_ptr<ds::Table> m_partnership;  // PARTNERSCHAFT of the current person
    std::unique_ptr<ds::Table> m_other;        // PERSON by PNr, for partners and look-ups
    std::unique_ptr<ds::Table> m_tenancy;      // PAECHTER
    std::unique_ptr<ds::Table> m_gardens;      // GARTEN
};

}  // namespace lumo::masterdata
