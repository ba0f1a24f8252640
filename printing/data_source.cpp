/*
 * Provides the value conversions the print engine relies on and the in-memory DataSource. Each
 * Value method switches on kind: Integer, Bool and Money live in the integer member, with Money
 * counted in ten-thousandths, while Text and Date live in the string. MemorySource keeps its rows
 * in a vector together with a position index. Its eof is a position at or past the end, and its
 * bookmarks are plain row indexes.
 */
#include "printing/data_source.h"

#include <QLocale>

namespace lumo::print {

bool Value::isZeroOrEmpty() const
{
    switch (kind) {
    case Kind::Null: return true;
    case Kind::Integer:
    case Kind::Money:
    // Bool and Money are kept in the integer member, so a stored 0 is zero for all three kinds.
    case Kind::Bool: return i == 0;
    case Kind::Float: return f == 0.0;
    case Kind::Text:
    case Kind::Date: return s.isEmpty();
    }
    // Reached only for a kind value outside the listed enumerators.
    return true;
}

bool Value::truthy() const
{
    switch (kind) {
    case Kind::Null: return false;
    case Kind::Integer:
    case Kind::Money:
    case Kind::Bool: return i != 0;
    case Kind::Float: return f != 0.0;
    case Kind::Text:
    case Kind::Date: {
        const QString t = s.trimmed();
        // Blank text, "0" and "false" in any case are false after trimming, so " 0 " is false.
        // "0,0" and "no" are true.
        return !(t.isEmpty() || t == QLatin1String("0") || t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0);
    }
    }
    return false;
}

bool Value::toNumber(double* out) const
{
    switch (kind) {
    case Kind::Null: return false;
    case Kind::Integer:
    case Kind::Bool: *out = static_cast<double>(i); return true;
    // Money counts ten-thousandths: i = 12345 gives 1.2345.
    case Kind::Money: *out = static_cast<double>(i) / 10000.0; return true;
    case Kind::Float: *out = f; return true;
    case Kind::Text:
    case Kind::Date: {
        bool ok = false;
        const QString t = s.trimmed();
        // German notation is tried first, so "1,5" gives 1.5. Text German parsing rejects is tried
        // again in the C locale.
        double v = QLocale(QLocale::German).toDouble(t, &ok);
        if (!ok) v = QLocale::c().toDouble(t, &ok);
        if (ok) *out = v;
        return ok;
    }
    }
    return false;
}

QString Value::keyText() const
{
    switch (kind) {
    case Kind::Null: return {};
    case Kind::Integer:
    case Kind::Money:
    // A Money key is the raw scaled integer, so 1.50 keys as "15000".
    case Kind::Bool: return QString::number(i);
    case Kind::Float:
        // Whole floats print without a fraction, so 3.0 keys as "3", the same as integer 3, and
        // keys of mixed kinds still match.
        if (f == static_cast<double>(static_cast<std::int64_t>(f))) return QString::number(static_cast<std::int64_t>(f));
        // Fractional floats keep 15 significant digits.
        return QString::number(f, 'g', 15);
    case Kind::Text:
    case Kind::Date: return s;
    }
    return {};
}

int DataSource::fieldIndex(const QString& name) const
{
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Value MemorySource::value(int field) const
{
    // With the position at or past the last row, or a negative field, the value is Null.
    if (m_pos >= m_rows.size() || field < 0) return {};
    const auto& row = m_rows[m_pos];
    if (static_cast<std::size_t>(field) >= row.size()) return {};
    return row[static_cast<std::size_t>(field)];
}

Value::Kind MemorySource::fieldKind(int field) const
{
    // The first non-Null value in the column gives the kind. A column that is entirely Null, or a
    // field out of range, gives Null.
    for (const auto& row : m_rows)
        if (field >= 0 && static_cast<std::size_t>(field) < row.size() && !row[static_cast<std::size_t>(field)].isNull())
            return row[static_cast<std::size_t>(field)].kind;
    return Value::Kind::Null;
}

bool MemorySource::gotoBookmark(Bookmark b)
{
    // An out-of-range bookmark returns false and leaves the position unchanged.
    if (b < 0 || static_cast<std::size_t>(b) >= m_rows.size()) return false;
    m_pos = static_cast<std::size_t>(b);
    return true;
}

}  // namespace lumo::print
