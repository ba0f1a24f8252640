/*
 * Reads one invoice item template and creates or finds a year's account through the record factory
 * of TFTabFunc. readInvoiceTemplate supplies the account numbers and optional groups that callers
 * pass on. createYearAccount chooses between creation from a chart group and creation without one.
 * ensureYearAccount first returns the year's existing account, then fills a missing group from the
 * chart, and only then creates.
 */
#include "frame/year_accounts.h"

#include "accounts/balance.h"
#include "accounts/chart.h"
#include "datastore/database.h"
#include "datastore/table.h"

namespace lumo::frame {

using ds::Value;

std::optional<InvoiceTemplate> readInvoiceTemplate(ds::Database& db, const std::string& kennzeichen)
{
    ds::Table t(db, "RECHNUNGSSTEUERUNG");
    t.open();
    // A missing Kennzeichen yields nullopt before any field is read; only EKgr and AKgr may be
    // NULL and become nullopt, while the other integers are read as they stand.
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

TabFuncResult createYearAccount(TFTabFunc& tf, std::optional<std::int64_t> group, std::int64_t knr, int jahr,
                                const std::string& name, const std::string& taxKey, bool automatic)
{
    AccountFromGroup d;
    d.KNr = knr;
    d.Jahr = jahr;
    d.Bezeichnung = name;
    d.Steuerschluessel = taxKey;
    d.Automatisch = automatic;
    // A group that is given but not found by groupByKgr falls through to the group-less creation,
    // so the account is still created.
    if (const auto g = group ? bookkeeping::groupByKgr(tf.database(), *group) : std::nullopt)
        return tf.createAccountFromGroup(*g, d);
    const AccountData alone{knr, jahr, std::nullopt, name, taxKey, automatic, false,
                           bookkeeping::sideText(bookkeeping::naturalSide("")), ""};
    return tf.Konto_anlegen(alone);
}

std::optional<std::int64_t> ensureYearAccount(TFTabFunc& tf, int year, std::int64_t knr,
                                              std::optional<std::int64_t> group, const std::string& name)
{
    if (auto existing = bookkeeping::accountOfYear(tf.database(), year, knr)) return existing;
    // Only an absent group is looked up, as the chart group whose first account equals knr; when
    // none matches, group stays empty and the account is created without one.
    if (!group)
        if (const auto g = bookkeeping::groupByFirstAccount(tf.database(), knr)) group = g->kgr;
    const TabFuncResult r = createYearAccount(tf, group, knr, year, name);
    if (r.Fehler) return std::nullopt;
    return r.key;
}

}  // namespace lumo::frame
