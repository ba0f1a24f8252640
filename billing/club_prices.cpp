/*
 * Edits the club's lease and price fields (VEREIN), the fee amounts per member status
 * (BEITRAGSSTATUS) and the names of the two extra fees. Text the user types is kept in m_typed per
 * field until leaveField parses it and writes it to the table. applyTyped does this for every held
 * field before ok() commits through the session that tracks the tables. Display mode blocks
 * typing. AbStammBeitraegeTextLogic works on the club table, dialogs and session of an
 * AbStammBeitraegeLogic reached through m_fees.
 */
#include "billing/club_prices.h"

#include "billing/amount_input.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "datastore/value_convert.h"
#include "frame/program_status.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

#include <algorithm>
#include <functional>

namespace lumo::billing {

namespace {

// The field names here are the keys of m_typed and of specOf lookups; the widget names are those
// that state() fills.
const std::vector<frame::FieldSpec> kPriceFields = {
    {"VEREIN", "Pachtpreis1", "EditPacht1", "Pacht &1:"},
    {"VEREIN", "Pachtpreis2", "EditPacht2", "Pacht &2:"},
    {"VEREIN", "Pachtpreis3", "EditPacht3", "Pacht &3:"},
    {"VEREIN", "Pachtpreis4", "EditPacht4", "Pacht &4:"},
    {"VEREIN", "Wohnpreis", "EditWohnpreis", "&Wohnnutzungsentgelt:"},
    {"VEREIN", "Grundsteuerpreis", "EditGrundsteuerpreis", "ö&ffentlich rechtliche Lasten:"},
};

const std::vector<frame::FieldSpec> kFeeFields = {
    {"BEITRAGSSTATUS", "BeitragVerein", "EditVerein", "&Verein:"},
    {"BEITRAGSSTATUS", "BeitragLand", "EditVerband", "Ver&band:"},
    {"BEITRAGSSTATUS", "Beitrag1", "EditBeitrag1", "Beitrag &1:"},
    {"BEITRAGSSTATUS", "Beitrag2", "EditBeitrag2", "Beitrag &2:"},
};

const std::vector<frame::FieldSpec> kNameFields = {
    {"VEREIN", "TextBeitrag1", "EditTextBeitrag1", "&Bezeichnung:"},
    {"VEREIN", "KurztextBeitrag1", "EditKurztextBeitrag1", "&Kurztext für Hebeliste:"},
    {"VEREIN", "TextBeitrag2", "EditTextBeitrag2", "B&ezeichnung:"},
    {"VEREIN", "KurztextBeitrag2", "EditKurztextBeitrag2", "K&urztext für Hebeliste:"},
};

// A linear search that returns nullptr when the field is not among the specs.
const frame::FieldSpec* specOf(const std::vector<frame::FieldSpec>& specs, const std::string& field)
{
    auto it = std::find_if(specs.begin(), specs.end(), [&](const frame::FieldSpec& f) { return field == f.field; });
    return it == specs.end() ? nullptr : &*it;
}

// A typed number is stored by `store` (parse and write; false: refused, message shown) and
// then forgotten.
using Typed = std::map<std::string, std::string>;
bool storeTyped(ds::Database& db, Typed& typed, const frame::FieldSpec& spec, frame::UserDialogs& dialogs,
                const std::function<bool(const std::string&)>& store)
{
    // A field with no held text counts as stored without writing anything.
    auto it = typed.find(spec.field);
    if (it == typed.end()) return true;
    // The text is erased only after a successful store, so refused input stays held and keeps
    // being shown instead of the stored value.
    if (!frame::runGuarded(db, {.dialogs = &dialogs}, [&] { return store(it->second); })) return false;
    typed.erase(it);
    return true;
}

// Every typed number, as if each field were left; false at the first refusal.
bool storeAllTyped(Typed& typed, const std::vector<frame::FieldSpec>& specs,
                   const std::function<bool(const frame::FieldSpec&)>& leave)
{
    // The loop ends because each successful leave erases the entry it handled. A held field
    // missing from specs, or a refusal, stops it with false.
    while (!typed.empty()) {
        const frame::FieldSpec* spec = specOf(specs, typed.begin()->first);
        if (!spec || !leave(*spec)) return false;
    }
    return true;
}

std::string shownPrice(ds::Table& club, const std::string& field)
{
    // Shows the price of 0 when the table is closed or there is neither a club record nor one
    // being inserted.
    if (!club.isOpen() || (!club.hasRecord() && !club.isPending())) return priceText(0);
    return priceText(club.field(field).asFloat());
}

}  // namespace

// A pending edit or insert is kept as it is. Otherwise the first record is edited, or one is
// inserted when the table is empty, so writes always go to the first club record.
void editClubRecord(ds::Table& club)
{
    if (club.isPending()) return;
    club.first();
    if (club.hasRecord()) club.edit();
    else club.insert();
}

// ------------------------------------------------------------------------------------ prices

const std::vector<frame::FieldSpec>& AbStammPachtLogic::fields() { return kPriceFields; }

AbStammPachtLogic::AbStammPachtLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_club(std::make_unique<ds::Table>(db, "VEREIN")), m_session(db, dialogs)
{
    // Tracking lets the session's begin, commit and rollback cover the club table.
    m_session.track(*m_club);
}

AbStammPachtLogic::~AbStammPachtLogic() = default;

bool AbStammPachtLogic::open()
{
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            m_year = readBillingYear(m_db);
            m_club->open();
            m_club->first();
            return true;
        }))
        return false;
    // The currency is set for the year before state() reads currencyForYear for the labels.
    frame::setCurrencyForYear(m_year.year);
    announceDisplayMode(m_year, m_dialogs);
    return true;
}

