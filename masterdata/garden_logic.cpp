/*
 * StammGartenPflegenLogic drives the garden window over one cursor on GARTEN that the EditSession
 * tracks. open() reads the program status (display mode, currency) and moves to the first garden,
 * and state() derives every widget's text and enablement from that cursor. setField, choose and
 * createGarden move the window out of Browse into Changing or Entering, and the first change
 * begins the record edit. ok() checks pending typed numbers and three required fields before
 * committing; cancel() rolls back and refreshes. Number fields pass through m_typed, which holds a
 * partly typed text until it parses.
 */
#include "masterdata/garden_logic.h"

#include "datastore/value_convert.h"
#include "frame/program_status.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "masterdata/garden_key.h"
#include "masterdata/number_input.h"
#include "masterdata/record_edit.h"

#include <algorithm>

namespace lumo::masterdata {

namespace {

using ds::TableState;
using ds::Value;

// Each entry ties a GARTEN column to its widget and caption; spec() finds an entry by either name,
// so callers may pass the column or the widget.
const std::vector<frame::FieldSpec> kFields = {
    {"GARTEN", "Kolonie", "EditKolonie", "&Kolonie Nr.:"},
    {"GARTEN", "Flaeche", "EditFlaeche", "Garten&fläche (m²):"},
    {"GARTEN", "Wohnflaeche", "EditWohnflaeche", "&Wohnfläche (m²):"},
    {"GARTEN", "Wohnpauschal", "EditWohnpauschal", "Wo&hnpauschale:"},
    {"GARTEN", "Grundflaeche", "EditGrundflaeche", "Fläche öffentl.-&rechtl. Lasten (m²):"},
    {"GARTEN", "GrundPauschal", "EditGrundPauschal", "Pa&uschale öffentl.-rechtl. Lasten:"},
    {"GARTEN", "Text", "MemoText", "Be&merkungen:"},
};

// A drop-down whose widget name differs from the GARTEN column it writes; each row pairs the
// stored key with its display text.
struct Choice {
    const char* widget;
    const char* field;
    std::vector<frame::ListRow> rows;
};

const std::vector<Choice> kChoices = {
    {StammGartenPflegenLogic::kLivingChoice, "WGBerechnung", {{"q", {"qm-abhängig"}}, {"p", {"pauschal"}}}},
    {StammGartenPflegenLogic::kChargesChoice, "GBerechnung", {{"q", {"qm-abhängig"}}, {"p", {"pauschal"}}}},
    {StammGartenPflegenLogic::kPriceChoice, "Pachtpreis",
     {{"1", {"Pachtpreis 1"}}, {"2", {"Pachtpreis 2"}}, {"3", {"Pachtpreis 3"}}, {"4", {"Pachtpreis 4"}}}},
};

const frame::FieldSpec* spec(const std::string& name)
{
    auto it = std::find_if(kFields.begin(), kFields.end(), [&](const auto& f) { return name == f.field || name == f.widget; });
    return it == kFields.end() ? nullptr : &*it;
}

const Choice* choice(const std::string& widget)
{
    auto it = std::find_if(kChoices.begin(), kChoices.end(), [&](const auto& c) { return widget == c.widget; });
    return it == kChoices.end() ? nullptr : &*it;
}

// These three are shown with areaText and read with areaParser; the two flat amounts are read with
// amountParser instead.
bool isArea(const std::string& field) { return field == "Flaeche" || field == "Wohnflaeche" || field == "Grundflaeche"; }

}  // namespace

const std::vector<frame::FieldSpec>& StammGartenPflegenLogic::fields() { return kFields; }

StammGartenPflegenLogic::StammGartenPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_gardens(std::make_unique<ds::Table>(db, "GARTEN")), m_session(db, dialogs)
{
    m_session.track(*m_gardens);
}

bool StammGartenPflegenLogic::open()
{
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            const auto status = frame::readProgramStatus(m_db);
            // Without a status record the window is not in display mode and the currency label
            // stays empty.
            m_displayMode = status && status->displayMode();
            if (m_displayMode) m_displayModeText = frame::displayModeText(*status);
            if (status) {
                m_currency = frame::currencyForYear(status->Jahresrechnung);
                frame::setCurrencyForYear(status->Jahresrechnung);
            }
            if (!m_gardens->isOpen()) m_gardens->open();
            m_gardens->first();
            return true;
        }))
        return false;
    // The display-mode notice follows the guarded block, so it appears only when opening
    // succeeded.
    if (m_displayMode) m_dialogs.information(m_displayModeText);
    return true;
}

bool StammGartenPflegenLogic::hasGarden() const
{
    // A record in Insert counts as a garden before it is posted, so a new garden's fields are
    // editable.
    return m_gardens->isOpen() && (m_gardens->hasRecord() || m_gardens->state() == TableState::Insert);
}

