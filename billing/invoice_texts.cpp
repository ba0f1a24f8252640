/*
 * Edits the invoice texts: the two community-work texts of the club record in VEREIN and the
 * year's text blocks of ten lines each in RECHNUNGSTEXT. Both tables are tracked by one session,
 * so edits in either are held until ok commits them and cancel rolls them back. open reads the
 * year, creates the four standard blocks outside display mode and opens the blocks filtered to
 * that year. Moving to another block posts the pending one first, and ok runs the required-field
 * checks of the club texts before committing.
 */
#include "billing/invoice_texts.h"

#include "billing/club_prices.h"
#include "datastore/database.h"
#include "datastore/field_convert.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "datastore/value_convert.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::billing {

namespace {

// The three arrays are parallel by line index; the tenth label puts "&" before the 0, so its
// accelerator is "0" rather than a second "1".
const char* const kLineWidgets[kInvoiceTextLines] = {"EditZeile1", "EditZeile2", "EditZeile3", "EditZeile4", "EditZeile5",
                                                     "EditZeile6", "EditZeile7", "EditZeile8", "EditZeile9", "EditZeile10"};
const char* const kLineFieldNames[kInvoiceTextLines] = {"Zeile1", "Zeile2", "Zeile3", "Zeile4", "Zeile5",
                                                        "Zeile6", "Zeile7", "Zeile8", "Zeile9", "Zeile10"};
const char* const kLineLabels[kInvoiceTextLines] = {"Zeile &1:", "Zeile &2:", "Zeile &3:", "Zeile &4:", "Zeile &5:",
                                                    "Zeile &6:", "Zeile &7:", "Zeile &8:", "Zeile &9:", "Zeile 1&0:"};

std::vector<frame::FieldSpec> makeLineFields()
{
    std::vector<frame::FieldSpec> r;
    // Every line spec carries the table "RECHNUNGSTEXT", which isLine relies on to tell lines from
    // club fields.
    for (int i = 0; i < kInvoiceTextLines; ++i) r.push_back({"RECHNUNGSTEXT", kLineFieldNames[i], kLineWidgets[i], kLineLabels[i]});
    return r;
}

// Any spec with another table is handled as a VEREIN field.
bool isLine(const frame::FieldSpec& spec) { return std::string(spec.table) == "RECHNUNGSTEXT"; }

}  // namespace

const frame::FieldSpec AbStammRechnungstexteLogic::kGemArbeit{
    "VEREIN", "TextGemArbeit", "EditTextGemArbeit", "Rechnungstext für &Gemeinschaftsarbeit:", frame::FieldCheck::Required,
    "Bitte geben Sie einen Rechnungstext für Gemeinschaftsarbeit ein!"};
const frame::FieldSpec AbStammRechnungstexteLogic::kKurzGemArbeit{
    "VEREIN", "KurztextGemArbeit", "EditKurztextGemArbeit", "&Tabellenüberschrift Hebeliste:", frame::FieldCheck::Required,
    "Bitte geben Sie ein Überschrift für Gemeinschaftsarbeit ein!"};

const std::vector<frame::FieldSpec>& AbStammRechnungstexteLogic::lineFields()
{
    // Built once, on the first call.
    static const std::vector<frame::FieldSpec> fields = makeLineFields();
    return fields;
}

// Runs in the caller's transaction. Any existing row of the year suppresses all inserts, so a year
// with only some blocks gets no missing ones; the inserted blocks carry only year, letter and
// name.
void Rechnungstexte_vorbereiten(ds::Database& db, int year)
{
    if (db.queryInt("SELECT count(*) FROM RECHNUNGSTEXT WHERE Jahr = ?", {ds::Value{std::int64_t{year}}}) > 0) return;
    static const char* const kBlocks[][2] = {{"a", "Anlagen"}, {"u", "Überweisung"}, {"l", "Lastschrift"}, {"z", "Unterzeichner"}};
    for (const auto& b : kBlocks)
        db.execute("INSERT INTO RECHNUNGSTEXT (Jahr, Kennzeichen, Bezeichnung) VALUES (?, ?, ?)",
                   {ds::Value{std::int64_t{year}}, ds::Value{std::string(b[0])}, ds::Value{std::string(b[1])}});
}

AbStammRechnungstexteLogic::AbStammRechnungstexteLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : m_db(db), m_dialogs(dialogs), m_club(std::make_unique<ds::Table>(db, "VEREIN")),
      m_texts(std::make_unique<ds::Table>(db, "RECHNUNGSTEXT")), m_session(db, dialogs)
{
    m_session.track(*m_club);
    m_session.track(*m_texts);
}

AbStammRechnungstexteLogic::~AbStammRechnungstexteLogic() = default;

bool AbStammRechnungstexteLogic::open()
{
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            m_year = readBillingYear(m_db);
            return true;
        }))
        return false;
    // In display mode nothing is written, so a year without blocks stays empty.
    if (!m_year.displayMode && !frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            Rechnungstexte_vorbereiten(m_db, m_year.year);
            return true;
        }))
        return false;
    if (!frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
            m_club->open();
            m_club->first();
            m_texts->setFilter("Jahr = " + std::to_string(m_year.year));
            m_texts->setFiltered(true);
            m_texts->open();
            m_texts->first();
            return true;
        }))
        return false;
    announceDisplayMode(m_year, m_dialogs);
    return true;
}