frame::FormState AbStammPachtLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", yearHeader(m_year.year));
    for (const auto& f : kPriceFields) {
        auto it = m_typed.find(f.field);
        // Held text wins over the stored value, so a refused entry stays visible for correction.
        s.setText(f.widget, it != m_typed.end() ? it->second : shownPrice(*m_club, f.field));
        s.setText(std::string("LabelWaehrung") + f.field, frame::currencyForYear(m_year.year));
    }
    s.setEnabled("PanelDaten", !m_year.displayMode);
    s.setEnabled("ButtonOK", !m_year.displayMode);
    return s;
}

bool AbStammPachtLogic::setField(const frame::FieldSpec& spec, const std::string& text)
{
    // The session is begun before the first text is held; in display mode nothing is taken.
    if (m_year.displayMode || !m_session.begin()) return false;
    m_typed[spec.field] = text;
    return true;
}

bool AbStammPachtLogic::leaveField(const frame::FieldSpec& spec)
{
    return storeTyped(m_db, m_typed, spec, m_dialogs, [&](const std::string& text) {
        // parsePrice shows its own message with the field caption and returns nothing on bad
        // input, which makes the store refuse.
        const auto v = parsePrice(text, frame::fieldCaption(spec), m_dialogs);
        if (!v) return false;
        editClubRecord(*m_club);
        m_club->field(spec.field).setFloat(*v);
        return true;
    });
}

bool AbStammPachtLogic::applyTyped()
{
    return storeAllTyped(m_typed, kPriceFields, [this](const frame::FieldSpec& f) { return leaveField(f); });
}

bool AbStammPachtLogic::ok()
{
    if (!applyTyped()) return false;
    // All typed fields are stored first. The callback passed to commit rounds every price field
    // with Preise_runden, but only when the club record has a pending change.
    return m_session.commit([this] {
        if (!m_club->isPending()) return;
        for (const auto& f : kPriceFields) m_club->field(f.field).setFloat(Preise_runden(m_club->field(f.field).asFloat()));
    });
}

// Held text is dropped before the rollback, and the club is repositioned so state() shows the
// stored values again.
void AbStammPachtLogic::cancel()
{
    m_typed.clear();
    m_session.rollback();
    m_club->first();
}

bool AbStammPachtLogic::close()
{
    return m_session.close([this] { return ok(); });
}

// -------------------------------------------------------------------------------------- fees

const std::vector<frame::FieldSpec>& AbStammBeitraegeLogic::fields() { return kFeeFields; }

