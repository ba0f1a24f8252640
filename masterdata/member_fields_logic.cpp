/*
 * Declares the member window's fields in kFields and lets MemberFieldsLogic read, check and write
 * them on the PERSON, MITGLIED and PARTNERSCHAFT buffers that m_records holds. recordOf assigns
 * each field its record from the table name. A write passes guardChange, then inside attempt a
 * length check and startChange, puts the buffer into edit once, and hands the text to writeText.
 * Leaving a field runs checkField and puts normalised text back into a pending record. fill copies
 * every field into the FormState and sets read-only and enabled states from changeable().
 */
#include "masterdata/member_fields_logic.h"

#include "masterdata/member_status_logic.h"

#include <set>

namespace lumo::masterdata {

namespace {

using frame::FieldCheck;
using frame::FieldSpec;

constexpr const char* kDateTip = "TT.MM.JJJJ, z. B. 010212 für 01.02.2012";

// Flags and keys (Geschlecht, Zahlungsart, Beitragsschluessel, Text) are set through their
// own controls but checked and written the same way.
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

// Any table other than MITGLIED or PARTNERSCHAFT maps to Person.
MemberRecord recordOf(const FieldSpec& spec)
{
    const std::string t = spec.table;
    return t == "MITGLIED" ? MemberRecord::Member : t == "PARTNERSCHAFT" ? MemberRecord::Partnership : MemberRecord::Person;
}

}  // namespace

const std::vector<frame::FieldSpec>& memberFields() { return kFields; }

// Searches linearly by record and field name and returns nullptr when the field is not declared.
const frame::FieldSpec* memberField(MemberRecord record, const std::string& name)
{
    for (const auto& f : kFields)
        if (recordOf(f) == record && name == f.field) return &f;
    return nullptr;
}

std::string MemberFieldsLogic::field(MemberRecord record, const std::string& name)
{
    std::string out;
    // A missing buffer leaves the result as empty text.
    m_records.attempt([&] {
        if (ds::Table* t = m_records.buffer(record)) out = t->field(name).asString();
        return true;
    });
    return out;
}

bool MemberFieldsLogic::flag(MemberRecord record, const std::string& name)
{
    return m_records.attempt([&] {
        ds::Table* t = m_records.buffer(record);
        // Returns false when the record has no buffer.
        return t && t->field(name).asBool();
    });
}

bool MemberFieldsLogic::setField(MemberRecord record, const std::string& name, const std::string& value)
{
    // Declared fields come first. Of the undeclared names, only the MITGLIED extras such as
    // TextInd1 get an ad-hoc spec with an empty widget; every other name returns false.
    if (const FieldSpec* spec = memberField(record, name)) return setField(*spec, value);
    if (record != MemberRecord::Member || !kMemberExtraFields.count(name)) return false;
    // The spec holds pointers into name, which outlives this call.
    const FieldSpec extra{"MITGLIED", name.c_str(), "", name.c_str()};
    return setField(extra, value);
}

bool MemberFieldsLogic::setField(const FieldSpec& spec, const std::string& value)
{
    if (!m_records.guardChange()) return false;
    const MemberRecord record = recordOf(spec);
    const std::string name = spec.field;
    return m_records.attempt([&] {
        // A contribution key is written only when m_status accepts it; otherwise nothing changes.
        if (record == MemberRecord::Person && name == "Beitragsschluessel" && !m_status.acceptsContributionKey(value))
            return false;
        // Only Datum is written as text on the partnership; Ehe goes through setFlag.
        if (record == MemberRecord::Partnership && name != "Datum") return false;
        ds::Table* t = m_records.buffer(record);
        if (!t) return false;
        const bool text = t->field(name).type() == ds::FieldType::String || t->field(name).type() == ds::FieldType::Memo;
        // An unchanged value returns true without starting a change. For non-text fields the
        // field's string form is compared as well.
        if (rawText(*t, name) == value || (!text && t->field(name).asString() == value)) return true;
        // The length check runs before startChange, so a refused text starts no change.
        if (!frame::acceptLength(spec, value, m_records.dialogs()) || !m_records.startChange()) return false;
        // Calls edit only when the record is not already pending.
        if (!t->isPending()) t->edit();
        return frame::writeText(*t, name, value, m_records.dialogs(), frame::fieldCaption(spec));
    });
}

bool MemberFieldsLogic::setFlag(MemberRecord record, const std::string& name, bool value)
{
    // Ehe on the partnership is the only flag handled; any other flag returns false.
    if (record != MemberRecord::Partnership || name != "Ehe") return false;
    // The partnership must be positioned before its buffer is read.
    if (!m_records.guardChange() || !m_records.positionPartnership()) return false;
    return m_records.attempt([&] {
        ds::Table& partnership = m_records.partnership();
        // An equal value counts as success and starts no change.
        if (partnership.field(name).asBool() == value) return true;
        if (!m_records.startChange()) return false;
        if (!partnership.isPending()) partnership.edit();
        partnership.field(name).setBool(value);
        return true;
    });
}

bool MemberFieldsLogic::leaveField(MemberRecord record, const std::string& name)
{
    const FieldSpec* spec = memberField(record, name);
    // Fields with no declaration always pass.
    return !spec || leaveField(*spec);
}

bool MemberFieldsLogic::leaveField(const FieldSpec& spec)
{
    // Without a person nothing is checked.
    if (!m_records.hasPerson()) return true;
    return m_records.attempt([&] {
        ds::Table* t = m_records.buffer(recordOf(spec));
        if (!t) return true;
        std::string value = rawText(*t, spec.field);
        const std::string before = value;
        const bool valid = frame::checkField(spec, value, m_records.today(), m_records.dialogs());
        // The normalised text goes back into the field (only into a record being changed).
        if (value != before && m_records.editing() && t->isPending()) t->field(spec.field).setString(value);
        return valid;
    });
}

bool MemberFieldsLogic::validateAll()
{
    // Only pending records are checked: Name, Vorname, GebDat, BDatum and BLZ, then
    // Eintrittsdatum, then the partnership Datum. The first failure stops the check.
    if (m_records.persons().isPending())
        for (const char* f : {"Name", "Vorname", "GebDat", "BDatum", "BLZ"})
            if (!leaveField(MemberRecord::Person, f)) return false;
    if (m_records.member().isPending() && !leaveField(MemberRecord::Member, "Eintrittsdatum")) return false;
    if (m_records.partnership().isPending() && !leaveField(MemberRecord::Partnership, "Datum")) return false;
    return true;
}

std::vector<ChoiceEntry> MemberFieldsLogic::paymentMethods()
{
    return m_records.choiceList("SELECT Kennzeichen, Bezeichnung FROM ZAHLUNGSART ORDER BY Kennzeichen");
}

std::optional<bool> MemberFieldsLogic::choose(const std::string& widget, const std::string& key)
{
    // Both radio buttons write Geschlecht, using the key as the value.
    if (widget == "RadioHerr" || widget == "RadioFrau") return setField(MemberRecord::Person, "Geschlecht", key);
    // Key "1" sets Ehe; any other key clears it.
    if (widget == "CheckEhe") return setFlag(MemberRecord::Partnership, "Ehe", key == "1");
    // Any other widget is matched against kFields, and unknown widgets give nullopt.
    for (const auto& f : kFields)
        if (widget == f.widget) return setField(f, key);
    return std::nullopt;
}

void MemberFieldsLogic::fill(frame::FormState& s)
{
    const bool changeable = m_records.changeable();
    for (const auto& f : kFields) {
        s.setText(f.widget, field(recordOf(f), f.field));
        // Every field becomes read-only while the records cannot be changed.
        s.setReadOnly(f.widget, !changeable);
    }
    const bool person = m_records.hasPerson();
    const std::string sex = field(MemberRecord::Person, "Geschlecht");
    // RadioFrau is checked for "w" and RadioHerr for any other value. Without a person both are
    // "0".
    s.setText("RadioFrau", person && sex == "w" ? "1" : "0");
    s.setText("RadioHerr", person && sex != "w" ? "1" : "0");
    for (const char* w : {"RadioHerr", "RadioFrau", "ComboBoxZahlungsart"}) s.setEnabled(w, changeable);
    // The combo list is rebuilt from ZAHLUNGSART, ordered by Kennzeichen, on every fill.
    s.lists["ComboBoxZahlungsart"] = rowsOf(paymentMethods());
}

}  // namespace lumo::masterdata
