#include "frame/year_init.h"

#include "bookkeeping/chart.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/program_status.h"
#include "frame/tab_func.h"
#include "frame/user_dialogs.h"

#include <optional>
#include <vector>

namespace lumo::frame {

namespace {

using ds::Value;
using bookkeeping::accountOfYear;

struct Template {
    std::string kennzeichen;
    std::string bezeichnung;
    std::string kurztext;
    std::int64_t postennr = 0;
    std::int64_t ekontonr = 0, akontonr = 0;
    std::optional<std::int64_t> ekgr, akgr;
};

std::optional<std::int64_t> optionalInt(ds::Table& t, const char* field)
{
    ds::Field f = t.field(field);
    if (f.isNull()) return std::nullopt;
    return f.asInteger();
}

std::optional<Template> readTemplate(ds::Database& db, const std::string& kennzeichen)
{
    ds::Table t(db, "RECHNUNGSSTEUERUNG");
    t.open();
    if (!t.locate("Kennzeichen", Value{kennzeichen})) return std::nullopt;
    Template r;
    r.kennzeichen = kennzeichen;
    r.bezeichnung = t.field("Bezeichnung").asString();
    r.kurztext = t.field("Kurztext").asString();
    r.postennr = t.field("Postennr").asInteger();
    r.ekontonr = t.field("EKontoNr").asInteger();
    r.akontonr = t.field("AKontoNr").asInteger();
    r.ekgr = optionalInt(t, "EKgr");
    r.akgr = optionalInt(t, "AKgr");
    return r;
}


// SQL statements carry no table in their error; the step that ran them names it.
void showEngineError(UserDialogs& dialogs, const ds::DbError& e, const std::string& stepTable)
{
    const std::string table = e.table().empty() ? stepTable : e.table();
    const auto entries = e.entries().empty() ? std::vector<std::string>{e.what()} : e.entries();
    for (const auto& entry : entries) dialogs.error("BDEFehler: " + table + " " + entry);
}

void insertInvoiceTexts(ds::Database& db, int year)
{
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

void writeClosingControl(ds::Database& db, int year)
{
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

std::optional<std::int64_t> KontoSicherstellen(TFTabFunc& tf, int year, std::int64_t knr,
                                               std::optional<std::int64_t> group, const std::string& name)
{
    if (auto existing = accountOfYear(tf.database(), year, knr)) return existing;
    const std::optional<bookkeeping::AccountGroup> g = group ? bookkeeping::groupByKgr(tf.database(), *group)
                                                            : bookkeeping::groupByFirstAccount(tf.database(), knr);
    TabFuncResult r;
    if (g) {
        KontoAusGruppe k;
        k.KNr = knr;
        k.Jahr = year;
        k.Bezeichnung = name;
        r = tf.Konto_aus_Gruppe_anlegen(*g, k);
    } else {
        // A template naming no group: the account without group, on the side the rule gives it.
        KontoDaten k;
        k.KNr = knr;
        k.Jahr = year;
        k.Bezeichnung = name;
        k.SaldoText = bookkeeping::sideText(bookkeeping::naturalSide(""));
        r = tf.Konto_anlegen(k);
    }
    if (r.Fehler) return std::nullopt;
    return r.key;
}

RPResult RPEintragErgebnis(TFTabFunc& tf, const std::string& kennzeichen, int year)
{
    RPResult result;
    if (kennzeichen == "u" || kennzeichen == "v") {
        result.outcome = RPOutcome::Skipped;
        return result;
    }
    ds::Database& db = tf.database();
    const std::optional<Template> tpl = readTemplate(db, kennzeichen);
    if (!tpl) {
        result.outcome = RPOutcome::TemplateMissing;
        return result;
    }
    result.ekontonr = tpl->ekontonr;

    {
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
        auto in = KontoSicherstellen(tf, year, tpl->ekontonr, tpl->ekgr, name);
        if (!in) {
            result.outcome = RPOutcome::IncomeAccountFailed;
            result.number = tpl->ekontonr;
            return result;
        }
        income = *in;
        if (kennzeichen == "j") {
            expense = income;
        } else {
            auto out = KontoSicherstellen(tf, year, tpl->akontonr, tpl->akgr, name);
            if (!out) {
                result.outcome = RPOutcome::ExpenseAccountFailed;
                result.number = tpl->akontonr;
                return result;
            }
            expense = *out;
        }
    }

    RechnungspostenDaten item;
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

    const std::optional<bookkeeping::AccountGroup> group =
        bookkeeping::groupByFirstAccount(db, knr == 9000 ? 9000 : 9800);
    bool fehler = false;
    if (group) {
        KontoAusGruppe k;
        k.KNr = knr;
        k.Jahr = year;
        k.SaldoText = "VORTR";
        fehler = tf.Konto_aus_Gruppe_anlegen(*group, k).Fehler;
    } else {
        // Without its group the account still has to exist; KONTO requires a name.
        KontoDaten k;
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
    db.commitIfOpen();
    db.startTransaction();
    std::string step = "PROGRAMMSTATUS";
    try {
        ProgramStatus status = readProgramStatus(db).value_or(ProgramStatus{});
        status.Kalenderjahr = year;
        status.Jahresrechnung = year;
        status.Jahresabschluss = year;
        status.JErstellung = year - 1;
        writeProgramStatus(db, status);

        step = "RECHNUNGSPOSTEN";
        bool fehler = RechnungspostenFuellen(tf, year) || RechnungspostenFuellen(tf, year + 1);
        if (!fehler) {
            step = "RECHNUNGSTEXT";
            insertInvoiceTexts(db, year);
            step = "ZAHLUNGSSTEUERUNG";
            db.execute("UPDATE ZAHLUNGSSTEUERUNG SET KontoNr = 20000");
            step = "KONTO";
            fehler = VortragKontoAnlegen(tf, year, 9800) || VortragKontoAnlegen(tf, year, 9801) ||
                     VortragKontoAnlegen(tf, year, 9000);
        }
        if (!fehler) {
            step = "ABSCHLUSSSTEUERUNG";
            writeClosingControl(db, year);
        }
        if (fehler) {
            db.rollback();
            return true;
        }
        db.commit();
        return false;
    } catch (const ds::DbError& e) {
        db.rollback();
        showEngineError(tf.dialogs(), e, step);
        return true;
    } catch (...) {
        db.rollback();
        throw;
    }
}

}  // namespace lumo::frame
