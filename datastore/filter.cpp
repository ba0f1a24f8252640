/*
 * Compiles the program's filter dialect into an SQL condition for one table. tokenize splits the
 * expression into tokens with 1-based positions, and Parser descends through or, and, not and
 * parentheses down to single comparisons, each checked against the table's fields, with its
 * literal converted to the field's type. bind either collects converted values as parameters
 * behind "?" or, for index conditions, writes them as SQL literals through sqlLiteral.
 * compileViewFilter uses both modes to tell when a view's filter matches a filtered index. Errors
 * throw DbError with the position of the offending token.
 */
#include "datastore/filter.h"

#include "datastore/db_error.h"
#include "datastore/field_convert.h"
#include "datastore/money.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumo::ds {

namespace {
// The text between two quote characters, a quote inside doubled.
std::string quoted(const std::string& text, char quote)
{
    // Doubles each quote inside and wraps the result: O'Brien with ' gives 'O''Brien'.
    std::string q(1, quote);
    for (char c : text) {
        if (c == quote) q += quote;
        q += c;
    }
    return q + quote;
}
}  // namespace

std::string quoteIdent(const std::string& name) { return quoted(name, '"'); }

namespace {

enum class Tok { End, Ident, Text, Number, LParen, RParen, Op, And, Or, Not };

struct Token {
    Tok kind = Tok::End;
    std::string text;
    size_t pos = 0;  // 1-based
};

std::string lower(std::string s)
{
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

[[noreturn]] void error(size_t pos, const std::string& what)
{
    throw DbError("Fehler im Filterausdruck an Position " + std::to_string(pos) + ": " + what);
}

// Scans left to right, choosing the token kind by its first character; whitespace is dropped and
// any character that starts no token throws with its position.
std::vector<Token> tokenize(const std::string& s)
{
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) { ++i; continue; }
        Token t;
        t.pos = i + 1;
        if (c == '(') { t.kind = Tok::LParen; ++i; }
        else if (c == ')') { t.kind = Tok::RParen; ++i; }
        else if (c == '\'') {
            t.kind = Tok::Text;
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == '\'') {
                    // Two quotes in a row stand for one quote inside the text; a single quote ends
                    // it.
                    if (i + 1 < s.size() && s[i + 1] == '\'') { t.text += '\''; i += 2; continue; }
                    closed = true; ++i; break;
                }
                t.text += s[i++];
            }
            if (!closed) error(t.pos, "Text nicht abgeschlossen");
        } else if (c == '=' ) { t.kind = Tok::Op; t.text = "="; ++i; }
        else if (c == '<' || c == '>') {
            t.kind = Tok::Op;
            t.text = std::string(1, static_cast<char>(c));
            ++i;
            // Extends < or > to <=, >= or <>; a lone = is never extended.
            if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) t.text += s[i++];
        } else if (std::isdigit(c) || ((c == '-' || c == '+') && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            t.kind = Tok::Number;
            t.text += s[i++];
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ',' || s[i] == '.')) t.text += s[i++];
        } else if (std::isalpha(c) || c == '_' || c == '[' || c >= 0x80) {
            // A name in square brackets may hold any characters up to the closing ']', spaces
            // included, and is never a keyword; bytes from 0x80 up let plain names contain UTF-8
            // letters.
            bool bracket = c == '[';
            if (bracket) ++i;
            while (i < s.size()) {
                unsigned char d = static_cast<unsigned char>(s[i]);
                if (bracket ? d == ']' : !(std::isalnum(d) || d == '_' || d >= 0x80)) break;
                t.text += s[i++];
            }
            if (bracket) {
                if (i >= s.size()) error(t.pos, "']' fehlt");
                ++i;
                t.kind = Tok::Ident;
            } else {
                std::string l = lower(t.text);
                // and, or and not are keywords in any case, so a field so named needs brackets.
                t.kind = l == "and" ? Tok::And : l == "or" ? Tok::Or : l == "not" ? Tok::Not : Tok::Ident;
            }
        } else {
            error(t.pos, std::string("unerwartetes Zeichen '") + static_cast<char>(c) + "'");
        }
        out.push_back(t);
    }
    // The End sentinel sits just past the text, so the parser can always peek, and an error at the
    // end points one past the last character.
    Token end;
    end.pos = s.size() + 1;
    out.push_back(end);
    return out;
}

bool isNumericType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::AutoInc || t == FieldType::Float || t == FieldType::Money;
}

bool isDateType(FieldType t) { return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime; }

