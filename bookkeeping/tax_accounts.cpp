/*
 * Reads tax keys from STEUERSCHLUESSEL and resolves the tax account of a key for a year along the
 * chain year -> accounting form (ABSCHLUSSSTEUERUNG) -> STEUERKONTO row -> account of that year.
 * Each lookup opens its own table object, so the functions share no cursor state and may be called
 * in any order. enterTaxAccounts walks the same chain for the keys "1" to "4". It creates a
 * missing account from its group through the caller's TFTabFunc and can write the result back into
 * the key rows.
 */
#include "bookkeeping/tax_accounts.h"

#include "accounts/chart.h"
#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/tab_func.h"
#include "frame/user_dialogs.h"

#include <cmath>
#include <cstdio>

namespace lumo::bookkeeping {

using ds::Value;

namespace {

// Copies the current record of t into a TaxKey, so the caller must position t on a record first.
TaxKey readKey(ds::Table& t)
{
    TaxKey k;
    k.kennzeichen = t.field("Kennzeichen").asString();
    k.bezeichnung = t.field("Bezeichnung").asString();
    k.steuerart = t.field("Steuerart").asString();
    k.prozent = t.field("Prozent").asFloat();
    k.prozentsatz = t.field("Prozentsatz").asInteger();
    k.kontonr = t.field("Kontonr").asInteger();
    k.kontonrIntern = t.field("KontonrIntern").asInteger();
    return k;
}

}  // namespace

std::vector<TaxKey> taxKeys(ds::Database& db)
{
    std::vector<TaxKey> keys;
    ds::Table t(db, "STEUERSCHLUESSEL");
    t.open();
    // Stops at the end or when there is no current record, so an empty table yields an empty
    // vector.
    for (t.first(); !t.eof() && t.hasRecord(); t.next()) keys.push_back(readKey(t));
    return keys;
}

std::optional<TaxKey> taxKey(ds::Database& db, const std::string& kennzeichen)
{
    ds::Table t(db, "STEUERSCHLUESSEL");
    t.open();
    // An unknown Kennzeichen gives nullopt; otherwise readKey reads the located row.
    if (!t.locate("Kennzeichen", Value{kennzeichen})) return std::nullopt;
    return readKey(t);
}

std::vector<TaxKey> offeredTaxKeys(ds::Database& db, const std::string& steuerart)
{
    std::vector<TaxKey> offered;
    // taxKeys returns a fresh vector, so its elements can be moved out while looping. Key "0" is
    // offered whatever its own kind.
    for (TaxKey& k : taxKeys(db))
        if (k.kennzeichen == kTaxKeyNone || k.steuerart == steuerart) offered.push_back(std::move(k));
    return offered;
}

std::string percentText(double prozent)
{
    // Zero, the rate of key "0", shows as empty text.
    if (prozent == 0.0) return {};
    char buf[32];
    // Whole numbers print without decimals, e.g. 19.0 -> "19 %". Others get two decimals and a
    // decimal comma, e.g. 5.5 -> "5,50 %".
    if (std::floor(prozent) == prozent) std::snprintf(buf, sizeof buf, "%.0f %%", prozent);
    else {
        std::snprintf(buf, sizeof buf, "%.2f %%", prozent);
        for (char* c = buf; *c; ++c)
            if (*c == '.') *c = ',';
    }
    return buf;
}

std::string accountingForm(ds::Database& db, int year)
{
    ds::Table t(db, "ABSCHLUSSSTEUERUNG");
    t.open();
    // A year without a row counts as balance form "b".
    if (!t.locate("Jahr", Value{std::int64_t{year}})) return kFormBalance;
    const std::string form = t.field("Abschlusstyp").asString();
    // Any stored value other than "e" also yields "b".
    return form == kFormCashBasis ? kFormCashBasis : kFormBalance;
}

std::optional<std::int64_t> taxAccountNumber(ds::Database& db, const std::string& form, const std::string& key)
{
    const std::optional<TaxKey> k = taxKey(db, key);
    // Only keys of kind "m" or "v" have a tax account; key "0", unknown keys and other kinds give
    // nullopt.
    if (!k || k->kennzeichen == kTaxKeyNone || (k->steuerart != "m" && k->steuerart != "v")) return std::nullopt;
    ds::Table t(db, "STEUERKONTO");
    t.open();
    // The STEUERKONTO key is form + kind + rate, e.g. form "e" with a key of kind "v" and
    // Prozentsatz 2 -> "ev2".
    if (!t.locate("Kennzeichen", Value{form + k->steuerart + std::to_string(k->prozentsatz)})) return std::nullopt;
    // A null Konto means no account is configured for this combination.
    if (t.field("Konto").isNull()) return std::nullopt;
    return t.field("Konto").asInteger();
}

std::optional<TaxAccount> taxAccountFor(ds::Database& db, const std::string& key, int year)
{
    // The form is that of the given year, so one key can map to different accounts in different
    // years.
    const std::optional<std::int64_t> knr = taxAccountNumber(db, accountingForm(db, year), key);
    if (!knr) return std::nullopt;
    // A year lacking the account gives nullopt here; nothing is created.
    const std::optional<std::int64_t> iknr = accountOfYear(db, year, *knr);
    if (!iknr) return std::nullopt;
    return TaxAccount{*knr, *iknr};
}

bool enterTaxAccounts(frame::TFTabFunc& tf, const std::string& form, int year, bool writeKeys)
{
    ds::Database& db = tf.database();
    for (const char* key : kTaxKeysWithAccount) {
        const std::optional<std::int64_t> knr = taxAccountNumber(db, form, key);
        // A key without a configured STEUERKONTO account is skipped, not treated as a failure.
        if (!knr) continue;
        std::optional<std::int64_t> iknr = accountOfYear(db, year, *knr);
        if (!iknr) {
            // The group whose first account is knr serves as the template for the missing account.
            const std::optional<AccountGroup> group = groupByFirstAccount(db, *knr);
            frame::TabFuncResult r;
            if (group) {
                frame::AccountFromGroup d;
                d.KNr = *knr;
                d.Jahr = year;
                // An empty group tax key falls back to "0".
                d.Steuerschluessel = group->steuerschluessel.empty() ? kTaxKeyNone : group->steuerschluessel;
                r = tf.createAccountFromGroup(*group, d);
            }
            // A missing group or a failed creation ends the loop at once; what earlier keys wrote
            // is left to the caller's transaction.
            if (!group || r.Fehler) {
                tf.dialogs().error("Fehler Konto anlegen!");
                return false;
            }
            // The created account's key becomes the internal number written below.
            iknr = r.key;
        }
        // With writeKeys false, the loop only makes sure the accounts exist.
        if (writeKeys)
            db.execute("UPDATE STEUERSCHLUESSEL SET Kontonr = ?, KontonrIntern = ? WHERE Kennzeichen = ?",
                       {Value{*knr}, Value{*iknr}, Value{std::string(key)}});
    }
    return true;
}

}  // namespace lumo::bookkeeping
