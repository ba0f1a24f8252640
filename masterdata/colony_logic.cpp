/*
 * Computes colony figures from the gardens and shows them. computeColony writes the area sum,
 * garden count, difference to the target and the computation date into the current KOLONIE record;
 * colonyView turns a record into display strings. StammKolonieLogic first adds a KOLONIE row for
 * each garden colony number that has none, then browses colonies and can recompute them all, each
 * in its own unit, deleting colonies without gardens. ColonyEdit works on one colony through a
 * filtered cursor in its own edit session, and keeps a typed target area until it is valid.
 */
#include "masterdata/colony_logic.h"

#include "datastore/transaction.h"
#include "datastore/value_convert.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/member_choice.h"
#include "masterdata/number_input.h"
#include "masterdata/record_edit.h"

#include <cstdio>

namespace lumo::masterdata {

namespace {

using ds::Value;

// Day and month are zero-padded to two digits and the year to four, separated by dots.
std::string dateText(const frame::DateParts& d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
    return buf;
}

// The figures of a colony, as the colony window and its edit window show them.
void figures(frame::FormState& s, const ColonyView& v)
{
    s.setText("LabelKolonieNr", v.number ? std::to_string(v.number) : std::string());
    s.setText("LabelObmann", v.leader);
    s.setText("LabelText", v.text);
    s.setText("LabelQMSoll", v.target);
    s.setText("LabelQMSumme", v.actual);
    s.setText("LabelDifferenz", v.difference);
    s.setText("LabelGaerten", v.gardens);
    s.setText("LabelBerDatum", v.date);
}

// A null area is shown as empty text, not as a formatted zero.
std::string areaField(ds::Table& t, const char* name)
{
    ds::Field f = t.field(name);
    return f.isNull() ? std::string() : areaText(f.asFloat());
}

}  // namespace

void computeColony(ds::Database& db, ds::Table& colonies, const frame::DateParts& today)
{
    const Value number{colonies.field("KolonieNr").asInteger()};
    // total() gives 0.0 rather than NULL when a colony has no gardens, so the sum is always a
    // number.
    const auto rows = db.queryRows("SELECT total(Flaeche), count(*) FROM GARTEN WHERE Kolonie = ?", {number});
    const double sum = ds::realOf(rows[0][0]);
    const std::int64_t count = ds::intOf(rows[0][1]);
    // An empty target is no target: 0, so that the difference is still a number.
    const double target = colonies.field("QMSoll").asFloat();
    colonies.field("QMSumme").setFloat(sum);
    colonies.field("Gaerten").setInteger(count);
    // Example: target 1000, garden area 1200 gives a difference of -200.
    colonies.field("Differenz").setFloat(target - sum);
    colonies.field("BerDatum").setString(dateText(today));
}

ColonyView colonyView(ds::Database& db, ds::Table& colonies)
{
    ColonyView v;
    // In Browse state without a record the view stays empty with number 0. In Insert or Edit state
    // the record buffer is read.
    if (!colonies.hasRecord() && colonies.state() == ds::TableState::Browse) return v;
    v.number = colonies.field("KolonieNr").asInteger();
    v.leader = personDisplayName(db, colonies.field("MNr").asInteger());
    v.text = colonies.field("Text").asString();
    v.target = areaField(colonies, "QMSoll");
    v.actual = areaField(colonies, "QMSumme");
    v.difference = areaField(colonies, "Differenz");
    v.gardens = colonies.field("Gaerten").isNull() ? std::string() : std::to_string(colonies.field("Gaerten").asInteger());
    v.date = colonies.field("BerDatum").asString();
    return v;
}

// ------------------------------------------------------------------ colony window

StammKolonieLogic::StammKolonieLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_today(frame::today()), m_colonies(std::make_unique<ds::Table>(db, "KOLONIE"))
{
}

bool StammKolonieLogic::open()
{
    const frame::UnitReport report{.dialogs = &m_dialogs};
    const bool added = frame::runUnit(m_db, report, [&](ds::Transaction&) {
        m_db.execute(
            "INSERT INTO KOLONIE (KolonieNr) SELECT DISTINCT Kolonie FROM GARTEN WHERE Kolonie IS NOT NULL "
            "AND Kolonie NOT IN (SELECT KolonieNr FROM KOLONIE WHERE KolonieNr IS NOT NULL)");
        return true;
    });
    return added && frame::runGuarded(m_db, report, [&] {
        if (!m_colonies->isOpen()) m_colonies->open();
        m_colonies->first();
        return true;
    });
}

ColonyView StammKolonieLogic::current()
{
    ColonyView view;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        view = colonyView(m_db, *m_colonies);
        return true;
    });
    return view;
}

int StammKolonieLogic::recompute()
{
    int failed = 0;
    // The numbers first: deleting records while walking them would skip one.
    std::vector<std::int64_t> numbers;
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            for (const auto& row : m_db.queryRows("SELECT KolonieNr FROM KOLONIE ORDER BY KolonieNr"))
                numbers.push_back(ds::intOf(row[0]));
            return true;
        }))
        return 1;
    // One cursor serves all colonies and is passed to each unit's report as its buffer.
    ds::Table colony(m_db, "KOLONIE");
    for (const std::int64_t number : numbers) {
        bool empty = false;
        // Each colony is a unit of its own: a failure counts and the run goes on.
        const frame::UnitReport report{.buffers = {&colony}, .onFailure = [&](const std::exception&) {
                                           ++failed;
                                           m_dialogs.error(empty ? "Fehler beim Löschen der leeren Kolonie."
                                                                 : "Fehler beim Schreiben der Koloniedaten.");
                                       }};
        frame::runUnit(m_db, report, [&](ds::Transaction&) {
            // empty is set inside the unit, so the failure message names the step that was
            // running.
            empty = m_db.queryInt("SELECT count(*) FROM GARTEN WHERE Kolonie = ?", {Value{number}}) == 0;
            if (!colony.isOpen()) colony.open();
            // A colony no longer found is left alone.
            if (!colony.locate("KolonieNr", Value{number})) return false;
            if (empty) {
                colony.remove();
            } else {
                colony.edit();
                computeColony(m_db, colony, m_today);
                colony.post();
            }
            return true;
        });
    }
    // The window's cursor is reloaded so it shows the new figures. The result is the number of
    // failed colonies, 0 when all went through.
    reload();
    return failed;
}