std::string AbStammRechnungstexteLogic::current() const
{
    // Empty when the blocks are not open or the year has none.
    return m_texts->isOpen() && m_texts->hasRecord() ? m_texts->field("Kennzeichen").asString() : std::string();
}

frame::FormState AbStammRechnungstexteLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", yearHeader(m_year.year));
    // A pending club record is shown even when the table reports no current record.
    const bool club = m_club->isOpen() && (m_club->hasRecord() || m_club->isPending());
    s.setText(kGemArbeit.widget, club ? m_club->field(kGemArbeit.field).asString() : "");
    s.setText(kKurzGemArbeit.widget, club ? m_club->field(kKurzGemArbeit.field).asString() : "");
    std::vector<frame::ListRow> rows;
    // The grid list comes from its own query, independent of the table cursor; setting the grid's
    // text to the current letter marks the selected row.
    for (const auto& r : m_db.queryRows("SELECT Kennzeichen, Bezeichnung FROM RECHNUNGSTEXT WHERE Jahr = ? ORDER BY "
                                        "Kennzeichen",
                                        {ds::Value{std::int64_t{m_year.year}}}))
        rows.push_back({ds::textOf(r[0]), {ds::textOf(r[1])}});
    s.lists["GridTexte"] = rows;
    s.setText("GridTexte", current());
    // Without a block the ten line fields are blank and disabled.
    const bool has = m_texts->isOpen() && m_texts->hasRecord();
    s.setText("LabelBlock", "Rechnungstext für " + (has ? m_texts->field("Bezeichnung").asString() : std::string()));
    for (const auto& f : lineFields()) {
        s.setText(f.widget, has ? m_texts->field(f.field).asString() : "");
        s.setEnabled(f.widget, has);
    }
    s.setEnabled("PanelDaten", !m_year.displayMode);
    s.setEnabled("ButtonOK", !m_year.displayMode);
    return s;
}

void AbStammRechnungstexteLogic::blankLinesEmpty()
{
    // Only a pending block is touched; blank-only lines are stored as empty strings.
    if (!m_texts->isPending()) return;
    for (const auto& f : lineFields())
        if (frame::isBlank(m_texts->field(f.field).asString())) m_texts->field(f.field).setString("");
}

bool AbStammRechnungstexteLogic::select(const std::string& kennzeichen)
{
    // Reselecting the current block returns at once and does not post it.
    if (kennzeichen == current()) return true;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        // The pending block is posted before the cursor moves, so its typed lines stay in the
        // session.
        if (m_texts->isPending()) {
            blankLinesEmpty();
            m_texts->post();
        }
        return m_texts->locate("Kennzeichen", ds::Value{kennzeichen});
    });
}

bool AbStammRechnungstexteLogic::setField(const frame::FieldSpec& spec, const std::string& text)
{
    if (m_year.displayMode) return false;
    // Lines are measured in UTF-8 characters, so "ä" counts as one, and this check runs before the
    // generic length check.
    if (isLine(spec) && static_cast<int>(ds::utf8Length(text)) > kInvoiceTextLineLength) {
        m_dialogs.error(frame::tooLongMessage(frame::fieldCaption(spec), kInvoiceTextLineLength));
        return false;
    }
    // The session is begun before the first edit, so cancel can roll it back.
    if (!frame::acceptLength(spec, text, m_dialogs) || !m_session.begin()) return false;
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        ds::Table& t = isLine(spec) ? *m_texts : *m_club;
        if (isLine(spec)) {
            // With no block selected, nothing is edited and the call fails.
            if (!m_texts->hasRecord()) return false;
            if (!t.isPending()) t.edit();
        } else {
            editClubRecord(t);
        }
        return frame::writeText(t, spec.field, text, m_dialogs, frame::fieldCaption(spec));
    });
}

bool AbStammRechnungstexteLogic::leaveField(const frame::FieldSpec& spec)
{
    // Line fields and an unchanged club record always pass; only pending club texts are checked.
    if (isLine(spec) || !m_club->isPending()) return true;
    std::string text = m_club->field(spec.field).asString();
    return frame::checkField(spec, text, frame::today(), m_dialogs);
}

bool AbStammRechnungstexteLogic::ok()
{
    // Both club texts must pass their required check; the commit then empties blank-only lines
    // before writing.
    if (m_club->isPending() && (!leaveField(kGemArbeit) || !leaveField(kKurzGemArbeit))) return false;
    return m_session.commit([this] { blankLinesEmpty(); });
}

void AbStammRechnungstexteLogic::cancel()
{
    // The key is kept before the rollback so the same block can be found again after both tables
    // return to their first record.
    const std::string key = current();
    m_session.rollback();
    m_club->first();
    m_texts->first();
    if (!key.empty()) m_texts->locate("Kennzeichen", ds::Value{key});
}

bool AbStammRechnungstexteLogic::close()
{
    // ok is passed as the save step the session runs when closing.
    return m_session.close([this] { return ok(); });
}

}  // namespace lumo::billing
