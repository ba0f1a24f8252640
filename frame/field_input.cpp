/*
 * Checks typed field text before it reaches a table or is accepted: captions for messages, length
 * limits read from the schema, limits for amounts and quantities, conversion errors worded by
 * field type, and the per-field checks that checkField dispatches (required, date, past date, bank
 * code). Each check shows its own error through UserDialogs and returns false; text passed by
 * reference may be rewritten, for example a date normalised or a bank code stripped of spaces.
 */
#include "frame/field_input.h"

#include "datastore/field_convert.h"
#include "datastore/schema.h"
#include "datastore/table.h"
#include "frame/user_dialogs.h"

#include <QDate>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace lumo::frame {

std::string fieldCaption(const FieldSpec& spec)
{
    // The '&' mnemonic markers and trailing colons or spaces are removed, so a label "&Name: "
    // gives "Name".
    std::string s = spec.label ? spec.label : spec.field;
    s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
    while (!s.empty() && (s.back() == ':' || s.back() == ' ')) s.pop_back();
    return s;
}

int fieldSize(const std::string& table, const std::string& field)
{
    const ds::TableDef* t = ds::findTable(table);
    const ds::FieldDef* f = t ? t->field(field) : nullptr;
    // Zero for an unknown table or field, or a field that is not a string; fitsField treats zero
    // as no limit.
    return f && f->type == ds::FieldType::String ? f->size : 0;
}

std::string tooLongMessage(const std::string& caption, int maxCharacters)
{
    return "Die Eingabe für „" + caption + "“ ist zu lang: höchstens " + std::to_string(maxCharacters) +
           " Zeichen sind möglich.";
}

bool fitsField(const std::string& table, const std::string& field, const std::string& text)
{
    const int n = fieldSize(table, field);
    // Length counts UTF-8 characters, not bytes, so "Müller" counts 6 against the limit.
    return n <= 0 || ds::utf8Length(text) <= static_cast<size_t>(n);
}

bool acceptLength(const FieldSpec& spec, const std::string& text, UserDialogs& dialogs)
{
    if (fitsField(spec.table, spec.field, text)) return true;
    dialogs.error(tooLongMessage(fieldCaption(spec), fieldSize(spec.table, spec.field)));
    return false;
}

std::string tooLargeMessage(const std::string& caption, const NumberLimit& limit)
{
    return "Die Eingabe für „" + caption + "“ ist zu groß: höchstens " + limit.text + " sind möglich.";
}

bool acceptAmount(ds::Money amount, const std::string& caption, UserDialogs& dialogs)
{
    if (amount.fitsInput()) return true;
    dialogs.error(tooLargeMessage(caption, kAmountLimit));
    return false;
}

bool acceptQuantity(double value, const NumberLimit& limit, const std::string& caption, UserDialogs& dialogs)
{
    // fabs applies the same limit to negative quantities.
    if (std::fabs(value) <= limit.largest) return true;
    dialogs.error(tooLargeMessage(caption, limit));
    return false;
}

bool writeText(ds::Table& table, const std::string& field, const std::string& text, UserDialogs& dialogs,
               const std::string& caption)
{
    const ds::FieldDef* f = table.definition().field(field);
    // This throw is outside the try below, so an unknown field reaches the caller as DbError
    // instead of becoming a dialog.
    if (!f) throw ds::DbError("Feld " + field + " existiert nicht in Tabelle " + table.tableName() + ".", table.tableName());
    // Checked here rather than left to the data store, so that the user reads which limit
    // applies and not the engine's wording.
    if (f->type == ds::FieldType::String && f->size > 0 && ds::utf8Length(text) > static_cast<size_t>(f->size)) {
        dialogs.error(tooLongMessage(caption.empty() ? field : caption, f->size));
        return false;
    }
    try {
        // The converted value is used only for the range checks; the field is then set from the
        // original text.
        const ds::Value typed = ds::convertForField(*f, ds::Value{text}, table.tableName());
        const std::string name = caption.empty() ? field : caption;
        if (const auto* m = std::get_if<ds::Money>(&typed); m && !acceptAmount(*m, name, dialogs)) return false;
        if (const auto* d = std::get_if<double>(&typed); d && !acceptQuantity(*d, kQuantityLimit, name, dialogs))
            return false;
        table.field(field).setString(text);
    } catch (const ds::DbError&) {
        // The message depends on the field type; date and other types get the general wording.
        if (f->type == ds::FieldType::Integer || f->type == ds::FieldType::Float)
            dialogs.error("'" + text + "' ist keine gültige Zahl.");
        else if (f->type == ds::FieldType::Money)
            dialogs.error("'" + text + "' ist kein gültiger Betrag.");
        else
            dialogs.error("'" + text + "' ist keine gültige Eingabe.");
        return false;
    }
    return true;
}

