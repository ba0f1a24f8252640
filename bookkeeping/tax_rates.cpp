/*
 * Backs the tax rate window: it reads the two rates from STEUERSCHLUESSEL, checks the texts
 * entered for them and writes the changed rates in one unit of work. open() caches each rate as
 * text in m_rate1 and m_rate2. ok() compares the parsed input with that cache, so only rates that
 * differ are written, and it updates the cache only after the unit succeeded. state() hands the
 * cached texts to the two edit fields.
 */
#include "bookkeeping/tax_rates.h"

#include "datastore/database.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

#include <cmath>
#include <optional>

namespace lumo::bookkeeping {

using ds::Value;

namespace {

std::string rateOf(ds::Database& db, int rate)
{
    // A rate's percentage comes from its row with the lowest Kennzeichen, e.g. key "1" for rate 1.
    const auto rows = db.queryRows("SELECT Prozent FROM STEUERSCHLUESSEL WHERE Prozentsatz = ? ORDER BY Kennzeichen",
                                   {Value{std::int64_t{rate}}});
    // The value may arrive as a double or as an integer: a double is rounded, an integer is used
    // as it is, and no row or any other type gives empty text.
    if (rows.empty() || rows[0].empty() || !std::holds_alternative<double>(rows[0][0])) {
        if (!rows.empty() && !rows[0].empty() && std::holds_alternative<std::int64_t>(rows[0][0]))
            return std::to_string(std::get<std::int64_t>(rows[0][0]));
        return {};
    }
    // Rounding makes a stored 19.0 read as "19", the same form that ok() compares against.
    return std::to_string(static_cast<long long>(std::llround(std::get<double>(rows[0][0]))));
}

std::optional<int> parseRate(const std::string& text)
{
    // Blanks anywhere are dropped, so " 1 9" reads as 19.
    std::string t;
    for (char c : text)
        if (c != ' ') t += c;
    // Empty text or more than two characters is refused, which keeps the result within 0 to 99;
    // "07" passes and becomes 7.
    if (t.empty() || t.size() > 2) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(t);
}

void changeRate(ds::Database& db, int rate, int percent)
{
    const std::string r = std::to_string(rate);
    // The percentage text used in the account names, e.g. 7 -> "Bilanz Mehrwert 7%".
    const std::string p = std::to_string(percent);
    // The first two keys of the rate: its output-tax and its input-tax key.
    db.execute("UPDATE STEUERSCHLUESSEL SET Prozent = ? WHERE Kennzeichen IN "
               "(SELECT Kennzeichen FROM STEUERSCHLUESSEL WHERE Prozentsatz = ? ORDER BY Kennzeichen LIMIT 2)",
               {Value{static_cast<double>(percent)}, Value{std::int64_t{rate}}});
    const char* const names[][2] = {{"bm", "Bilanz Mehrwert "},
                                    {"bv", "Bilanz Vorsteuer "},
                                    {"em", "EAÜ Mehrwert "},
                                    {"ev", "EAÜ Vorsteuer "}};
    // Renames the four STEUERKONTO rows of the rate, e.g. "bm2", "bv2", "em2" and "ev2" for rate
    // 2; a row that does not exist matches no UPDATE.
    for (const auto& n : names)
        db.execute("UPDATE STEUERKONTO SET Bezeichnung = ? WHERE Kennzeichen = ?",
                   {Value{std::string(n[1]) + p + "%"}, Value{std::string(n[0]) + r}});
}

}  // namespace

// Both fields are bound to STEUERSCHLUESSEL.Prozent and differ only in widget, label and hint.
const frame::FieldSpec kFieldRate1{"STEUERSCHLUESSEL", "Prozent", "EditSteuersatz1", "Steuersatz &1:",
                                   frame::FieldCheck::None, nullptr, "00", "Regelsteuersatz in Prozent"};
const frame::FieldSpec kFieldRate2{"STEUERSCHLUESSEL", "Prozent", "EditSteuersatz2", "Steuersatz &2:",
                                   frame::FieldCheck::None, nullptr, "00", "Ermäßigter Steuersatz in Prozent"};

frame::FormState BuchStammSteuerLogic::state() const
{
    frame::FormState s;
    s.setText(kFieldRate1.widget, m_rate1);
    s.setText(kFieldRate2.widget, m_rate2);
    return s;
}

bool BuchStammSteuerLogic::open()
{
    // Both rates are read inside one guarded call that reports through the window's dialogs.
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs}, [&] {
        m_rate1 = rateOf(m_db, 1);
        m_rate2 = rateOf(m_db, 2);
        return true;
    });
}

bool BuchStammSteuerLogic::ok(const std::string& rate1, const std::string& rate2)
{
    const std::optional<int> r1 = parseRate(rate1);
    const std::optional<int> r2 = parseRate(rate2);
    // The message names field 1 when it failed, otherwise field 2.
    if (!r1 || !r2) {
        m_dialogs.error(std::string("Bitte für Steuersatz ") + (r1 ? "2" : "1") +
                        " eine ganze Zahl von 0 bis 99 eingeben!");
        return false;
    }
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) {
            // Comparing with the cached text means an unchanged rate writes nothing; the cache
            // holds rateOf's form, e.g. "19".
            if (std::to_string(*r1) != m_rate1) changeRate(m_db, 1, *r1);
            if (std::to_string(*r2) != m_rate2) changeRate(m_db, 2, *r2);
            return true;
        }))
        return false;
    // The cache changes only after runUnit reported success, so a failed save keeps comparing
    // against the values read before.
    m_rate1 = std::to_string(*r1);
    m_rate2 = std::to_string(*r2);
    return true;
}

}  // namespace lumo::bookkeeping
