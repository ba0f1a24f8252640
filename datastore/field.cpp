/*
 * Field is a handle on one column of a Table: m_t is the table and m_i the column's position in
 * its definition. Reads take the value from the table's current record buffer and coerce it to the
 * requested C++ type, with null read as zero, empty or false. Writes go through convertForField,
 * which brings the value into the field's stored form or throws DbError, except where a setter
 * stores an already fitting value straight into the buffer.
 */
#include "datastore/field_convert.h"
#include "datastore/table.h"

#include <cmath>

namespace lumo::ds {

// Indexes the table definition without a range check, so m_i must be a valid field position.
const std::string& Field::name() const { return m_t.definition().fields[static_cast<size_t>(m_i)].name; }
FieldType Field::type() const { return m_t.definition().fields[static_cast<size_t>(m_i)].type; }
bool Field::isNull() const { return ds::isNull(value()); }
const Value& Field::value() const { return m_t.bufferValue(m_i); }

namespace {
const FieldDef& defOf(Table& t, int i) { return t.definition().fields[static_cast<size_t>(i)]; }
}  // namespace

// Doubles are rounded to the nearest whole number, halves away from zero (2.5 gives 3); text is
// parsed as an integer field would parse it, so " 42 " gives 42 and "4x" throws DbError.
std::int64_t Field::asInteger() const
{
    const Value& v = value();
    if (ds::isNull(v)) return 0;
    if (std::holds_alternative<Money>(v) || type() == FieldType::Money)
        throw DbError("Feld " + name() + " (" + m_t.tableName() + ") ist ein Betrag, keine ganze Zahl.", m_t.tableName());
    if (std::holds_alternative<std::int64_t>(v)) return std::get<std::int64_t>(v);
    if (std::holds_alternative<double>(v)) return std::llround(std::get<double>(v));
    FieldDef asInt{name(), FieldType::Integer, 0, false};
    return std::get<std::int64_t>(convertForField(asInt, v, m_t.tableName()));
}

double Field::asFloat() const
{
    const Value& v = value();
    if (ds::isNull(v)) return 0.0;
    if (std::holds_alternative<Money>(v)) return std::get<Money>(v).toDouble();
    if (std::holds_alternative<double>(v)) return std::get<double>(v);
    if (std::holds_alternative<std::int64_t>(v)) return static_cast<double>(std::get<std::int64_t>(v));
    FieldDef asReal{name(), FieldType::Float, 0, false};
    return std::get<double>(convertForField(asReal, v, m_t.tableName()));
}

std::string Field::asString() const { return displayText(defOf(m_t, m_i), value()); }

// Null gives a default-constructed Money. A money field may hold only an amount or its text here;
// any other stored kind throws.
Money Field::asMoney() const
{
    const Value& v = value();
    if (ds::isNull(v)) return {};
    if (std::holds_alternative<Money>(v)) return std::get<Money>(v);
    if (type() == FieldType::Money && !std::holds_alternative<std::string>(v))
        throw DbError("Feld " + name() + " (" + m_t.tableName() + ") enthält keinen gültigen Betrag.", m_t.tableName());
    // Whole numbers and texts of other fields read as amounts in currency units.
    if (std::holds_alternative<std::int64_t>(v)) return Money::fromScaled(Money::kScale) * std::get<std::int64_t>(v);
    if (std::holds_alternative<double>(v)) return Money::fromDouble(std::get<double>(v));
    FieldDef asMoneyDef{name(), FieldType::Money, 0, false};
    return std::get<Money>(convertForField(asMoneyDef, v, m_t.tableName()));
}

// Only a nonzero integer or the texts TRUE, True, true or 1 read as true; null, doubles, amounts
// and any other text, "JA" included, read as false.
bool Field::asBool() const
{
    const Value& v = value();
    if (std::holds_alternative<std::int64_t>(v)) return std::get<std::int64_t>(v) != 0;
    if (std::holds_alternative<std::string>(v)) {
        const auto& s = std::get<std::string>(v);
        return s == "TRUE" || s == "True" || s == "true" || s == "1";
    }
    return false;
}

// Dates and times are stored as ISO text by convertForField, so the stored text is returned
// unchanged; any non-text value gives an empty string.
std::string Field::asIso() const
{
    const Value& v = value();
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}

void Field::setValue(const Value& v) { m_t.setBufferValue(m_i, convertForField(defOf(m_t, m_i), v, m_t.tableName())); }

void Field::setInteger(std::int64_t v)
{
    // A logical field takes the integer as a truth value, any nonzero number being true.
    if (type() == FieldType::Logical) setBool(v != 0);
    else setValue(Value{v});  // a money field refuses it
}

void Field::setFloat(double v)
{
    // convertForField refuses a double for text fields, so the number is first turned into its
    // display text, 12.5 becoming "12,5".
    if (type() == FieldType::String || type() == FieldType::Memo) {
        setValue(Value{displayText(FieldDef{name(), FieldType::Float, 0, false}, Value{v})});
        return;
    }
    setValue(Value{v});
}

void Field::setString(const std::string& v) { setValue(Value{v}); }

void Field::setMoney(Money v)
{
    switch (type()) {
    // Money and float fields are written directly, since convertForField refuses an amount for
    // every field type but money.
    case FieldType::Money: m_t.setBufferValue(m_i, Value{v}); break;
    case FieldType::Float: m_t.setBufferValue(m_i, Value{v.toDouble()}); break;
    case FieldType::String:
    case FieldType::Memo: setValue(Value{v.toString()}); break;
    default:
        throw DbError("Feld " + name() + " (" + m_t.tableName() + "): Betrag passt nicht zum Feldtyp.", m_t.tableName());
    }
}

void Field::setBool(bool v)
{
    if (type() != FieldType::Logical && type() != FieldType::Integer)
        throw DbError("Feld " + name() + " (" + m_t.tableName() + "): kein logisches Feld.", m_t.tableName());
    // Stored as integer 1 or 0 in both allowed field types.
    m_t.setBufferValue(m_i, Value{std::int64_t{v ? 1 : 0}});
}

void Field::setIso(const std::string& v) { setValue(Value{v}); }

// Writes null straight into the buffer without conversion.
void Field::clear() { m_t.setBufferValue(m_i, Value{}); }

}  // namespace lumo::ds
