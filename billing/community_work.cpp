/*
 * Holds the logic of the two member windows: the community work share and credit in ARBEIT, and
 * the five individual items in MITGLIED. MemberWindowLogic::move runs each list move under
 * runGuarded and lets the PersonList's follow accept or refuse it. An accepted move makes readRow
 * drop typed text and load the new member. Typed inputs are kept as unparsed optionals until store
 * parses them and writes inside the session's transaction. ok commits and reads the row again,
 * cancel rolls back and reads it again, and close stores before session.close asks the question.
 * assignShares bypasses the session and writes each member in a unit of its own.
 */
#include "billing/community_work.h"

#include "billing/amount_input.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "frame/field_input.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

namespace lumo::billing {

namespace {

using ds::Money;
using ds::Value;

// Final messages passed to report(). The two save messages follow the engine errors when store
// fails, and kAssignIncomplete follows a failure during assignShares.
const char* const kSaveWorkFailed = "Fehler beim Speichern der Gemeinschaftsarbeit.";
const char* const kSaveIndividualFailed = "Die Daten konnten nicht gesichert werden.";
const char* const kNobodySelected = "Keine Mitglieder ausgewählt!";
const char* const kAssignIncomplete = "Zuordnung unvollständig durchgeführt!";

// Used for the "zu zahlen" label: the amount's text, a space, then the currency sign of the
// billing year.
std::string shownAmount(Money m, int year) { return amountText(m) + " " + ds::currencySign(year); }

}  // namespace

// Static, so the returned reference stays valid for the whole run. The credit column Geleistet is
// edited through the widget "EditGuthaben".
const std::vector<frame::FieldSpec>& workFields()
{
    static const std::vector<frame::FieldSpec> kFields = {
        {"ARBEIT", "Anteil", "EditAnteil", "&Anteil:"},
        {"ARBEIT", "Geleistet", "EditGuthaben", "&Guthaben:"},
    };
    return kFields;
}

// Ten specs, a text and an amount for each of the slots 1 to 5, all in MITGLIED, in the same order
// as the widgets.
const std::vector<frame::FieldSpec>& individualFields()
{
    static const std::vector<frame::FieldSpec> kFields = {
        {"MITGLIED", "TextInd1", "EditText1", "&1."},   {"MITGLIED", "BetragInd1", "EditBetrag1", "Betrag 1:"},
        {"MITGLIED", "TextInd2", "EditText2", "&2."},   {"MITGLIED", "BetragInd2", "EditBetrag2", "Betrag 2:"},
        {"MITGLIED", "TextInd3", "EditText3", "&3."},   {"MITGLIED", "BetragInd3", "EditBetrag3", "Betrag 3:"},
        {"MITGLIED", "TextInd4", "EditText4", "&4."},   {"MITGLIED", "BetragInd4", "EditBetrag4", "Betrag 4:"},
        {"MITGLIED", "TextInd5", "EditText5", "&5."},   {"MITGLIED", "BetragInd5", "EditBetrag5", "Betrag 5:"},
    };
    return kFields;
}

// kKeys runs parallel to kShareGroups. Group 0 or any index outside 1..4 returns the plain member
// filter. For example, group 2 returns kMemberListFilter + " and (Beitragsschluessel = 'f')".
std::string shareGroupFilter(int group)
{
    static const char* const kKeys[] = {"", "a", "f", "e", "-"};
    std::string f = kMemberListFilter;
    if (group > 0 && group < 5) f += std::string(" and (Beitragsschluessel = '") + kKeys[group] + "')";
    return f;
}

// The field name "Betrag" is what a refusal message names.
std::optional<Money> parseShareAmount(const std::string& text, frame::UserDialogs& dialogs)
{
    return parseAmount(text, "Betrag", dialogs);
}

// ------------------------------------------------------------------------------ member windows

MemberWindowLogic::MemberWindowLogic(ds::Database& db, frame::UserDialogs& dialogs, const char* context)
    : m_db(db), m_dialogs(dialogs), m_session(db, dialogs), m_persons(db), m_context(context)
{
}

MemberWindowLogic::~MemberWindowLogic() = default;

// The window's context goes in as the table name, and each engine error gets its own box before
// `message`.
frame::UnitReport MemberWindowLogic::report(std::string message) const
{
    return {.message = std::move(message), .dialogs = &m_dialogs, .table = m_context, .entryBoxes = true};
}

// A move that returns false ends as refused. If the list's cursor still shows the same member,
// nothing is read again. Otherwise follow, told whether a change is open, accepts or refuses the
// move, and only an accepted move reads the new member's row.
template <class Move>
bool MemberWindowLogic::move(Move move)
{
    return frame::runGuarded(m_db, report(), [&] {
        if (!move()) return false;
        if (!m_persons.moved()) return true;
        if (!m_persons.follow(m_session.active(), m_dialogs)) return false;
        readRow();
        return true;
    });
}

// The grid has already moved the cursor, so the move itself does nothing and only the follow check
// runs.
bool MemberWindowLogic::moved()
{
    return move([] { return true; });
}

bool MemberWindowLogic::search(const std::string& name)
{
    return move([&] {
        m_persons.search(name);
        return true;
    });
}

bool MemberWindowLogic::select(std::int64_t pnr)
{
    // locate returns false for a PNr that is not listed, and then no row is read.
    return move([&] { return m_persons.locate(pnr); });
}

// ------------------------------------------------------------------------------ community work

AbJahresArbeitLogic::AbJahresArbeitLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : MemberWindowLogic(db, dialogs, "Arbeit")
{
}

AbJahresArbeitLogic::~AbJahresArbeitLogic() = default;

// All reads share one guard. The display-mode notice comes only after they succeed. Without a
// VEREIN row the work name is empty, and the caption is just "Jahresrechnung: ".
bool AbJahresArbeitLogic::open()
{
    const bool read = frame::runGuarded(m_db, report(), [&] {
        m_year = readBillingYear(m_db);
        auto club = m_db.queryRows("SELECT TextGemArbeit FROM VEREIN LIMIT 1");
        m_text = club.empty() ? std::string() : textOf(club[0][0]);
        m_persons.open(kMemberListFilter);
        readRow();
        return true;
    });
    if (!read) return false;
    announceDisplayMode(m_year, m_dialogs);
    return true;
}

void AbJahresArbeitLogic::readRow()
{
    // Everything is reset first, so an empty list, or a member without a row or status, shows
    // zeros and an empty status.
    m_enr = 0;
    m_anteil = m_geleistet = Money{};
    m_status.clear();
    m_typedAnteil.reset();
    m_typedGeleistet.reset();
    if (m_persons.empty()) return;
    const std::int64_t p = m_persons.pnr();
    // The first row of the member's year counts (the windows never make a second one).
    auto rows = m_db.queryRows("SELECT ENr, Anteil, Geleistet FROM ARBEIT WHERE PNr = ? AND Jahr = ? ORDER BY ENr LIMIT 1",
                               {I(p), I(m_year.year)});
    // When no row is found, m_enr stays 0, and store then inserts a row instead of updating one.
    if (!rows.empty()) {
        m_enr = intOf(rows[0][0]);
        m_anteil = Money::fromScaled(intOf(rows[0][1]));
        m_geleistet = Money::fromScaled(intOf(rows[0][2]));
    }
    auto status = m_db.queryRows(
        "SELECT s.Bezeichnung FROM PERSON p JOIN BEITRAGSSTATUS s ON s.Kennzeichen = p.Beitragsschluessel WHERE p.PNr = ?",
        {I(p)});
    if (!status.empty()) m_status = textOf(status[0][0]);
}

bool AbJahresArbeitLogic::setField(const std::string& widget, const std::string& text)
{
    // The session has to begin before the text is kept, so a refused begin keeps nothing. Parsing
    // waits for store.
    if (m_year.displayMode || m_persons.empty()) return false;
    if (!m_session.begin()) return false;
    (widget == "EditAnteil" ? m_typedAnteil : m_typedGeleistet) = text;
    return true;
}

bool AbJahresArbeitLogic::store()
{
    // Untyped fields fall back to the stored values. A parse refusal returns false before the
    // database is touched, and the session and the typed text stay as they are.
    std::optional<Money> anteil = m_anteil, geleistet = m_geleistet;
    if (m_typedAnteil) anteil = parseAmount(*m_typedAnteil, "Anteil", m_dialogs);
    if (!anteil) return false;
    if (m_typedGeleistet) geleistet = parseAmount(*m_typedGeleistet, "Guthaben", m_dialogs);
    if (!geleistet) return false;
    // For example, a member with no row who types "50" as share gets a new row with share 50 and
    // the stored credit, which readRow set to 0.
    const bool stored = frame::runGuarded(m_db, report(kSaveWorkFailed), [&] {
        if (m_enr != 0)
            m_db.execute("UPDATE ARBEIT SET Anteil = ?, Geleistet = ? WHERE ENr = ?",
                         {I(anteil->scaled()), I(geleistet->scaled()), I(m_enr)});
        else
            m_db.execute("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, ?, ?)",
                         {I(m_persons.pnr()), I(m_year.year), I(anteil->scaled()), I(geleistet->scaled())});
        return true;
    });
    // A failed write rolls the whole session back and reads the row again, so the typed inputs are
    // lost.
    if (!stored) {
        m_session.rollback();
        readRow();
    }
    return stored;
}

bool AbJahresArbeitLogic::ok()
{
    if (!m_session.active()) return true;
    if (!store()) return false;
    // Reading the row again after the commit clears the typed text and shows the stored values.
    if (!m_session.commit()) return false;
    readRow();
    return true;
}

void AbJahresArbeitLogic::cancel()
{
    m_session.rollback();
    readRow();
}

// If store fails, the window stays open. The commit runs only when session.close's question is
// answered with saving. The cleanup runs after any close that gets this far.
bool AbJahresArbeitLogic::close()
{
    if (m_session.active()) {
        // A pending change is stored as "OK" would; the question decides about the commit.
        if (!store()) return false;
        if (!m_session.close([this] { return m_session.commit(); })) return false;
    }
    removeEmptyRows();
    return true;
}

void AbJahresArbeitLogic::removeEmptyRows()
{
    // The DELETE has no PNr or Jahr condition, so it clears empty rows of every member and year. A
    // failure is only reported, and close still returns true.
    frame::runUnit(m_db, report(), [&](ds::Transaction&) {
        m_db.execute("DELETE FROM ARBEIT WHERE coalesce(Anteil, 0) = 0 AND coalesce(Geleistet, 0) = 0");
        return true;
    });
}

AbJahresArbeitLogic::ShareRun AbJahresArbeitLogic::assignShares(Money amount, int group)
{
    // Called only with no change open, since state disables "ButtonZuweisen" while the session is
    // active.
    if (!frame::acceptAmount(amount, "Betrag", m_dialogs)) return ShareRun::Stopped;
    std::vector<std::int64_t> chosen;
    const bool read = frame::runGuarded(m_db, report(), [&] {
        // The filter is one of the fixed texts; SQL reads its logical literals.
        for (const auto& r : m_db.queryRows("SELECT PNr FROM PERSON WHERE " + shareGroupFilter(group) + " ORDER BY PNr"))
            chosen.push_back(intOf(r[0]));
        return true;
    });
    if (!read) return ShareRun::Stopped;
    // With no members found, nothing is written, and the caller keeps the dialog open.
    if (chosen.empty()) {
        m_dialogs.information(kNobodySelected);
        return ShareRun::NobodySelected;
    }
    for (const std::int64_t pnr : chosen) {
        // The UPDATE targets the member's lowest ENr of the year, the same row readRow shows. If
        // it changes 0 rows, a row is inserted. A failure stops the run, and earlier members keep
        // their share.
        const bool assigned = frame::runUnit(m_db, report(kAssignIncomplete), [&](ds::Transaction&) {
            // A new row gets credit 0, so that no row with an empty credit reaches the invoice.
            if (m_db.execute("UPDATE ARBEIT SET Anteil = ? WHERE ENr = (SELECT min(ENr) FROM ARBEIT WHERE PNr = ? AND Jahr = ?)",
                             {I(amount.scaled()), I(pnr), I(m_year.year)}) == 0)
                m_db.execute("INSERT INTO ARBEIT (PNr, Jahr, Anteil, Geleistet) VALUES (?, ?, ?, 0)",
                             {I(pnr), I(m_year.year), I(amount.scaled())});
            return true;
        });
        if (!assigned) {
            readRow();
            return ShareRun::Stopped;
        }
    }
    // Reads the shown member again, so their new share appears.
    readRow();
    return ShareRun::Done;
}

frame::FormState AbJahresArbeitLogic::state() const
{
    frame::FormState s;
    const int y = m_year.year;
    s.setText("LabelJahr", yearHeader(y));
    s.setText("LabelStatus", "Status: " + m_status);
    m_persons.draw(s);
    // Typed text is shown over the stored value while a change is open.
    s.setText("EditAnteil", m_typedAnteil ? *m_typedAnteil : amountText(m_anteil));
    s.setText("EditGuthaben", m_typedGeleistet ? *m_typedGeleistet : amountText(m_geleistet));
    s.setText("LabelWaehrungAnteil", ds::currencySign(y));
    s.setText("LabelWaehrungGuthaben", ds::currencySign(y));
    // Computed from the stored values, not the typed ones. For example, share 30 and credit 12
    // give "zu zahlen: " followed by the text of 18 and the sign.
    s.setText("LabelBetrag", "zu zahlen: " + shownAmount(m_anteil - m_geleistet, y));
    const bool editable = !m_year.displayMode && !m_persons.empty();
    s.setEnabled("EditAnteil", editable);
    s.setEnabled("EditGuthaben", editable);
    s.setEnabled("ButtonZuweisen", editable && !m_session.active());
    s.setEnabled("ButtonOK", m_session.active());
    s.setEnabled("ButtonAbbrechen", m_session.active());
    return s;
}

// ------------------------------------------------------------------------------ individual amounts

AbJahresIndividualLogic::AbJahresIndividualLogic(ds::Database& db, frame::UserDialogs& dialogs)
    : MemberWindowLogic(db, dialogs, "Mitglied")
{
}

AbJahresIndividualLogic::~AbJahresIndividualLogic() = default;

// Same sequence as the work window, without the work name.
bool AbJahresIndividualLogic::open()
{
    const bool read = frame::runGuarded(m_db, report(), [&] {
        m_year = readBillingYear(m_db);
        m_persons.open(kMemberListFilter);
        readRow();
        return true;
    });
    if (!read) return false;
    announceDisplayMode(m_year, m_dialogs);
    return true;
}

// The MITGLIED row is found by MNr equal to the member's PNr. Columns 0-4 are the texts and 5-9
// the amounts, matching the layout of m_typed.
void AbJahresIndividualLogic::readRow()
{
    m_text = {};
    m_amount = {};
    m_typed = {};
    if (m_persons.empty()) return;
    const std::int64_t p = m_persons.pnr();
    auto rows = m_db.queryRows("SELECT TextInd1, TextInd2, TextInd3, TextInd4, TextInd5, BetragInd1, BetragInd2, BetragInd3, "
                               "BetragInd4, BetragInd5 FROM MITGLIED WHERE MNr = ?",
                               {I(p)});
    if (rows.empty()) return;
    for (int i = 0; i < 5; ++i) {
        m_text[i] = textOf(rows[0][i]);
        m_amount[i] = Money::fromScaled(intOf(rows[0][5 + i]));
    }
}

// Unlike move, a pending change is committed through ok first. If ok fails, the list does not
// move.
bool AbJahresIndividualLogic::navigate(PersonList::Step step)
{
    if (m_session.active() && !ok()) return false;
    return move([&] {
        m_persons.step(step);
        return true;
    });
}

bool AbJahresIndividualLogic::setField(const std::string& widget, const std::string& text)
{
    if (m_year.displayMode || m_persons.empty()) return false;
    // The slot comes from the widget's last character. For example, "EditBetrag3" gives n = 2 and
    // is stored at m_typed[7], while "EditText3" is stored at m_typed[2].
    const bool amount = widget.rfind("EditBetrag", 0) == 0;
    const int n = widget.back() - '1';
    // Checked before begin, so an unknown widget never starts a transaction.
    if (n < 0 || n > 4) return false;
    if (!m_session.begin()) return false;
    m_typed[(amount ? 5 : 0) + n] = text;
    return true;
}

// A text that does not fit its column is refused with the 50-character message before anything is
// parsed further. All five slots are written, whether typed or not.
bool AbJahresIndividualLogic::store(bool closing)
{
    std::array<std::string, 5> text = m_text;
    std::array<Money, 5> amount = m_amount;
    for (int i = 0; i < 5; ++i) {
        if (m_typed[i]) {
            if (!frame::fitsField("MITGLIED", "TextInd" + std::to_string(i + 1), *m_typed[i])) {
                m_dialogs.error(frame::tooLongMessage(std::to_string(i + 1) + ". Text", 50));
                return false;
            }
            text[i] = *m_typed[i];
        }
        if (m_typed[5 + i]) {
            auto m = parseAmount(*m_typed[5 + i], std::to_string(i + 1) + ". Betrag", m_dialogs, true);
            if (!m) return false;
            amount[i] = *m;
        }
    }
    // When closing, the failure is only reported and rolled back: the window may close.
    const bool stored = frame::runGuarded(m_db, report(closing ? "" : kSaveIndividualFailed), [&] {
        std::vector<Value> params;
        // An empty text is stored as NULL, and each amount as its scaled integer.
        for (const auto& t : text) params.push_back(t.empty() ? Value{} : Value{t});
        for (const auto& m : amount) params.push_back(I(m.scaled()));
        params.push_back(I(m_persons.pnr()));
        m_db.execute("UPDATE MITGLIED SET TextInd1 = ?, TextInd2 = ?, TextInd3 = ?, TextInd4 = ?, TextInd5 = ?, BetragInd1 = ?, "
                     "BetragInd2 = ?, BetragInd3 = ?, BetragInd4 = ?, BetragInd5 = ? WHERE MNr = ?",
                     params);
        return true;
    });
    if (!stored) {
        m_session.rollback();
        readRow();
    }
    return stored;
}

bool AbJahresIndividualLogic::ok()
{
    if (!m_session.active()) return true;
    if (!store(false) || !m_session.commit()) return false;
    readRow();
    return true;
}

void AbJahresIndividualLogic::cancel()
{
    m_session.rollback();
    readRow();
}

// The question in session.close decides whether the stored change is committed.
bool AbJahresIndividualLogic::close()
{
    if (!m_session.active()) return true;
    if (!store(true)) return true;  // reported and rolled back: the window may close
    return m_session.close([this] { return m_session.commit(); });
}

frame::FormState AbJahresIndividualLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", yearHeader(m_year.year));
    m_persons.draw(s);
    const bool editable = !m_year.displayMode && !m_persons.empty();
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        s.setText("EditText" + n, m_typed[i] ? *m_typed[i] : m_text[i]);
        // A slot without text and amount stays empty: a column of "0,00" read as amounts to bill.
        const bool unused = m_text[i].empty() && m_amount[i].isZero();
        s.setText("EditBetrag" + n, m_typed[5 + i] ? *m_typed[5 + i] : unused ? std::string() : amountText(m_amount[i]));
        s.setText("LabelWaehrung" + n, ds::currencySign(m_year.year));
        s.setEnabled("EditText" + n, editable);
        s.setEnabled("EditBetrag" + n, editable);
    }
    s.setEnabled("ButtonOK", m_session.active());
    s.setEnabled("ButtonAbbrechen", m_session.active());
    return s;
}

}  // namespace lumo::billing
