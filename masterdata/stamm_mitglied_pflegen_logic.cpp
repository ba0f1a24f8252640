#include "masterdata/stamm_mitglied_pflegen_logic.h"

#include "datastore/transaction.h"
#include "datastore/value_convert.h"
#include "frame/number.h"
#include "frame/program_status.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/garden_key.h"

#include <algorithm>

namespace lumo::masterdata {

namespace {

using ds::intOf;
using ds::TableState;
using ds::textOf;
using ds::Value;
using frame::FieldCheck;
using frame::FieldSpec;
using frame::UserDialogs;

const std::vector<PersonFilter> kFilters = {
    {"Alle Personen", "(Geloescht = 'FALSE')"},
    {"Mitglieder", "(Geloescht = 'FALSE') and (Mitglied = 'TRUE')"},
    {"Aktive Mitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'a')"},
    {"Fördermitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'f')"},
    {"Beitragsfreie Mitglieder", "(Geloescht = 'FALSE') and (Beitragsschluessel = '-') and (Mitglied = 'TRUE')"},
    {"Partner", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'e')"},
    {"Bewerber", "(Geloescht = 'FALSE') and (Beitragsschluessel = 'b')"},
};

constexpr const char* kDateTip = "TT.MM.JJJJ, z. B. 010212 für 01.02.2012";

// The edit fields of the pages. Flags and keys (Geschlecht, Zahlungsart, Beitragsschluessel,
// Text) are set through their own controls but checked and written the same way.
const std::vector<FieldSpec> kFields = {
    {"PERSON", "Name", "EditName", "&Name:", FieldCheck::Required, "Bitte Namen eingeben!"},
    {"PERSON", "Vorname", "EditVorname", "&Vorname:", FieldCheck::Required, "Bitte Vornamen eingeben!"},
    {"PERSON", "Strasse", "EditStrasse", "St&raße:"},
    {"PERSON", "AdrZusatz", "EditAdrZusatz", "&Zusatz:"},
    {"PERSON", "PLZ", "EditPLZ", "PLZ/Or&t:", FieldCheck::None, nullptr, "00000"},
    {"PERSON", "Ort", "EditOrt", "Ort:"},
    {"PERSON", "LKZ", "EditLKZ", "Land:"},
    {"PERSON", "TelNrP", "EditTelNrP", "Telefon &privat:"},
    {"PERSON", "TelNrG", "EditTelNrG", "Telefon dienstl.:"},
    {"PERSON", "TelHandy1", "EditTelHandy1", "&Mobiltelefon:"},
    {"PERSON", "TelFax1", "EditTelFax1", "Fa&x:"},
    {"PERSON", "EMail1", "EditEMail1", "&E-Mail:"},
    {"PERSON", "GebDat", "EditGebDat", "Geburts&datum:", FieldCheck::PastDate, nullptr, nullptr, kDateTip},
    {"PERSON", "Beruf", "EditBeruf", "Beruf:"},
    {"PERSON", "Bankname", "EditBankname", "Bank&name:"},
    {"PERSON", "BLZ", "EditBLZ", "Bankleit&zahl:", FieldCheck::BankCode, nullptr, "00000000"},
    {"PERSON", "Kontonr", "EditKontonr", "&Kontonummer:", FieldCheck::None, nullptr, "0000000000"},
    {"PERSON", "Mitgliedsnummer", "EditMitgliedsnummer", "Mitglieds&nummer:"},
    {"PERSON", "BDatum", "EditBDatum", "Be&worben am:", FieldCheck::PastDate, nullptr, nullptr, kDateTip},
    {"PERSON", "Bemerkung", "EditBemerkung", "Bemerkung:"},
    {"PERSON", "Text", "MemoText", "Bemerkungen:"},
    {"PERSON", "Geschlecht", "RadioHerr", "Anrede:"},
    {"PERSON", "Zahlungsartschluessel", "ComboBoxZahlungsart", "Za&hlungsart:"},
    {"PERSON", "Beitragsschluessel", "ComboBoxBeitragsschluessel", "Beitra&gsschlüssel:"},
    {"MITGLIED", "Eintrittsdatum", "EditEintrittsdatum", "Eintritts&datum:", FieldCheck::PastDate,
     "Bitte zuerst Eintrittsdatum erfassen.", nullptr, kDateTip},
    {"PARTNERSCHAFT", "Datum", "EditPartnerDatum", "s&eit:", FieldCheck::Date, nullptr, nullptr, kDateTip},
};

// Fields of MITGLIED the program may set besides the entry date (individual texts and amounts).
const std::set<std::string> kMemberExtraFields = {
    "TextInd1", "TextInd2", "TextInd3", "TextInd4", "TextInd5",
    "BetragInd1", "BetragInd2", "BetragInd3", "BetragInd4", "BetragInd5",
};

MemberRecord recordOf(const FieldSpec& spec)
{
    const std::string t = spec.table;
    return t == "MITGLIED" ? MemberRecord::Member : t == "PARTNERSCHAFT" ? MemberRecord::Partnership : MemberRecord::Person;
}

const char* const kLockedLine1 = "Keine Änderungen möglich!";
const char* const kLockedLine2 = "Kein Mitglied oder Jahresrechnung bereits erstellt.";

std::string rawText(ds::Table& t, const std::string& field) { return textOf(t.field(field).value()); }

std::string rtrimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool confirmDelete(UserDialogs& dialogs, const std::string& text)
{
    return dialogs.confirmDestructive(text, UserDialogs::Buttons::OkCancel);
}

std::vector<frame::ListRow> rowsOf(const std::vector<ChoiceEntry>& entries)
{
    std::vector<frame::ListRow> rows;
    for (const auto& e : entries) rows.push_back({e.key, {e.text}});
    return rows;
}

}  // namespace

const frame::FieldSpec kGardenNumberField{"GARTEN", "GBez", "EditGNr", "&Gartennummer:", FieldCheck::None, nullptr,
                                          nullptr, "Gartennummer eingeben, z. B. 12 oder 12a"};

const std::vector<PersonFilter>& personFilters() { return kFilters; }
const std::vector<frame::FieldSpec>& memberFields() { return kFields; }

const frame::FieldSpec* memberField(MemberRecord record, const std::string& name)
{
    for (const auto& f : kFields)
        if (recordOf(f) == record && name == f.field) return &f;
    return nullptr;
}

StammMitgliedPflegenLogic::StammMitgliedPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db),
      m_dialogs(dialogs),
      m_today(frame::today()),
      m_persons(std::make_unique<ds::Table>(db, "PERSON")),
      m_member(std::make_unique<ds::Table>(db, "MITGLIED")),
      m_partnership(std::make_unique<ds::Table>(db, "PARTNERSCHAFT")),
      m_other(std::make_unique<ds::Table>(db, "PERSON")),
      m_tenancy(std::make_unique<ds::Table>(db, "PAECHTER")),
      m_gardens(std::make_unique<ds::Table>(db, "GARTEN")),
      m_session(db, dialogs)
{
    // Posted by OK in this order: the membership and the relation before the person, whose
    // flags follow from them.
    for (auto* t : {m_member.get(), m_partnership.get(), m_other.get(), m_persons.get()}) m_session.track(*t);
}

