#pragma once
// StammMitgliedPflegenLogic: the logic of the member window TFStammMitgliedPflegen
// ("Stammdaten Mitglieder"). A thin class over one logic class per part of the window:
//
//   part                          class                 file
//   list, Anlegen/Löschen/Stammblatt  MemberListLogic   member_list_logic.*
//   edit fields (pages Adresse and Zahlungsverkehr, and the fields on other pages)
//                                 MemberFieldsLogic     member_fields_logic.*
//   page Partner                  MemberPartnerLogic    member_partner_logic.*
//   page Kinder                   MemberChildrenLogic   member_children_logic.*
//   page Status                   MemberStatusLogic     member_status_logic.*
//   page Garten                   MemberGardenLogic     member_garden_logic.*
//   shared by all: the person list cursor, the current person's buffers, the guards of a
//   change, the derived flags      MemberRecords        member_records.*
//
// This class keeps the edit session (OK, Abbrechen, closing), opens the window, decides which
// pages may be entered, and merges the parts: state() lets each part fill its widgets into one
// frame::FormState, choose() hands a choice to the part that owns the widget. The window
// reaches a page's own commands through its accessor (statusPage().join()).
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
//   disables the list and the search. ok() checks, posts and commits; cancel() drops the
//   buffers and rolls back, so every change since the first one is undone together. Partner
//   assignment and removal end with ok() themselves. Closing asks "Wollen Sie die Änderungen
//   speichern?" with Ja / Nein / Abbrechen.
//
// Display mode (the invoices of the billing year exist and are not closed): every change is
// refused with the information "Anzeigemodus: ..."; state() disables the controls too.
//
// Every command returns false when it was refused or failed; the message has then been
// shown. Engine errors are caught and shown; nothing throws to the window. Questions whose
// "yes" deletes something default to the safe answer.

#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"
#include "masterdata/member_children_logic.h"
#include "masterdata/member_fields_logic.h"
#include "masterdata/member_garden_logic.h"
#include "masterdata/member_list_logic.h"
#include "masterdata/member_partner_logic.h"
#include "masterdata/member_records.h"
#include "masterdata/member_status_logic.h"

#include <cstdint>
#include <string>

namespace lumo::masterdata {

enum class MemberPage { Adresse, Zahlungsverkehr, Partner, Kinder, Status, Garten };
// Object names of the pages, in the order of MemberPage.
inline constexpr const char* kMemberPageNames[] = {"TabAdresse", "TabZahlungsverkehr", "TabPartner",
                                                   "TabKinder",  "TabStatus",          "TabGarten"};

class StammMitgliedPflegenLogic {
public:
    StammMitgliedPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~StammMitgliedPflegenLogic();
    StammMitgliedPflegenLogic(const StammMitgliedPflegenLogic&) = delete;
    StammMitgliedPflegenLogic& operator=(const StammMitgliedPflegenLogic&) = delete;

    // Dates are checked against this day (tests fix it; the default is the system date).
    void setToday(const frame::DateParts& today) { m_records.setToday(today); }

    // --- the parts -------------------------------------------------------------------------
    MemberListLogic& list() { return m_list; }
    MemberFieldsLogic& fields() { return m_fields; }
    MemberPartnerLogic& partnerPage() { return m_partner; }
    MemberChildrenLogic& childrenPage() { return m_children; }
    MemberStatusLogic& statusPage() { return m_status; }
    MemberGardenLogic& gardenPage() { return m_garden; }

    // --- what the window shows -------------------------------------------------------------
    // Texts, lists and flags of every control, by object name; each part fills its own.
    frame::FormState state();
    // The user picked a row of a drop-down or list (object name, key of the row).
    bool choose(const std::string& widget, const std::string& key);
    // An edit field of the field table, or the garden number, was changed or left.
    bool setField(const frame::FieldSpec& spec, const std::string& text);
    bool leaveField(const frame::FieldSpec& spec);

    // --- opening -----------------------------------------------------------------------------
    // Clears every person's RNr, recomputes GARTEN.Paechter, shows "Alle Personen" from the
    // first person, and enters display mode (with its information) when E == R.
    bool open();
    bool displayMode() const { return m_records.displayMode(); }
    bool hasPerson() const { return m_records.hasPerson(); }
    std::int64_t currentPnr() const { return m_records.currentPnr(); }  // 0 without person

    // --- edit session ------------------------------------------------------------------------
    bool editing() const { return m_session.active(); }
    bool ok();      // "OK"
    void cancel();  // "Abbrechen"
    // The window closes: asks "Wollen Sie die Änderungen speichern?" (Ja / Nein / Abbrechen)
    // while editing. False keeps the window open (Abbrechen, or Ja and OK refused).
    bool close();

    // --- pages -------------------------------------------------------------------------------
    bool pageEnabled(MemberPage page) const;
    // The page control asks before it changes; false keeps the page.
    bool changePage(MemberPage from, MemberPage to);

private:
    // The parts hold references into m_records; the session is made last (below).
    MemberRecords m_records;
    MemberListLogic m_list;
    MemberStatusLogic m_status;
    MemberFieldsLogic m_fields;
    MemberPartnerLogic m_partner;
    MemberChildrenLogic m_children;
    MemberGardenLogic m_garden;
    // Last: it goes first and cancels the buffers of m_records while they still exist.
    frame::EditSession m_session;
};

}  // namespace lumo::masterdata
