/*
 * Turns typed text into database values for areas, bounded whole numbers and money amounts. Each
 * reader returns an empty Value for blank text, and returns nullopt after refuse, which shows a
 * message only when dialogs is non-null. The caption factories wrap the shared readers in
 * NumberParser lambdas so that the limit message names the field. TypedNumbers keeps a rejected
 * text together with its parser, so the same parser can be rerun later with dialogs to produce the
 * message.
 */
#include "masterdata/number_input.h"

#include "datastore/money.h"
#include "frame/field_input.h"
#include "frame/user_dialogs.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace lumo::masterdata {

namespace {

std::optional<double> readNumber(const QString& s)
{
    bool ok = false;
    // The German locale is tried first and the C locale second, so "1.234,5" reads as 1234.5 and
    // point decimals still have a path.
    double v = QLocale(QLocale::German, QLocale::Germany).toDouble(s, &ok);
    if (!ok) v = QLocale::c().toDouble(s, &ok);
    return ok ? std::optional(v) : std::nullopt;
}

// It returns nullopt_t, so a caller can return it as an optional of any type.
std::nullopt_t refuse(frame::UserDialogs* dialogs, const std::string& message)
{
    if (dialogs) dialogs->error(message);
    return std::nullopt;
}

std::optional<ds::Value> readArea(const std::string& text, frame::UserDialogs* dialogs, const std::string& caption)
{
    const QString s = QString::fromStdString(text).trimmed();
    if (s.isEmpty()) return ds::Value{};
    const auto v = readNumber(s);
    // Non-finite results are refused like unreadable text.
    if (!v || !std::isfinite(*v)) return refuse(dialogs, "'" + text + "' ist keine gültige Zahl.");
    if (*v < 0) return refuse(dialogs, "Eine Fläche kann nicht negativ sein.");
    if (*v > frame::kAreaLimit.largest) return refuse(dialogs, frame::tooLargeMessage(caption, frame::kAreaLimit));
    return ds::Value{*v};
}

std::optional<ds::Value> readAmount(const std::string& text, frame::UserDialogs* dialogs, const std::string& caption)
{
    if (QString::fromStdString(text).trimmed().isEmpty()) return ds::Value{};
    const auto money = ds::Money::parse(text);
    if (!money) return refuse(dialogs, "'" + text + "' ist kein gültiger Betrag.");
    if (!money->fitsInput()) return refuse(dialogs, frame::tooLargeMessage(caption, frame::kAmountLimit));
    return ds::Value{money->scaled()};
}

}  // namespace

std::optional<ds::Value> parseArea(const std::string& text, frame::UserDialogs* dialogs)
{
    return readArea(text, dialogs, "Fläche");
}

NumberParser areaParser(std::string caption)
{
    return [caption = std::move(caption)](const std::string& text, frame::UserDialogs* dialogs) {
        return readArea(text, dialogs, caption);
    };
}

NumberParser wholeNumber(int min, int max, std::string what)
{
    return [=](const std::string& text, frame::UserDialogs* dialogs) -> std::optional<ds::Value> {
        const QString s = QString::fromStdString(text).trimmed();
        if (s.isEmpty()) return ds::Value{};
        bool ok = false;
        const qlonglong v = s.toLongLong(&ok);
        // For a range of 1 to 99, "12" gives 12, while "0", "100" and "1,5" are refused because
        // toLongLong accepts only whole-number text.
        if (!ok || v < min || v > max)
            return refuse(dialogs, what + " muss eine ganze Zahl von " + std::to_string(min) + " bis " +
                                       std::to_string(max) + " sein.");
        return ds::Value{static_cast<std::int64_t>(v)};
    };
}

std::optional<ds::Value> parseAmount(const std::string& text, frame::UserDialogs* dialogs)
{
    return readAmount(text, dialogs, "Betrag");
}

NumberParser amountParser(std::string caption)
{
    return [caption = std::move(caption)](const std::string& text, frame::UserDialogs* dialogs) {
        return readAmount(text, dialogs, caption);
    };
}

std::string areaText(double value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', QLocale::FloatingPointShortest).toStdString();
}

std::optional<ds::Value> TypedNumbers::take(const std::string& field, const std::string& text, const NumberParser& parse)
{
    // The text is parsed without dialogs, so typing shows no message. Valid or blank text drops
    // any kept entry.
    if (auto v = parse(text, nullptr)) {
        m_typed.erase(field);
        return v;
    }
    // The kept text and its parser replace any earlier entry for the field.
    m_typed[field] = {text, parse};
    return std::nullopt;
}

const std::string* TypedNumbers::typed(const std::string& field) const
{
    auto it = m_typed.find(field);
    return it == m_typed.end() ? nullptr : &it->second.first;
}

bool TypedNumbers::check(const std::string& field, frame::UserDialogs& dialogs) const
{
    auto it = m_typed.find(field);
    // A field with nothing kept passes. Otherwise the stored parser reruns with dialogs and shows
    // its message.
    return it == m_typed.end() || it->second.second(it->second.first, &dialogs).has_value();
}

bool TypedNumbers::checkAll(frame::UserDialogs& dialogs) const
{
    // The map is walked in field-name order and the walk stops at the first failure, so at most
    // one message appears.
    for (const auto& [field, entry] : m_typed)
        if (!check(field, dialogs)) return false;
    return true;
}

}  // namespace lumo::masterdata