StammMitgliedPflegenLogic::~StammMitgliedPflegenLogic() = default;

template <class F>
bool StammMitgliedPflegenLogic::attempt(F&& f)
{
    try {
        return f();
    } catch (const ds::DbError& e) {
        return fail(e);
    }
}

bool StammMitgliedPflegenLogic::fail(const ds::DbError& e)
{
    frame::showEngineError(m_dialogs, e);
    return false;
}

// ------------------------------------------------------------------ opening

bool StammMitgliedPflegenLogic::open()
{
    const bool prepared = frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        // Print selections of an earlier run must not leak into the next printout.
        // Written as two ranges, so that the print-order index finds the marked rows.
        m_db.execute("UPDATE PERSON SET RNr = 0 WHERE RNr > 0 OR RNr < 0");
        // The tenancy flag is derived data; older data folders may disagree with PAECHTER.
        refreshGardenLet(m_db);
        return true;
    });
    if (!prepared) return false;
    if (!attempt([&] {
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
        }))
        return false;
    if (m_displayMode) m_dialogs.information(m_displayModeText);
    return true;
}

// ------------------------------------------------------------------ person list

bool StammMitgliedPflegenLogic::hasPerson() const
{
    return m_persons->isOpen() && (m_persons->hasRecord() || m_persons->state() == TableState::Insert);
}

std::int64_t StammMitgliedPflegenLogic::currentPnr() const
{
    return hasPerson() ? m_persons->field("PNr").asInteger() : 0;
}

bool StammMitgliedPflegenLogic::setFilter(int index)
{
    if (editing() || index < 0 || index >= static_cast<int>(kFilters.size())) return false;
    return attempt([&] {
        m_persons->setFilter(kFilters[static_cast<size_t>(index)].expression);
        m_filterIndex = index;
        return true;
    });
}

std::int64_t StammMitgliedPflegenLogic::personCount()
{
    std::int64_t n = 0;
    attempt([&] {
        n = m_persons->isOpen() ? m_persons->recordCount() : 0;
        return true;
    });
    return n;
}

std::string StammMitgliedPflegenLogic::countText() { return countText(personCount()); }

std::string StammMitgliedPflegenLogic::countText(std::int64_t n)
{
    return std::to_string(n) + (n == 1 ? " Person" : " Personen");
}

bool StammMitgliedPflegenLogic::search(const std::string& surname)
{
    if (editing() || !m_persons->isOpen()) return false;
    return attempt([&] {
        if (surname.empty()) m_persons->first();
        else m_persons->findNearest({Value{surname}});
        return m_persons->hasRecord();
    });
}

// ------------------------------------------------------------------ edit mode

bool StammMitgliedPflegenLogic::refuseInDisplayMode()
{
    if (!m_displayMode) return false;
    m_dialogs.information(m_displayModeText);
    return true;
}

bool StammMitgliedPflegenLogic::guardChange() { return !refuseInDisplayMode() && hasPerson(); }

bool StammMitgliedPflegenLogic::startChange()
{
    if (!guardChange()) return false;
    if (editing()) return true;
    if (!m_session.begin()) return false;
    m_touched.clear();
    if (hasPerson()) m_touched.insert(currentPnr());
    return true;
}

bool StammMitgliedPflegenLogic::editPerson()
{
    if (m_persons->isPending()) return true;
    if (!m_persons->hasRecord()) return false;
    m_persons->edit();
    return true;
}

bool StammMitgliedPflegenLogic::positionMember()
{
    if (!hasPerson()) return false;
    // A pending membership belongs to the current person: the list cannot move while editing.
    if (m_member->isPending()) return true;
    if (m_persons->state() == TableState::Insert) return false;
    return m_member->locate("MNr", Value{currentPnr()});
}

bool StammMitgliedPflegenLogic::editMember()
{
    if (!positionMember()) return false;
    if (!m_member->isPending()) m_member->edit();
    return true;
}

bool StammMitgliedPflegenLogic::positionPartnership()
{
    if (!hasPerson()) return false;
    if (m_partnership->isPending()) return true;
    if (m_persons->state() == TableState::Insert) return false;
    const Value pnr{currentPnr()};
    return m_partnership->locate("PNr1", pnr) || m_partnership->locate("PNr2", pnr);
}

ds::Table* StammMitgliedPflegenLogic::buffer(MemberRecord record)
{
    switch (record) {
    case MemberRecord::Person:
        return hasPerson() ? m_persons.get() : nullptr;
    case MemberRecord::Member:
        return positionMember() ? m_member.get() : nullptr;
    case MemberRecord::Partnership:
        return positionPartnership() ? m_partnership.get() : nullptr;
    }
    return nullptr;
}

std::int64_t StammMitgliedPflegenLogic::partnerPnr()
{
    if (!positionPartnership()) return 0;
    const std::int64_t p1 = m_partnership->field("PNr1").asInteger();
    const std::int64_t p2 = m_partnership->field("PNr2").asInteger();
    return p1 == currentPnr() ? p2 : p1;
}

// The contribution key as it stands now: the pending buffer for the current person.
std::string StammMitgliedPflegenLogic::personKey(std::int64_t pnr)
{
    if (pnr == currentPnr()) return rawText(*m_persons, "Beitragsschluessel");
    if (!m_other->locate("PNr", Value{pnr})) return {};
    return rawText(*m_other, "Beitragsschluessel");
}

std::string StammMitgliedPflegenLogic::personName(std::int64_t pnr)
{
    if (pnr == currentPnr()) return rawText(*m_persons, "Name");
    if (!m_other->locate("PNr", Value{pnr})) return {};
    return rawText(*m_other, "Name");
}

bool StammMitgliedPflegenLogic::setPersonFlag(std::int64_t pnr, const std::string& field, bool value)
{
    if (pnr == currentPnr()) {
        if (m_persons->field(field).asBool() == value) return true;
        editPerson();
        m_persons->field(field).setBool(value);
        return true;
    }
    if (!m_other->locate("PNr", Value{pnr})) return false;
    if (m_other->field(field).asBool() == value) return true;
    m_other->edit();
    m_other->field(field).setBool(value);
    m_other->post();
    return true;
}

// Brings the flags of every touched person in line with the records that exist now.
void StammMitgliedPflegenLogic::recomputeFlags()
{
    for (std::int64_t pnr : m_touched) {
        const Value p{pnr};
        const bool member = m_db.queryInt("SELECT count(*) FROM MITGLIED WHERE MNr = ?", {p}) > 0;
        const bool partner =
            m_db.queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p, p}) > 0;
        const bool children = m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ?", {p}) > 0;
        setPersonFlag(pnr, "Mitglied", member);
        setPersonFlag(pnr, "Partner", partner);
        setPersonFlag(pnr, "Kinder", children);
        m_db.execute(
            "UPDATE MITGLIED SET "
            "Sonderfunktion = EXISTS (SELECT 1 FROM FUNKTIONSTRAEGER WHERE PNr = MITGLIED.MNr), "
            "Auszeichnung = EXISTS (SELECT 1 FROM AUSZEICHNUNGSTRAEGER WHERE PNr = MITGLIED.MNr) "
            "WHERE MNr = ?",
            {p});
    }
}

