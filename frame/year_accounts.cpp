#include "frame/year_accounts.h"

#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/tab_func.h"

namespace lumo::frame {

using ds::Value;

std::optional<InvoiceTemplate> readInvoiceTemplate(ds::Database& db, const std::string& kennzeichen)
{
    ds::Table t(db, "RECHNUNGSSTEUERUNG");
    t.open();
    if (!t.locate("Kennzeichen", Value{kennzeichen})) return std::nullopt;
    auto optionalInt = [&t](const char* field) -> std::optional<std::int64_t> {
        ds::Field f = t.field(field);
        if (f.isNull()) return std::nullopt;
        return f.asInteger();
    };
    InvoiceTemplate r;
    r.kennzeichen = kennzeichen;
    r.bezeichnung = t.field("Bezeichnung").asString();
    r.kurztext = t.field("Kurztext").asString();
    r.postennr = t.field("Postennr").asInteger();
    r.ekontonr = t.field("EKontoNr").asInteger();
    r.akontonr = t.field("AKontoNr").asInteger();
    r.ekgr = optionalInt("EKgr");
    r.akgr = optionalInt("AKgr");
    return r;
}

std::optional<std::int64_t> accountOfYear(ds::Database& db, int year, std::int64_t knr)
{
    ds::Table t(db, "KONTO");
    t.setIndexName("iJahrKNr");
    t.open();
    if (!t.locate("Jahr;KNr", {Value{std::int64_t{year}}, Value{knr}})) return std::nullopt;
    return t.field("IKNr").asInteger();
}

bool accountBooked(ds::Database& db, std::int64_t iknr)
{
    const Value k{iknr};
    return db.queryInt("SELECT count(*) FROM KONTO WHERE IKNr = ? AND (coalesce(Soll, 0) <> 0 OR coalesce(Haben, 0) <> 0)",
                       {k}) > 0 ||
           db.queryInt("SELECT count(*) FROM BUCHUNG WHERE Konto = ? OR Gegenkonto = ? OR Steuerkonto = ?", {k, k, k}) > 0;
}

std::optional<std::int64_t> createYearAccount(TFTabFunc& tf, int year, std::int64_t knr,
                                              std::optional<std::int64_t> group, const std::string& name,
                                              const std::string& saldoText)
{
    KontoDaten k;
    k.KNr = knr;
    k.Jahr = year;
    k.Kontengruppe = group;
    k.Bezeichnung = name;
    k.SaldoText = saldoText;
    const TabFuncResult r = tf.Konto_anlegen(k);
    if (r.Fehler) return std::nullopt;
    return r.key;
}

std::optional<std::int64_t> ensureYearAccount(TFTabFunc& tf, int year, std::int64_t knr,
                                              std::optional<std::int64_t> group, const std::string& name,
                                              const std::string& saldoText)
{
    if (auto existing = accountOfYear(tf.database(), year, knr)) return existing;
    return createYearAccount(tf, year, knr, group, name, saldoText);
}

}  // namespace lumo::frame
