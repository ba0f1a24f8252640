/*
 * Builds the bookkeeping test fixture on a fresh data folder. The constructor initialises the
 * fixed year through the table functions. The helpers then write status, accounts, bookings and
 * invoices into that database, either directly or through tf. All of them share the one Database
 * reached through the folder, so the members must be built in declaration order: folder before db,
 * and number before tf. snapshot turns several tables into one string, so two states can be
 * compared with a single equality.
 */
#include "fixture.h"

#include "accounts/chart.h"
#include "datastore/table.h"
#include "frame/program_status.h"
#include "frame/year_init.h"

namespace lumo::test {

using ds::Value;

// db binds to the folder's database before the body runs. A true result from DatenbankInit is
// treated as failure, and the thrown message carries the scripted dialog transcript so a failed
// setup shows what was asked.
BookTest::BookTest() : db(*folder.db)
{
    if (frame::DatenbankInit(tf, kYear)) throw std::runtime_error("DatenbankInit failed: " + dialogs.transcript());
}

// Reads the current status record and replaces only the two year fields. It writes the record back
// inside its own transaction. value() assumes a status record can be read.
void BookTest::setStatus(int calendarYear, int closingYear)
{
    frame::ProgramStatus st = frame::readProgramStatus(db).value();
    st.Kalenderjahr = calendarYear;
    st.Jahresabschluss = closingYear;
    db.startTransaction();
    frame::writeProgramStatus(db, st);
    db.commit();
}

// Picks the account group whose range contains knr. If several groups match, the last one in
// allGroups order wins, because the loop keeps overwriting g. No match at all is a logic_error in
// the test itself. Returns the key the table function gives the new account.
std::int64_t BookTest::addAccount(int year, std::int64_t knr)
{
    std::optional<bookkeeping::AccountGroup> g;
    for (const auto& group : bookkeeping::allGroups(db))
        if (group.contains(knr)) g = group;
    if (!g) throw std::logic_error("no group for " + std::to_string(knr));
    frame::AccountFromGroup d;
    d.KNr = knr;
    d.Jahr = year;
    const frame::TabFuncResult r = tf.createAccountFromGroup(*g, d);
    if (r.Fehler) throw std::runtime_error("account not created");
    return r.key;
}

// Writes one fixed booking of 10,00 on side "s" in the fixture year, with receipt 1 dated in that
// year. Nothing here calls Kontenbuchen. steuerkonto defaults to 0.
void BookTest::addBooking(std::int64_t konto, std::int64_t gegenkonto, std::int64_t steuerkonto)
{
    frame::PostingData b;
    b.Jahr = kYear;
    b.Konto = konto;
    b.Gegenkonto = gegenkonto;
    b.Betrag = ds::Money::fromCents(1000);
    b.Buchungstyp = "s";
    b.Belegnr = "1";
    b.Datum = "01.02.2026";
    b.Steuerkonto = steuerkonto;
    if (tf.Buchung_anlegen(b).Fehler) throw std::runtime_error("booking not created");
}

// Inserts a JAHRESRECHNUNG row through the table API. The invoice number is year * 100000 + pnr,
// so year 2026 and pnr 7 give 202600007, which stays distinct per year while pnr stays below
// 100000. The amount is always 100,00 and the remaining amount is restCents.
void BookTest::addInvoice(int year, std::int64_t pnr, std::int64_t restCents)
{
    ds::Table t(db, "JAHRESRECHNUNG");
    t.open();
    t.insert();
    t.field("Rechnungsnr").setInteger(year * 100000 + pnr);
    t.field("PNr").setInteger(pnr);
    t.field("Rechnungsjahr").setString(std::to_string(year));
    t.field("Rechnungsdatum").setString("01.03." + std::to_string(year));
    t.field("Rechnungsbetrag").setMoney(ds::Money::fromCents(10000));
    t.field("Restbetrag").setMoney(ds::Money::fromCents(restCents));
    t.field("Sollstellung").setBool(true);
    t.field("Gedruckt").setBool(false);
    t.post();
}

std::int64_t BookTest::count(const std::string& sql, const std::vector<Value>& params)
{
    return db.queryInt(sql, params);
}

std::int64_t BookTest::integer(const std::string& sql, const std::vector<Value>& params)
{
    return db.queryInt(sql, params);
}

// Returns the first column of the first row only when that value is a string. No rows, an empty
// row or a non-text value all give an empty string.
std::string BookTest::text(const std::string& sql, const std::vector<Value>& params)
{
    const auto rows = db.queryRows(sql, params);
    if (rows.empty() || rows[0].empty() || !std::holds_alternative<std::string>(rows[0][0])) return {};
    return std::get<std::string>(rows[0][0]);
}

// Each row becomes one line that starts with the table name, with its values joined by '|'. ORDER
// BY 1 sorts on the first column, so the text does not depend on storage order. Reals go through
// std::to_string, so 19 prints as 19.000000. A value that is neither integer, real nor string adds
// nothing after its '|'.
std::string BookTest::snapshot()
{
    std::string out;
    for (const char* table : {"KONTO", "STEUERSCHLUESSEL", "STEUERKONTO", "ZAHLUNGSSTEUERUNG", "ABSCHLUSSSTEUERUNG",
                              "JAHRESRECHNUNG"}) {
        for (const auto& row : db.queryRows(std::string("SELECT * FROM ") + table + " ORDER BY 1")) {
            out += table;
            for (const auto& v : row) {
                out += '|';
                if (auto i = std::get_if<std::int64_t>(&v)) out += std::to_string(*i);
                else if (auto d = std::get_if<double>(&v)) out += std::to_string(*d);
                else if (auto s = std::get_if<std::string>(&v)) out += *s;
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace lumo::test
