#pragma once
// StammMitgliedPflegenLogic: the logic of the member window TFStammMitgliedPflegen
// ("Stammdaten Mitglieder"). It holds the data, the rules and the edit mode; the window
// draws state() and forwards every user action to one command here.
//
// Records and rules
//   PERSON              one per person; never removed here, only marked Geloescht.
//   MITGLIED            one per member, MNr = PNr.          PERSON.Mitglied <=> record exists
//   PARTNERSCHAFT       PNr1 (who assigned), PNr2 (chosen).  PERSON.Partner true for both
//   BEZIEHUNG -> KIND   person-child relations.              PERSON.Kinder <=> a relation exists
//   FUNKTIONSTRAEGER    special functions of a member.       MITGLIED.Sonderfunktion <=> any
//   AUSZEICHNUNGSTRAEGER the award of a member.              MITGLIED.Auszeichnung <=> any
//   PAECHTER            at most one garden per member;       GARTEN.Paechter <=> a tenant exists
//   These hold after open(), after every ok() and after every cancel(): ok() recomputes the
//   flags of every person the edit touched before it commits, cancel() rolls back.
//
// Edit mode (frame::EditSession)
//   The first change (a person field, joining, a child, a garden, ...) begins the session;
//   state() then shows "OK"/"Abbrechen" instead of "Anlegen"/"Löschen"/"Stammblatt" and
//   disables the list and the search. The person record and the membership record stay
//   pending in their buffers until ok(); the other records (relations, children, functions,
//   award, tenancy) are written at once inside the session. ok() checks, posts and commits;
//   cancel() drops the buffers and rolls back, so every change since the first one is undone
//   together. Partner assignment and removal end with ok() themselves. Closing asks
//   "Wollen Sie die Änderungen speichern?" with Ja / Nein / Abbrechen.
//
// Display mode (the invoices of the billing year exist and are not closed): every change is
// refused with the information "Anzeigemodus: ..."; state() disables the controls too.
//
// Every command returns false when it was refused or failed; the message has then been
// shown. Engine errors are caught here and shown; nothing throws to the window.
// Questions whose "yes" deletes something default to the safe answer.

#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/date_text.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"
#include "masterdata/member_dialogs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::masterdata {

enum class MemberPage { Adresse, Zahlungsverkehr, Partner, Kinder, Status, Garten };
// Object names of the pages, in the order of MemberPage.
inline constexpr const char* kMemberPageNames[] = {"TabAdresse", "TabZahlungsverkehr", "TabPartner",
                                                   "TabKinder",  "TabStatus",          "TabGarten"};

// The records whose fields the pages show and edit.
enum class MemberRecord {
    Person,       // PERSON: pages Adresse, Zahlungsverkehr, Status
    Member,       // MITGLIED: Eintrittsdatum, TextInd1..5, BetragInd1..5 (page Status)
    Partnership,  // PARTNERSCHAFT: Datum ("seit"), Ehe ("verheiratet") (page Partner)
};

// The edit fields of the window, declared once: table, widget, label, check.
const std::vector<frame::FieldSpec>& memberFields();
// The declaration of one field; nullptr when the window has no such field.
const frame::FieldSpec* memberField(MemberRecord record, const std::string& name);
// The garden number of page "Garten" (not a field of a person record).
extern const frame::FieldSpec kGardenNumberField;

struct PersonFilter {
    const char* label;       // entry of the selection box
    const char* expression;  // filter on PERSON
};
// The seven entries of the selection box, "Alle Personen" first.
const std::vector<PersonFilter>& personFilters();

struct PartnerInfo {
    std::int64_t pnr = 0;
    std::string name, vorname, gebDat;
    bool ehe = false;   // "verheiratet"
    std::string datum;  // "seit"
};

struct ChildRow {
    std::int64_t enr = 0;     // BEZIEHUNG.ENr: the handle for edit and remove
    std::int64_t kindNr = 0;
    std::string name, vorname, gebDat;
    std::string bezeichnung;  // the relation text
};

struct FunctionRow {
    std::int64_t enr = 0;  // FUNKTIONSTRAEGER.ENr: the handle for remove
    std::int64_t nr = 0;   // SONDERFUNKTION.Nr
    std::string bezeichnung;
};

struct GardenInfo {
    std::string key;          // GARTEN.GNr
    std::string designation;  // GBez
    std::int64_t colony = 0;  // Kolonie
    std::string leader;       // the colony leader "Name, Vorname"
    std::string colonyText;   // KOLONIE.Text
};

class StammMitgliedPflegenLogic {
public:
    StammMitgliedPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~StammMitgliedPflegenLogic();
    StammMitgliedPflegenLogic(const StammMitgliedPflegenLogic&) = delete;
    StammMitgliedPflegenLogic& operator=(const StammMitgliedPflegenLogic&) = delete;

