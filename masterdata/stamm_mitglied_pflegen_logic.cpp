#include "masterdata/stamm_mitglied_pflegen_logic.h"

#include "datastore/transaction.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/garden_key.h"

namespace lumo::masterdata {

StammMitgliedPflegenLogic::StammMitgliedPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    // m_records only keeps the session's address here; the session is built before any use.
    : m_records(db, dialogs, m_session),
      m_list(m_records),
      m_status(m_records),
      m_fields(m_records, m_status),
      m_partner(m_records, [this] { return ok(); }),
      m_children(m_records),
      m_garden(m_records),
      m_session(db, dialogs)
{
    for (ds::Table* t : m_records.trackedBuffers()) m_session.track(*t);
}

StammMitgliedPflegenLogic::~StammMitgliedPflegenLogic() = default;

bool StammMitgliedPflegenLogic::open()
{
    ds::Database& db = m_records.db();
    const bool prepared = frame::runUnit(db, {.dialogs = &m_records.dialogs()}, [&](ds::Transaction&) {
        // Print selections of an earlier run must not leak into the next printout.
        // Written as two ranges, so that the print-order index finds the marked rows.
        db.execute("UPDATE PERSON SET RNr = 0 WHERE RNr > 0 OR RNr < 0");
        // The tenancy flag is derived data; older data folders may disagree with PAECHTER.
        refreshGardenLet(db);
        return true;
    });
    if (!prepared || !m_records.load()) return false;
    if (displayMode()) m_records.dialogs().information(m_records.displayModeText());
    return true;
}

// ------------------------------------------------------------------ edit session

bool StammMitgliedPflegenLogic::ok()
{
    if (!editing()) return true;
    if (!m_fields.validateAll()) return false;
    const bool committed = m_session.commit([&] {
        if (m_records.member().isPending()) m_records.member().post();
        if (m_records.partnership().isPending()) m_records.partnership().post();
        m_records.recomputeFlags();
    });
    if (!committed) return false;
    m_records.clearTouched();
    m_garden.dropTypedNumber();
    return true;
}

void StammMitgliedPflegenLogic::cancel()
{
    if (!editing()) return;
    const bool wasNew = m_records.persons().state() == ds::TableState::Insert;
    m_session.rollback();
    m_records.clearTouched();
    m_garden.dropTypedNumber();
    m_list.restoreAfterCancel(wasNew);
}

bool StammMitgliedPflegenLogic::close()
{
    return m_session.close([this] { return ok(); });
}

// ------------------------------------------------------------------ pages

bool StammMitgliedPflegenLogic::pageEnabled(MemberPage page) const
{
    if (page == MemberPage::Adresse) return true;
    // Status and garden need the person posted first.
    if (page == MemberPage::Status || page == MemberPage::Garten) return m_records.personPosted();
    return m_records.hasPerson();
}

bool StammMitgliedPflegenLogic::changePage(MemberPage from, MemberPage to)
{
    if (from == to) return true;
    if (!pageEnabled(to)) return false;
    if (!editing()) return true;
    if (from == MemberPage::Adresse &&
        (!m_fields.leaveField(MemberRecord::Person, "Name") || !m_fields.leaveField(MemberRecord::Person, "Vorname")))
        return false;
    m_records.dialogs().information("Bitte zuerst Eingaben bestätigen!");
    return false;
}

// ------------------------------------------------------------------ merging the parts

bool StammMitgliedPflegenLogic::setField(const frame::FieldSpec& spec, const std::string& text)
{
    if (std::string(spec.widget) == kGardenNumberField.widget) return m_garden.typeNumber(text);
    return m_fields.setField(spec, text);
}

bool StammMitgliedPflegenLogic::leaveField(const frame::FieldSpec& spec)
{
    if (std::string(spec.widget) == kGardenNumberField.widget) return m_garden.leaveNumber();
    return m_fields.leaveField(spec);
}

bool StammMitgliedPflegenLogic::choose(const std::string& widget, const std::string& key)
{
    // The first part that owns the widget takes the choice.
    if (auto done = m_list.choose(widget, key)) return *done;
    if (auto done = m_children.choose(widget, key)) return *done;
    if (auto done = m_status.choose(widget, key)) return *done;
    if (auto done = m_fields.choose(widget, key)) return *done;
    return false;
}

frame::FormState StammMitgliedPflegenLogic::state()
{
    frame::FormState s;
    m_list.fill(s);
    for (const char* w : {"ButtonOK", "ButtonAbbrechen"}) s.setVisible(w, editing());
    for (int i = 0; i < 6; ++i) s.setEnabled(kMemberPageNames[i], pageEnabled(static_cast<MemberPage>(i)));
    // No two parts set the same property of a widget: the parts' order does not matter.
    m_fields.fill(s);
    m_partner.fill(s);
    m_children.fill(s);
    m_status.fill(s);
    m_garden.fill(s);
    return s;
}

}  // namespace lumo::masterdata
