/*
 * Turns field values into printed text in German style. formatValue picks a branch by the format
 * kind and, under Raw, by the value's kind. A Text format falls back to Raw for values that are
 * not text. Money travels as integers scaled by 10 000 through ds::Money, and dates are read in
 * ISO or German form.
 */
#include "printing/format.h"

#include "datastore/money.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace lumo::print {

QString currencySignForYear(int year)
{
    return QString::fromUtf8(ds::currencySign(year));
}

namespace {
QString groupDigits(QString digits, bool grouping)
{
    if (!grouping) return digits;
    // Puts a dot every three digits from the right, so "1234567" becomes "1.234.567". Stopping at
    // i > 0 keeps a dot off the front, which is why callers must pass digits without a sign.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char('.'));
    return digits;
}

const QLocale& german()
{
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}

QDate readDate(const QString& s)
{
    // ISO is tried on the first ten characters only, so a trailing time such as "T10:00" is
    // ignored. A string in neither form gives an invalid date.
    QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
    return d;
}

QString number(double v, int decimals, bool grouping)
{
    // Works on a copy so the option change does not touch the shared static locale.
    QLocale l = german();
    l.setNumberOptions(grouping ? QLocale::NumberOptions{} : QLocale::OmitGroupSeparator);
    return l.toString(v, 'f', decimals);
}
}  // namespace

QString formatMoney(std::int64_t scaled, bool grouping)
{
    const auto m = ds::Money::fromScaled(scaled);
    return QString::fromStdString(grouping ? m.toString() : m.toStringUngrouped());
}

QString formatValue(const Value& v, const Format& f, int year)
{
    using K = Value::Kind;
    switch (f.kind) {
    case Format::Kind::Raw:
        switch (v.kind) {
        case K::Null: return {};
        case K::Integer: return QString::number(v.i);
        // Uses 15 significant digits and drops the group separator, so 1234.5 prints as "1234,5".
        case K::Float: return german().toString(v.f, 'g', 15).remove(german().groupSeparator());
        case K::Money: return formatMoney(v.i);
        case K::Bool: return v.i ? f.trueText : f.falseText;
        case K::Text: return v.s;
        case K::Date: {
            const QDate d = readDate(v.s);
            return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v.s;
        }
        }
        return {};
    case Format::Kind::Text:
        return v.kind == K::Text ? v.s : formatValue(v, Format{}, year);
    case Format::Kind::Money: {
        std::int64_t scaled = 0;
        // Whole numbers and bools count as whole units, so 12 is scaled to 120000.
        if (v.kind == K::Money) scaled = v.i;
        else if (v.kind == K::Integer || v.kind == K::Bool) scaled = v.i * 10000;
        else {
            double d = 0;
            // A null value prints as zero; a non-numeric value comes back as its raw text.
            if (!v.isNull() && !v.toNumber(&d)) return v.s;
            scaled = static_cast<std::int64_t>(std::llround(d * 10000.0));
        }
        QString t = formatMoney(scaled, f.grouping);
        if (f.currency) t += QLatin1Char(' ') + currencySignForYear(year);
        return t;
    }
    case Format::Kind::Number:
    case Format::Kind::Integer: {
        double d = 0;
        if (!v.isNull() && !v.toNumber(&d)) return v.s;
        if (f.kind == Format::Kind::Integer) {
            // Integers are grouped from their exact digits rather than through double. The sign is
            // added after grouping so it is not counted as a digit.
            if (v.kind == K::Integer) return groupDigits(QString::number(std::llabs(v.i)), f.grouping).prepend(v.i < 0 ? QStringLiteral("-") : QString());
            return number(std::round(d), 0, f.grouping);
        }
        return number(d, f.decimals, f.grouping);
    }
    case Format::Kind::Date: {
        if (v.isNull()) return {};
        const QDate d = readDate(v.s);
        return d.isValid() ? german().toString(d, f.pattern) : v.s;
    }
    case Format::Kind::Bool:
        return v.truthy() ? f.trueText : f.falseText;
    }
    return {};
}

}  // namespace lumo::print