AbStammBeitraegeLogic::AbStammBeitraegeLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_status(std::make_unique<ds::Table>(db, "BEITRAGSSTATUS")),
      m_club(std::make_unique<ds::Table>(db, "VEREIN")), m_session(db, dialogs)
{
    m_session.track(*m_status);
    m_session.track(*m_club);
}

AbStammBeitraegeLogic::~AbStammBeitraegeLogic() = default;

bool AbStammBeitraegeLogic::open()
{
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            m_year = readBillingYear(m_db);
            return true;
        }))
        return false;
    // Default fee names are written in their own unit of work before the session-tracked tables
    // open. Nothing is written when the club record exists and both names are set. A missing name
    // also gets its short text.
    const bool named = frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
        ds::Table club(m_db, "VEREIN");
        club.open();
        club.first();
        if (club.hasRecord() && !club.field("TextBeitrag1").isNull() && !club.field("TextBeitrag2").isNull()) return true;
        editClubRecord(club);
        if (club.field("TextBeitrag1").isNull()) {
            club.field("TextBeitrag1").setString("Beitrag 1");
            club.field("KurztextBeitrag1").setString("Beitr.1");
        }
        if (club.field("TextBeitrag2").isNull()) {
            club.field("TextBeitrag2").setString("Beitrag 2");
            club.field("KurztextBeitrag2").setString("Beitr.2");
        }
        club.post();
        return true;
    });
    if (!named) return false;
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            m_club->open();
            m_club->first();
            // Opened ordered by iNummer and filtered to leave out status key '-', matching the
            // grid rows built in state().
            m_status->setIndexName("iNummer");
            m_status->setFilter("Kennzeichen <> '-'");
            m_status->setFiltered(true);
            m_status->open();
            m_status->first();
            return true;
        }))
        return false;
    frame::setCurrencyForYear(m_year.year);
    announceDisplayMode(m_year, m_dialogs);
    return true;
}

std::string AbStammBeitraegeLogic::current() const
{
    // Yields "" when the status table is closed or empty; select() and cancel() compare and
    // relocate by this key.
    return m_status->isOpen() && m_status->hasRecord() ? m_status->field("Kennzeichen").asString() : std::string();
}

frame::FormState AbStammBeitraegeLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", yearHeader(m_year.year));
    std::vector<frame::ListRow> rows;
    // Grid rows are read straight from the database, keyed by Kennzeichen in Nummer order, with
    // the same filter as the status table.
    for (const auto& r : m_db.queryRows("SELECT Kennzeichen, Bezeichnung FROM BEITRAGSSTATUS WHERE Kennzeichen <> '-' "
                                        "ORDER BY Nummer"))
        rows.push_back({ds::textOf(r[0]), {ds::textOf(r[1])}});
    s.lists["GridStatus"] = rows;
    s.setText("GridStatus", current());
    const bool has = m_status->isOpen() && m_status->hasRecord();
    for (const auto& f : kFeeFields) {
        auto it = m_typed.find(f.field);
        // Held text comes first, then the stored amount; with no status record the field is empty
        // and disabled.
        s.setText(f.widget, it != m_typed.end() ? it->second : has ? amountText(m_status->field(f.field).asMoney()) : "");
        s.setEnabled(f.widget, !m_year.displayMode && has);
        s.setText(std::string("LabelWaehrung") + f.field, frame::currencyForYear(m_year.year));
    }
    const bool club = m_club->isOpen() && (m_club->hasRecord() || m_club->isPending());
    // The labels follow the club's fee names and fall back to "Beitrag 1" and "Beitrag 2".
    s.setText("LabelBeitrag1", (club ? m_club->field("TextBeitrag1").asString() : std::string("Beitrag 1")) + ":");
    s.setText("LabelBeitrag2", (club ? m_club->field("TextBeitrag2").asString() : std::string("Beitrag 2")) + ":");
    return s;
}

// Choosing the current key changes nothing. Otherwise held text is stored first, and a refusal
// keeps the current status row. A pending status change is posted before locate moves away from
// it.
bool AbStammBeitraegeLogic::select(const std::string& key)
{
    if (key == current()) return true;
    if (!applyTyped()) return false;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        if (m_status->isPending()) m_status->post();
        return m_status->locate("Kennzeichen", ds::Value{key});
    });
}