void StammKolonieLogic::reload()
{
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // With no colony the number is 0; if locate fails, the cursor goes to the first colony.
        const std::int64_t number = hasColony() ? m_colonies->field("KolonieNr").asInteger() : 0;
        m_colonies->refresh();
        if (!m_colonies->locate("KolonieNr", Value{number})) m_colonies->first();
        return true;
    });
}

std::unique_ptr<ColonyEdit> StammKolonieLogic::edit()
{
    if (!hasColony()) return nullptr;
    std::unique_ptr<ColonyEdit> made;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // The edit window gets its own cursor on the current colony. If construction throws,
        // nullptr is returned.
        made = std::make_unique<ColonyEdit>(m_db, m_dialogs, m_colonies->field("KolonieNr").asInteger(), m_today);
        return true;
    });
    return made;
}

frame::FormState StammKolonieLogic::state()
{
    frame::FormState s;
    const ColonyView v = current();
    figures(s, v);
    const bool colony = hasColony();
    // These buttons need a current colony.
    for (const char* b : {"ButtonGaerten", "ButtonBearbeiten", "ButtonNeuBerechnen"}) s.setEnabled(b, colony);
    return s;
}

ListRequest StammKolonieLogic::gardenList()
{
    const ColonyView v = current();
    const std::string n = std::to_string(v.number);
    // Example: colony 7 with text "Nord" gives the caption "Gärten der Kolonie 7(Nord)" and the
    // filter "Kolonie = '7'".
    return {"Gärten der Kolonie " + n + "(" + v.text + ")", "Kolonie = '" + n + "'"};
}

// ------------------------------------------------------------------ "Kolonie bearbeiten"

const frame::FieldSpec ColonyEdit::kName{"KOLONIE", "Text", "EditText", "&Bezeichnung:"};
const frame::FieldSpec ColonyEdit::kTarget{"KOLONIE", "QMSoll", "EditQMSoll", "&Sollfläche (m²):"};

frame::FormState ColonyEdit::state()
{
    frame::FormState s;
    const ColonyView v = view();
    figures(s, v);
    s.setText(kName.widget, v.text);
    // Text that was typed but is not yet valid is shown instead of the stored value, so the input
    // is not overwritten.
    const std::string* typed = m_typed.typed("QMSoll");
    s.setText(kTarget.widget, typed ? *typed : v.target);
    return s;
}

ColonyEdit::ColonyEdit(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t colony, const frame::DateParts& today)
    : m_db(db), m_dialogs(dialogs), m_today(today), m_colony(std::make_unique<ds::Table>(db, "KOLONIE")),
      m_session(db, dialogs)
{
    m_session.track(*m_colony);
    // The filter narrows the cursor to the one colony being edited.
    m_colony->setFilter("KolonieNr = " + std::to_string(colony));
    m_colony->setFiltered(true);
    m_colony->open();
}

ColonyView ColonyEdit::view()
{
    ColonyView view;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        view = colonyView(m_db, *m_colony);
        return true;
    });
    return view;
}

bool ColonyEdit::setText(const std::string& text)
{
    // Unchanged text begins no edit.
    if (text == m_colony->field("Text").asString()) return true;
    if (!frame::acceptLength(kName, text, m_dialogs)) return false;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        return beginRecordEdit(m_session, *m_colony, m_dialogs) &&
               frame::writeText(*m_colony, "Text", text, m_dialogs, frame::fieldCaption(kName));
    });
}

bool ColonyEdit::setTarget(const std::string& text)
{
    const auto value = m_typed.take("QMSoll", text, areaParser(frame::fieldCaption(kTarget)));
    // Invalid text still begins the edit; it is kept in m_typed and checked again when the field
    // is left or on OK.
    if (!value) return beginRecordEdit(m_session, *m_colony, m_dialogs);  // checked when left
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        if (!beginRecordEdit(m_session, *m_colony, m_dialogs)) return false;
        m_colony->field("QMSoll").setValue(*value);
        return true;
    });
}

bool ColonyEdit::leaveField(const std::string&) { return m_typed.check("QMSoll", m_dialogs); }

// OK is refused while the typed target is invalid.
bool ColonyEdit::ok() { return m_typed.checkAll(m_dialogs) && m_session.commit(); }

void ColonyEdit::cancel()
{
    // The typed text is cleared, so the next state() shows the stored target.
    m_typed.clear();
    m_session.rollback();
}

bool ColonyEdit::recompute()
{
    // Recomputing is refused while the typed target is invalid, since the difference uses the
    // record's QMSoll.
    if (!m_typed.checkAll(m_dialogs)) return false;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        if (!beginRecordEdit(m_session, *m_colony, m_dialogs)) return false;
        // The figures go into the record being edited without a commit; only ok() makes them
        // permanent.
        computeColony(m_db, *m_colony, m_today);
        return true;
    });
}

}  // namespace lumo::masterdata
