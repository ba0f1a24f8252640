/*
 * Input checks shared by the member window and its dialogs. writeText refuses a text longer than
 * its string field before it reaches the record buffer, and words a failed type conversion by the
 * field's type. fitsField asks the same length question with only the table's name. The date check
 * and the bank-code check rewrite the text in place before they judge it.
 */
#include "masterdata/field_input.h"

#include "datastore/field_convert.h"
#include "datastore/table.h"
#include "frame/user_dialogs.h"

#include <QDate>

#include <algorithm>
#include <cctype>

namespace lumo::masterdata {

std::string tooLongMessage(int maxCharacters)
{
    return "Die Eingabe ist zu lang: höchstens " + std::to_string(maxCharacters) + " Zeichen sind möglich.";
}

bool fitsField(const std::string& table, const std::string& field, const std::string& text)
{
    const ds::TableDef* def = ds::findTable(table);
    const ds::FieldDef* f = def ? def->field(field) : nullptr;
    // An unknown table or field, a field that is not a string, or a size of zero or less sets no
    // limit, so any text fits.
    if (!f || f->type != ds::FieldType::String || f->size <= 0) return true;
    // Length is taken with ds::utf8Length rather than the byte count of the std::string.
    return ds::utf8Length(text) <= static_cast<size_t>(f->size);
}

bool writeText(ds::Table& table, const std::string& field, const std::string& text, frame::UserDialogs& dialogs)
{
    const ds::FieldDef* f = table.definition().field(field);
    // An unknown field is thrown as a DbError naming field and table, unlike the refusals below,
    // which report to the user and return false.
    if (!f) throw ds::DbError("Feld " + field + " existiert nicht in Tabelle " + table.tableName() + ".", table.tableName());
    // Checked here rather than left to the data store, so that the user reads which limit
    // applies and not the engine's wording.
    if (f->type == ds::FieldType::String && f->size > 0 && ds::utf8Length(text) > static_cast<size_t>(f->size)) {
        dialogs.error(tooLongMessage(f->size));
        return false;
    }
    try {
        table.field(field).setString(text);
    } catch (const ds::DbError&) {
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

frame::DateParts today()
{
    const QDate d = QDate::currentDate();
    return {.year = d.year(), .month = d.month(), .day = d.day()};
}

bool checkPastDate(std::string& text, const frame::DateParts& now, frame::UserDialogs& dialogs)
{
    // CheckDateText runs first because it may rewrite text; the parse and the comparison then see
    // the normalised form.
    if (!frame::CheckDateText(text, dialogs)) return false;
    if (text.empty()) return true;
    auto d = frame::parseDateText(text);
    if (!d) return false;
    // Today itself passes; only a later day is refused.
    if (*d > now) {
        dialogs.error("Bitte kein Datum in der Zukunft eingeben.");
        return false;
    }
    return true;
}

bool checkBankCode(std::string& text, frame::UserDialogs& dialogs)
{
    // Blanks go before the length test, so "1234 5678" becomes "12345678" and passes.
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    if (text.empty()) return true;
    // The unsigned char parameter keeps std::isdigit defined for bytes above 127, such as those of
    // UTF-8 letters.
    bool digits = std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    if (digits && text.size() == 8) return true;
    dialogs.error("Bankleitzahl muss achtstellig sein.");
    return false;
}

}  // namespace lumo::masterdata
