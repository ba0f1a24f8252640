/*
 * Implements the children page on top of MemberRecords, which supplies the database, the dialogs,
 * the current person and the change guards. The list reads BEZIEHUNG joined to KIND for the
 * current PNr. Each write runs inside m_records.attempt and calls startChange() only after its
 * checks pass, so a refused check begins no change. Inserting a relation sets PERSON.Kinder, and
 * removing the person's last one clears it. m_selectedChild holds a BEZIEHUNG.ENr; fill() moves it
 * to the first row when it is no longer listed and enables the buttons from it.
 */
#include "masterdata/member_children_logic.h"

#include "datastore/value_convert.h"
#include "frame/number.h"
#include "frame/user_dialogs.h"
#include "masterdata/member_records.h"

#include <cstdlib>

namespace lumo::masterdata {

using ds::intOf;
using ds::textOf;
using ds::Value;

std::vector<ChildRow> MemberChildrenLogic::children()
{
    // Without a current person the list is empty.
    if (!m_records.hasPerson()) return {};
    // The LEFT JOIN keeps a relation whose KIND row is missing, with empty name fields; equal
    // names are ordered by ENr.
    return m_records.listOf<ChildRow>(
        "SELECT b.ENr, b.KindNr, k.Name, k.Vorname, k.GebDat, b.Bezeichnung FROM BEZIEHUNG b "
        "LEFT JOIN KIND k ON k.KindNr = b.KindNr WHERE b.PNr = ? ORDER BY k.Name, k.Vorname, b.ENr",
        {Value{m_records.currentPnr()}}, [](const auto& r) {
            return ChildRow{intOf(r[0]), intOf(r[1]), textOf(r[2]), textOf(r[3]), textOf(r[4]), textOf(r[5])};
        });
}

ChildChoice MemberChildrenLogic::childChoice() { return ChildChoice(m_records.db(), m_records.currentPnr()); }

ChildRelationText MemberChildrenLogic::childRelationText()
{
    ds::Table& persons = m_records.persons();
    // Without a current person the text is built from an empty name.
    return ChildRelationText(m_records.hasPerson() ? rawText(persons, "Vorname") + " " + rawText(persons, "Name")
                                                   : std::string());
}

// Relations need a changeable person that is already posted, because each BEZIEHUNG row stores its
// PNr.
bool MemberChildrenLogic::guardRelation() { return m_records.guardChange() && m_records.personPosted(); }

void MemberChildrenLogic::insertRelation(std::int64_t kindNr, const std::string& text)
{
    // An empty relation text is stored as NULL rather than as an empty string.
    m_records.db().execute("INSERT INTO BEZIEHUNG (PNr, KindNr, Bezeichnung) VALUES (?, ?, ?)",
                           {Value{m_records.currentPnr()}, Value{kindNr}, text.empty() ? Value{} : Value{text}});
    m_records.setPersonFlag(m_records.currentPnr(), "Kinder", true);
}

void MemberChildrenLogic::writeChild(ds::Table& kids, const ChildData& d)
{
    kids.field("Name").setString(d.name);
    kids.field("Vorname").setString(d.vorname);
    kids.field("GebDat").setString(d.gebDat);
    kids.field("Geschlecht").setString(d.geschlecht);
    kids.field("Text").setString(d.text);
    // writeChild posts, so the caller must first put kids into Insert or Edit.
    kids.post();
}

bool MemberChildrenLogic::assignChild(std::int64_t kindNr, const std::string& relationText)
{
    if (!guardRelation()) return false;
    // The length is checked before attempt, so a text that is too long is refused without touching
    // the data.
    if (!frame::acceptLength(childFieldSpec("Bezeichnung"), relationText, m_records.dialogs())) return false;
    return m_records.attempt([&] {
        const Value p{m_records.currentPnr()}, k{kindNr};
        ds::Database& db = m_records.db();
        // Refused without a message when the child does not exist or is already related to this
        // person, so no duplicate relation is written.
        if (db.queryInt("SELECT count(*) FROM KIND WHERE KindNr = ?", {k}) == 0 ||
            db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ? AND KindNr = ?", {p, k}) > 0)
            return false;
        if (!m_records.startChange()) return false;
        insertRelation(kindNr, relationText);
        return true;
    });
}

NewChild MemberChildrenLogic::newChildForm() { return NewChild(m_records.db(), m_records.dialogs()); }

bool MemberChildrenLogic::addNewChild(NewChild& form)
{
    if (!guardRelation()) return false;
    if (!form.validate()) return false;
    return m_records.attempt([&] {
        ds::Database& db = m_records.db();
        std::int64_t kindNr = form.data().kindNr;
        // The number drawn when the form opened may have been taken since.
        if (kindNr <= 0 || db.queryInt("SELECT count(*) FROM KIND WHERE KindNr = ?", {Value{kindNr}}) > 0)
            kindNr = frame::TFNumber(db).number_get_next("Kind");
        // A counter result of 0 or less ends with the error, and nothing is written.
        if (kindNr <= 0) {
            m_records.dialogs().error("Fehler: Neueingabe nicht möglich!");
            return false;
        }
        if (!m_records.startChange()) return false;
        ds::Table kids(db, "KIND");
        kids.open();
        kids.insert();
        kids.field("KindNr").setInteger(kindNr);
        kids.field("RNr").setInteger(0);
        writeChild(kids, form.data());
        // The child and its relation are written in the same attempt, the relation with the form's
        // text.
        insertRelation(kindNr, form.data().bezeichnung);
        return true;
    });
}

ChildEdit MemberChildrenLogic::childEditForm(std::int64_t relationEnr)
{
    return ChildEdit(m_records.db(), m_records.dialogs(), relationEnr);
}

bool MemberChildrenLogic::saveChild(ChildEdit& form)
{
    if (!m_records.guardChange() || !form.loaded()) return false;
    if (!form.validate()) return false;
    return m_records.attempt([&] {
        ds::Database& db = m_records.db();
        const ChildData& d = form.data();
        const Value e{form.relationEnr()};
        ds::Table kids(db, "KIND");
        kids.open();
        const Value p{m_records.currentPnr()};
        // The ENr must belong to this person and the child must exist; otherwise nothing is
        // written.
        if (db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE ENr = ? AND PNr = ?", {e, p}) == 0 ||
            !kids.locate("KindNr", Value{d.kindNr}))
            return false;
        if (!m_records.startChange()) return false;
        kids.edit();
        writeChild(kids, d);
        db.execute("UPDATE BEZIEHUNG SET Bezeichnung = ? WHERE ENr = ?",
                   {d.bezeichnung.empty() ? Value{} : Value{d.bezeichnung}, e});
        return true;
    });
}

bool MemberChildrenLogic::removeChild(std::int64_t relationEnr)
{
    if (!m_records.guardChange()) return false;
    return m_records.attempt([&] {
        ds::Database& db = m_records.db();
        const Value p{m_records.currentPnr()}, e{relationEnr};
        auto rows = db.queryRows("SELECT KindNr FROM BEZIEHUNG WHERE ENr = ? AND PNr = ?", {e, p});
        if (rows.empty()) return false;
        const Value k{intOf(rows.front()[0])};
        // Whether any other relation, of any person, names the child decides both the question and
        // whether the KIND row goes too.
        const bool shared = db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE KindNr = ? AND ENr <> ?", {k, e}) > 0;
        if (!confirmDelete(m_records.dialogs(), shared ? "Wollen Sie die Zuordnung wirklich löschen?"
                                                       : "Achtung: Wollen Sie die Daten des Kindes wirklich löschen?") ||
            !m_records.startChange())
            return false;
        db.execute("DELETE FROM BEZIEHUNG WHERE ENr = ?", {e});
        // A child without any relation would be unreachable: it goes with its last one.
        if (!shared) db.execute("DELETE FROM KIND WHERE KindNr = ?", {k});
        // Kinder is cleared only when this person has no relation left.
        if (db.queryInt("SELECT count(*) FROM BEZIEHUNG WHERE PNr = ?", {p}) == 0)
            m_records.setPersonFlag(m_records.currentPnr(), "Kinder", false);
        // A selection that named the removed relation is cleared.
        if (m_selectedChild == relationEnr) m_selectedChild = 0;
        return true;
    });
}

std::optional<bool> MemberChildrenLogic::choose(const std::string& widget, const std::string& key)
{
    // nullopt tells the caller that the widget belongs to another page.
    if (widget != "GridKinder") return std::nullopt;
    // A key that is not a number gives 0; fill() replaces a key missing from the list by the first
    // row.
    m_selectedChild = std::atoll(key.c_str());
    return true;
}

void MemberChildrenLogic::fill(frame::FormState& s)
{
    const bool changeable = m_records.changeable();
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
    s.setEnabled("ButtonKindZuordnen", changeable && m_records.personPosted());
    // Editing and removing need a chosen relation, so an empty list leaves both buttons off.
    s.setEnabled("ButtonKindBearbeiten", changeable && m_selectedChild != 0);
    s.setEnabled("ButtonKindAufheben", changeable && m_selectedChild != 0);
}

}  // namespace lumo::masterdata