bool StammGartenPflegenLogic::refuseChange()
{
    if (!m_displayMode) return false;
    m_dialogs.information(m_displayModeText);
    return true;
}

frame::FormState StammGartenPflegenLogic::state()
{
    frame::FormState s;
    const bool garden = hasGarden();
    for (const auto& f : kFields) {
        s.setText(f.widget, field(f.field));
        s.setReadOnly(f.widget, m_displayMode || !garden);
    }
    for (const auto& c : kChoices) {
        s.lists[c.widget] = c.rows;
        s.setText(c.widget, field(c.widget));
        s.setEnabled(c.widget, !m_displayMode && garden);
    }
    // The flat amounts count only with a flat charge.
    s.setEnabled("EditWohnpauschal", field(kLivingChoice) == "p");
    s.setEnabled("EditGrundPauschal", field(kChargesChoice) == "p");
    s.setText("LabelGBez", garden ? m_gardens->field("GBez").asString() : std::string());
    std::string tenant, colony;
    // Errors in these lookups are shown but do not stop state(); the tenant and colony labels then
    // stay empty.
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        if (garden) {
            // Tenancies are matched in both key spellings; with several, the one with the lowest
            // rowid is named, and "– frei –" is shown when there is none.
            const GardenKeyMatch tenancy = matchGardenKey(m_db, "t.GNr", m_gardens->field("GNr").asString());
            const auto t = m_db.queryRows("SELECT ifnull(p.Name, '') || ', ' || ifnull(p.Vorname, '') FROM PAECHTER t JOIN PERSON p ON p.PNr = t.MNr "
                                          "WHERE " + tenancy.sql + " ORDER BY t.rowid LIMIT 1",
                                          tenancy.params);
            tenant = t.empty() ? "– frei –" : ds::textOf(t[0][0]);
            const auto k = m_db.queryRows("SELECT Text FROM KOLONIE WHERE KolonieNr = ?",
                                          {Value{m_gardens->field("Kolonie").asInteger()}});
            if (!k.empty()) colony = ds::textOf(k[0][0]);
        }
        return true;
    });
    s.setText("LabelPaechter", tenant);
    s.setText("LabelKolonieText", colony);
    s.setText("LabelWaehrungWohn", m_currency);
    s.setText("LabelWaehrungGrund", m_currency);
    s.setText("LabelAnzeigemodus", m_displayMode ? m_displayModeText : "");
    s.setVisible("LabelAnzeigemodus", m_displayMode);

    // While editing, only OK and Abbrechen stay active; the grid, new, delete and the lookup
    // buttons are disabled.
    const bool browse = !editing();
    s.setEnabled("GridGarten", browse);
    s.setEnabled("ButtonAnlegen", browse && !m_displayMode);
    s.setEnabled("ButtonLoeschen", browse && !m_displayMode && garden);
    s.setEnabled("ButtonOK", editing());
    s.setEnabled("ButtonAbbrechen", editing());
    s.setEnabled("ButtonPaechter", browse);
    s.setEnabled("ButtonKolonie", browse);
    s.setEnabled("ButtonUebersicht", browse);
    return s;
}

// ------------------------------------------------------------------ new garden

bool StammGartenPflegenLogic::createGarden(const std::string& number)
{
    // A new garden is refused in display mode or during another edit, and the derived key is
    // checked before any database access.
    if (refuseChange() || editing()) return false;
    const GardenKey k = deriveGardenKey(number);
    if (!k.valid) {
        m_dialogs.information(gardenKeyMessage(k.error));
        return false;
    }
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            // The key is the table's; asking first gives the user a message in words.
            ds::Table probe(m_db, "GARTEN");
            probe.open();
            if (findGarden(probe, k.key)) {
                m_dialogs.error("Die Gartennummer " + k.designation + " ist bereits vergeben!");
                return false;
            }
            return true;
        }))
        return false;
    // The session begins before append; if filling the new record throws, onFailure rolls the
    // session back so no half-filled insert stays open.
    if (!m_session.begin()) return false;
    const frame::UnitReport report{.dialogs = &m_dialogs, .onFailure = [&](const std::exception&) { m_session.rollback(); }};
    if (!frame::runGuarded(m_db, report, [&] {
            m_gardens->append();
            m_gardens->field("GNr").setString(k.key);
            m_gardens->field("GBez").setString(k.designation);
            // Charged per square metre in the first price class until the user chooses otherwise.
            m_gardens->field("WGBerechnung").setString("q");
            m_gardens->field("GBerechnung").setString("q");
            m_gardens->field("Pachtpreis").setInteger(1);
            return true;
        }))
        return false;
    // Entering rather than Changing makes lookupAllowed ask the user to finish the new entry.
    m_mode = Mode::Entering;
    return true;
}

