#pragma once
// One field value as the report engine reads it from a data connection.
// Independent of the datastore, so that layouts can be tested on in-memory data.

#include <QString>
#include <cstdint>

namespace lumo::print {

struct Value {
    enum class Kind { Null, Integer, Float, Money, Bool, Text, Date };
    Kind kind = Kind::Null;
    std::int64_t i = 0;   // Integer, Money (scaled by 10 000), Bool (0/1)
    double f = 0.0;       // Float
    QString s;            // Text; Date as ISO "yyyy-MM-dd" or "dd.MM.yyyy"

    static Value null() { return {}; }
    static Value integer(std::int64_t v) { Value r; r.kind = Kind::Integer; r.i = v; return r; }
    static Value real(double v) { Value r; r.kind = Kind::Float; r.f = v; return r; }
    static Value money(std::int64_t scaled) { Value r; r.kind = Kind::Money; r.i = scaled; return r; }
    static Value boolean(bool v) { Value r; r.kind = Kind::Bool; r.i = v ? 1 : 0; return r; }
    static Value text(const QString& v) { Value r; r.kind = Kind::Text; r.s = v; return r; }
    static Value date(const QString& v) { Value r; r.kind = Kind::Date; r.s = v; return r; }

    bool isNull() const { return kind == Kind::Null; }
    // Zero or empty: Null, 0, 0.0, money 0, false, "".
    bool isZeroOrEmpty() const;
    // Truth of a value in conditions: true, numbers <> 0, texts other than "", "0", "FALSE".
    bool truthy() const;
    // Numeric value (money as currency units); texts are read in German or C notation.
    bool toNumber(double* out) const;
    // Key text used to match key fields of linked connections ("12", "Müller", money scaled).
    QString keyText() const;
};

}  // namespace lumo::print