bool StammMitgliedPflegenLogic::validateAll()
{
    if (m_persons->isPending())
        for (const char* f : {"Name", "Vorname", "GebDat", "BDatum", "BLZ"})
            if (!leaveField(MemberRecord::Person, f)) return false;
    if (m_member->isPending() && !leaveField(MemberRecord::Member, "Eintrittsdatum")) return false;
    if (m_partnership->isPending() && !leaveField(MemberRecord::Partnership, "Datum")) return false;
    return true;
}

bool StammMitgliedPflegenLogic::ok()
{
    if (!editing()) return true;
    if (!validateAll()) return false;
    const bool committed = m_session.commit([&] {
        if (m_member->isPending()) m_member->post();
        if (m_partnership->isPending()) m_partnership->post();
        recomputeFlags();
    });
    if (!committed) return false;
    m_touched.clear();
    m_gardenInput.reset();
    return true;
}

void StammMitgliedPflegenLogic::cancel()
{
    if (!editing()) return;
    const bool wasNew = m_persons->state() == TableState::Insert;
    m_session.rollback();
    m_touched.clear();
    m_gardenInput.reset();
    attempt([&] {
        // A dropped new person gives the list back to the person shown before "Anlegen".
        if (!(wasNew && m_returnPnr != 0 && m_persons->locate("PNr", Value{m_returnPnr}))) m_persons->refresh();
        return true;
    });
}

bool StammMitgliedPflegenLogic::close()
{
    return m_session.close([this] { return ok(); });
}

// ------------------------------------------------------------------ buttons

bool StammMitgliedPflegenLogic::canDelete() const { return !m_displayMode && !editing() && hasPerson(); }

std::int64_t StammMitgliedPflegenLogic::nextPnr()
{
    try {
        ds::Table t(m_db, "PERSON");
        t.open();
        t.last();
        return t.hasRecord() ? t.field("PNr").asInteger() + 1 : 1;
    } catch (const ds::DbError&) {
        return -1;
    }
}

bool StammMitgliedPflegenLogic::newPerson()
{
    if (refuseInDisplayMode() || editing() || !m_persons->isOpen()) return false;
    const std::int64_t pnr = nextPnr();
    const auto refuse = [&] {
        m_dialogs.error("Fehler in den Personendaten: Anlegen nicht möglich!");
        return false;
    };
    if (pnr < 1 || !m_session.begin()) return refuse();
    try {
        m_touched = {pnr};
        m_returnPnr = currentPnr();
        if (m_filterIndex != 0) {
            m_filterIndex = 0;
            m_persons->setFilter(kFilters[0].expression);
        }
        m_persons->insert();
        m_persons->field("PNr").setInteger(pnr);
        m_persons->field("Geschlecht").setString("m");  // "Herr"
        // A new person is an applicant until joining.
        m_persons->field("Beitragsschluessel").setString("b");
        m_persons->field("RNr").setInteger(0);
    } catch (const ds::DbError&) {
        m_session.rollback();
        return refuse();
    }
    return true;
}

bool StammMitgliedPflegenLogic::deletePerson()
{
    if (refuseInDisplayMode() || editing() || !hasPerson()) return false;
    const Value p{currentPnr()};
    auto refuse = [&](const std::string& msg) {
        m_dialogs.error(msg);
        return false;
    };
    const bool done = frame::runUnit(m_db, {.dialogs = &m_dialogs, .buffers = {m_persons.get()}}, [&](ds::Transaction&) {
        // Open amounts of the calendar year and of every earlier year: a marked person is
        // hidden everywhere, so an open receivable of hers could no longer be settled.
        if (m_db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr = ? AND "
                          "CAST(Rechnungsjahr AS INTEGER) <= ? AND Restbetrag > 0",
                          {p, Value{std::int64_t{m_calendarYear}}}) > 0)
            return refuse("Es sind noch unbezahlte Rechnungen vorhanden!");
        if (m_db.queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr = ? AND "
                          "CAST(Rechnungsjahr AS INTEGER) = ? AND Restbetrag > 0",
                          {p, Value{std::int64_t{m_billingYear}}}) > 0)
            return refuse("Es ist bereits eine Jahresrechnung für nächstes Jahr vorhanden!");
        auto colonies = m_db.queryRows("SELECT KolonieNr FROM KOLONIE WHERE MNr = ? ORDER BY KolonieNr LIMIT 1", {p});
        if (!colonies.empty()) return refuse("Löschen nicht möglich: Obmann der Kolonie " + textOf(colonies.front()[0]) + " !");
        if (m_db.queryInt("SELECT count(*) FROM VORSTAND WHERE MNr = ?", {p}) > 0)
            return refuse("Löschen nicht möglich: Vorstandsmitglied");
        if (m_persons->field("Partner").asBool() ||
            m_db.queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p, p}) > 0)
            return refuse("Löschen nicht möglich: Der Person ist ein Partner zugeordnet.");
        if (!m_dialogs.confirmDestructive("Soll die Person wirklich gelöscht werden?", UserDialogs::Buttons::YesNo))
            return false;
        // The garden is freed with its tenancy.
        auto gardens = m_db.queryRows("SELECT GNr FROM PAECHTER WHERE MNr = ?", {p});
        m_db.execute("DELETE FROM PAECHTER WHERE MNr = ?", {p});
        for (const auto& g : gardens) refreshGardenLet(m_db, textOf(g[0]));
        m_db.execute("DELETE FROM MITGLIED_VERSICHERUNG WHERE MNr = ?", {p});
        m_db.execute("DELETE FROM MITGLIED_UMLAGE WHERE MNr = ?", {p});
        m_persons->edit();
        m_persons->field("Geloescht").setBool(true);
        m_persons->post();
        return true;
    });
    attempt([&] {
        m_persons->refresh();
        return true;
    });
    return done;
}