// A value written into SQL text, read back by SQLite as the same value a binding would give.
std::string sqlLiteral(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    // An amount is written as its scaled integer, not as a decimal.
    if (const auto* m = std::get_if<Money>(&v)) return std::to_string(m->scaled());
    if (const auto* s = std::get_if<std::string>(&v)) return quoted(*s, '\'');
    if (const auto* d = std::get_if<double>(&v)) {
        // NaN becomes NULL and infinities become literals beyond the double range, which SQLite
        // reads as infinite.
        if (std::isnan(*d)) return "NULL";
        if (std::isinf(*d)) return *d > 0 ? "9e999" : "-9e999";
        char buf[40];
        // 17 significant digits reproduce every double exactly; 3.0 prints as "3" and gets ".0"
        // appended below.
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        std::string out = buf;
        // Without a point or exponent SQLite would read an integer.
        if (out.find_first_of(".e") == std::string::npos) out += ".0";
        return out;
    }
    return "NULL";
}

// Holds the token list and a cursor into it; run is called once and moves the collected parameters
// out.
class Parser {
public:
    Parser(const std::string& text, const TableDef& table, bool inlineValues)
        : m_toks(tokenize(text)), m_table(table), m_inline(inlineValues)
    {
    }

    CompiledFilter run()
    {
        CompiledFilter f;
        if (peek().kind == Tok::End) { f.sql = "1"; return f; }
        f.sql = orExpr();
        // Tokens left after a complete expression, as in "A = 1 B = 2", are an error at the first
        // of them.
        if (peek().kind != Tok::End) error(peek().pos, "Operator 'and' oder 'or' erwartet");
        f.params = std::move(m_params);
        return f;
    }

private:
    const Token& peek() const { return m_toks[m_i]; }
    Token take() { return m_toks[m_i++]; }

    // Precedence rises from or to and to not and parentheses; both binary operators group left to
    // right.
    std::string orExpr()
    {
        std::string s = andExpr();
        while (peek().kind == Tok::Or) { take(); s = s + " OR " + andExpr(); }
        return s;
    }
    std::string andExpr()
    {
        std::string s = unary();
        while (peek().kind == Tok::And) { take(); s = s + " AND " + unary(); }
        return s;
    }
    std::string unary()
    {
        // NOT parenthesises its operand so the generated SQL keeps the dialect's precedence.
        if (peek().kind == Tok::Not) { take(); return "NOT (" + unary() + ")"; }
        if (peek().kind == Tok::LParen) {
            take();
            std::string inner = orExpr();
            if (peek().kind != Tok::RParen) error(peek().pos, "')' erwartet");
            take();
            return "(" + inner + ")";
        }
        return comparison();
    }

    struct Operand {
        Token tok;
        const FieldDef* field = nullptr;
    };
    // An identifier must name a field of the table and yields its definition; a text or number
    // yields a literal with no field.
    Operand operand()
    {
        Token t = take();
        if (t.kind == Tok::Ident) {
            const FieldDef* f = m_table.field(t.text);
            if (!f) error(t.pos, "unbekanntes Feld '" + t.text + "' in Tabelle " + m_table.name);
            return {t, f};
        }
        if (t.kind == Tok::Text || t.kind == Tok::Number) return {t, nullptr};
        error(t.pos, "Feldname oder Wert erwartet");
    }

    // A literal as a value of the field's type.
    Value convert(const Token& lit, const FieldDef& f)
    {
        // An empty literal gives null and amounts go through Money::parse; integers and floats are
        // read with a comma taken as the decimal point, any trailing character being an error:
        // '12,5' on a float field gives 12.5, '1.000' on an integer field fails.
        if (isNumericType(f.type)) {
            std::string text = lit.text;
            if (text.empty()) return Value{};
            if (f.type == FieldType::Money) {
                auto m = Money::parse(text);
                if (!m) error(lit.pos, "'" + text + "' ist kein Betrag");
                return Value{*m};
            }
            std::string norm = text;
            for (auto& c : norm) if (c == ',') c = '.';
            char* end = nullptr;
            if (f.type == FieldType::Float) {
                double d = std::strtod(norm.c_str(), &end);
                if (*end) error(lit.pos, "'" + text + "' ist keine Zahl");
                return Value{d};
            }
            long long v = std::strtoll(norm.c_str(), &end, 10);
            if (*end) error(lit.pos, "'" + text + "' ist keine ganze Zahl");
            return Value{static_cast<std::int64_t>(v)};
        }
        if (isDateType(f.type) && !lit.text.empty()) {
            // Compared in the stored form: '01.01.2024' on a date field is 2024-01-01.
            try {
                // A date literal is converted as storing it would be, so the ISO texts compare
                // correctly; the DbError is replaced by one naming the position.
                return convertForField(f, Value{lit.text}, m_table.name);
            } catch (const DbError&) {
                error(lit.pos, "'" + lit.text + "' ist kein gültiges Datum bzw. keine gültige Uhrzeit");
            }
        }
        return Value{lit.text};
    }