// ------------------------------------------------------------------ fields

std::string StammGartenPflegenLogic::field(const std::string& name)
{
    if (!hasGarden()) return {};
    // A partly typed number such as "12," is shown as typed until it parses.
    if (const std::string* typed = m_typed.typed(name)) return *typed;
    const Choice* c = choice(name);
    // A choice widget reads the column named in kChoices; any other name is used as the column
    // itself.
    ds::Field f = m_gardens->field(c ? c->field : name);
    if (f.isNull()) return {};
    if (f.type() == ds::FieldType::Money) return f.asMoney().toString();
    if (isArea(name)) return areaText(f.asFloat());
    return f.asString();
}

bool StammGartenPflegenLogic::write(const std::string& name, const Value& value)
{
    return write(name, [&](ds::Field f) { f.setValue(value); });
}

bool StammGartenPflegenLogic::write(const std::string& name, const std::function<void(ds::Field)>& set)
{
    // Only the first write in Browse begins the record edit; later writes go straight into the
    // buffer.
    if (m_mode == Mode::Browse) {
        if (!beginRecordEdit(m_session, *m_gardens, m_dialogs)) return false;
        m_mode = Mode::Changing;
    }
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        set(m_gardens->field(name));
        return true;
    });
}

NumberParser StammGartenPflegenLogic::parser(const std::string& field)
{
    if (isArea(field)) return areaParser(frame::fieldCaption(*spec(field)));
    // Colony numbers are whole numbers from 0 to kMaxColony.
    if (field == "Kolonie") return wholeNumber(0, kMaxColony, "Die Kolonienummer");
    if (field == "Wohnpauschal" || field == "GrundPauschal") return amountParser(frame::fieldCaption(*spec(field)));
    return {};
}

bool StammGartenPflegenLogic::setField(const std::string& name, const std::string& text)
{
    const frame::FieldSpec* f = spec(name);
    if (!f) return false;
    if (refuseChange() || !hasGarden()) return false;
    const std::string fieldName = f->field;
    // An unchanged text returns true without starting an edit, so re-entering the same value does
    // not begin one.
    if (field(fieldName) == text) return true;

    if (const NumberParser parse = parser(fieldName)) {
        const auto value = m_typed.take(fieldName, text, parse);
        if (!value) {
            // On the way to a number ("12,"): kept as typed, checked when the field is left.
            if (m_mode == Mode::Browse && !beginRecordEdit(m_session, *m_gardens, m_dialogs)) return false;
            if (m_mode == Mode::Browse) m_mode = Mode::Changing;
            return true;
        }
        // A money value arrives from the parser as a scaled integer and is stored through
        // Money::fromScaled; a null value goes through the generic write and clears the field.
        if (m_gardens->field(fieldName).type() == ds::FieldType::Money && !ds::isNull(*value))
            return write(fieldName, [&](ds::Field field) {
                field.setMoney(ds::Money::fromScaled(std::get<std::int64_t>(*value)));
            });
        return write(fieldName, *value);
    }
    // Other fields are text: the length is checked against the field spec, and an empty text
    // stores null rather than an empty string.
    if (!frame::acceptLength(*f, text, m_dialogs)) return false;
    return write(fieldName, text.empty() ? Value{} : Value{text});
}

bool StammGartenPflegenLogic::leaveField(const std::string& name)
{
    const frame::FieldSpec* f = spec(name);
    // A name not in kFields has nothing to check and may always be left.
    return !f || m_typed.check(f->field, m_dialogs);
}

bool StammGartenPflegenLogic::choose(const std::string& widget, const std::string& key)
{
    const Choice* c = choice(widget);
    if (!c || refuseChange() || !hasGarden()) return false;
    // A key not in the list is refused. Pachtpreis keys "1" to "4" are written as integers, as
    // createGarden writes that column with setInteger.
    if (std::none_of(c->rows.begin(), c->rows.end(), [&](const auto& r) { return r.key == key; })) return false;
    if (field(widget) == key) return true;
    if (std::string(c->field) == "Pachtpreis") return write(c->field, Value{std::int64_t{std::stoll(key)}});
    return write(c->field, Value{key});
}

// ------------------------------------------------------------------ OK, Abbrechen, close