bool StammMitgliedPflegenLogic::memberSheet(const std::function<void()>& preview)
{
    if (refuseInDisplayMode() || editing() || !hasPerson()) return false;
    const Value p{currentPnr()};
    auto mark = [&](std::int64_t rnr) {
        return frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            m_db.execute("UPDATE PERSON SET RNr = ? WHERE PNr = ?", {Value{rnr}, p});
            return true;
        });
    };
    if (!mark(1)) return false;
    if (preview) preview();
    bool found = false;
    if (!attempt([&] { return found = m_persons->locate("PNr", p), true; }) || !mark(0)) return false;
    attempt([&] {
        m_persons->refresh();
        return true;
    });
    if (!found) {
        m_dialogs.error("Datensatz nicht gefunden.");
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ pages

bool StammMitgliedPflegenLogic::pageEnabled(MemberPage page) const
{
    if (page == MemberPage::Adresse) return true;
    if (!hasPerson()) return false;
    // Status and garden need the person posted first.
    if (page == MemberPage::Status || page == MemberPage::Garten) return m_persons->state() != TableState::Insert;
    return true;
}

bool StammMitgliedPflegenLogic::changePage(MemberPage from, MemberPage to)
{
    if (from == to) return true;
    if (!pageEnabled(to)) return false;
    if (!editing()) return true;
    if (from == MemberPage::Adresse &&
        (!leaveField(MemberRecord::Person, "Name") || !leaveField(MemberRecord::Person, "Vorname")))
        return false;
    m_dialogs.information("Bitte zuerst Eingaben bestätigen!");
    return false;
}

// ------------------------------------------------------------------ fields

std::string StammMitgliedPflegenLogic::field(MemberRecord record, const std::string& name)
{
    std::string out;
    attempt([&] {
        if (ds::Table* t = buffer(record)) out = t->field(name).asString();
        return true;
    });
    return out;
}

bool StammMitgliedPflegenLogic::flag(MemberRecord record, const std::string& name)
{
    return attempt([&] {
        ds::Table* t = buffer(record);
        return t && t->field(name).asBool();
    });
}

bool StammMitgliedPflegenLogic::setField(MemberRecord record, const std::string& name, const std::string& value)
{
    if (const FieldSpec* spec = memberField(record, name)) return setField(*spec, value);
    if (record != MemberRecord::Member || !kMemberExtraFields.count(name)) return false;
    const FieldSpec extra{"MITGLIED", name.c_str(), "", name.c_str()};
    return setField(extra, value);
}

bool StammMitgliedPflegenLogic::setField(const FieldSpec& spec, const std::string& value)
{
    if (std::string(spec.widget) == kGardenNumberField.widget) {
        // Applied when the field is left; typing alone changes nothing.
        if (!guardChange() || !frame::acceptLength(spec, value, m_dialogs)) return false;
        m_gardenInput = value;
        return true;
    }
    if (!guardChange()) return false;
    const MemberRecord record = recordOf(spec);
    const std::string name = spec.field;
    return attempt([&] {
        if (record == MemberRecord::Person && name == "Beitragsschluessel") {
            auto choices = contributionKeyChoices();
            if (std::none_of(choices.begin(), choices.end(), [&](const ChoiceEntry& c) { return c.key == value; }))
                return false;
        }
        if (record == MemberRecord::Partnership && name != "Datum") return false;
        ds::Table* t = buffer(record);
        if (!t) return false;
        const bool text = t->field(name).type() == ds::FieldType::String || t->field(name).type() == ds::FieldType::Memo;
        if (rawText(*t, name) == value || (!text && t->field(name).asString() == value)) return true;
        if (!frame::acceptLength(spec, value, m_dialogs) || !startChange()) return false;
        if (!t->isPending()) t->edit();
        return frame::writeText(*t, name, value, m_dialogs, frame::fieldCaption(spec));
    });
}

bool StammMitgliedPflegenLogic::setFlag(MemberRecord record, const std::string& name, bool value)
{
    if (record != MemberRecord::Partnership || name != "Ehe") return false;
    if (!guardChange() || !positionPartnership()) return false;
    return attempt([&] {
        if (m_partnership->field(name).asBool() == value) return true;
        if (!startChange()) return false;
        if (!m_partnership->isPending()) m_partnership->edit();
        m_partnership->field(name).setBool(value);
        return true;
    });
}

bool StammMitgliedPflegenLogic::leaveField(MemberRecord record, const std::string& name)
{
    const FieldSpec* spec = memberField(record, name);
    return !spec || leaveField(*spec);
}

bool StammMitgliedPflegenLogic::leaveField(const FieldSpec& spec)
{
    if (std::string(spec.widget) == kGardenNumberField.widget) {
        if (!m_gardenInput) return true;
        const std::string input = *m_gardenInput;
        m_gardenInput.reset();
        return setGardenNumber(input);
    }
    if (!hasPerson()) return true;
    return attempt([&] {
        ds::Table* t = buffer(recordOf(spec));
        if (!t) return true;
        std::string value = rawText(*t, spec.field);
        const std::string before = value;
        const bool valid = frame::checkField(spec, value, m_today, m_dialogs);
        // The normalised text goes back into the field (only into a record being changed).
        if (value != before && editing() && t->isPending()) t->field(spec.field).setString(value);
        return valid;
    });
}

template <class Row, class Make>
std::vector<Row> StammMitgliedPflegenLogic::listOf(const std::string& sql, const std::vector<Value>& params, Make make)
{
    std::vector<Row> out;
    attempt([&] {
        for (const auto& r : m_db.queryRows(sql, params)) out.push_back(make(r));
        return true;
    });
    return out;
}

std::vector<ChoiceEntry> StammMitgliedPflegenLogic::choiceList(const std::string& sql)
{
    return listOf<ChoiceEntry>(sql, {}, [](const auto& r) { return ChoiceEntry{textOf(r[0]), textOf(r[1])}; });
}

std::vector<ChoiceEntry> StammMitgliedPflegenLogic::paymentMethods()
{
    return choiceList("SELECT Kennzeichen, Bezeichnung FROM ZAHLUNGSART ORDER BY Kennzeichen");
}

// ------------------------------------------------------------------ status page

bool StammMitgliedPflegenLogic::isMember()
{
    return attempt([&] { return positionMember(); });
}

std::string StammMitgliedPflegenLogic::contributionKeyFilter()
{
    if (!isMember()) return "(Kennzeichen = 'b') or (Kennzeichen = '-')";
    // The partner contribution "e" needs a partner who pays a full contribution.
    const std::int64_t p2 = partnerPnr();
    if (p2 != 0) {
        const std::string k = personKey(p2);
        if (k != "e" && k != "b") return "(Kennzeichen <> 'b')";
    }
    return "(Kennzeichen <> 'b') and (Kennzeichen <> 'e')";
}

std::vector<ChoiceEntry> StammMitgliedPflegenLogic::contributionKeyChoices()
{
    std::vector<ChoiceEntry> out;
    attempt([&] {
        ds::Table keys(m_db, "BEITRAGSSTATUS");
        keys.setIndexName("iNummer");
        keys.setFilter(contributionKeyFilter());
        keys.setFiltered(true);
        keys.open();
        for (keys.first(); !keys.eof(); keys.next())
            out.push_back({rawText(keys, "Kennzeichen"), rawText(keys, "Bezeichnung")});
        return true;
    });
    return out;
}

bool StammMitgliedPflegenLogic::applicationFieldsVisible()
{
    return hasPerson() && rawText(*m_persons, "Beitragsschluessel") == "b";
}

bool StammMitgliedPflegenLogic::join()
{
    if (!guardChange() || !pageEnabled(MemberPage::Status) || isMember()) return false;
    if (!startChange()) return false;
    return attempt([&] {
        const Value p{currentPnr()};
        m_member->insert();
        m_member->field("MNr").setInteger(currentPnr());
        m_member->field("Sonderfunktion")
            .setBool(m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0);
        m_member->field("Auszeichnung")
            .setBool(m_db.queryInt("SELECT count(*) FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ?", {p}) > 0);
        editPerson();
        m_persons->field("Beitragsschluessel").setString("-");
        m_persons->field("Mitglied").setBool(true);
        return true;
    });
}

std::optional<std::string> StammMitgliedPflegenLogic::tenancyKey()
{
    if (!hasPerson() || m_persons->state() == TableState::Insert) return std::nullopt;
    if (!m_tenancy->locate("MNr", Value{currentPnr()})) return std::nullopt;
    return rawText(*m_tenancy, "GNr");
}

bool StammMitgliedPflegenLogic::leave()
{
    if (!guardChange() || !isMember()) return false;
    return attempt([&] {
        const Value p{currentPnr()};
        const std::int64_t p2 = partnerPnr();
        if (p2 != 0 && personKey(p2) == "e") {
            m_dialogs.error("Die Mitgliedschaft kann nicht beendet werden:\n\rDer Partner zahlt den Partnerbeitrag.");
            return false;
        }
        if (tenancyKey()) {
            m_dialogs.error("Dem Mitglied ist noch ein Garten zugeordnet.\r\nKein Vereinsaustritt möglich!");
            return false;
        }
        if (m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0 &&
            !confirmDelete(m_dialogs,
                           "Dem Mitglied sind noch Sonderfunktionen zugeordnet.\r\nSoll es trotzdem gelöscht werden?"))
            return false;
        if (!startChange()) return false;
        m_db.execute("DELETE FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p});
        if (m_member->state() == TableState::Insert) {
            m_member->cancel();
        } else {
            if (m_member->isPending()) m_member->cancel();
            if (m_member->locate("MNr", p)) m_member->remove();
        }
        editPerson();
        m_persons->field("Beitragsschluessel").setString("-");
        m_persons->field("Mitglied").setBool(false);
        // Posted at once, as far as the names allow; OK commits it with the rest.
        if (!frame::isBlank(rawText(*m_persons, "Name")) && !frame::isBlank(rawText(*m_persons, "Vorname")))
            m_persons->post();
        return true;
    });
}

std::vector<FunctionRow> StammMitgliedPflegenLogic::functions()
{
    if (!hasPerson()) return {};
    return listOf<FunctionRow>(
        "SELECT f.ENr, f.Funktion, s.Bezeichnung FROM FUNKTIONSTRAEGER f "
        "LEFT JOIN SONDERFUNKTION s ON s.Nr = f.Funktion WHERE f.PNr = ? ORDER BY f.ENr",
        {Value{currentPnr()}}, [](const auto& r) { return FunctionRow{intOf(r[0]), intOf(r[1]), textOf(r[2])}; });
}

std::string StammMitgliedPflegenLogic::functionsText() { return functionsText(functions()); }

std::string StammMitgliedPflegenLogic::functionsText(const std::vector<FunctionRow>& functions)
{
    return functions.empty() ? "Keine" : "";
}

FunctionChoice StammMitgliedPflegenLogic::functionChoice() { return FunctionChoice(m_db, currentPnr()); }

bool StammMitgliedPflegenLogic::assignFunction(std::int64_t nr)
{
    if (!guardChange() || !isMember()) return false;
    return attempt([&] {
        const Value p{currentPnr()};
        if (m_db.queryInt("SELECT count(*) FROM SONDERFUNKTION WHERE Nr = ?", {Value{nr}}) == 0 ||
            m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ? AND Funktion = ?", {p, Value{nr}}) > 0)
            return false;
        if (!startChange()) return false;
        m_db.execute("INSERT INTO FUNKTIONSTRAEGER (PNr, Funktion, RNr) VALUES (?, ?, 0)", {p, Value{nr}});
        editMember();
        m_member->field("Sonderfunktion").setBool(true);
        return true;
    });
}

bool StammMitgliedPflegenLogic::removeFunction(std::int64_t enr)
{
    if (!guardChange() || !isMember()) return false;
    return attempt([&] {
        const Value p{currentPnr()};
        if (m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE ENr = ? AND PNr = ?", {Value{enr}, p}) == 0)
            return false;
        if (!confirmDelete(m_dialogs, "Wollen Sie den Eintrag wirklich löschen?") || !startChange()) return false;
        m_db.execute("DELETE FROM FUNKTIONSTRAEGER WHERE ENr = ? AND PNr = ?", {Value{enr}, p});
        editMember();
        m_member->field("Sonderfunktion")
            .setBool(m_db.queryInt("SELECT count(*) FROM FUNKTIONSTRAEGER WHERE PNr = ?", {p}) > 0);
        if (m_selectedFunction == enr) m_selectedFunction = 0;
        return true;
    });
}

std::vector<ChoiceEntry> StammMitgliedPflegenLogic::awardChoices()
{
    return choiceList("SELECT Nr, Bezeichnung FROM AUSZEICHNUNG ORDER BY Nr");
}

std::optional<std::int64_t> StammMitgliedPflegenLogic::award()
{
    if (!hasPerson()) return std::nullopt;
    std::optional<std::int64_t> nr;
    attempt([&] {
        auto rows = m_db.queryRows("SELECT Auszeichnung FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ? ORDER BY ENr LIMIT 1",
                                   {Value{currentPnr()}});
        if (!rows.empty()) nr = intOf(rows.front()[0]);
        return true;
    });
    return nr;
}

bool StammMitgliedPflegenLogic::setAward(std::int64_t nr)
{
    if (!guardChange() || !isMember()) return false;
    return attempt([&] {
        if (m_db.queryInt("SELECT count(*) FROM AUSZEICHNUNG WHERE Nr = ?", {Value{nr}}) == 0) return false;
        if (award() == nr) return true;
        if (!startChange()) return false;
        const Value p{currentPnr()};
        if (m_db.execute("UPDATE AUSZEICHNUNGSTRAEGER SET Auszeichnung = ? WHERE PNr = ?", {Value{nr}, p}) == 0)
            m_db.execute("INSERT INTO AUSZEICHNUNGSTRAEGER (PNr, Auszeichnung) VALUES (?, ?)", {p, Value{nr}});
        editMember();
        m_member->field("Auszeichnung").setBool(true);
        return true;
    });
}

bool StammMitgliedPflegenLogic::removeAward()
{
    if (!guardChange() || !isMember()) return false;
    if (!award()) {
        m_dialogs.information("Dem Mitglied ist keine Auszeichnung zugeordnet.");
        return false;
    }
    if (!startChange()) return false;
    return attempt([&] {
        m_db.execute("DELETE FROM AUSZEICHNUNGSTRAEGER WHERE PNr = ?", {Value{currentPnr()}});
        editMember();
        m_member->field("Auszeichnung").setBool(false);
        return true;
    });
}

// ------------------------------------------------------------------ partner page

std::optional<PartnerInfo> StammMitgliedPflegenLogic::partner()
{
    std::optional<PartnerInfo> info;
    attempt([&] {
        const std::int64_t p2 = partnerPnr();
        if (p2 == 0) return true;
        info.emplace();
        info->pnr = p2;
        info->ehe = m_partnership->field("Ehe").asBool();
        info->datum = rawText(*m_partnership, "Datum");
        if (m_other->locate("PNr", Value{p2})) {
            info->name = rawText(*m_other, "Name");
            info->vorname = rawText(*m_other, "Vorname");
            info->gebDat = rawText(*m_other, "GebDat");
        }
        return true;
    });
    return info;
}

bool StammMitgliedPflegenLogic::canAssignPartner()
{
    if (m_displayMode || !hasPerson() || m_persons->state() == TableState::Insert) return false;
    return attempt([&] { return !positionPartnership(); });
}

PartnerChoice StammMitgliedPflegenLogic::partnerChoice()
{
    return PartnerChoice(m_db, currentPnr(), hasPerson() ? rawText(*m_persons, "Geschlecht") : std::string());
}

bool StammMitgliedPflegenLogic::assignPartner(std::int64_t pnr2)
{
    if (!guardChange() || !canAssignPartner()) return false;
    const std::int64_t pnr = currentPnr();
    const bool assigned = attempt([&] {
        const Value p2{pnr2};
        // The choice list offers only these; checked again because the list is the window's.
        if (pnr2 == pnr || !m_other->locate("PNr", p2) || m_other->field("Geloescht").asBool() ||
            m_db.queryInt("SELECT count(*) FROM PARTNERSCHAFT WHERE PNr1 = ? OR PNr2 = ?", {p2, p2}) > 0)
            return false;
        if (!startChange()) return false;
        m_touched.insert(pnr2);
        m_db.execute("INSERT INTO PARTNERSCHAFT (PNr1, PNr2, Ehe) VALUES (?, ?, 0)", {Value{pnr}, p2});
        setPersonFlag(pnr, "Partner", true);
        setPersonFlag(pnr2, "Partner", true);
        return true;
    });
    return assigned && ok();
}

bool StammMitgliedPflegenLogic::removePartner()
{
    if (!guardChange()) return false;
    const bool removed = attempt([&] {
        const std::int64_t pnr = currentPnr();
        if (!positionPartnership()) return false;
        const std::int64_t p2 = partnerPnr();
        if (personKey(pnr) == "e") {
            m_dialogs.error("Die Beziehung kann nicht aufgehoben werden:\n\rDas Mitglied zahlt den Beitrag für Partner.");
            return false;
        }
        if (p2 != 0 && personKey(p2) == "e") {
            m_dialogs.error(
                "Die Beziehung kann nicht aufgehoben werden:\n\rDer Partner zahlt den Mitgliedsbeitrag für Partner.");
            return false;
        }
        if (!confirmDelete(m_dialogs, "Die Informationen zur Beziehung werden gelöscht!") || !startChange())
            return false;
        if (p2 != 0) m_touched.insert(p2);
        if (m_partnership->isPending()) m_partnership->cancel();
        if (positionPartnership()) m_partnership->remove();
        setPersonFlag(pnr, "Partner", false);
        if (p2 != 0) setPersonFlag(p2, "Partner", false);
        return true;
    });
    return removed && ok();
}

bool StammMitgliedPflegenLogic::gotoPartner()
{
    if (editing()) return false;
    return attempt([&] {
        const std::int64_t p2 = partnerPnr();
        if (p2 == 0) return false;
        if (m_persons->locate("PNr", Value{p2})) return true;
        // The partner may not pass the current filter.
        return setFilter(0) && m_persons->locate("PNr", Value{p2});
    });
}

// ------------------------------------------------------------------ children page

std::vector<ChildRow> StammMitgliedPflegenLogic::children()
{
    if (!hasPerson()) return {};
    return listOf<ChildRow>(
        "SELECT b.ENr, b.KindNr, k.Name, k.Vorname, k.GebDat, b.Bezeichnung FROM BEZIEHUNG b "
        "LEFT JOIN KIND k ON k.KindNr = b.KindNr WHERE b.PNr = ? ORDER BY k.Name, k.Vorname, b.ENr",
        {Value{currentPnr()}}, [](const auto& r) {
            return ChildRow{intOf(r[0]), intOf(r[1]), textOf(r[2]), textOf(r[3]), textOf(r[4]), textOf(r[5])};
        });
}

ChildChoice StammMitgliedPflegenLogic::childChoice() { return ChildChoice(m_db, currentPnr()); }

ChildRelationText StammMitgliedPflegenLogic::childRelationText()
{
    return ChildRelationText(hasPerson() ? rawText(*m_persons, "Vorname") + " " + rawText(*m_persons, "Name")
                                         : std::string());
}

void StammMitgliedPflegenLogic::insertRelation(std::int64_t kindNr, const std::string& text)
{
    m_db.execute("INSERT INTO BEZIEHUNG (PNr, KindNr, Bezeichnung) VALUES (?, ?, ?)",
                 {Value{currentPnr()}, Value{kindNr}, text.empty() ? Value{} : Value{text}});
    setPersonFlag(currentPnr(), "Kinder", true);
}

void StammMitgliedPflegenLogic::writeChild(ds::Table& kids, const ChildData& d)
{
    kids.field("Name").setString(d.name);
    kids.field("Vorname").setString(d.vorname);
    kids.field("GebDat").setString(d.gebDat);
    kids.field("Geschlecht").setString(d.geschlecht);
    kids.field("Text").setString(d.text);
    kids.post();
}

bool StammMitgliedPflegenLogic::assignChild(std::int64_t kindNr, const std::string& relationText)
{
    if (!guardChange() || m_persons->state() == TableState::Insert) return false;
    if (!frame::acceptLength(childFieldSpec("Bezeichnung"), relationText, m_dialogs)) return false;
    return attempt([&] {
        const Value p{currentPnr()}, k{kindNr};
        if (m_db.queryInt("SELECT count(*) FROM KIND WHERE KindNr = ?", {k}) == 0 ||
            m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ? AND KindNr = ?", {p, k}) > 0)
            return false;
        if (!startChange()) return false;
        insertRelation(kindNr, relationText);
        return true;
    });
}

NewChild StammMitgliedPflegenLogic::newChildForm() { return NewChild(m_db, m_dialogs); }

bool StammMitgliedPflegenLogic::addNewChild(NewChild& form)
{
    if (!guardChange() || m_persons->state() == TableState::Insert) return false;
    if (!form.validate()) return false;
    return attempt([&] {
        std::int64_t kindNr = form.data().kindNr;
        // The number drawn when the form opened may have been taken since.
        if (kindNr <= 0 || m_db.queryInt("SELECT count(*) FROM KIND WHERE KindNr = ?", {Value{kindNr}}) > 0)
            kindNr = frame::TFNumber(m_db).number_get_next("Kind");
        if (kindNr <= 0) {
            m_dialogs.error("Fehler: Neueingabe nicht möglich!");
            return false;
        }
        if (!startChange()) return false;
        ds::Table kids(m_db, "KIND");
        kids.open();
        kids.insert();
        kids.field("KindNr").setInteger(kindNr);
        kids.field("RNr").setInteger(0);
        writeChild(kids, form.data());
        insertRelation(kindNr, form.data().bezeichnung);
        return true;
    });
}

ChildEdit StammMitgliedPflegenLogic::childEditForm(std::int64_t relationEnr) { return ChildEdit(m_db, m_dialogs, relationEnr); }

bool StammMitgliedPflegenLogic::saveChild(ChildEdit& form)
{
    if (!guardChange() || !form.loaded()) return false;
    if (!form.validate()) return false;
    return attempt([&] {
        const ChildData& d = form.data();
        const Value e{form.relationEnr()};
        ds::Table kids(m_db, "KIND");
        kids.open();
        if (m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE ENr = ? AND PNr = ?", {e, Value{currentPnr()}}) == 0 ||
            !kids.locate("KindNr", Value{d.kindNr}))
            return false;
        if (!startChange()) return false;
        kids.edit();
        writeChild(kids, d);
        m_db.execute("UPDATE BEZIEHUNG SET Bezeichnung = ? WHERE ENr = ?",
                     {d.bezeichnung.empty() ? Value{} : Value{d.bezeichnung}, e});
        return true;
    });
}

bool StammMitgliedPflegenLogic::removeChild(std::int64_t relationEnr)
{
    if (!guardChange()) return false;
    return attempt([&] {
        const Value p{currentPnr()}, e{relationEnr};
        auto rows = m_db.queryRows("SELECT KindNr FROM BEZIEHUNG WHERE ENr = ? AND PNr = ?", {e, p});
        if (rows.empty()) return false;
        const Value k{intOf(rows.front()[0])};
        const bool shared = m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE KindNr = ? AND ENr <> ?", {k, e}) > 0;
        if (!confirmDelete(m_dialogs, shared ? "Wollen Sie die Zuordnung wirklich löschen?"
                                             : "Achtung: Wollen Sie die Daten des Kindes wirklich löschen?") ||
            !startChange())
            return false;
        m_db.execute("DELETE FROM BEZIEHUNG WHERE ENr = ?", {e});
        // A child without any relation would be unreachable: it goes with its last one.
        if (!shared) m_db.execute("DELETE FROM KIND WHERE KindNr = ?", {k});
        if (m_db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ?", {p}) == 0)
            setPersonFlag(currentPnr(), "Kinder", false);
        if (m_selectedChild == relationEnr) m_selectedChild = 0;
        return true;
    });
}

// ------------------------------------------------------------------ garden page

bool StammMitgliedPflegenLogic::gardenEditable() { return !m_displayMode && pageEnabled(MemberPage::Garten) && isMember(); }

std::vector<std::string> StammMitgliedPflegenLogic::gardenLockedLines()
{
    if (gardenEditable()) return {};
    return {kLockedLine1, kLockedLine2};
}

std::optional<GardenInfo> StammMitgliedPflegenLogic::garden()
{
    std::optional<GardenInfo> g;
    attempt([&] {
        auto key = tenancyKey();
        if (!key || !findGarden(*m_gardens, *key)) return true;
        g.emplace();
        g->key = rawText(*m_gardens, "GNr");
        g->designation = rawText(*m_gardens, "GBez");
        g->colony = m_gardens->field("Kolonie").asInteger();
        auto rows = m_db.queryRows(
            "SELECT k.Text, p.Name, p.Vorname FROM KOLONIE k LEFT JOIN PERSON p ON p.PNr = k.MNr WHERE k.KolonieNr = ?",
            {Value{g->colony}});
        if (!rows.empty()) {
            g->colonyText = textOf(rows.front()[0]);
            const std::string name = textOf(rows.front()[1]), first = textOf(rows.front()[2]);
            if (!name.empty() || !first.empty()) g->leader = name + ", " + first;
        }
        return true;
    });
    return g;
}

bool StammMitgliedPflegenLogic::changeGarden(const std::string& newKey)
{
    const std::int64_t pnr = currentPnr();
    const std::string bare = rtrimmed(newKey);
    GardenKeyMatch tenancy = matchGardenKey(m_db, "GNr", bare);
    tenancy.params.push_back(Value{pnr});
    auto others = m_db.queryRows("SELECT MNr FROM PAECHTER WHERE " + tenancy.sql + " AND (MNr IS NULL OR MNr <> ?) LIMIT 1",
                                 tenancy.params);
    if (!others.empty()) {
        m_dialogs.error("Garten bereits an Paechter " + personName(intOf(others.front()[0])) + " vergeben!");
        return false;
    }
    if (!startChange()) return false;
    const std::optional<std::string> old = tenancyKey();
    if (old) m_db.execute("UPDATE PAECHTER SET GNr = ? WHERE MNr = ?", {Value{newKey}, Value{pnr}});
    else m_db.execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, ?)", {Value{pnr}, Value{newKey}});
    // Old garden freed, new garden let: both follow from PAECHTER as it stands now.
    refreshGardenLet(m_db, bare);
    if (old) refreshGardenLet(m_db, *old);
    return true;
}

bool StammMitgliedPflegenLogic::setGardenNumber(const std::string& input)
{
    if (!guardChange() || !gardenEditable()) return false;
    return attempt([&] {
        const GardenKey k = deriveGardenKey(input);
        if (k.key.empty() && k.designation.empty()) return removeGarden();
        auto current = tenancyKey();
        if (current && k.valid && rtrimmed(*current) == k.key) return true;  // unchanged
        if (!k.valid || !findGarden(*m_gardens, k.key)) {
            m_dialogs.error("Gartennummer existiert nicht!");
            return false;
        }
        return changeGarden(rawText(*m_gardens, "GNr"));
    });
}

bool StammMitgliedPflegenLogic::removeGarden()
{
    if (!guardChange() || !gardenEditable()) return false;
    return attempt([&] {
        auto current = tenancyKey();
        if (!current) return false;
        if (!confirmDelete(m_dialogs, "Soll die Gartenzuordnung wirklich gelöscht werden?") || !startChange())
            return false;
        m_db.execute("DELETE FROM PAECHTER WHERE MNr = ?", {Value{currentPnr()}});
        refreshGardenLet(m_db, *current);
        return true;
    });
}

std::optional<FreeGardens> StammMitgliedPflegenLogic::freeGardens()
{
    if (!guardChange() || !gardenEditable()) return std::nullopt;
    std::optional<FreeGardens> list;
    attempt([&] {
        list.emplace(m_db, tenancyKey().value_or(std::string()));
        if (!list->open(m_dialogs)) list.reset();
        return true;
    });
    return list;
}

bool StammMitgliedPflegenLogic::assignGarden(const std::string& key)
{
    if (!guardChange() || !gardenEditable()) return false;
    return attempt([&] {
        auto current = tenancyKey();
        if (current && rtrimmed(*current) == rtrimmed(key)) return true;
        if (!findGarden(*m_gardens, key)) {
            m_dialogs.error("Gartennummer existiert nicht!");
            return false;
        }
        return changeGarden(rawText(*m_gardens, "GNr"));
    });
}

// ------------------------------------------------------------------ what the window shows

bool StammMitgliedPflegenLogic::choose(const std::string& widget, const std::string& key)
{
    if (widget == "ComboBoxFilter") return setFilter(std::atoi(key.c_str()));
    if (widget == "GridKinder") return m_selectedChild = std::atoll(key.c_str()), true;
    if (widget == "ListSonderfunktionen") return m_selectedFunction = std::atoll(key.c_str()), true;
    if (widget == "ComboBoxAuszeichnung") return setAward(std::atoll(key.c_str()));
    if (widget == "RadioHerr" || widget == "RadioFrau") return setField(MemberRecord::Person, "Geschlecht", key);
    if (widget == "CheckEhe") return setFlag(MemberRecord::Partnership, "Ehe", key == "1");
    for (const auto& f : kFields)
        if (widget == f.widget) return setField(f, key);
    return false;
}

void StammMitgliedPflegenLogic::fillFields(frame::FormState& s, bool changeable)
{
    for (const auto& f : kFields) {
        s.setText(f.widget, field(recordOf(f), f.field));
        s.setReadOnly(f.widget, !changeable);
    }
    const std::string sex = field(MemberRecord::Person, "Geschlecht");
    s.setText("RadioFrau", hasPerson() && sex == "w" ? "1" : "0");
    s.setText("RadioHerr", hasPerson() && sex != "w" ? "1" : "0");
    for (const char* w : {"RadioHerr", "RadioFrau", "ComboBoxZahlungsart"}) s.setEnabled(w, changeable);
    s.lists["ComboBoxZahlungsart"] = rowsOf(paymentMethods());
}

void StammMitgliedPflegenLogic::fillPartner(frame::FormState& s, bool changeable)
{
    const auto p = partner();
    s.setVisible("LabelKeinPartner", !p);
    s.setVisible("PanelPartner", p.has_value());
    s.setText("EditPartnerName", p ? p->name : "");
    s.setText("EditPartnerVorname", p ? p->vorname : "");
    s.setText("EditPartnerGebDat", p ? p->gebDat : "");
    s.setText("CheckEhe", p && p->ehe ? "1" : "0");
    s.setEnabled("CheckEhe", changeable && p);
    s.setEnabled("ButtonPartnerZuordnen", changeable && canAssignPartner());
    s.setEnabled("ButtonPartnerAufheben", changeable && p);
    s.setEnabled("ButtonPartnerdaten", p && !editing());
}

void StammMitgliedPflegenLogic::fillChildren(frame::FormState& s, bool changeable)
{
    std::vector<frame::ListRow> rows;
    bool selected = false;
    for (const auto& c : children()) {
        rows.push_back({std::to_string(c.enr), {c.name, c.vorname, c.gebDat, c.bezeichnung}});
        selected = selected || c.enr == m_selectedChild;
    }
    // The first child is chosen when the chosen one is not in the list.
    if (!selected) m_selectedChild = rows.empty() ? 0 : std::atoll(rows.front().key.c_str());
    s.lists["GridKinder"] = std::move(rows);
    s.setText("GridKinder", m_selectedChild ? std::to_string(m_selectedChild) : "");
    // Relations are written for a posted person only.
    s.setEnabled("ButtonKindZuordnen", changeable && pageEnabled(MemberPage::Status));
    s.setEnabled("ButtonKindBearbeiten", changeable && m_selectedChild != 0);
    s.setEnabled("ButtonKindAufheben", changeable && m_selectedChild != 0);
}

void StammMitgliedPflegenLogic::fillStatus(frame::FormState& s, bool changeable)
{
    const bool member = hasPerson() && isMember();
    s.setText("LabelMitglied", !hasPerson() ? "" : member ? "Mitglied" : "kein Mitglied");
    s.lists["ComboBoxBeitragsschluessel"] = rowsOf(contributionKeyChoices());
    s.lists["ComboBoxAuszeichnung"] = rowsOf(awardChoices());
    const auto current = award();
    s.setText("ComboBoxAuszeichnung", current ? std::to_string(*current) : "");
    s.setVisible("GroupBewerbung", applicationFieldsVisible());

    std::vector<frame::ListRow> rows;
    bool selected = false;
    const auto held = functions();
    for (const auto& f : held) {
        rows.push_back({std::to_string(f.enr), {f.bezeichnung}});
        selected = selected || f.enr == m_selectedFunction;
    }
    if (!selected) m_selectedFunction = held.empty() ? 0 : held.front().enr;
    if (held.empty()) rows.push_back({"", {functionsText(held)}});
    s.lists["ListSonderfunktionen"] = std::move(rows);
    s.setText("ListSonderfunktionen", m_selectedFunction ? std::to_string(m_selectedFunction) : "");

    const bool posted = pageEnabled(MemberPage::Status);
    s.setEnabled("ButtonEintreten", changeable && posted && !member);
    s.setEnabled("ButtonVerlassen", changeable && member);
    s.setEnabled("EditEintrittsdatum", member);
    s.setEnabled("ComboBoxBeitragsschluessel", changeable);
    s.setEnabled("ButtonFunktionZuordnen", changeable && member);
    s.setEnabled("ButtonFunktionAufheben", changeable && member && m_selectedFunction != 0);
    s.setEnabled("ComboBoxAuszeichnung", changeable && member);
    s.setEnabled("ButtonAuszeichnungLoeschen", changeable && member);
}

void StammMitgliedPflegenLogic::fillGarden(frame::FormState& s)
{
    const bool editable = gardenEditable();
    s.setVisible("PanelGarten", editable);
    s.setVisible("LabelKeineAenderung", !editable);
    std::string locked;
    for (const auto& l : gardenLockedLines()) locked += (locked.empty() ? "" : "\n") + l;
    s.setText("LabelKeineAenderung", locked);
    const auto g = editable ? garden() : std::nullopt;
    s.setText(kGardenNumberField.widget, m_gardenInput ? *m_gardenInput : g ? g->designation : "");
    s.setText("LabelKolonie", g ? std::to_string(g->colony) : "");
    s.setText("LabelObmann", g ? g->leader : "");
    s.setText("LabelKolonieText", g ? g->colonyText : "");
    s.setReadOnly(kGardenNumberField.widget, !editable);
    s.setEnabled("ButtonFreieGaerten", editable);
    s.setEnabled("ButtonGartenLoeschen", editable && g.has_value());
}

frame::FormState StammMitgliedPflegenLogic::state()
{
    frame::FormState s;
    const bool edit = editing();
    const bool changeable = hasPerson() && !m_displayMode;

    // The list side is locked while editing.
    s.setText("ComboBoxFilter", std::to_string(m_filterIndex));
    for (const char* w : {"ComboBoxFilter", "EditSuche", "DBGridPerson"}) s.setEnabled(w, !edit);
    for (const char* w : {"ButtonAnlegen", "ButtonLoeschen", "ButtonStammblatt"}) s.setVisible(w, !edit);
    for (const char* w : {"ButtonOK", "ButtonAbbrechen"}) s.setVisible(w, edit);
    s.setEnabled("ButtonAnlegen", canCreate());
    s.setEnabled("ButtonLoeschen", canDelete());
    s.setEnabled("ButtonStammblatt", m_sheetAvailable && canPrintSheet());
    for (int i = 0; i < 6; ++i) s.setEnabled(kMemberPageNames[i], pageEnabled(static_cast<MemberPage>(i)));

    fillFields(s, changeable);
    fillPartner(s, changeable);
    fillChildren(s, changeable);
    fillStatus(s, changeable);
    fillGarden(s);
    return s;
}

}  // namespace lumo::masterdata
