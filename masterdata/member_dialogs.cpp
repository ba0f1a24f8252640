/*
 * Implements the choice and child-form logic of the member window. PartnerChoice, ChildChoice and
 * FreeGardens each keep a filtered ds::Table cursor whose current record is the result.
 * FunctionChoice instead reads its candidates once into ChoiceEntry items and picks one by the
 * position m_current. The child forms read and write ChildData through kChildFields, which ties
 * each field name to its table and member. Length checks use fitsField and report the table's
 * field size, while leaveField and validate enforce name and first name.
 */
#include "masterdata/member_dialogs.h"

#include "frame/number.h"
#include "frame/user_dialogs.h"
#include "frame/field_input.h"

#include <stdexcept>

namespace lumo::masterdata {

using frame::fitsField;
using frame::tooLongMessage;

namespace {

// A literal for the filter dialect.
std::string filterLiteral(const std::string& s)
{
    // Doubles each single quote and wraps the result in quotes, so O'Neil becomes 'O''Neil' and
    // cannot end the literal early.
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += '\'';
        q += c;
    }
    return q + "'";
}

}  // namespace

// ------------------------------------------------------------------ PartnerChoice

PartnerChoice::PartnerChoice(ds::Database& db, std::int64_t pnr, const std::string& ownSex)
    : m_pnr(pnr), m_sex(ownSex == "w" ? "m" : "w"), m_persons(std::make_unique<ds::Table>(db, "PERSON"))
{
    // In name order the surname leads the index key, which findNearest in search() relies on.
    m_persons->setIndexName("iNameVorname");
    applyFilter();
    m_persons->setFiltered(true);
    m_persons->open();
}

void PartnerChoice::applyFilter()
{
    // For PNr 17 and sex "w" the filter ends with "(PNr <> 17) and (Geschlecht = 'w')".
    m_persons->setFilter("(Geloescht = 'FALSE') and (Partner = 'FALSE') and (PNr <> " + std::to_string(m_pnr) +
                         ") and (Geschlecht = " + filterLiteral(m_sex) + ")");
}

void PartnerChoice::setSex(const std::string& sex)
{
    // Only "w" or "m" is accepted, and the filter is rebuilt only on a real change.
    if (sex == m_sex || (sex != "w" && sex != "m")) return;
    m_sex = sex;
    applyFilter();
}

bool PartnerChoice::search(const std::string& surname)
{
    // An empty text jumps to the first record; the result tells whether any record exists.
    if (surname.empty()) {
        m_persons->first();
        return m_persons->hasRecord();
    }
    return m_persons->findNearest({ds::Value{surname}});
}

bool PartnerChoice::canChoose() { return !m_persons->isEmpty(); }

std::optional<std::int64_t> PartnerChoice::chosenPnr()
{
    // An empty list yields nullopt rather than a read of PNr from no record.
    if (!m_persons->hasRecord() || m_persons->isEmpty()) return std::nullopt;
    return m_persons->field("PNr").asInteger();
}

// ------------------------------------------------------------------ ChildChoice

ChildChoice::ChildChoice(ds::Database& db, std::int64_t pnr) : m_children(std::make_unique<ds::Table>(db, "KIND"))
{
    // Sets RNr on every KIND row to 1 if this pnr has a BEZIEHUNG row for the child, otherwise 0.
    // This must precede open(), because the "RNr = 0" filter reads it.
    db.execute("UPDATE KIND SET RNr = CASE WHEN EXISTS (SELECT 1 FROM BEZIEHUNG b WHERE b.KindNr = KIND.KindNr "
               "AND b.PNr = ?) THEN 1 ELSE 0 END",
               {ds::Value{pnr}});
    m_children->setIndexName("iNameVorname");
    m_children->setFilter("RNr = 0");
    m_children->setFiltered(true);
    m_children->open();
}

void ChildChoice::orderByFirstName(bool on)
{
    // An unchanged order skips the index switch.
    if (on == m_byFirstName) return;
    m_byFirstName = on;
    m_children->setIndexName(on ? "iVornameName" : "iNameVorname");
}

bool ChildChoice::search(const std::string& surname)
{
    if (surname.empty()) {
        m_children->first();
        return m_children->hasRecord();
    }
    // In name order the surname is the index prefix, so the nearest key match finds it directly.
    if (!m_byFirstName) return m_children->findNearest({ds::Value{surname}});
    // In first-name order the surname is no index prefix: the first child whose surname
    // begins with the text.
    return m_children->locate("Name", ds::Value{surname}, {.caseInsensitive = true, .partialKey = true});
}

