/*
 * Implements MemberRecords, the shared state of the member window: the filtered person list,
 * separate table buffers for the current person's membership and partnership, other persons,
 * tenancy and gardens, and the guards that come before a change. load() must run first; it reads
 * the program status and opens every table. The positioning helpers treat a pending buffer as
 * already positioned, and a new person that is not yet posted as having no records. Changes
 * collect touched persons in a set, and recomputeFlags() later rewrites their flags from counts in
 * the database.
 */
#include "masterdata/member_records.h"

#include "datastore/value_convert.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/program_status.h"
#include "frame/user_dialogs.h"

namespace lumo::masterdata {

namespace {

using ds::TableState;
using ds::Value;

// Index 0 is the default set by load() and the fallback used by moveTo(). Every entry excludes
// deleted persons. applyFilter() indexes this vector without a range check.
const std::vector<PersonFilter> kFilters = {
    {"Alle Personen", "(Geloescht = 'FALSE')"},
    {"Mitglieder", "(Geloescht = 'FALSE') and (Mitglied = 'TRUE')"},
    {"Aktive Mitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'a')"},
    {"Fördermitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'f')"},
    {"Beitragsfreie Mitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = '-') and (Mitglied = 'TRUE')"},
    {"Partner", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'e')"},
    {"Bewerber", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'b')"},
};

}  // namespace

const std::vector<PersonFilter>& personFilters() { return kFilters; }

std::string rawText(ds::Table& t, const std::string& field) { return ds::textOf(t.field(field).value()); }


bool confirmDelete(frame::UserDialogs& dialogs, const std::string& text)
{
    return dialogs.confirmDestructive(text, frame::UserDialogs::Buttons::OkCancel);
}

// Each entry becomes one row keyed by its key, with a single text column, in the same order.
std::vector<frame::ListRow> rowsOf(const std::vector<ChoiceEntry>& entries)
{
    std::vector<frame::ListRow> rows;
    for (const auto& e : entries) rows.push_back({e.key, {e.text}});
    return rows;
}

// m_persons and m_other open PERSON as separate buffers, so looking up a partner in m_other never
// moves the list's current record.
MemberRecords::MemberRecords(ds::Database& db, frame::UserDialogs& dialogs, frame::EditSession& session)
    : m_db(db),
      m_dialogs(dialogs),
      m_session(session),
      m_today(frame::today()),
      m_persons(std::make_unique<ds::Table>(db, "PERSON")),
      m_member(std::make_unique<ds::Table>(db, "MITGLIED")),
      m_partnership(std::make_unique<ds::Table>(db, "PARTNERSCHAFT")),
      m_other(std::make_unique<ds::Table>(db, "PERSON")),
      m_tenancy(std::make_unique<ds::Table>(db, "PAECHTER")),
      m_gardens(std::make_unique<ds::Table>(db, "GARTEN"))
{
}

MemberRecords::~MemberRecords() = default;

bool MemberRecords::load()
{
    // Without a program status, both years fall back to today's year and display mode stays off. A
    // repeated load resets the filter to index 0 and does not reopen tables that are already open.
    return attempt([&] {
        auto status = frame::readProgramStatus(m_db);
        m_calendarYear = status ? status->Kalenderjahr : m_today.year;
        m_billingYear = status ? status->Jahresrechnung : m_today.year;
        m_displayMode = status && status->displayMode();
        if (m_displayMode) m_displayModeText = frame::displayModeText(*status);
        m_filterIndex = 0;
        m_persons->setIndexName("iNameVorname");
        m_persons->setFilter(kFilters[0].expression);
        m_persons->setFiltered(true);
        if (!m_persons->isOpen()) m_persons->open();
        m_persons->first();
        for (auto* t : {m_member.get(), m_partnership.get(), m_other.get(), m_tenancy.get(), m_gardens.get()})
            if (!t->isOpen()) t->open();
        return true;
    });
}

std::vector<ds::Table*> MemberRecords::trackedBuffers()
{
    return {m_member.get(), m_partnership.get(), m_other.get(), m_persons.get()};
}

// ------------------------------------------------------------------ the person list

void MemberRecords::applyFilter(int index)
{
    m_persons->setFilter(kFilters[static_cast<size_t>(index)].expression);
    m_filterIndex = index;
}

bool MemberRecords::moveTo(std::int64_t pnr)
{
    // After applyFilter(0), deleted persons are still excluded. Such a person gives false, and the
    // filter is left switched.
    if (m_persons->locate("PNr", Value{pnr})) return true;
    // The person may not pass the current filter.
    applyFilter(0);
    return m_persons->locate("PNr", Value{pnr});
}

bool MemberRecords::editing() const { return m_session.active(); }

bool MemberRecords::hasPerson() const
{
    // A new, unposted person counts as present even though the table reports no record for her
    // yet.
    return m_persons->isOpen() && (m_persons->hasRecord() || m_persons->state() == TableState::Insert);
}

std::int64_t MemberRecords::currentPnr() const { return hasPerson() ? m_persons->field("PNr").asInteger() : 0; }

// ------------------------------------------------------------------ guards

bool MemberRecords::refuseInDisplayMode()
{
    if (!m_displayMode) return false;
    m_dialogs.information(m_displayModeText);
    return true;
}

// Display mode is checked first, so its information is shown even when there is no person.
bool MemberRecords::guardChange() { return !refuseInDisplayMode() && hasPerson(); }

bool MemberRecords::startChange()
{
    if (!guardChange()) return false;
    // A session that is already active returns true without clearing m_touched, so touched persons
    // accumulate over the steps of one session.
    if (editing()) return true;
    if (!m_session.begin()) return false;
    m_touched.clear();
    if (hasPerson()) m_touched.insert(currentPnr());
    return true;
}

// ------------------------------------------------------------------ buffers

bool MemberRecords::editPerson()
{
    // A person already in Insert or Edit is reused as it is.
    if (m_persons->isPending()) return true;
    if (!m_persons->hasRecord()) return false;
    m_persons->edit();
    return true;
}

bool MemberRecords::positionMember()
{
    if (!hasPerson()) return false;
    // A pending membership belongs to the current person: the list cannot move while editing.
    if (m_member->isPending()) return true;
    if (m_persons->state() == TableState::Insert) return false;
    // The membership's MNr is the person's PNr.
    return m_member->locate("MNr", Value{currentPnr()});
}

bool MemberRecords::editMember()
{
    if (!positionMember()) return false;
    if (!m_member->isPending()) m_member->edit();
    return true;
}

bool MemberRecords::positionPartnership()
{
    if (!hasPerson()) return false;
    if (m_partnership->isPending()) return true;
    if (m_persons->state() == TableState::Insert) return false;
    const Value pnr{currentPnr()};
    // The person may stand on either side of the relation; PNr1 is tried first.
    return m_partnership->locate("PNr1", pnr) || m_partnership->locate("PNr2", pnr);
}

ds::Table* MemberRecords::buffer(MemberRecord record)
{
    switch (record) {
    case MemberRecord::Person:
        return hasPerson() ? m_persons.get() : nullptr;
    case MemberRecord::Member:
        return positionMember() ? m_member.get() : nullptr;
    case MemberRecord::Partnership:
        return positionPartnership() ? m_partnership.get() : nullptr;
    }
    // Reached only for a value outside the three enumerators.
    return nullptr;
}

bool MemberRecords::isMember()
{
    return attempt([&] { return positionMember(); });
}

// ------------------------------------------------------------------ shared rules

std::int64_t MemberRecords::partnerPnr()
{
    if (!positionPartnership()) return 0;
    const std::int64_t p1 = m_partnership->field("PNr1").asInteger();
    const std::int64_t p2 = m_partnership->field("PNr2").asInteger();
    // Gives the side that is not the current person: for PNr1 12, PNr2 34 and current person 34,
    // the result is 12.
    return p1 == currentPnr() ? p2 : p1;
}

std::string MemberRecords::personKey(std::int64_t pnr)
{
    if (pnr == currentPnr()) return rawText(*m_persons, "Beitragsschluessel");
    // This moves m_other; an unknown number gives an empty key.
    if (!m_other->locate("PNr", Value{pnr})) return {};
    return rawText(*m_other, "Beitragsschluessel");
}

std::string MemberRecords::personName(std::int64_t pnr)
{
    if (pnr == currentPnr()) return rawText(*m_persons, "Name");
    if (!m_other->locate("PNr", Value{pnr})) return {};
    return rawText(*m_other, "Name");
}

bool MemberRecords::setPersonFlag(std::int64_t pnr, const std::string& field, bool value)
{
    // For the current person, the change stays pending in the person buffer until OK. Any other
    // person is edited and posted at once.
    if (pnr == currentPnr()) {
        // An unchanged value returns at once, so no buffer enters Edit without need.
        if (m_persons->field(field).asBool() == value) return true;
        editPerson();
        m_persons->field(field).setBool(value);
        return true;
    }
    // False only when another person's PERSON row is not found.
    if (!m_other->locate("PNr", Value{pnr})) return false;
    if (m_other->field(field).asBool() == value) return true;
    m_other->edit();
    m_other->field(field).setBool(value);
    m_other->post();
    return true;
}

std::optional<std::string> MemberRecords::tenancyKey()
{
    // Requires a stored person. The result is the GNr of the PAECHTER row whose MNr is her PNr, or
    // no value without one.
    if (!personPosted()) return std::nullopt;
    if (!m_tenancy->locate("MNr", Value{currentPnr()})) return std::nullopt;
    return rawText(*m_tenancy, "GNr");
}

void MemberRecords::recomputeFlags()
{
    // The counts read only what the database holds, so pending buffers must be posted before this
    // runs for their records to count.
    for (std::int64_t pnr : m_touched) {
        const Value p{pnr};
        const bool member = m_db.queryInt("SELECT count(*) FROM MITGLIED WHERE MNr = ?", {p}) > 0;
        const bool partner =
            m_db.queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p, p}) > 0;
        const bool children = m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ?", {p}) > 0;
        setPersonFlag(pnr, "Mitglied", member);
        setPersonFlag(pnr, "Partner", partner);
        setPersonFlag(pnr, "Kinder", children);
        // Sets both columns from whether the member's number appears in the two holder tables. A
        // person without a MITGLIED row matches no row here.
        m_db.execute(
            "UPDATE MITGLIED SET "
            "Sonderfunktion = EXISTS (SELECT 1 FROM FUNKTIONSTRAEGER WHERE PNr = MITGLIED.MNr), "
            "Auszeichnung = EXISTS (SELECT 1 FROM AUSZEICHNUNGSTRAEGER WHERE PNr = MITGLIED.MNr) "
            "WHERE MNr = ?",
            {p});
    }
}

std::vector<ChoiceEntry> MemberRecords::choiceList(const std::string& sql)
{
    // Runs without parameters; an engine error gives an empty list.
    return listOf<ChoiceEntry>(sql, {}, [](const auto& r) { return ChoiceEntry{ds::textOf(r[0]), ds::textOf(r[1])}; });
}

}  // namespace lumo::masterdata