    // Dates are checked against this day (tests fix it; the default is the system date).
    void setToday(const frame::DateParts& today) { m_today = today; }
    // Whether the window can show the member sheet ("Stammblatt" is enabled only then).
    void setSheetAvailable(bool on) { m_sheetAvailable = on; }

    // --- what the window shows -------------------------------------------------------
    // Texts, lists and flags of every control, by object name. Reads the current person's
    // records; the count of the list only when countList is true (it reads the whole view).
    frame::FormState state();
    // The user picked a row of a drop-down or list (object name, key of the row).
    bool choose(const std::string& widget, const std::string& key);

    // --- opening -----------------------------------------------------------------------
    // Clears every person's RNr, recomputes GARTEN.Paechter, shows "Alle Personen" from the
    // first person, and enters display mode (with its information) when E == R.
    bool open();
    bool displayMode() const { return m_displayMode; }

    // --- person list ---------------------------------------------------------------------
    ds::Table& persons() { return *m_persons; }
    int filterIndex() const { return m_filterIndex; }
    bool setFilter(int index);          // refused while editing
    std::int64_t personCount();         // persons passing the filter
    std::string countText();            // "1 Person", "12 Personen"
    static std::string countText(std::int64_t persons);
    bool search(const std::string& surname);  // moves to the nearest surname; refused while editing
    bool hasPerson() const;
    std::int64_t currentPnr() const;    // 0 without person

    // --- buttons -------------------------------------------------------------------------
    bool editing() const { return m_session.active(); }
    bool canCreate() const { return !m_displayMode && !editing(); }  // "Anlegen"
    bool canDelete() const;                                          // "Löschen"
    bool canPrintSheet() const { return canDelete(); }               // "Stammblatt"
    bool newPerson();                                                // "Anlegen"
    bool deletePerson();                                             // "Löschen"
    // "Stammblatt": marks the person with RNr = 1, runs preview (the member sheet of the list
    // print module), then sets RNr back to 0.
    bool memberSheet(const std::function<void()>& preview);
    bool ok();      // "OK"
    void cancel();  // "Abbrechen"
    // The window closes: asks "Wollen Sie die Änderungen speichern?" (Ja / Nein / Abbrechen)
    // while editing. False keeps the window open (Abbrechen, or Ja and OK refused).
    bool close();

    // --- pages ---------------------------------------------------------------------------
    bool pageEnabled(MemberPage page) const;
    // The page control asks before it changes; false keeps the page.
    bool changePage(MemberPage from, MemberPage to);

    // --- fields (edit fields of the pages) ---------------------------------------------------
    std::string field(MemberRecord record, const std::string& name);
    bool flag(MemberRecord record, const std::string& name);
    // A change starts edit mode. Overlong text is refused with a message naming the field,
    // never cut.
    bool setField(MemberRecord record, const std::string& name, const std::string& text);
    bool setField(const frame::FieldSpec& spec, const std::string& text);
    bool setFlag(MemberRecord record, const std::string& name, bool value);
    // Checks when a field is left (not towards "Abbrechen"): names required (blanks only count
    // as empty), dates through CheckDateText and not in the future, bank code. May rewrite
    // the field (normalised date, blanks removed). False: the focus goes back into the field.
    bool leaveField(MemberRecord record, const std::string& name);
    bool leaveField(const frame::FieldSpec& spec);

    std::vector<ChoiceEntry> paymentMethods();  // ZAHLUNGSART

    // --- page "Status" ---------------------------------------------------------------------
    bool isMember();
    std::string contributionKeyFilter();               // filter on BEITRAGSSTATUS
    std::vector<ChoiceEntry> contributionKeyChoices();  // the keys offered, in display order
    bool applicationFieldsVisible();                    // BDatum, Bemerkung: only for key "b"
    bool join();   // "Eintreten"
    bool leave();  // "Verlassen"
    std::vector<FunctionRow> functions();
    std::string functionsText();  // "Keine" when the member holds no special function
    static std::string functionsText(const std::vector<FunctionRow>& functions);  // for a list already read
    FunctionChoice functionChoice();
    bool assignFunction(std::int64_t nr);   // OK of the function choice
    bool removeFunction(std::int64_t enr);  // "Aufheben"
    std::vector<ChoiceEntry> awardChoices();
    std::optional<std::int64_t> award();
    bool setAward(std::int64_t nr);  // the award drop-down
    bool removeAward();              // "Löschen"

