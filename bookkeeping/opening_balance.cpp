/*
 * Sets and takes back the opening balance of balance accounts in KONTO by posting a booking
 * against the opening contra account. open makes sure the contra account exists for the calendar
 * and the closing year, then shows the closing year; selectYear sets the filter and the currency.
 * set and reset validate their input and hand an OpeningBooking to postOpening. In one unit,
 * postOpening creates the booking, writes EBWert and EBWertKz and updates both balances, then
 * refreshes the table.
 */
#include "bookkeeping/opening_balance.h"

#include "accounts/balance.h"
#include "accounts/chart.h"
#include "bookkeeping/posting.h"
#include "datastore/database.h"
#include "datastore/money.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/field_input.h"
#include "frame/program_status.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "frame/year_init.h"

namespace lumo::bookkeeping {

using ds::Money;
using ds::Value;

namespace {

constexpr const char* kSetFailed = "Fehler beim Setzen des EB-Wertes!";
constexpr const char* kResetFailed = "Fehler beim Zurücksetzen des EB-Wertes!";

// Strips leading and trailing spaces only: "  12 " gives "12", and all spaces give an empty
// string.
std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

BuchBuchEBWertLogic::BuchBuchEBWertLogic(frame::TFTabFunc& tf)
    : m_tf(tf), m_db(tf.database()), m_dialogs(tf.dialogs()), m_accounts(std::make_unique<ds::Table>(m_db, "KONTO")),
      m_today(frame::today())
{
}

BuchBuchEBWertLogic::~BuchBuchEBWertLogic() = default;

bool BuchBuchEBWertLogic::open()
{
    const std::optional<frame::ProgramStatus> status = frame::readProgramStatus(m_db);
    if (!status) return false;
    const int closing = status->Jahresabschluss, calendar = status->Kalenderjahr;
    frame::UnitReport report;
    report.dialogs = &m_dialogs;
    const bool ok = frame::runUnit(m_db, report, [&](ds::Transaction&) {
        // A true result from VortragKontoAnlegen counts as failure and aborts the unit; the
        // calendar year is tried before the closing year.
        for (int year : {calendar, closing})
            if (frame::VortragKontoAnlegen(m_tf, year, kOpeningContraAccount)) return false;
        return true;
    });
    if (!ok) return false;
    m_years = {closing, closing + 1};
    m_accounts->setIndexName("IJahrKNr");
    selectYear(closing);
    // The table may already be open from an earlier call; only a closed one is opened.
    if (!m_accounts->isOpen()) m_accounts->open();
    return true;
}

void BuchBuchEBWertLogic::selectYear(int year)
{
    m_year = year;
    frame::setCurrencyForYear(year);
    m_accounts->setFilter("(KNr < 2000) and(Jahr = " + std::to_string(year) + ")");
    m_accounts->setFiltered(true);
}

std::int64_t BuchBuchEBWertLogic::contraAccount(int year)
{
    // A failure to create the account, or no account found afterwards, gives 0, which postOpening
    // takes as no contra account.
    if (frame::VortragKontoAnlegen(m_tf, year, kOpeningContraAccount)) return 0;
    return accountOfYear(m_db, year, kOpeningContraAccount).value_or(0);
}

bool BuchBuchEBWertLogic::beginSet()
{
    if (!m_accounts->hasRecord()) return false;
    // Only a positive EBWert counts as set; zero or a negative value lets the dialog open.
    if (m_accounts->field("EBWert").asMoney() > Money()) {
        m_dialogs.error("Der EB-Wert ist bereits gesetzt!");
        return false;
    }
    return true;
}

bool BuchBuchEBWertLogic::set(const OpeningInput& input)
{
    if (!beginSet()) return false;
    // The checks follow the dialog's fields: date present, valid and in the shown year; amount
    // present, positive and accepted; side chosen. Each failure shows one message and keeps the
    // dialog open.
    std::string date = trimmed(input.date);
    if (date.empty()) {
        m_dialogs.error("Bitte Datum eingeben!");
        return false;
    }
    if (!frame::CheckDateText(date, m_dialogs)) return false;
    // When year J + 1 is shown, a date in J is refused here.
    if (frame::parseDateText(date)->year != m_year) {
        m_dialogs.error("Falsches Buchungsjahr");
        return false;
    }
    if (trimmed(input.amount).empty()) {
        m_dialogs.error("Bitte Betrag eingeben!");
        return false;
    }
    const std::optional<Money> amount = Money::parse(trimmed(input.amount));
    // A parse failure and a zero or negative amount share one message.
    if (!amount || *amount <= Money()) {
        m_dialogs.error("Bitte Betrag > 0 eingeben!");
        return false;
    }
    if (!frame::acceptAmount(*amount, "Betrag", m_dialogs)) return false;
    Side side{};
    if (!parseSide(input.side, side)) {
        m_dialogs.error("Bitte Soll oder Haben auswählen!");
        return false;
    }
    const std::int64_t iknr = m_accounts->field("IKNr").asInteger();
    // An empty newMark makes this a set: the amount and the chosen side are stored.
    return postOpening({iknr, m_year, *amount, side, date, kOpeningText, std::nullopt}, kSetFailed);
}

bool BuchBuchEBWertLogic::postOpening(const OpeningBooking& o, const char* failure)
{
    frame::UnitReport report;
    report.dialogs = &m_dialogs;
    report.message = failure;
    const bool ok = frame::runUnit(m_db, report, [&](ds::Transaction&) {
        // The contra account is resolved inside the unit, so creating it shares the transaction
        // with the booking.
        const std::int64_t contra = contraAccount(o.accountYear);
        if (!contra) {
            m_dialogs.error(failure);
            return false;
        }
        frame::PostingData b;
        // The booking year comes from the date, which set and checkResetDate keep inside the
        // account's year.
        b.Jahr = frame::parseDateText(o.date)->year;
        b.Konto = o.iknr;
        b.Gegenkonto = contra;
        b.Betrag = o.amount;
        b.Buchungstyp = bookingSide(o.side);
        b.Belegnr = kOpeningText;
        b.Datum = o.date;
        b.Text = o.text;
        b.Steuertyp = " ";
        b.Gebucht = true;
        if (m_tf.Buchung_anlegen(b).Fehler) {
            // Only the set path, where newMark is empty, adds " (Buchung)" to the message.
            m_dialogs.error(o.newMark ? std::string(failure) : std::string(failure) + " (Buchung)");
            return false;
        }
        // Setting marks the side of the balance; taking it back returns to the natural side.
        const Side mark = o.newMark ? *o.newMark : o.side;
        m_db.execute("UPDATE KONTO SET EBWert = ?, EBWertKz = ? WHERE IKNr = ?",
                     {Value{o.newMark ? std::int64_t{0} : o.amount.scaled()}, Value{std::string(sideLetter(mark))},
                      Value{o.iknr}});
        // The account moves on the booking side and the contra account on the opposite side; a
        // reset posts on opposite(kz), so it reverses both.
        postToAccount(m_db, o.iknr, o.amount, o.side);
        postToAccount(m_db, contra, o.amount, opposite(o.side));
        return true;
    });
    // The table is refreshed whether the unit succeeded or not, so the grid shows the stored
    // EBWert.
    m_accounts->refresh();
    return ok;
}

bool BuchBuchEBWertLogic::beginReset()
{
    if (!m_accounts->hasRecord()) return false;
    // Only exactly zero refuses; any non-zero value, even a negative one, goes on to the question.
    if (m_accounts->field("EBWert").asMoney().isZero()) {
        m_dialogs.information("Der EB-Wert ist bereits 0!");
        return false;
    }
    return m_dialogs.confirmYesNo("Soll der EB-Wert wirklich zurückgesetzt werden?");
}

// m_today is set in the constructor and can be replaced through setToday.
std::string BuchBuchEBWertLogic::resetDatePreset() const { return frame::formatDate(m_today); }

bool BuchBuchEBWertLogic::checkResetDate(std::string& date)
{
    // The caller's text is trimmed in place; CheckDateText reports an invalid non-empty date, and
    // an empty one gets its own message here.
    date = trimmed(date);
    if (date.empty() || !frame::CheckDateText(date, m_dialogs)) {
        if (date.empty()) m_dialogs.error("Bitte Datum eingeben!");
        return false;
    }
    // The limits come from the row's own Jahr, not the shown year: for Jahr Y the date must lie
    // from 01.01.Y to 31.12.Y inclusive.
    const int year = static_cast<int>(m_accounts->field("Jahr").asInteger());
    const frame::DateParts d = *frame::parseDateText(date);
    if (d < frame::DateParts{year, 1, 1}) {
        m_dialogs.error("Es muß mindestens der 01.01." + std::to_string(year) + " eingegeben werden.");
        return false;
    }
    if (d > frame::DateParts{year, 12, 31}) {
        m_dialogs.error("Es darf höchstens der 31.12." + std::to_string(year) + " eingegeben werden.");
        return false;
    }
    return true;
}

bool BuchBuchEBWertLogic::reset(const std::string& dateText)
{
    std::string date = dateText;
    if (!m_accounts->hasRecord() || !checkResetDate(date)) return false;
    const std::int64_t iknr = m_accounts->field("IKNr").asInteger();
    const int year = static_cast<int>(m_accounts->field("Jahr").asInteger());
    const Money amount = m_accounts->field("EBWert").asMoney();
    Side kz{};
    // An unreadable EBWertKz falls back to the account's natural side; the reversal posts on the
    // other side and leaves the mark on the natural side.
    if (!parseSide(m_accounts->field("EBWertKz").asString(), kz)) kz = naturalSideOfAccount(m_db, iknr);
    return postOpening({iknr, year, amount, opposite(kz), date, kOpeningResetText, naturalSideOfAccount(m_db, iknr)},
                       kResetFailed);
}

}  // namespace lumo::bookkeeping
