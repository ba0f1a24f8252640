/*
 * Holds the logic for capturing vouchers (VORBUCHUNG rows) of one year before posting, as a state
 * machine over Browse, Entry, Correction, CorrEdit and Finish. open() sets the year, opens the
 * account and voucher tables filtered to it, and finds the next free line. enter() or
 * insertAtLine() starts an Input; setField, enterField and leaveField fill and check it; accept()
 * validates it and writes it through writeRow; cancelEdit() drops it. While m_sumActive, a running
 * group sum is kept in m_sum relative to the side of the group's first row: carry-forward rows
 * start a group and confirmGroupSum() closes it with a balancing row. postAll() hands the rows to
 * the posting run, and state() renders everything as a FormState.
 */
#include "bookkeeping/voucher_logic.h"

#include "accounts/chart.h"
#include "bookkeeping/posting_run.h"
#include "bookkeeping/tax_accounts.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "datastore/value_convert.h"
#include "frame/program_status.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

#include <algorithm>
#include <cctype>

namespace lumo::bookkeeping {

using ds::Money;
using ds::Value;

namespace {

// A process-wide year, read through bookkeepingYear(); open() sets it, and close() leaves it
// unchanged.
int g_bookYear = 0;

bool allDigits(const std::string& s)
{
    // Empty text counts as all digits, so callers check for emptiness separately.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string trimmed(const std::string& s)
{
    // Only blanks are stripped, not tabs or line breaks, and all-blank text becomes empty.
    // Example: "  12 " gives "12".
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

const char* kLimitText = "Es können maximal 150 Belege\r\nauf einmal erfasst werden.\r\nBitte erfasste Belege erst buchen.";
const char* kLimitInsertText =
    "Es können maximal 150 Belege\r\n auf einmal erfasst werden. Bitte erfasste Belege erst buchen.";
// The warning has no blank before "Belege" and a blank after the line break: texts are kept
// word for word, this one included.
const char* kLimitWarningText =
    "Es können maximal 150Belege\r\n auf einmal erfasst werden. Bitte erfasste Belege bald buchen.";
const char* kSumRowText = "Konten nur für Vortrag oder Gruppensumme!";
const char* kConfirmedText = "Gruppensumme bereits bestätigt, keine Änderungen mehr möglich.";

}  // namespace

int bookkeepingYear() { return g_bookYear; }
void setBookkeepingYear(int year) { g_bookYear = year; }

// Accepts one, two or four digits: "5" becomes 2005, "95" becomes 1995 (above 89 counts as 19xx),
// "07" becomes 2007, and "2024" stays. Empty, non-digit, three-digit or longer input is refused
// with a message. The year must then be closingYear or the year after: with closingYear 2023, "23"
// and "24" pass, "22" is already closed and "25" not yet opened.
std::optional<int> bookYearOfEntry(const std::string& text, int closingYear, frame::UserDialogs& dialogs)
{
    const std::string t = trimmed(text);
    int year = 0;
    if (t.empty() || !allDigits(t) || t.size() == 3 || t.size() > 4) {
        dialogs.error("Bitte Jahreszahl richtig eingeben!");
        return std::nullopt;
    }
    // At most four digits reach stoi, so it cannot overflow.
    const int n = std::stoi(t);
    if (t.size() == 1) year = 2000 + n;
    else if (t.size() == 2) year = n > 89 ? 1900 + n : 2000 + n;
    else year = n;
    if (year < closingYear) {
        dialogs.error("Buchungsjahr bereits abgeschlossen!");
        return std::nullopt;
    }
    if (year > closingYear + 1) {
        dialogs.error("Buchungsjahr noch nicht eröffnet!");
        return std::nullopt;
    }
    return year;
}

namespace voucher_fields {
// Field specs of the voucher form. setField and leaveField tell them apart by database field name;
// enterField and state use the widget name.
const frame::FieldSpec kBelegnr{"VORBUCHUNG", "Belegnr", "EditBelegnr", "&Belegnummer:", frame::FieldCheck::None,
                                nullptr, nullptr, "Interne Belegnummer"};
const frame::FieldSpec kDatum{"VORBUCHUNG", "Datum", "EditDatum", "&Datum:", frame::FieldCheck::None, nullptr,
                              nullptr, "Belegdatum TT.MM.JJJJ"};
const frame::FieldSpec kKonto{"VORBUCHUNG", "Konto", "EditKonto", "&Konto:", frame::FieldCheck::None, nullptr,
                              nullptr, "Kontonummer (F4: Auswahl)"};
const frame::FieldSpec kGegenkonto{"VORBUCHUNG", "Gegenkonto", "EditGegenkonto", "&Gegenkonto:",
                                   frame::FieldCheck::None, nullptr, nullptr, "Gegenkontonummer (F4: Auswahl)"};
const frame::FieldSpec kBetrag{"VORBUCHUNG", "Betrag", "EditBetrag", "Be&trag:", frame::FieldCheck::None, nullptr,
                               nullptr, "Bruttobetrag, z. B. 119,00"};
const frame::FieldSpec kText{"VORBUCHUNG", "Text", "EditText", "Buchungste&xt:"};
}  // namespace voucher_fields

namespace vf = voucher_fields;

BuchBuchVorlaufLogic::BuchBuchVorlaufLogic(frame::TFTabFunc& tf)
    : m_tf(tf), m_db(tf.database()), m_dialogs(tf.dialogs()), m_vouchers(std::make_unique<ds::Table>(m_db, "VORBUCHUNG")),
      m_accounts(std::make_unique<ds::Table>(m_db, "KONTO")), m_today(frame::today())
{
}

BuchBuchVorlaufLogic::~BuchBuchVorlaufLogic() = default;

bool BuchBuchVorlaufLogic::open(int year)
{
    // Everything runs inside runGuarded, which reports failures through m_dialogs. A false from
    // VorbuchungLeeren stops opening before the voucher table is opened.
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        m_year = year;
        setBookkeepingYear(year);
        frame::setCurrencyForYear(year);
        // Both tables see only rows of this year.
        const std::string filter = "Jahr = " + std::to_string(year);
        m_accounts->setIndexName("IJahrKNr");
        m_accounts->setFilter(filter);
        m_accounts->setFiltered(true);
        m_accounts->open();
        if (!VorbuchungLeeren(m_tf, year)) return false;
        m_vouchers->setIndexName("iZeile");
        m_vouchers->setFilter(filter);
        m_vouchers->setFiltered(true);
        m_vouchers->open();
        // The next line is one step past the highest stored line, or one step past 0 in an empty
        // year. The first group starts there, with no sum running.
        m_nextLine = m_db.queryInt("SELECT COALESCE(MAX(Zeile), 0) FROM VORBUCHUNG WHERE Jahr = ?",
                                   {Value{static_cast<std::int64_t>(year)}}) + kLineStep;
        m_groupStart = m_nextLine;
        m_sumActive = false;
        m_sum = Money();
        m_mode = Mode::Browse;
        return true;
    });
}

// Failures in a unit are shown by m_dialogs, and the voucher table is passed as the unit's buffer.
frame::UnitReport BuchBuchVorlaufLogic::unitReport()
{
    frame::UnitReport r;
    r.dialogs = &m_dialogs;
    r.buffers = {m_vouchers.get()};
    return r;
}

std::int64_t BuchBuchVorlaufLogic::unpostedCount()
{
    // The query has no year filter, so it counts unposted rows of every year, not only m_year.
    return m_db.queryInt("select count(*) as ANZAHL from Vorbuchung where GEBUCHT = 'FALSE';");
}

// At kVoucherLimit or more unposted rows, capturing is refused with the limit text (the insert
// wording when insert is true). From kVoucherWarning on, it is allowed with a warning.
bool BuchBuchVorlaufLogic::limitCheck(bool insert)
{
    const std::int64_t n = unpostedCount();
    if (n >= kVoucherLimit) {
        m_dialogs.information(insert ? kLimitInsertText : kLimitText);
        return false;
    }
    if (n >= kVoucherWarning) m_dialogs.information(kLimitWarningText);
    return true;
}

// The next line is reserved right away by moving m_nextLine one step; cancelEdit gives it back if
// the entry is dropped. The focus starts on the voucher number.
bool BuchBuchVorlaufLogic::enter()
{
    if (m_mode != Mode::Browse || !limitCheck(false)) return false;
    Input in;
    in.zeile = m_nextLine;
    m_nextLine += kLineStep;
    m_input = in;
    m_editReturn = Mode::Browse;
    m_mode = Mode::Entry;
    m_focus = vf::kBelegnr.widget;
    return true;
}

bool BuchBuchVorlaufLogic::setField(const frame::FieldSpec& f, const std::string& text)
{
    if (!m_input) return false;
    Input& in = *m_input;
    const std::string name = f.field;
    // Account fields accept only up to four digits after trimming, empty included. Anything else
    // is refused without a message, and the stored text stays.
    if (name == "Konto" || name == "Gegenkonto") {
        const std::string t = trimmed(text);
        if (!allDigits(t) || t.size() > 4) return false;  // digits only, up to four
        (name == "Konto" ? in.konto : in.gegenkonto) = t;
        return true;
    }
    // The other fields go through the frame's length check first; a field not named below passes
    // and is ignored.
    if (!frame::acceptLength(f, text, m_dialogs)) return false;
    if (name == "Belegnr") in.belegnr = text;
    else if (name == "Datum") in.datum = text;
    else if (name == "Betrag") in.betrag = text;
    else if (name == "Text") in.text = text;
    return true;
}

void BuchBuchVorlaufLogic::enterField(const frame::FieldSpec& f)
{
    if (!m_input) return;
    // An empty account or date field takes the value of the last accepted voucher when entered, so
    // runs of similar vouchers need less typing.
    if (f.widget == std::string(vf::kKonto.widget) && m_input->konto.empty()) m_input->konto = m_lastAccount;
    if (f.widget == std::string(vf::kDatum.widget) && m_input->datum.empty()) m_input->datum = m_lastDate;
}

// The side info is rebuilt from scratch each time, so a changed number never keeps the old
// account's data. It returns false only for "9000", which is cleared with a hint to use the menu.
// An unparsable or unknown number returns true with empty info, which accept() catches through
// iknr 0.
bool BuchBuchVorlaufLogic::lookUp(bool contra)
{
    Input& in = *m_input;
    std::string& text = contra ? in.gegenkonto : in.konto;
    SideInfo& info = contra ? in.contra : in.account;
    info = SideInfo{};
    if (text == "9000") {
        m_dialogs.information("Bitte EB-Wert über Menü buchen");
        text.clear();
        return false;
    }
    std::int64_t knr = 0;
    if (!parseAccountNumber(text, knr)) return true;
    const auto rows = m_db.queryRows(
        "SELECT k.IKNr, k.Automatisch, k.Steuerschluessel, r.Steuerart FROM KONTO k "
        "LEFT JOIN KONTENRAHMEN r ON r.Kgr = k.Kontengruppe WHERE k.Jahr = ? AND k.KNr = ?",
        {Value{static_cast<std::int64_t>(m_year)}, Value{knr}});
    if (rows.empty()) return true;
    const auto& r = rows[0];
    info.iknr = ds::intOf(r[0]);
    info.knr = knr;
    info.automatic = ds::boolOf(r[1]);
    if (auto k = std::get_if<std::string>(&r[2])) info.taxKey = *k;
    // A missing tax kind is read as "-", which marks neither output ("m") nor input ("v").
    const std::string kind = std::holds_alternative<std::string>(r[3]) ? std::get<std::string>(r[3]) : "-";
    info.output = kind == "m";
    info.input = kind == "v";
    // An automatic account with a tax key imposes that key on the voucher.
    if (info.automatic && info.taxKey != kTaxKeyNone) in.taxKey = info.taxKey;
    return true;
}

// An empty date passes. Otherwise, a date after today or outside the open year is refused, and one
// date can trigger both messages.
bool BuchBuchVorlaufLogic::checkDate(std::string& text, const char* futureMessage)
{
    if (!frame::CheckDateText(text, m_dialogs)) return false;
    if (text.empty()) return true;
    const auto d = frame::parseDateText(text);
    bool ok = true;
    if (d && *d > m_today) {
        m_dialogs.error(futureMessage);
        ok = false;
    }
    if (d && d->year != m_year) {
        m_dialogs.error("Falsches Buchungsjahr");
        ok = false;
    }
    return ok;
}

bool BuchBuchVorlaufLogic::leaveField(const frame::FieldSpec& f)
{
    // Only account and date fields are checked on leaving, and everything passes while no input is
    // open.
    if (!m_input) return true;
    const std::string name = f.field;
    if (name == "Konto") return lookUp(false);
    if (name == "Gegenkonto") return lookUp(true);
    if (name == "Datum") return checkDate(m_input->datum, "Datum liegt in der Zukunft!");
    return true;
}

void BuchBuchVorlaufLogic::chooseSide(const std::string& side)
{
    // Any side other than "s" or "h" is ignored.
    if (m_input && (side == "s" || side == "h")) m_input->side = side;
}

// Output-tax choices take keys "1" and "2"; input-tax choices take "3" and "4". Choosing none
// clears the voucher's key only when it is of the same kind, so clearing the output list never
// removes an input key. A key of the wrong kind is ignored.
void BuchBuchVorlaufLogic::chooseTax(const std::string& choice, const std::string& key)
{
    if (!m_input) return;
    Input& in = *m_input;
    const bool output = choice == kOutputTaxChoice;
    const bool belongs = output ? (in.taxKey == "1" || in.taxKey == "2") : (in.taxKey == "3" || in.taxKey == "4");
    if (key == kTaxKeyNone || key.empty()) {
        if (belongs) in.taxKey = kTaxKeyNone;
        return;
    }
    const bool valid = output ? (key == "1" || key == "2") : (key == "3" || key == "4");
    if (valid) in.taxKey = key;
}

// Shows the message, marks the field for the view to focus, and returns false so callers can
// return the result directly.
bool BuchBuchVorlaufLogic::refuse(const std::string& message, const std::string& field)
{
    m_dialogs.error(message);
    m_focus = field;
    return false;
}

bool BuchBuchVorlaufLogic::accept()
{
    // Checks run in a fixed order and stop at the first failure, each marking its field: amount,
    // accounts, date, tax, then voucher number. Only then is the row written, and the sum and the
    // last-used values change only after the write succeeds.
    if (!m_input || (m_mode != Mode::Entry && m_mode != Mode::CorrEdit)) return false;
    Input& in = *m_input;
    m_focus.clear();
    if (trimmed(in.betrag).empty()) return refuse("Bitte Buchungsbetrag eingeben!", vf::kBetrag.widget);
    const std::optional<Money> amount = Money::parse(trimmed(in.betrag));
    // Zero and negative amounts are refused; the side carries the direction instead of a sign.
    if (!amount || *amount <= Money())
        return refuse("Bitte einen Buchungsbetrag größer 0 eingeben!", vf::kBetrag.widget);
    if (!frame::acceptAmount(*amount, frame::fieldCaption(vf::kBetrag), m_dialogs)) {
        m_focus = vf::kBetrag.widget;
        return false;
    }
    // Accounts typed but not yet left are looked up now, so the checks see them.
    for (bool contra : {false, true}) {
        if (!lookUp(contra)) {
            m_focus = contra ? vf::kGegenkonto.widget : vf::kKonto.widget;
            return false;
        }
    }
    if (in.konto.empty()) return refuse("Bitte Kontonummer erfassen!", vf::kKonto.widget);
    if (!in.account.iknr) return refuse("Konto nicht vorhanden!", vf::kKonto.widget);
    if (in.account.knr == kCarryForwardAccount || in.account.knr == kGroupSumAccount)
        return refuse(kSumRowText, vf::kKonto.widget);
    if (in.gegenkonto.empty()) return refuse("Bitte zuerst Gegenkonto eingeben!", vf::kGegenkonto.widget);
    if (!in.contra.iknr) return refuse("Gegenkonto nicht vorhanden!", vf::kGegenkonto.widget);
    if (in.contra.knr == kCarryForwardAccount || in.contra.knr == kGroupSumAccount)
        return refuse(kSumRowText, vf::kGegenkonto.widget);
    // The same internal key on both sides is refused.
    if (in.account.iknr == in.contra.iknr) return refuse("Konto = Gegenkonto!", vf::kGegenkonto.widget);
    // In correction editing, an empty date takes the last accepted date instead of being refused.
    if (trimmed(in.datum).empty() && m_mode == Mode::CorrEdit) in.datum = m_lastDate;
    if (trimmed(in.datum).empty()) return refuse("Bitte Datum erfassen!", vf::kDatum.widget);
    if (!checkDate(in.datum, "Datum liegt in der Zukunft!")) {
        m_focus = vf::kDatum.widget;
        return false;
    }
    // A taxed voucher may not have two accounts of the same tax kind.
    if (in.taxKey != kTaxKeyNone && in.account.output && in.contra.output)
        return refuse("Beide Konten können Mehrwertsteuer abgebucht bekommen!", vf::kKonto.widget);
    if (in.taxKey != kTaxKeyNone && in.account.input && in.contra.input)
        return refuse("Beide Konten können Vorsteuer abgebucht bekommen!", vf::kKonto.widget);
    if (trimmed(in.belegnr).empty()) return refuse("Bitte Belegnummer eingeben!", vf::kBelegnr.widget);
    // The amount is stored in the form the parsed value prints without grouping.
    in.betrag = amount->toStringUngrouped();
    if (!writeRow(in, false)) return false;

    // A changed row first takes its old side and amount out of the sum, then adds the new ones.
    // With reference "s", changing a debit of 100 to a credit of 80 moves the sum by -100 and then
    // by -80.
    if (in.nr != 0) applyEffect(in.oldSide, in.oldAmount, -1);
    // The first new row on the group's start line sets the reference side and switches the sum on.
    if (in.zeile == m_groupStart && in.nr == 0) {
        m_refSide = in.side;
        m_sumActive = true;
    }
    applyEffect(in.side, *amount, +1);
    m_lastAccount = in.konto;
    m_lastDate = in.datum;
    m_input.reset();
    // The mode returns to where the edit started: Browse after enter(), Correction after an insert
    // or change.
    m_mode = m_editReturn;
    reload();
    return true;
}

// Amounts on the reference side count positive and the other side negative, while sign -1 reverses
// an earlier effect. With reference "s", a debit of 50 and a credit of 30 leave a sum of 20.
// Nothing changes without a running sum or a side.
void BuchBuchVorlaufLogic::applyEffect(const std::string& side, Money amount, int sign)
{
    if (!m_sumActive || side.empty()) return;
    const Money signedAmount = side == m_refSide ? amount : -amount;
    if (sign > 0) m_sum += signedAmount;
    else m_sum -= signedAmount;
}

bool BuchBuchVorlaufLogic::writeRow(const Input& in, bool carryForward)
{
    // In one unit, a row with nr updates that voucher; otherwise a new one is inserted at
    // in.zeile. A carry-forward row books against the fixed carry-forward account instead of
    // in.contra, and failing to get that account ends the unit with false.
    return frame::runUnit(m_db, unitReport(), [&](ds::Transaction&) {
        std::int64_t contra = in.contra.iknr;
        if (carryForward) {
            contra = fixedAccount(kCarryForwardAccount);
            if (!contra) return false;
        }
        if (in.nr != 0) {
            if (!m_vouchers->locate("Nr", Value{in.nr})) throw ds::DbError("Beleg nicht gefunden", "VORBUCHUNG");
            m_vouchers->edit();
        } else {
            m_vouchers->insert();
            m_vouchers->field("Zeile").setInteger(in.zeile);
        }
        ds::Table& t = *m_vouchers;
        const auto d = frame::parseDateText(in.datum);
        // The year comes from the date, falling back to m_year when the text does not parse as a
        // date.
        t.field("Jahr").setInteger(d ? d->year : m_year);
        t.field("Konto").setInteger(in.account.iknr);
        t.field("Gegenkonto").setInteger(contra);
        t.field("Betrag").setMoney(Money::parse(in.betrag).value_or(Money()));
        t.field("Buchungstyp").setString(in.side);
        t.field("Belegnr").setString(in.belegnr);
        t.field("Datum").setString(in.datum);
        t.field("Text").setString(in.text);
        t.field("Steuerschluessel").setString(in.taxKey);
        const bool steuer = in.taxKey != kTaxKeyNone;
        t.field("Steuer").setBool(steuer);
        if (steuer) {
            const std::optional<TaxKey> key = taxKey(m_db, in.taxKey);
            // A key not found in the tax table stores 0 percent.
            t.field("Prozent").setFloat(key ? key->prozent : 0.0);
        } else {
            t.field("Prozent").setFloat(0.0);
        }
        t.field("Gebucht").setBool(false);
        t.post();
        return true;
    });
}

std::int64_t BuchBuchVorlaufLogic::fixedAccount(std::int64_t knr)
{
    // Returns the internal key of knr in the open year. When it is missing, the account is created
    // from the group found by the carry-forward account's number. The result is 0, with a message
    // when no such group exists, or 0 when the creation reports an error.
    if (auto iknr = accountOfYear(m_db, m_year, knr)) return *iknr;
    const std::optional<AccountGroup> group = groupByFirstAccount(m_db, kCarryForwardAccount);
    if (!group) {
        m_dialogs.error("Fehler beim Anlegen der Vortragskonten." + std::to_string(knr));
        return 0;
    }
    frame::AccountFromGroup d;
    d.KNr = knr;
    d.Jahr = m_year;
    d.SaldoText = "Soll";
    const frame::TabFuncResult r = m_tf.createAccountFromGroup(*group, d);
    return r.Fehler ? 0 : r.key;
}

void BuchBuchVorlaufLogic::cancelEdit()
{
    if (!m_input) return;
    // Only a new entry from enter() reserved m_nextLine, so only then is the line given back. A
    // line from insertAtLine or a changed row leaves the counter alone.
    if (m_input->nr == 0 && m_mode == Mode::Entry) m_nextLine -= kLineStep;
    m_input.reset();
    m_focus.clear();
    m_mode = m_editReturn;
}

bool BuchBuchVorlaufLogic::beginCarryForward()
{
    // A carry-forward starts only from Browse, and a running sum is discarded after the user
    // confirms. A line is reserved for the row; cancelCarryForward can take it back.
    if (m_mode == Mode::Correction || m_mode == Mode::CorrEdit) {
        m_dialogs.information("Im Korrekturmodus ist kein Vortrag möglich!");
        return false;
    }
    if (m_mode != Mode::Browse) return false;
    if (m_sumActive) {
        if (!m_dialogs.confirmDestructive("Bisherige Gruppensumme geht verloren!", frame::UserDialogs::Buttons::OkCancel))
            return false;
        m_sumActive = false;
        m_sum = Money();
    }
    m_pendingLine = m_nextLine;
    m_nextLine += kLineStep;
    return true;
}

bool BuchBuchVorlaufLogic::acceptCarryForward(CarryForwardInput input)
{
    // The amount, an account of this year and a date inside the year are checked in turn. The
    // written row then starts a new group: its amount becomes the sum, its side the reference and
    // its line the group start.
    if (!m_pendingLine) return false;
    const std::optional<Money> amount = Money::parse(trimmed(input.amount));
    if (trimmed(input.amount).empty() || !amount) {
        m_dialogs.error("Bitte einen Betrag eingeben!");
        return false;
    }
    if (!frame::acceptAmount(*amount, "Betrag", m_dialogs)) return false;
    std::int64_t knr = 0;
    std::optional<std::int64_t> iknr;
    if (parseAccountNumber(input.account, knr)) iknr = accountOfYear(m_db, m_year, knr);
    if (!iknr) {
        m_dialogs.error("Bitte eine Kontonummer eingeben!");
        return false;
    }
    if (!frame::CheckDateText(input.date, m_dialogs)) return false;
    const auto d = frame::parseDateText(input.date);
    if (!d || d->year != m_year) {
        m_dialogs.error("Ungültiges Buchungsdatum");
        return false;
    }
    Input in;
    in.zeile = *m_pendingLine;
    in.belegnr = kCarryForwardText;
    in.text = kCarryForwardText;
    in.datum = input.date;
    in.betrag = amount->toStringUngrouped();
    // Anything but "h" counts as debit.
    in.side = input.side == "h" ? "h" : "s";
    in.account.iknr = *iknr;
    if (!writeRow(in, true)) return false;
    m_sum = *amount;
    m_refSide = in.side;
    m_sumActive = true;
    m_groupStart = in.zeile;
    m_pendingLine.reset();
    reload();
    return true;
}

void BuchBuchVorlaufLogic::cancelCarryForward()
{
    if (!m_pendingLine) return;
    // The reserved line is returned only when no other line was reserved after it, so the counter
    // never drops below a used line.
    if (*m_pendingLine + kLineStep == m_nextLine) m_nextLine -= kLineStep;
    m_pendingLine.reset();
}

bool BuchBuchVorlaufLogic::confirmGroupSum(bool ask)
{
    // Refused in both correction modes and when no sum is running.
    if (m_mode == Mode::Correction || m_mode == Mode::CorrEdit) {
        m_dialogs.information("Im Korrekturmodus ist Summenbestätigung nicht möglich!");
        return false;
    }
    if (ask && !m_dialogs.confirmOkCancel("Nach Bestätigung der Summe sind keine Korrekturen mehr möglich")) return false;
    if (!m_sumActive) return false;
    // The balancing row takes the date and account of the year's highest line.
    const auto last = m_db.queryRows(
        "SELECT Datum, Konto FROM VORBUCHUNG WHERE Jahr = ? ORDER BY Zeile DESC LIMIT 1",
        {Value{static_cast<std::int64_t>(m_year)}});
    if (last.empty()) return false;
    Input in;
    in.zeile = m_nextLine;
    in.datum = ds::textOf(last[0][0]);
    in.account.iknr = ds::intOf(last[0][1]);
    // The balancing row carries the sum's size on the side that matches its sign. With reference
    // "s", a sum of -50 writes 50 on "h", and a sum of 50 writes 50 on "s".
    in.side = m_sum >= Money() ? m_refSide : (m_refSide == "s" ? "h" : "s");
    in.betrag = (m_sum < Money() ? -m_sum : m_sum).toStringUngrouped();
    in.belegnr = kGroupSumText;
    in.text = kGroupSumText;
    // The group-sum account is fetched or created in its own unit before writeRow runs a second
    // unit. If either fails, the counters stay unchanged.
    const bool ok = frame::runUnit(m_db, unitReport(), [&](ds::Transaction&) {
        in.contra.iknr = fixedAccount(kGroupSumAccount);
        return in.contra.iknr != 0;
    }) && writeRow(in, false);
    if (!ok) return false;
    // The line counter advances only after the write. The next group starts past it, so earlier
    // rows count as confirmed and refuse change or removal.
    m_nextLine += kLineStep;
    m_groupStart = m_nextLine;
    m_sum = Money();
    m_sumActive = false;
    reload();
    return true;
}

// Each mode switch here and below acts only from its one source mode and is ignored otherwise.
void BuchBuchVorlaufLogic::startCorrection()
{
    if (m_mode == Mode::Browse) m_mode = Mode::Correction;
}

bool BuchBuchVorlaufLogic::beginInsert()
{
    if (m_mode != Mode::Correction || !limitCheck(true)) return false;
    return true;
}

bool BuchBuchVorlaufLogic::insertAtLine(const std::string& text)
{
    const std::string t = trimmed(text);
    // At most nine digits reach stoll, so it cannot overflow; zero is refused like non-digit text.
    const std::int64_t line = !t.empty() && t.size() < 10 && allDigits(t) ? std::stoll(t) : 0;
    if (line == 0) {
        m_dialogs.error("Kein gültiger Wert");
        return false;
    }
    if (line < m_groupStart) {
        m_dialogs.error("Eingaben nur ab Zeile " + std::to_string(m_groupStart) + " möglich.");
        return false;
    }
    if (line >= m_nextLine) {
        m_dialogs.error("Eingaben nur bis Zeile " + std::to_string(m_nextLine) + " möglich.");
        return false;
    }
    if (m_db.queryInt("SELECT count(*) FROM VORBUCHUNG WHERE Jahr = ? AND Zeile = ?",
                      {Value{static_cast<std::int64_t>(m_year)}, Value{line}}) > 0) {
        m_dialogs.error("Zeilennummer bereits vorhanden!");
        return false;
    }
    Input in;
    in.zeile = line;
    m_input = in;
    m_editReturn = Mode::Correction;
    m_mode = Mode::CorrEdit;
    m_focus = vf::kBelegnr.widget;
    return true;
}

bool BuchBuchVorlaufLogic::isSumRow()
{
    // The current voucher row counts as a sum row when its contra account's number is the
    // carry-forward or group-sum account.
    const std::int64_t knr = [&] {
        const auto rows = m_db.queryRows("SELECT KNr FROM KONTO WHERE IKNr = ?",
                                         {Value{m_vouchers->field("Gegenkonto").asInteger()}});
        return rows.empty() ? std::int64_t{0} : ds::intOf(rows[0][0]);
    }();
    return knr == kCarryForwardAccount || knr == kGroupSumAccount;
}

// Fills the input from the current voucher row and turns internal keys back into account numbers.
// The old side and amount are kept so accept() can reverse their effect on the sum.
void BuchBuchVorlaufLogic::loadInput(Input& in)
{
    ds::Table& t = *m_vouchers;
    in.nr = t.field("Nr").asInteger();
    in.zeile = t.field("Zeile").asInteger();
    in.belegnr = t.field("Belegnr").asString();
    in.datum = t.field("Datum").asString();
    in.betrag = t.field("Betrag").asMoney().toStringUngrouped();
    in.text = t.field("Text").asString();
    in.side = t.field("Buchungstyp").asString();
    in.taxKey = t.field("Steuerschluessel").asString();
    in.oldSide = in.side;
    in.oldAmount = t.field("Betrag").asMoney();
    for (bool contra : {false, true}) {
        const auto rows = m_db.queryRows("SELECT KNr FROM KONTO WHERE IKNr = ?",
                                         {Value{t.field(contra ? "Gegenkonto" : "Konto").asInteger()}});
        if (!rows.empty()) (contra ? in.gegenkonto : in.konto) = std::to_string(ds::intOf(rows[0][0]));
    }
    // lookUp would replace the key with an automatic account's key, so the row's own key is saved
    // first and restored afterwards.
    const std::string key = in.taxKey;
    m_input = in;
    lookUp(false);
    lookUp(true);
    m_input->taxKey = key;  // the row's own key, even where an automatic account has another
    in = *m_input;
}

bool BuchBuchVorlaufLogic::change()
{
    // Changing needs correction mode and a current row, and it is refused for sum rows and for
    // rows before the group start.
    if (m_mode != Mode::Correction || !m_vouchers->hasRecord()) return false;
    if (isSumRow()) {
        m_dialogs.information("Summenzeile, Änderung nicht möglich");
        return false;
    }
    if (m_vouchers->field("Zeile").asInteger() < m_groupStart) {
        m_dialogs.information(kConfirmedText);
        return false;
    }
    Input in;
    loadInput(in);
    m_input = in;
    m_editReturn = Mode::Correction;
    m_mode = Mode::CorrEdit;
    m_focus = vf::kBelegnr.widget;
    return true;
}

bool BuchBuchVorlaufLogic::removeCurrent()
{
    if (m_mode != Mode::Correction || !m_vouchers->hasRecord()) return false;
    // After the delete, the row's effect leaves the sum. Deleting the group's first row moves the
    // start to the next existing line; when none follows, the start moves to m_nextLine and the
    // sum stops.
    const std::int64_t line = m_vouchers->field("Zeile").asInteger();
    if (line < m_groupStart) {
        m_dialogs.information(kConfirmedText);
        return false;
    }
    const std::string side = m_vouchers->field("Buchungstyp").asString();
    const Money amount = m_vouchers->field("Betrag").asMoney();
    const std::int64_t nr = m_vouchers->field("Nr").asInteger();
    // The row is found again by Nr inside the unit; if it is missing, the unit ends with false and
    // nothing else changes.
    const bool ok = frame::runUnit(m_db, unitReport(), [&](ds::Transaction&) {
        if (!m_vouchers->locate("Nr", Value{nr})) return false;
        m_vouchers->remove();
        return true;
    });
    if (!ok) return false;
    applyEffect(side, amount, -1);
    if (line == m_groupStart) {
        const std::int64_t following = m_db.queryInt(
            "SELECT COALESCE(MIN(Zeile), 0) FROM VORBUCHUNG WHERE Jahr = ? AND Zeile > ?",
            {Value{static_cast<std::int64_t>(m_year)}, Value{line}});
        m_groupStart = following ? following : m_nextLine;
        if (!following) {
            m_sumActive = false;
            m_sum = Money();
        }
    }
    reload();
    return true;
}

void BuchBuchVorlaufLogic::endCorrection()
{
    if (m_mode == Mode::Correction) m_mode = Mode::Browse;
}

void BuchBuchVorlaufLogic::finish()
{
    if (m_mode == Mode::Browse) m_mode = Mode::Finish;
}

void BuchBuchVorlaufLogic::backToEntry()
{
    if (m_mode == Mode::Finish) m_mode = Mode::Browse;
}

bool BuchBuchVorlaufLogic::deleteAll()
{
    // After a warning, every captured row of the year is deleted; the sum and line counters are
    // not touched.
    if (!m_dialogs.confirmDestructive("Vorsicht: ALLE bisher erfassten Buchungssätze werden gelöscht!",
                                      frame::UserDialogs::Buttons::OkCancel))
        return false;
    return frame::runUnit(m_db, unitReport(), [&](ds::Transaction&) {
        m_db.execute("DELETE FROM VORBUCHUNG WHERE Jahr = ?", {Value{static_cast<std::int64_t>(m_year)}});
        return true;
    });
}

bool BuchBuchVorlaufLogic::postAll()
{
    // A last row whose voucher number is the carry-forward text is deleted instead of posted, the
    // sum is reset and false is returned. Otherwise an open sum may be confirmed first, and the
    // posting run repeats as long as it reports errors and the user asks for a retry.
    const auto last = m_db.queryRows("SELECT Nr, Belegnr FROM VORBUCHUNG WHERE Jahr = ? ORDER BY Zeile DESC LIMIT 1",
                                     {Value{static_cast<std::int64_t>(m_year)}});
    if (!last.empty() && ds::textOf(last[0][1]) == kCarryForwardText) {
        // A group that holds only its carry-forward row has nothing to post: the row goes.
        const std::int64_t nr = ds::intOf(last[0][0]);
        frame::runUnit(m_db, unitReport(), [&](ds::Transaction&) {
            m_db.execute("DELETE FROM VORBUCHUNG WHERE Nr = ?", {Value{nr}});
            return true;
        });
        m_sumActive = false;
        m_sum = Money();
        m_groupStart = m_nextLine;
        reload();
        return false;
    }
    if (m_sumActive && m_dialogs.confirmYesNo("Gruppensumme noch bestätigen? ")) {
        // confirmGroupSum refuses in the correction modes, so the mode is set to Browse for the
        // call and restored afterwards.
        const Mode mode = m_mode;
        m_mode = Mode::Browse;
        confirmGroupSum(false);
        m_mode = mode;
    }
    for (;;) {
        const PostingRunResult r = VorlaufBuchen(m_tf, m_year);
        if (r.errors == 0) {
            // VorbuchungLeeren after a run clears the rows that were posted.
            VorbuchungLeeren(m_tf, m_year);
            reload();
            return true;
        }
        if (!m_dialogs.confirmYesNo("Wollen Sie die fehlgeschlagenen Buchungen wiederholen? ")) break;
    }
    // The failed vouchers stay captured and shown; the posted ones go.
    VorbuchungLeeren(m_tf, m_year);
    reload();
    return false;
}

void BuchBuchVorlaufLogic::close()
{
    // Drops any open input and any pending carry-forward, and clears posted rows when a year was
    // opened.
    m_input.reset();
    m_pendingLine.reset();
    if (m_year) VorbuchungLeeren(m_tf, m_year);
}

void BuchBuchVorlaufLogic::takeChosenAccount(bool contra)
{
    // Takes the row the accounts table stands on and looks it up like a typed number.
    if (!m_input || !m_accounts->hasRecord()) return;
    (contra ? m_input->gegenkonto : m_input->konto) = std::to_string(m_accounts->field("KNr").asInteger());
    lookUp(contra);
}

std::string BuchBuchVorlaufLogic::accountName(std::int64_t iknr)
{
    const auto rows = m_db.queryRows("SELECT Bezeichnung FROM KONTO WHERE IKNr = ?", {Value{iknr}});
    return rows.empty() ? std::string() : ds::textOf(rows[0][0]);
}

void BuchBuchVorlaufLogic::selectRow(const std::string& key)
{
    // Ignored during an edit, so the form keeps its row; the key is the voucher's Nr from the
    // grid.
    if (key.empty() || m_input) return;
    m_vouchers->locate("Nr", Value{static_cast<std::int64_t>(std::stoll(key))});
}

void BuchBuchVorlaufLogic::reload()
{
    // After each change, the table is read again and moved to its last row.
    m_vouchers->refresh();
    m_vouchers->last();
}

frame::FormState BuchBuchVorlaufLogic::state()
{
    // Builds the whole view from the current input, or from an empty one when not editing. It
    // covers field texts and read-only flags, account names, the side and tax lists, the sum,
    // button visibility per mode and the grid of the year's rows ordered by line.
    frame::FormState s;
    const bool editing = m_input.has_value();
    const Input empty;
    const Input& in = editing ? *m_input : empty;
    s.setText(vf::kBelegnr.widget, in.belegnr);
    s.setText(vf::kDatum.widget, in.datum);
    s.setText(vf::kKonto.widget, in.konto);
    s.setText(vf::kGegenkonto.widget, in.gegenkonto);
    s.setText(vf::kBetrag.widget, in.betrag);
    s.setText(vf::kText.widget, in.text);
    for (const frame::FieldSpec* f : {&vf::kBelegnr, &vf::kDatum, &vf::kKonto, &vf::kGegenkonto, &vf::kBetrag, &vf::kText})
        s.setReadOnly(f->widget, !editing);
    s.setText("LabelZeile", editing ? "Zeile " + std::to_string(in.zeile) : "");
    s.setText("LabelKontoName", in.account.iknr ? accountName(in.account.iknr) : "");
    s.setText("LabelGegenkontoName", in.contra.iknr ? accountName(in.contra.iknr) : "");

    s.lists[kSideChoice] = {{"s", {"Soll"}}, {"h", {"Haben"}}};
    s.setText(kSideChoice, in.side);
    s.setEnabled(kSideChoice, editing);
    std::vector<frame::ListRow> output{{"0", {"Keine"}}}, input{{"0", {"Keine"}}};
    for (const TaxKey& k : taxKeys(m_db)) {
        if (k.kennzeichen == "1" || k.kennzeichen == "2") output.push_back({k.kennzeichen, {percentText(k.prozent)}});
        if (k.kennzeichen == "3" || k.kennzeichen == "4") input.push_back({k.kennzeichen, {percentText(k.prozent)}});
    }
    s.lists[kOutputTaxChoice] = output;
    s.lists[kInputTaxChoice] = input;
    const bool outputKey = in.taxKey == "1" || in.taxKey == "2";
    const bool inputKey = in.taxKey == "3" || in.taxKey == "4";
    s.setText(kOutputTaxChoice, outputKey ? in.taxKey : "0");
    s.setText(kInputTaxChoice, inputKey ? in.taxKey : "0");
    // A tax list shows only while editing and only when either account can carry that kind of tax.
    s.setVisible(kOutputTaxChoice, editing && (in.account.output || in.contra.output));
    s.setVisible(kInputTaxChoice, editing && (in.account.input || in.contra.input));
    s.setVisible("LabelMehrwertsteuer", s.visible(kOutputTaxChoice));
    s.setVisible("LabelVorsteuer", s.visible(kInputTaxChoice));
    // True when an automatic account already fixes a key of the asked kind; that list is then
    // disabled so the key cannot be changed by hand.
    auto automaticKind = [&](bool outputChoice) {
        for (const SideInfo* side : {&in.account, &in.contra}) {
            if (!side->automatic) continue;
            if (outputChoice ? (side->taxKey == "1" || side->taxKey == "2") : (side->taxKey == "3" || side->taxKey == "4"))
                return true;
        }
        return false;
    };
    s.setEnabled(kOutputTaxChoice, !automaticKind(true));
    s.setEnabled(kInputTaxChoice, !automaticKind(false));

    s.setText("LabelJahr", std::to_string(m_year));
    // The sum text appears only while a sum runs, followed by the year's currency sign.
    s.setText("LabelAbstimmsumme", m_sumActive ? m_sum.toString() + " " + ds::currencySign(m_year) : "");

    const bool browse = m_mode == Mode::Browse;
    const bool correction = m_mode == Mode::Correction;
    const bool finish = m_mode == Mode::Finish;
    for (const char* b : {"ButtonEingeben", "ButtonVortrag", "ButtonSumme", "ButtonKorrigieren", "ButtonBeenden"})
        s.setVisible(b, browse);
    for (const char* b : {"ButtonUebernehmen", "ButtonAbbrechen"}) s.setVisible(b, editing);
    for (const char* b : {"ButtonEinfuegen", "ButtonAendern", "ButtonLoeschen", "ButtonKorrBeenden"})
        s.setVisible(b, correction);
    for (const char* b : {"ButtonBuchen", "ButtonAlleLoeschen", "ButtonZurueck"}) s.setVisible(b, finish);
    const bool any = m_vouchers->isOpen() && !m_vouchers->isEmpty();
    // Capturing is disabled at the limit, judged by the unposted count of all years.
    s.setEnabled("ButtonEingeben", unpostedCount() < kVoucherLimit);
    s.setEnabled("ButtonSumme", m_sumActive);
    s.setEnabled("ButtonKorrigieren", any);
    s.setEnabled("ButtonAendern", any);
    s.setEnabled("ButtonLoeschen", any);
    s.setEnabled("ButtonBuchen", any);
    s.setEnabled("ButtonAlleLoeschen", any);
    std::vector<frame::ListRow> rows;
    for (const auto& r : m_db.queryRows(
             "SELECT v.Nr, v.Zeile, v.Belegnr, v.Datum, k.KNr, v.Buchungstyp, g.KNr, v.Betrag, v.Steuerschluessel, v.Text "
             "FROM VORBUCHUNG v LEFT JOIN KONTO k ON k.IKNr = v.Konto LEFT JOIN KONTO g ON g.IKNr = v.Gegenkonto "
             "WHERE v.Jahr = ? ORDER BY v.Zeile",
             {Value{static_cast<std::int64_t>(m_year)}})) {
        using ds::textOf;
        const std::string key = textOf(r[8]);
        // Each grid row is keyed by Nr, and a tax key equal to kTaxKeyNone shows as empty.
        rows.push_back({textOf(r[0]),
                        {textOf(r[1]), textOf(r[2]), textOf(r[3]), textOf(r[4]), textOf(r[5]), textOf(r[6]),
                         ds::moneyOf(r[7]).toString(), key == kTaxKeyNone ? std::string() : key, textOf(r[9])}});
    }
    s.lists[kVoucherGrid] = std::move(rows);
    // The grid's selection follows the voucher table's current row, and the grid is locked while
    // editing.
    s.setText(kVoucherGrid, m_vouchers->hasRecord() ? std::to_string(m_vouchers->field("Nr").asInteger()) : "");
    s.setEnabled(kVoucherGrid, !editing);
    return s;
}

}  // namespace lumo::bookkeeping