bool AbStammBeitraegeLogic::setField(const frame::FieldSpec& spec, const std::string& text)
{
    // Amounts belong to the current status row, so typing needs one.
    if (m_year.displayMode || !m_status->hasRecord() || !m_session.begin()) return false;
    m_typed[spec.field] = text;
    return true;
}

bool AbStammBeitraegeLogic::leaveField(const frame::FieldSpec& spec)
{
    return storeTyped(m_db, m_typed, spec, m_dialogs, [&](const std::string& text) {
        const auto m = parseAmount(text, frame::fieldCaption(spec), m_dialogs);
        if (!m) return false;
        // edit() is called only when nothing is pending yet, so several fields go into one pending
        // change.
        if (!m_status->isPending()) m_status->edit();
        m_status->field(spec.field).setMoney(*m);
        return true;
    });
}

bool AbStammBeitraegeLogic::applyTyped()
{
    return storeAllTyped(m_typed, kFeeFields, [this](const frame::FieldSpec& f) { return leaveField(f); });
}

bool AbStammBeitraegeLogic::ok()
{
    if (!applyTyped()) return false;
    return m_session.commit();
}

void AbStammBeitraegeLogic::cancel()
{
    m_typed.clear();
    // The key is kept across the rollback and located again, so the same status stays selected;
    // with an empty key the first row remains.
    const std::string key = current();
    m_session.rollback();
    m_club->first();
    m_status->first();
    if (!key.empty()) m_status->locate("Kennzeichen", ds::Value{key});
}

bool AbStammBeitraegeLogic::close()
{
    return m_session.close([this] { return ok(); });
}

// ------------------------------------------------------------------------------- fee names

const std::vector<frame::FieldSpec>& AbStammBeitraegeTextLogic::fields() { return kNameFields; }

frame::FormState AbStammBeitraegeTextLogic::state() const
{
    frame::FormState s;
    ds::Table& club = m_fees.club();
    const bool has = club.isOpen() && (club.hasRecord() || club.isPending());
    // Names are shown empty when there is no club record and none being inserted.
    for (const auto& f : kNameFields) s.setText(f.widget, has ? club.field(f.field).asString() : "");
    return s;
}

bool AbStammBeitraegeTextLogic::setField(const frame::FieldSpec& spec, const std::string& text)
{
    // The length check runs before the session begins, so overlong text starts nothing; the write
    // goes to the first club record through editClubRecord.
    if (!frame::acceptLength(spec, text, m_fees.dialogs()) || !m_fees.session().begin()) return false;
    return frame::runGuarded(m_fees.club().database(), {.dialogs = &m_fees.dialogs()}, [&] {
        editClubRecord(m_fees.club());
        return frame::writeText(m_fees.club(), spec.field, text, m_fees.dialogs(), frame::fieldCaption(spec));
    });
}

bool AbStammBeitraegeTextLogic::ok()
{
    static const std::pair<const char*, const char*> kDefaults[] = {
        {"TextBeitrag1", "Beitrag 1"}, {"TextBeitrag2", "Beitrag 2"}, {"KurztextBeitrag1", "Beitr. 1"}, {"KurztextBeitrag2", "Beitr. 2"}};
    ds::Table& club = m_fees.club();
    return frame::runGuarded(m_fees.club().database(), {.dialogs = &m_fees.dialogs()}, [&] {
        bool empty = false;
        // empty is true when there is no club record or any of the four names is blank.
        for (const auto& [field, text] : kDefaults) empty = empty || !club.hasRecord() || frame::isBlank(club.field(field).asString());
        // With every name present and no pending change, nothing is written; otherwise blank names
        // get their defaults and the record is posted.
        if (!empty && !club.isPending()) return true;
        if (!m_fees.session().begin()) return false;
        editClubRecord(club);
        for (const auto& [field, text] : kDefaults)
            if (frame::isBlank(club.field(field).asString())) club.field(field).setString(text);
        club.post();
        return true;
    });
}

void AbStammBeitraegeTextLogic::cancel()
{
    ds::Table& club = m_fees.club();
    // Only a pending club change is discarded; the session itself is not rolled back here.
    if (club.isPending()) club.cancel();
}

}  // namespace lumo::billing
