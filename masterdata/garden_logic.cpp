#include "masterdata/garden_logic.h"

#include "datastore/field_convert.h"
#include "frame/program_status.h"
#include "frame/user_dialogs.h"
#include "masterdata/engine_error.h"
#include "masterdata/field_input.h"
#include "masterdata/garden_key.h"
#include "masterdata/number_input.h"

#include <algorithm>

namespace lumo::masterdata {

namespace {

using ds::TableState;
using ds::Value;

const std::vector<std::string> kEditable = {
    "Kolonie", "Flaeche", "Wohnflaeche", "WGBerechnung", "Wohnpauschal", "Grundflaeche",
    "GBerechnung", "GrundPauschal", "Pachtpreis", "Text",
};

}  // namespace

const std::vector<std::string>& StammGartenPflegenLogic::editableFields() { return kEditable; }

StammGartenPflegenLogic::StammGartenPflegenLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_tx(db), m_gardens(std::make_unique<ds::Table>(db, "GARTEN"))
{
}

StammGartenPflegenLogic::~StammGartenPflegenLogic()
{
    try {
        if (m_gardens->isOpen() && editing()) m_gardens->cancel();
    } catch (const ds::DbError&) {
    }
    m_tx.rollback();
}

bool StammGartenPflegenLogic::reportError(const ds::DbError& e)
{
    return showEngineError(m_dialogs, e);
}

bool StammGartenPflegenLogic::open()
{
    try {
        const auto status = frame::readProgramStatus(m_db);
        m_displayMode = status && status->displayMode();
        if (status) {
            m_currency = frame::currencyForYear(status->Jahresrechnung);
            frame::setCurrencyForYear(status->Jahresrechnung);
        }
        if (!m_gardens->isOpen()) m_gardens->open();
        m_gardens->first();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    if (m_displayMode) m_dialogs.information(frame::kAnzeigemodusText);
    return true;
}

bool StammGartenPflegenLogic::hasGarden() const
{
    return m_gardens->isOpen() && (m_gardens->hasRecord() || m_gardens->state() == TableState::Insert);
}

bool StammGartenPflegenLogic::refuseChange()
{
    if (m_displayMode) {
        m_dialogs.information(frame::kAnzeigemodusText);
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ new garden

bool StammGartenPflegenLogic::createGarden(const std::string& number)
{
    if (refuseChange() || editing()) return false;
    const GardenKey k = deriveGardenKey(number);
    if (!k.valid) {
        m_dialogs.information(gardenKeyMessage(k.error));
        return false;
    }
    try {
        // The key is the table's; asking first gives the user a message in words.
        ds::Table probe(m_db, "GARTEN");
        probe.open();
        if (findGarden(probe, k.key)) {
            m_dialogs.error("Die Gartennummer " + k.designation + " ist bereits vergeben!");
            return false;
        }
        m_tx.begin();
        m_gardens->append();
        m_gardens->field("GNr").setString(k.key);
        m_gardens->field("GBez").setString(k.designation);
        // A new garden is charged per square metre in the first price class until the user
        // chooses otherwise.
        m_gardens->field("WGBerechnung").setString("q");
        m_gardens->field("GBerechnung").setString("q");
        m_gardens->field("Pachtpreis").setInteger(1);
    } catch (const ds::DbError& e) {
        if (m_gardens->state() == TableState::Insert) m_gardens->cancel();
        m_tx.rollback();
        return reportError(e);
    }
    m_mode = Mode::Entering;
    return true;
}

// ------------------------------------------------------------------ fields

std::string StammGartenPflegenLogic::field(const std::string& name)
{
    if (!hasGarden()) return {};
    ds::Field f = m_gardens->field(name);
    if (f.isNull()) return {};
    if (f.type() == ds::FieldType::Money) return f.asMoney().toString();
    return f.asString();
}

bool StammGartenPflegenLogic::setField(const std::string& name, const std::string& text)
{
    if (std::find(kEditable.begin(), kEditable.end(), name) == kEditable.end()) return false;
    if (refuseChange() || !hasGarden()) return false;
    if (field(name) == text) return true;

    std::optional<Value> value;
    std::optional<ds::Money> money;
    if (name == "Wohnpauschal" || name == "GrundPauschal") {
        money = text.empty() ? std::optional(ds::Money{}) : ds::Money::parse(text);
        if (!money) {
            m_dialogs.error("'" + text + "' ist kein gültiger Betrag.");
            return false;
        }
    } else if (name == "Flaeche" || name == "Wohnflaeche" || name == "Grundflaeche") {
        value = parseArea(text, m_dialogs);
        if (!value) return false;
    } else if (name == "Kolonie") {
        value = parseWholeNumber(text, 0, kMaxColony, "Die Kolonienummer", m_dialogs);
        if (!value) return false;
    } else if (name == "Pachtpreis") {
        value = parseWholeNumber(text, 1, 4, "Der Pachtpreis", m_dialogs);
        if (!value) return false;
    } else if (name == "WGBerechnung" || name == "GBerechnung") {
        if (text != "q" && text != "p" && !text.empty()) return false;
    }

    try {
        if (m_mode == Mode::Browse) {
            m_tx.begin();
            m_gardens->edit();
            m_mode = Mode::Changing;
        }
        if (money && text.empty()) m_gardens->field(name).clear();
        else if (money) m_gardens->field(name).setMoney(*money);
        else if (value) m_gardens->field(name).setValue(*value);
        else if (!writeText(*m_gardens, name, text, m_dialogs)) return false;
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

GardenSide StammGartenPflegenLogic::side()
{
    GardenSide s;
    if (!hasGarden()) return s;
    try {
        const std::string key = m_gardens->field("GNr").asString();
        const auto tenant = m_db.queryRows(
            "SELECT p.Name, p.Vorname FROM PAECHTER t JOIN PERSON p ON p.PNr = t.MNr "
            "WHERE t.GNr IN (?, ?) ORDER BY t.rowid LIMIT 1",
            {Value{key}, Value{key + " "}});
        if (!tenant.empty()) {
            s.tenantName = std::holds_alternative<std::string>(tenant[0][0]) ? std::get<std::string>(tenant[0][0]) : "";
            s.tenantVorname = std::holds_alternative<std::string>(tenant[0][1]) ? std::get<std::string>(tenant[0][1]) : "";
        }
        const auto colony = m_db.queryRows("SELECT Text FROM KOLONIE WHERE KolonieNr = ?",
                                           {Value{m_gardens->field("Kolonie").asInteger()}});
        if (!colony.empty() && std::holds_alternative<std::string>(colony[0][0]))
            s.colonyText = std::get<std::string>(colony[0][0]);
    } catch (const ds::DbError& e) {
        reportError(e);
    }
    return s;
}

// ------------------------------------------------------------------ OK, Abbrechen, close

bool StammGartenPflegenLogic::ok()
{
    if (!editing()) return true;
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
    try {
        m_gardens->post();
        m_tx.commit();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    m_mode = Mode::Browse;
    return true;
}

void StammGartenPflegenLogic::cancel()
{
    try {
        if (editing()) m_gardens->cancel();
    } catch (const ds::DbError& e) {
        reportError(e);
    }
    m_tx.rollback();
    m_mode = Mode::Browse;
}

bool StammGartenPflegenLogic::close()
{
    if (!editing()) return true;
    if (m_dialogs.confirmYesNo(kSaveQuestion)) return ok();
    cancel();
    return true;
}

// ------------------------------------------------------------------ delete

bool StammGartenPflegenLogic::deleteGarden()
{
    if (refuseChange() || !canDelete()) return false;
    try {
        m_gardens->refresh();
        if (!m_gardens->hasRecord()) return false;
        const std::string key = m_gardens->field("GNr").asString();
        const bool let = m_gardens->field("Paechter").asBool() ||
                         m_db.queryInt("SELECT count(*) FROM PAECHTER WHERE GNr IN (?, ?)", {Value{key}, Value{key + " "}}) > 0;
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
        if (!m_dialogs.confirmOkCancel("Garten wirklich löschen?")) return false;
        ds::Transaction tx(m_db);
        m_gardens->remove();
        tx.commit();
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
    return true;
}

// ------------------------------------------------------------------ lookups

bool StammGartenPflegenLogic::lookupAllowed()
{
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
    try {
        return std::make_unique<TenantLookup>(m_db);
    } catch (const ds::DbError& e) {
        reportError(e);
        return nullptr;
    }
}

std::unique_ptr<ColonyLookup> StammGartenPflegenLogic::colonyLookup()
{
    if (!lookupAllowed()) return nullptr;
    try {
        return std::make_unique<ColonyLookup>(m_db);
    } catch (const ds::DbError& e) {
        reportError(e);
        return nullptr;
    }
}

bool StammGartenPflegenLogic::gotoGarden(const std::string& key)
{
    if (editing()) return false;
    try {
        return findGarden(*m_gardens, key);
    } catch (const ds::DbError& e) {
        return reportError(e);
    }
}

ListRequest StammGartenPflegenLogic::overview(bool freeOnly)
{
    if (freeOnly) return {"Freie Gärten", "Paechter = 'FALSE'"};
    return {"Gärten", ""};
}

}  // namespace lumo::masterdata