bool isBlank(const std::string& text)
{
    // Empty text counts as blank, since all_of over no characters is true.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

DateParts today()
{
    const QDate d = QDate::currentDate();
    return {.year = d.year(), .month = d.month(), .day = d.day()};
}

namespace {
// A year typed with two digits: "010130", "1.1.30", "01.01.30".
bool twoDigitYear(const std::string& typed)
{
    // Spaces are removed first; "1.1.30" has two digits after its last dot and "010130" has six
    // characters, so both count as two-digit years, while "01012030" does not.
    std::string t = typed;
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    const auto dot = t.rfind('.');
    if (dot != std::string::npos) return t.size() - dot - 1 == 2;
    return t.size() == 6;
}
}  // namespace

bool checkPastDate(std::string& text, const DateParts& now, UserDialogs& dialogs)
{
    // A copy of the typed text is kept, because CheckDateText rewrites text to "dd.MM.yyyy" and
    // the hint below needs the original shape.
    const std::string typed = text;
    if (!CheckDateText(text, dialogs)) return false;
    if (text.empty()) return true;
    auto d = parseDateText(text);
    if (!d) return false;
    // DateParts compares year, then month, then day, so this is a chronological comparison with
    // the date passed in as now.
    if (*d > now) {
        // A two-digit year that fell into the next century gets a hint one century back: "010130"
        // typed in 2026 becomes 01.01.2030, and the hint suggests 01.01.1930.
        if (twoDigitYear(typed))
            dialogs.error("Bitte kein Datum in der Zukunft eingeben.\nBitte das Jahr vierstellig eingeben, z. B. " +
                          text.substr(0, 6) + std::to_string(d->year - 100) + ".");
        else
            dialogs.error("Bitte kein Datum in der Zukunft eingeben.");
        return false;
    }
    return true;
}

bool checkBankCode(std::string& text, UserDialogs& dialogs)
{
    // All spaces are removed in place, so "370 100 50" becomes "37010050" and passes; blank input
    // is allowed.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    if (text.empty()) return true;
    bool digits = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (digits && text.size() == 8) return true;
    dialogs.error("Bankleitzahl muss achtstellig sein.");
    return false;
}

bool checkField(const FieldSpec& spec, std::string& text, const DateParts& now, UserDialogs& dialogs)
{
    // A custom message makes the field required whatever its check kind; blank text is cleared
    // before the error is shown.
    if ((spec.message || spec.check == FieldCheck::Required) && isBlank(text)) {
        text.clear();
        dialogs.error(spec.message ? spec.message : "Bitte " + fieldCaption(spec) + " eingeben!");
        return false;
    }
    switch (spec.check) {
    case FieldCheck::None:
    case FieldCheck::Required:
        return true;
    case FieldCheck::Date:
        return CheckDateText(text, dialogs);
    case FieldCheck::PastDate:
        return checkPastDate(text, now, dialogs);
    case FieldCheck::BankCode:
        return checkBankCode(text, dialogs);
    }
    return true;
}

}  // namespace lumo::frame