bool ChildChoice::canChoose() { return !m_children->isEmpty(); }

std::optional<std::int64_t> ChildChoice::chosenKindNr()
{
    if (!m_children->hasRecord() || m_children->isEmpty()) return std::nullopt;
    return m_children->field("KindNr").asInteger();
}

// ------------------------------------------------------------------ ChildRelationText

bool ChildRelationText::setText(const std::string& text, frame::UserDialogs& dialogs)
{
    // An overlong relation text is refused with a message giving 30 as the limit, and m_text keeps
    // its previous value.
    if (!fitsField("BEZIEHUNG", "Bezeichnung", text)) {
        dialogs.error(tooLongMessage("Beziehung", 30));
        return false;
    }
    m_text = text;
    return true;
}

// ------------------------------------------------------------------ ChildForm

namespace {

// Binds a field name to its table, which is needed for the length lookup, and to the ChildData
// member it edits.
struct ChildFieldRef {
    const char* name;
    const char* table;
    std::string ChildData::*member;
};

// Geschlecht is listed too, so field and setField reach the radio-button value by name.
const ChildFieldRef kChildFields[] = {
    {"Name", "KIND", &ChildData::name},
    {"Vorname", "KIND", &ChildData::vorname},
    {"GebDat", "KIND", &ChildData::gebDat},
    {"Geschlecht", "KIND", &ChildData::geschlecht},
    {"Text", "KIND", &ChildData::text},
    {"Bezeichnung", "BEZIEHUNG", &ChildData::bezeichnung},
};

// Performs a linear search by name and throws std::invalid_argument for unknown fields.
const ChildFieldRef& childField(const std::string& name)
{
    for (const auto& f : kChildFields)
        if (name == f.name) return f;
    throw std::invalid_argument("unknown child field " + name);
}

}  // namespace

std::string ChildForm::field(const std::string& name) const { return m_data.*childField(name).member; }

bool ChildForm::setField(const std::string& name, const std::string& text)
{
    const auto& f = childField(name);
    // On refusal the message takes its limit from the field's size in the table definition, and
    // the member keeps its value.
    if (!fitsField(f.table, f.name, text)) {
        const ds::FieldDef* def = ds::findTable(f.table)->field(f.name);
        m_dialogs.error(tooLongMessage(f.name, def->size));
        return false;
    }
    m_data.*f.member = text;
    return true;
}

bool ChildForm::leaveField(const std::string& name)
{
    // GebDat is handed to CheckDateText, Name and Vorname must not be empty, and every other field
    // passes.
    if (name == "GebDat") return frame::CheckDateText(m_data.gebDat, m_dialogs);
    if (name == "Name" && m_data.name.empty()) {
        m_dialogs.error("Bitte Namen eingeben!");
        return false;
    }
    if (name == "Vorname" && m_data.vorname.empty()) {
        m_dialogs.error("Bitte Vornamen eingeben!");
        return false;
    }
    return true;
}

bool ChildForm::validate()
{
    // Checks Name before Vorname; the first empty one shows its message and stops validation.
    if (m_data.name.empty()) {
        m_dialogs.error("Bitte Namen eingeben!");
        return false;
    }
    if (m_data.vorname.empty()) {
        m_dialogs.error("Bitte Vornamen eingeben!");
        return false;
    }
    // A date of birth that is no date is not kept.
    if (!m_data.gebDat.empty() && !frame::parseDateText(m_data.gebDat)) m_data.gebDat.clear();
    else if (!m_data.gebDat.empty()) m_data.gebDat = frame::formatDate(*frame::parseDateText(m_data.gebDat));
    // GebDat is now either empty or reformatted by formatDate from its parsed value.
    return true;
}

NewChild::NewChild(ds::Database& db, frame::UserDialogs& dialogs) : ChildForm(dialogs), m_db(db) {}

bool NewChild::start()
{
    frame::TFNumber numbers(m_db);
    const std::int64_t nr = numbers.number_get_next("Kind");
    // A negative number means none could be drawn; kindNr then stays 0.
    if (nr < 0) {
        m_dialogs.error("Fehler: Neueingabe nicht möglich!");
        return false;
    }
    m_data.kindNr = nr;
    return true;
}

