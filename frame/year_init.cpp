/*
 * Initialises a data folder for its first year and creates the invoice items and carry-forward
 * accounts it needs. DatenbankInit runs every step in one runUnitFor transaction and keeps the
 * current step's table in a shared string, so an engine error without a table is shown under that
 * step. RechnungspostenFuellen hands each template letter to RPEintrag, which wraps
 * RPEintragErgebnis with its message; accounts come from ensureYearAccount and the TFTabFunc
 * factories.
 */
#include "frame/year_init.h"

#include "accounts/chart.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/program_status.h"
#include "datastore/transaction.h"
#include "frame/tab_func.h"
#include "frame/unit_of_work.h"
#include "frame/year_accounts.h"
#include "frame/user_dialogs.h"

#include <optional>
#include <vector>

namespace lumo::frame {

namespace {

using ds::Value;
using bookkeeping::accountOfYear;

// SQL statements carry no table in their error; the step that ran them names it.
void showStepError(UserDialogs& dialogs, const ds::DbError& e, const std::string& stepTable)
{
    // An error without its own table takes the step's table, and one without entries is shown by
    // its what() text, so at least one box appears.
    const std::string table = e.table().empty() ? stepTable : e.table();
    const auto entries = e.entries().empty() ? std::vector<std::string>{e.what()} : e.entries();
    for (const auto& entry : entries) dialogs.error("BDEFehler: " + table + " " + entry);
}

void writeClosingControl(ds::Database& db, int year)
{
    // Deleting first means the year ends with only the newly inserted record, whether or not one
    // existed before.
    db.execute("DELETE FROM ABSCHLUSSSTEUERUNG WHERE Jahr = ?", {Value{std::int64_t{year}}});
    ds::Table t(db, "ABSCHLUSSSTEUERUNG");
    t.open();
    t.insert();
    t.field("Jahr").setInteger(year);
    t.field("Abschlusstyp").setString("b");
    t.field("Bestaetigt").setBool(false);
    t.field("Gebucht").setBool(false);
    t.post();
}

}  // namespace

void insertInvoiceTextBlocks(ds::Database& db, int year)
{
    // Any row of the year, even a single letter, skips all four inserts; a partial set is not
    // topped up.
    if (db.queryInt("SELECT count(*) FROM RECHNUNGSTEXT WHERE Jahr = ?", {Value{std::int64_t{year}}}) > 0) return;
    static const char* const kTexts[][2] = {
        {"a", "Anlagen"}, {"l", "Lastschrift"}, {"u", "Überweisung"}, {"z", "Unterzeichner"}};
    ds::Table t(db, "RECHNUNGSTEXT");
    t.open();
    for (const auto& text : kTexts) {
        t.insert();
        t.field("Jahr").setInteger(year);
        t.field("Kennzeichen").setString(text[0]);
        t.field("Bezeichnung").setString(text[1]);
        t.post();
    }
}

RPResult RPEintragErgebnis(TFTabFunc& tf, const std::string& kennzeichen, int year)
{
    RPResult result;
    // u and v return Skipped before the template is read, so they succeed even without a
    // RECHNUNGSSTEUERUNG record.
    if (kennzeichen == "u" || kennzeichen == "v") {
        result.outcome = RPOutcome::Skipped;
        return result;
    }
    ds::Database& db = tf.database();
    const std::optional<InvoiceTemplate> tpl = readInvoiceTemplate(db, kennzeichen);
    if (!tpl) {
        result.outcome = RPOutcome::TemplateMissing;
        return result;
    }
    // Stored before every check below, so RPEintrag can name the income number even for an
    // expense-account failure.
    result.ekontonr = tpl->ekontonr;

    {
        // This cursor's scope ends before accounts and the item are created. A found item reports
        // Exists with its IPNr, which counts as success.
        ds::Table items(db, "RECHNUNGSPOSTEN");
        items.setIndexName("iJahrPostenNr");
        items.open();
        if (items.locate("Jahr;PostenNr", {Value{std::int64_t{year}}, Value{tpl->postennr}})) {
            result.outcome = RPOutcome::Exists;
            result.number = tpl->postennr;
            result.ipnr = items.field("IPNr").asInteger();
            return result;
        }
    }

    std::int64_t income = 0, expense = 0;
    // e and l only look up existing accounts and never create them; with income found but expense
    // absent the outcome is ExpenseAccountMissing carrying AKontoNr.
    if (kennzeichen == "e" || kennzeichen == "l") {
        // These kinds share the accounts that "b" and "f" create.
        auto in = accountOfYear(db, year, tpl->ekontonr);
        if (!in) {
            result.outcome = RPOutcome::IncomeAccountMissing;
            result.number = tpl->ekontonr;
            return result;
        }
        auto out = accountOfYear(db, year, tpl->akontonr);
        if (!out) {
            result.outcome = RPOutcome::ExpenseAccountMissing;
            result.number = tpl->akontonr;
            return result;
        }
        income = *in;
        expense = *out;
    } else {
        const std::string name = kennzeichen == "f" ? "Beitrag Landesv." : tpl->bezeichnung;
        auto in = ensureYearAccount(tf, year, tpl->ekontonr, tpl->ekgr, name);
        if (!in) {
            result.outcome = RPOutcome::IncomeAccountFailed;
            result.number = tpl->ekontonr;
            return result;
        }
        income = *in;
        // For j both item fields hold the same account, and no AKontoNr account is looked up or
        // created.
        if (kennzeichen == "j") {
            expense = income;
        } else {
            auto out = ensureYearAccount(tf, year, tpl->akontonr, tpl->akgr, name);
            if (!out) {
                result.outcome = RPOutcome::ExpenseAccountFailed;
                result.number = tpl->akontonr;
                return result;
            }
            expense = *out;
        }
    }

    InvoiceItemData item;
    item.PostenNr = tpl->postennr;
    item.Jahr = year;
    item.Bezeichnung = tpl->bezeichnung;
    item.Kurztext = tpl->kurztext;
    item.Einnahmenkontonr = income;
    item.Ausgabenkontonr = expense;
    TabFuncResult r = tf.Rechnungsposten_anlegen(item);
    result.number = tpl->postennr;
    if (r.Fehler) {
        result.outcome = RPOutcome::ItemFailed;
        return result;
    }
    result.outcome = RPOutcome::Created;
    result.ipnr = r.key;
    return result;
}

bool RPEintrag(TFTabFunc& tf, const std::string& kennzeichen, int year)
{
    const RPResult r = RPEintragErgebnis(tf, kennzeichen, year);
    // Only the four account outcomes show a box here; TemplateMissing and ItemFailed show nothing
    // from this function yet still return true through Fehler().
    switch (r.outcome) {
    case RPOutcome::IncomeAccountMissing:
    case RPOutcome::ExpenseAccountMissing:
    case RPOutcome::IncomeAccountFailed:
    case RPOutcome::ExpenseAccountFailed:
        tf.dialogs().error("Fehler beim Anlegen der Rechnungskonten." + std::to_string(r.ekontonr));
        break;
    default:
        break;
    }
    return r.Fehler();
}

bool RechnungspostenFuellen(TFTabFunc& tf, int year)
{
    // The letters are gathered and this cursor's scope ends before RPEintrag reads and writes the
    // tables; the loop stops at the first failing letter, leaving later ones untouched.
    std::vector<std::string> letters;
    {
        ds::Table t(tf.database(), "RECHNUNGSSTEUERUNG");
        t.open();
        for (t.first(); !t.eof(); t.next()) letters.push_back(t.field("Kennzeichen").asString());
    }
    for (const auto& letter : letters)
        if (RPEintrag(tf, letter, year)) return true;
    return false;
}

bool VortragKontoAnlegen(TFTabFunc& tf, int year, std::int64_t knr)
{
    ds::Database& db = tf.database();
    if (accountOfYear(db, year, knr)) return false;

    // Account 9000 takes the group starting at 9000; 9800 and 9801 both take the group starting at
    // 9800, e.g. knr 9801 looks up groupByFirstAccount(db, 9800).
    const std::optional<bookkeeping::AccountGroup> group =
        bookkeeping::groupByFirstAccount(db, knr == 9000 ? 9000 : 9800);
    bool fehler = false;
    if (group) {
        AccountFromGroup k;
        k.KNr = knr;
        k.Jahr = year;
        k.SaldoText = "VORTR";
        fehler = tf.createAccountFromGroup(*group, k).Fehler;
    } else {
        // Without its group the account still has to exist; KONTO requires a name.
        AccountData k;
        k.KNr = knr;
        k.Jahr = year;
        k.Bezeichnung = "Vortrag";
        k.SaldoText = "VORTR";
        fehler = tf.Konto_anlegen(k).Fehler;
    }
    if (fehler) {
        tf.dialogs().error("Fehler beim Anlegen der Vortragskonten." + std::to_string(knr));
        return true;
    }
    return false;
}

bool DatenbankInit(TFTabFunc& tf, int year)
{
    ds::Database& db = tf.database();
    std::string step = "PROGRAMMSTATUS";
    // step is captured by reference, so the handler sees the step running when the exception left
    // the work: a table-less error from insertInvoiceTextBlocks shows as BDEFehler: RECHNUNGSTEXT
    // plus its entry. Other exceptions show their what() text.
    const auto failed = [&](const std::exception& e) {
        if (const auto* engine = dynamic_cast<const ds::DbError*>(&e)) showStepError(tf.dialogs(), *engine, step);
        else tf.dialogs().error(e.what());
    };
    // With no dialogs and no protocol in the report, onFailure is the only report of a throw; a
    // false return is Refused, and both it and Failed roll back and make this return true.
    return runUnitFor(db, {.onFailure = failed}, [&](ds::Transaction&) {
               ProgramStatus status = readProgramStatus(db).value_or(ProgramStatus{});
               status.Kalenderjahr = year;
               status.Jahresrechnung = year;
               status.Jahresabschluss = year;
               status.JErstellung = year - 1;
               writeProgramStatus(db, status);

               step = "RECHNUNGSPOSTEN";
               // Year Y+1 is filled only after Y succeeded; either failure refuses the whole unit
               // after its message has been shown.
               if (RechnungspostenFuellen(tf, year) || RechnungspostenFuellen(tf, year + 1)) return false;
               step = "RECHNUNGSTEXT";
               insertInvoiceTextBlocks(db, year);
               step = "ZAHLUNGSSTEUERUNG";
               db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 20000");
               step = "KONTO";
               if (VortragKontoAnlegen(tf, year, 9800) || VortragKontoAnlegen(tf, year, 9801) ||
                   VortragKontoAnlegen(tf, year, 9000))
                   return false;
               step = "ABSCHLUSSSTEUERUNG";
               writeClosingControl(db, year);
               return true;
           }) != UnitResult::Done;
}

}  // namespace lumo::frame
