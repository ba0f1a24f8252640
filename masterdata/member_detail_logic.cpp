/*
 * Implements the member window's sub-window logic. PartnerChoice, ChildChoice and FunctionChoice
 * each set a filter on their own ds::Table cursor and then open it, and the current record is the
 * result. FreeGardens sets its filter in the constructor but opens the cursor only in open(). The
 * child forms edit a ChildData; childFieldSpec supplies a field's length and check rules, and
 * memberOf supplies the ChildData member. Both look fields up by name and throw
 * std::invalid_argument for unknown names.
 */
#include "masterdata/member_detail_logic.h"

#include "datastore/filter.h"
#include "datastore/value_convert.h"
#include "frame/number.h"
#include "frame/user_dialogs.h"
#include "frame/field_input.h"

#include <stdexcept>

namespace lumo::masterdata {


using ds::filterLiteral;

// ------------------------------------------------------------------ PartnerChoice

PartnerChoice::PartnerChoice(ds::Database& db, std::int64_t pnr, const std::string& ownSex)
    : m_pnr(pnr), m_sex(ownSex == "w" ? "m" : "w"), m_persons(std::make_unique<ds::Table>(db, "PERSON"))
{
    // In name order the surname leads the index key, which is what search() relies on with
    // findNearest.
    m_persons->setIndexName("iNameVorname");
    applyFilter();
    m_persons->setFiltered(true);
    m_persons->open();
}

void PartnerChoice::applyFilter()
{
    // For PNr 17 the filter contains "(PNr <> 17)", so the person can never be their own partner.
    // The sex is quoted through filterLiteral.
    m_persons->setFilter("(Geloescht = 'FALSE') and (Partner = 'FALSE') and (PNr <> " + std::to_string(m_pnr) +
                         ") and (Geschlecht = " + filterLiteral(m_sex) + ")");
}

void PartnerChoice::setSex(const std::string& sex)
{
    // Only "w" or "m" is accepted, and the filter is rebuilt only when the value really changes.
    if (sex == m_sex || (sex != "w" && sex != "m")) return;
    m_sex = sex;
    applyFilter();
}

bool PartnerChoice::search(const std::string& surname)
{
    // An empty search text jumps to the first record, and the result reports whether the list
    // holds any record at all.
    if (surname.empty()) {
        m_persons->first();
        return m_persons->hasRecord();
    }
    return m_persons->findNearest({ds::Value{surname}});
}

bool PartnerChoice::canChoose() { return !m_persons->isEmpty(); }

std::optional<std::int64_t> PartnerChoice::chosenPnr()
{
    // An empty filtered list yields nullopt instead of reading PNr from a missing record.
    if (!m_persons->hasRecord() || m_persons->isEmpty()) return std::nullopt;
    return m_persons->field("PNr").asInteger();
}

// ------------------------------------------------------------------ ChildChoice

ChildChoice::ChildChoice(ds::Database& db, std::int64_t pnr) : m_children(std::make_unique<ds::Table>(db, "KIND"))
{
    // Rewrites RNr on every KIND row: 1 when a BEZIEHUNG row links the child to this pnr,
    // otherwise 0. This must run before open(), because the "RNr = 0" filter depends on it.
    // Afterwards RNr reflects only the person this choice was last built for.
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
    // An unchanged order leaves the index alone, so the cursor is not reordered needlessly.
    if (on == m_byFirstName) return;
    m_byFirstName = on;
    // In first-name order search() switches from findNearest to a partial, case-insensitive locate
    // on Name.
    m_children->setIndexName(on ? "iVornameName" : "iNameVorname");
}

bool ChildChoice::search(const std::string& surname)
{
    if (surname.empty()) {
        m_children->first();
        return m_children->hasRecord();
    }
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
    // An overlong text is refused with the spec's message, and m_text keeps its previous value.
    if (!frame::acceptLength(childFieldSpec("Bezeichnung"), text, dialogs)) return false;
    m_text = text;
    return true;
}

// ------------------------------------------------------------------ ChildForm

namespace {

using frame::FieldCheck;
using frame::FieldSpec;

// The entries are in form order and all belong to KIND except Bezeichnung, which belongs to
// BEZIEHUNG. Name and Vorname are required, each with its own message, and GebDat is checked as a
// date and carries an input tip.
const std::vector<FieldSpec> kChildFields = {
    {"KIND", "Name", "EditName", "&Name:", FieldCheck::Required, "Bitte Namen eingeben!"},
    {"KIND", "Vorname", "EditVorname", "&Vorname:", FieldCheck::Required, "Bitte Vornamen eingeben!"},
    {"KIND", "GebDat", "EditGebDat", "&Geburtsdatum:", FieldCheck::Date, nullptr, nullptr,
     "TT.MM.JJJJ, z. B. 010212 für 01.02.2012"},
    {"KIND", "Text", "EditText", "&Bemerkung:"},
    {"BEZIEHUNG", "Bezeichnung", "EditBezeichnung", "Be&ziehung:"},
    {"KIND", "Geschlecht", "RadioWeiblich", "Geschlecht:"},
};

// Keeps each field name bound to its ChildData member. It must list the same names as
// kChildFields, because field, setField and leaveField use both lookups.
std::string ChildData::*memberOf(const std::string& name)
{
    if (name == "Name") return &ChildData::name;
    if (name == "Vorname") return &ChildData::vorname;
    if (name == "GebDat") return &ChildData::gebDat;
    if (name == "Geschlecht") return &ChildData::geschlecht;
    if (name == "Text") return &ChildData::text;
    if (name == "Bezeichnung") return &ChildData::bezeichnung;
    throw std::invalid_argument("unknown child field " + name);
}

}  // namespace

const std::vector<frame::FieldSpec>& childFields() { return kChildFields; }

// Performs a linear search by field name and throws for any name not in kChildFields.
const frame::FieldSpec& childFieldSpec(const std::string& name)
{
    for (const auto& f : kChildFields)
        if (name == f.field) return f;
    throw std::invalid_argument("unknown child field " + name);
}

std::string ChildForm::field(const std::string& name) const { return m_data.*memberOf(name); }

bool ChildForm::setField(const std::string& name, const std::string& text)
{
    // The length check comes first, so a refused text leaves the member unchanged.
    if (!frame::acceptLength(childFieldSpec(name), text, m_dialogs)) return false;
    m_data.*memberOf(name) = text;
    return true;
}

bool ChildForm::leaveField(const std::string& name)
{
    // Checks the stored value, with today's date passed in for the date check.
    return frame::checkField(childFieldSpec(name), m_data.*memberOf(name), frame::today(), m_dialogs);
}

bool ChildForm::validate()
{
    // Checks Name first, then Vorname; the first failure shows its message and stops validation.
    for (const char* name : {"Name", "Vorname"})
        if (!leaveField(name)) return false;
    // A date of birth that is no date is not kept.
    if (!m_data.gebDat.empty() && !frame::parseDateText(m_data.gebDat)) m_data.gebDat.clear();
    else if (!m_data.gebDat.empty()) m_data.gebDat = frame::formatDate(*frame::parseDateText(m_data.gebDat));
    // At this point GebDat is either empty or rewritten by formatDate from the parsed date, so any
    // input that parseDateText accepts is stored in formatted form.
    return true;
}

NewChild::NewChild(ds::Database& db, frame::UserDialogs& dialogs) : ChildForm(dialogs), m_db(db) {}

bool NewChild::start()
{
    frame::TFNumber numbers(m_db);
    const std::int64_t nr = numbers.number_get_next("Kind");
    // A negative number means none could be drawn; kindNr then stays at its default of 0.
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
    // Loads the child and its relation text through a join on ENr. If no row matches, the form
    // keeps its defaults and loaded() stays false.
    auto rows = db.queryRows(
        "SELECT k.KindNr, k.Name, k.Vorname, k.GebDat, k.Geschlecht, k.Text, b.Bezeichnung "
        "FROM BEZIEHUNG b JOIN KIND k ON k.KindNr = b.KindNr WHERE b.ENr = ?",
        {ds::Value{relationEnr}});
    if (rows.empty()) return;
    const auto& r = rows.front();
    // The column indexes follow the SELECT list order.
    m_data.kindNr = ds::intOf(r[0]);
    m_data.name = ds::textOf(r[1]);
    m_data.vorname = ds::textOf(r[2]);
    m_data.gebDat = ds::textOf(r[3]);
    m_data.geschlecht = ds::textOf(r[4]);
    m_data.text = ds::textOf(r[5]);
    m_data.bezeichnung = ds::textOf(r[6]);
    m_loaded = true;
}

// ------------------------------------------------------------------ FunctionChoice

FunctionChoice::FunctionChoice(ds::Database& db, std::int64_t pnr) : m_functions(std::make_unique<ds::Table>(db, "SONDERFUNKTION"))
{
    std::string filter;
    for (const auto& r : db.queryRows("SELECT DISTINCT Funktion FROM FUNKTIONSTRAEGER WHERE PNr = ? AND Funktion IS NOT NULL",
                                      {ds::Value{pnr}}))
        filter += (filter.empty() ? "" : " and ") + std::string("(Nr <> ") + std::to_string(ds::intOf(r[0])) + ")";
    m_functions->setFilter(filter);
    // A person holding no functions gets an empty filter with filtering off, so every function is
    // listed.
    m_functions->setFiltered(!filter.empty());
    m_functions->open();
    // Positions on the first record so that chosenNr has a current record as soon as the dialog
    // shows.
    m_functions->first();
}

std::optional<std::int64_t> FunctionChoice::chosenNr()
{
    if (!m_functions->hasRecord() || m_functions->isEmpty()) return std::nullopt;
    return m_functions->field("Nr").asInteger();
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
    // The unfiltered count is taken first so that "no gardens at all" can be told apart from "none
    // free".
    m_gardens->setFiltered(false);
    // The cursor is opened only once, and repeated calls reuse it.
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
    // isOpen is checked as well, because the cursor opens only inside open().
    if (!m_gardens->isOpen() || !m_gardens->hasRecord() || m_gardens->isEmpty()) return std::nullopt;
    return m_gardens->field("GNr").asString();
}

}  // namespace lumo::masterdata