    // --- page "Partner" --------------------------------------------------------------------
    std::optional<PartnerInfo> partner();
    bool canAssignPartner();                  // "Zuordnen": only without partner
    PartnerChoice partnerChoice();
    bool assignPartner(std::int64_t pnr2);    // OK of the partner choice; ends with ok()
    bool removePartner();                     // "Aufheben"; ends with ok()
    bool gotoPartner();                       // "Partnerdaten"

    // --- page "Kinder" ---------------------------------------------------------------------
    std::vector<ChildRow> children();
    std::int64_t selectedChild() const { return m_selectedChild; }  // BEZIEHUNG.ENr, 0: none
    ChildChoice childChoice();
    ChildRelationText childRelationText();
    bool assignChild(std::int64_t kindNr, const std::string& relationText);  // OK of the choice
    NewChild newChildForm();  // call start() on it before showing it
    bool addNewChild(NewChild& form);  // OK of the new-child window
    ChildEdit childEditForm(std::int64_t relationEnr);
    bool saveChild(ChildEdit& form);   // OK of the child data window
    bool removeChild(std::int64_t relationEnr);  // "Aufheben"

    // --- page "Garten" ---------------------------------------------------------------------
    bool gardenEditable();
    // The two lines the page shows instead of the garden when it cannot be changed.
    std::vector<std::string> gardenLockedLines();
    std::optional<GardenInfo> garden();
    // The garden number field was changed; empty input asks to remove the assignment.
    bool setGardenNumber(const std::string& input);
    bool removeGarden();  // "Zuordnung löschen"
    std::optional<FreeGardens> freeGardens();  // search button; nullopt with its message
    bool assignGarden(const std::string& key);  // OK of the free-garden list

private:
    // Runs f; an engine error is shown and gives false.
    template <class F>
    bool attempt(F&& f);
    bool fail(const ds::DbError& e);
    bool refuseInDisplayMode();
    bool guardChange();   // display mode, a person to change
    bool startChange();   // guardChange, then the session begins
    bool editPerson();    // person buffer into Edit
    bool positionMember();
    bool editMember();
    bool positionPartnership();
    ds::Table* buffer(MemberRecord record);  // positioned on the current person's record, or nullptr
    std::int64_t partnerPnr();
    std::string personKey(std::int64_t pnr);
    std::string personName(std::int64_t pnr);
    bool setPersonFlag(std::int64_t pnr, const std::string& field, bool value);
    void recomputeFlags();
    std::optional<std::string> tenancyKey();
    bool changeGarden(const std::string& newKey);
    void insertRelation(std::int64_t kindNr, const std::string& text);
    void writeChild(ds::Table& kids, const ChildData& d);
    // The rows of a query made into Row by make; an engine error is shown and gives an empty list.
    template <class Row, class Make>
    std::vector<Row> listOf(const std::string& sql, const std::vector<ds::Value>& params, Make make);
    std::vector<ChoiceEntry> choiceList(const std::string& sql);
    std::int64_t nextPnr();
    bool validateAll();
    void fillFields(frame::FormState& s, bool changeable);
    void fillPartner(frame::FormState& s, bool changeable);
    void fillChildren(frame::FormState& s, bool changeable);
    void fillStatus(frame::FormState& s, bool changeable);
    void fillGarden(frame::FormState& s);

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::DateParts m_today;
    bool m_displayMode = false;
    std::string m_displayModeText;  // why: created, or a creation run that did not end
    bool m_sheetAvailable = false;
    int m_filterIndex = 0;
    int m_calendarYear = 0;
    int m_billingYear = 0;
    std::int64_t m_returnPnr = 0;      // shown before "Anlegen"; Abbrechen returns to it
    std::set<std::int64_t> m_touched;  // persons whose flags ok() recomputes
    std::int64_t m_selectedChild = 0;  // BEZIEHUNG.ENr chosen in the children list
    std::int64_t m_selectedFunction = 0;  // FUNKTIONSTRAEGER.ENr chosen in the functions list
    std::optional<std::string> m_gardenInput;  // typed into the garden number, applied when left

    std::unique_ptr<ds::Table> m_persons;      // the list, order Name;Vorname
    std::unique_ptr<ds::Table> m_member;       // MITGLIED of the current person (pending)
    std::unique_ptr<ds::Table> m_partnership;  // PARTNERSCHAFT of the current person (pending)
    std::unique_ptr<ds::Table> m_other;        // PERSON by PNr, for partners and look-ups
    std::unique_ptr<ds::Table> m_tenancy;      // PAECHTER
    std::unique_ptr<ds::Table> m_gardens;      // GARTEN
    // Last: it goes first and cancels the buffers above while they still exist.
    frame::EditSession m_session;
};

}  // namespace lumo::masterdata