bool StammGartenPflegenLogic::ok()
{
    // Outside an edit there is nothing to save, so OK succeeds at once.
    if (!editing()) return true;
    // Pending typed numbers are checked first; then Flaeche, Wohnflaeche and Kolonie must be set,
    // in that order, each with its own message.
    if (!m_typed.checkAll(m_dialogs)) return false;
    if (m_gardens->field("Flaeche").isNull()) {
        m_dialogs.information("Bitte die Gartenfläche eingeben!");
        return false;
    }
    if (m_gardens->field("Wohnflaeche").isNull()) {
        m_dialogs.information("Bitte die Wohnfläche eingeben!");
        return false;
    }
    if (m_gardens->field("Kolonie").isNull()) {
        m_dialogs.information("Bitte die Kolonienummer eingeben!");
        return false;
    }
    if (!m_session.commit()) return false;
    m_mode = Mode::Browse;
    return true;
}

void StammGartenPflegenLogic::cancel()
{
    // Typed texts are dropped before the rollback, and the cursor is refreshed afterwards so that
    // it shows the stored record.
    m_typed.clear();
    m_session.rollback();
    m_mode = Mode::Browse;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        if (m_gardens->isOpen()) m_gardens->refresh();
        return true;
    });
}

bool StammGartenPflegenLogic::close()
{
    // m_session.close is given ok() to call; the mode and the typed texts are reset only when it
    // returns true.
    const bool closing = m_session.close([this] { return ok(); });
    if (closing) {
        m_mode = Mode::Browse;
        m_typed.clear();
    }
    return closing;
}

// ------------------------------------------------------------------ delete

bool StammGartenPflegenLogic::deleteGarden()
{
    if (refuseChange() || editing() || !hasGarden()) return false;
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            // The record is re-read so that the checks see the stored flags rather than the
            // cursor's earlier copy.
            m_gardens->refresh();
            if (!m_gardens->hasRecord()) return false;
            const GardenKeyMatch tenancy = matchGardenKey(m_db, "GNr", m_gardens->field("GNr").asString());
            // A garden counts as let when either the stored flag or a tenancy in either key
            // spelling says so.
            const bool let = m_gardens->field("Paechter").asBool() ||
                             m_db.queryInt("SELECT count(*) FROM PAECHTER WHERE " + tenancy.sql, tenancy.params) > 0;
            if (let) {
                m_dialogs.error("Garten ist Pächter zugeordnet, löschen nicht möglich!");
                return false;
            }
            if (m_gardens->field("Wasserzaehler").asBool()) {
                m_dialogs.error("Garten ist Wasserzähler zugeordnet, löschen nicht möglich!");
                return false;
            }
            if (m_gardens->field("Stromzaehler").asBool()) {
                m_dialogs.error("Garten ist Stromzähler zugeordnet, löschen nicht möglich!");
                return false;
            }
            return true;
        }))
        return false;
    // Confirmation comes after the checks, so a garden that may not be deleted never reaches the
    // question.
    if (!m_dialogs.confirmDestructive("Garten wirklich löschen?", frame::UserDialogs::Buttons::OkCancel)) return false;
    // The removal runs as its own unit of work.
    return frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        m_gardens->remove();
        return true;
    });
}

// ------------------------------------------------------------------ lookups

bool StammGartenPflegenLogic::lookupAllowed()
{
    // Lookups leave the window, so they wait until a new entry or a change has been finished with
    // OK or Abbrechen.
    if (m_mode == Mode::Entering) {
        m_dialogs.information("Bitte erst die Eingabe beenden!");
        return false;
    }
    if (m_mode == Mode::Changing) {
        m_dialogs.information("Bitte erst die Änderung beenden!");
        return false;
    }
    return true;
}

std::unique_ptr<TenantLookup> StammGartenPflegenLogic::tenantLookup()
{
    if (!lookupAllowed()) return nullptr;
    std::unique_ptr<TenantLookup> made;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        made = std::make_unique<TenantLookup>(m_db);
        return true;
    });
    return made;
}

std::unique_ptr<ColonyLookup> StammGartenPflegenLogic::colonyLookup()
{
    if (!lookupAllowed()) return nullptr;
    std::unique_ptr<ColonyLookup> made;
    frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        made = std::make_unique<ColonyLookup>(m_db);
        return true;
    });
    return made;
}

bool StammGartenPflegenLogic::gotoGarden(const std::string& key)
{
    if (editing()) return false;
    // Moving is refused during an edit; findGarden leaves the cursor unmoved when no garden has
    // the key.
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        return findGarden(*m_gardens, key);
    });
}

ListRequest StammGartenPflegenLogic::overview(bool freeOnly)
{
    // The free list filters on GARTEN.Paechter, the let flag that refreshGardenLet keeps in step
    // with PAECHTER.
    if (freeOnly) return {"Freie Gärten", "Paechter = 'FALSE'"};
    return {"Gärten", ""};
}

}  // namespace lumo::masterdata