    std::string bind(Value v)
    {
        // Inline mode returns the literal text; otherwise the value is appended to the parameters,
        // whose order matches the order of the placeholders.
        if (m_inline) return sqlLiteral(v);
        m_params.push_back(std::move(v));
        return "?";
    }

    std::string comparison()
    {
        Operand left = operand();
        Token op = take();
        if (op.kind != Tok::Op) error(op.pos, "Vergleichsoperator erwartet");
        Operand right = operand();
        std::string sqlOp = op.text == "<>" ? "<>" : op.text;

        // Two fields compare directly, with neither type checked.
        if (left.field && right.field)
            return quoteIdent(left.field->name) + " " + sqlOp + " " + quoteIdent(right.field->name);
        if (!left.field && !right.field) error(left.tok.pos, "Vergleich ohne Feldnamen");

        // Field on the left from here on; mirror the operator when it was on the right.
        if (!left.field) {
            // After the swap the field is on the left, so ordering operators flip: 5 < Nr becomes
            // Nr > 5.
            std::swap(left, right);
            if (sqlOp == "<") sqlOp = ">";
            else if (sqlOp == ">") sqlOp = "<";
            else if (sqlOp == "<=") sqlOp = ">=";
            else if (sqlOp == ">=") sqlOp = "<=";
        }
        const FieldDef& f = *left.field;
        std::string col = quoteIdent(f.name);

        if (f.type == FieldType::Logical) {
            std::string l = lower(right.tok.text);
            bool value;
            if (l == "true" || l == "1") value = true;
            else if (l == "false" || l == "0") value = false;
            else error(right.tok.pos, "'TRUE' oder 'FALSE' erwartet");
            if (sqlOp != "=" && sqlOp != "<>") error(op.pos, "logische Felder nur mit '=' oder '<>' vergleichbar");
            bool wantTrue = (sqlOp == "=") == value;
            // An empty logical counts as false: Aktiv = 'FALSE' and Aktiv <> 'TRUE' both become
            // (Aktiv IS NULL OR Aktiv = 0), while Aktiv = 'TRUE' needs the value 1.
            return wantTrue ? "(" + col + " = 1)" : "(" + col + " IS NULL OR " + col + " = 0)";
        }
        Value v = convert(right.tok, f);
        // An empty literal matches null or "": '=' finds empty fields, '<>' and '>' non-empty
        // ones, '>=' every row, and '<' or '<=' none.
        if (isNull(v) || (std::holds_alternative<std::string>(v) && std::get<std::string>(v).empty())) {
            if (sqlOp == "=") return "(" + col + " IS NULL OR " + col + " = '')";
            if (sqlOp == "<>" || sqlOp == ">") return "(" + col + " IS NOT NULL AND " + col + " <> '')";
            if (sqlOp == ">=") return "1";
            return "0";
        }
        return col + " " + sqlOp + " " + bind(std::move(v));
    }

    std::vector<Token> m_toks;
    size_t m_i = 0;
    const TableDef& m_table;
    const bool m_inline;
    std::vector<Value> m_params;
};

}  // namespace

CompiledFilter compileFilter(const std::string& expression, const TableDef& table)
{
    return Parser(expression, table, false).run();
}

CompiledFilter compileIndexFilter(const std::string& expression, const TableDef& table)
{
    return Parser(expression, table, true).run();
}

CompiledFilter compileViewFilter(const std::string& expression, const TableDef& table)
{
    CompiledFilter bound = compileFilter(expression, table);
    for (const auto& ix : table.indexes) {
        if (ix.filter.empty()) continue;
        const CompiledFilter own = compileFilter(ix.filter, table);
        // Both filters are compiled with bound values and compared by SQL text and parameters, so
        // the spelling, case and spacing of the two expressions may differ; on a match the index's
        // own expression is compiled again with inlined values.
        if (own.sql == bound.sql && own.params == bound.params) return compileIndexFilter(ix.filter, table);
    }
    return bound;
}

std::string filterLiteral(const std::string& text) { return quoted(text, '\''); }

}  // namespace lumo::ds