ChildEdit::ChildEdit(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t relationEnr)
    : ChildForm(dialogs), m_enr(relationEnr)
{
    // Reads the child and the relation text by ENr. If no row matches, the defaults stay and
    // loaded() remains false.
    auto rows = db.queryRows(
        "SELECT k.KindNr, k.Name, k.Vorname, k.GebDat, k.Geschlecht, k.Text, b.Bezeichnung "
        "FROM BEZIEHUNG b JOIN KIND k ON k.KindNr = b.KindNr WHERE b.ENr = ?",
        {ds::Value{relationEnr}});
    if (rows.empty()) return;
    // Any value that is not a string, such as a null column, becomes empty text.
    auto text = [](const ds::Value& v) {
        return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
    };
    const auto& r = rows.front();
    // A KindNr that is not an integer is read as 0.
    m_data.kindNr = std::holds_alternative<std::int64_t>(r[0]) ? std::get<std::int64_t>(r[0]) : 0;
    m_data.name = text(r[1]);
    m_data.vorname = text(r[2]);
    m_data.gebDat = text(r[3]);
    m_data.geschlecht = text(r[4]);
    m_data.text = text(r[5]);
    m_data.bezeichnung = text(r[6]);
    m_loaded = true;
}

// ------------------------------------------------------------------ FunctionChoice

FunctionChoice::FunctionChoice(ds::Database& db, std::int64_t pnr)
{
    // The subquery lists the functions the person already holds. Without IS NOT NULL, a single
    // null Funktion would make every NOT IN comparison unknown in SQL and empty the list.
    auto rows = db.queryRows(
        "SELECT Nr, Bezeichnung FROM SONDERFUNKTION WHERE Nr NOT IN "
        "(SELECT Funktion FROM FUNKTIONSTRAEGER WHERE PNr = ? AND Funktion IS NOT NULL) ORDER BY Nr",
        {ds::Value{pnr}});
    for (const auto& r : rows) {
        ChoiceEntry e;
        // A non-integer Nr leaves the key empty, for which chosenNr returns nullopt.
        if (std::holds_alternative<std::int64_t>(r[0])) e.key = std::to_string(std::get<std::int64_t>(r[0]));
        if (std::holds_alternative<std::string>(r[1])) e.text = std::get<std::string>(r[1]);
        m_entries.push_back(std::move(e));
    }
}

std::optional<std::int64_t> FunctionChoice::chosenNr() const
{
    // Returns nullopt when m_current is past the end or the key is empty; otherwise stoll turns
    // the text key back into the number.
    if (m_current >= m_entries.size() || m_entries[m_current].key.empty()) return std::nullopt;
    return std::stoll(m_entries[m_current].key);
}

// ------------------------------------------------------------------ FreeGardens

FreeGardens::FreeGardens(ds::Database& db, const std::string& currentKey)
    : m_current(currentKey), m_gardens(std::make_unique<ds::Table>(db, "GARTEN"))
{
    // Including the current key keeps the member's own garden choosable while it is being changed.
    m_gardens->setFilter(m_current.empty() ? std::string("Paechter = 'FALSE'")
                                           : "(Paechter = 'FALSE') or (GNr = " + filterLiteral(m_current) + ")");
}

bool FreeGardens::open(frame::UserDialogs& dialogs)
{
    // Counting unfiltered first separates "no gardens set up" from "none free".
    m_gardens->setFiltered(false);
    // The cursor is opened only once, so later calls reuse it.
    if (!m_gardens->isOpen()) m_gardens->open();
    if (m_gardens->isEmpty()) {
        dialogs.information("Es sind noch keine Gärten eingerichtet!");
        return false;
    }
    m_gardens->setFiltered(true);
    if (m_gardens->isEmpty()) {
        dialogs.information("Es ist kein Garten mehr frei!");
        return false;
    }
    m_gardens->first();
    return true;
}

std::optional<std::string> FreeGardens::chosenKey()
{
    // isOpen is checked because the cursor opens only in open().
    if (!m_gardens->isOpen() || !m_gardens->hasRecord() || m_gardens->isEmpty()) return std::nullopt;
    return m_gardens->field("GNr").asString();
}

}  // namespace lumo::masterdata
