#include "masterdata/number_input.h"

#include "frame/user_dialogs.h"

#include <QLocale>
#include <QString>

#include <cmath>

namespace lumo::masterdata {

namespace {

std::optional<double> readNumber(const QString& s)
{
    bool ok = false;
    double v = QLocale(QLocale::German, QLocale::Germany).toDouble(s, &ok);
    if (!ok) v = QLocale::c().toDouble(s, &ok);
    return ok ? std::optional(v) : std::nullopt;
}

}  // namespace

std::optional<ds::Value> parseArea(const std::string& text, frame::UserDialogs& dialogs)
{
    const QString s = QString::fromStdString(text).trimmed();
    if (s.isEmpty()) return ds::Value{};
    const auto v = readNumber(s);
    if (!v || !std::isfinite(*v)) {
        dialogs.error("'" + text + "' ist keine gültige Zahl.");
        return std::nullopt;
    }
    if (*v < 0) {
        dialogs.error("Eine Fläche kann nicht negativ sein.");
        return std::nullopt;
    }
    return ds::Value{*v};
}

std::optional<ds::Value> parseWholeNumber(const std::string& text, int min, int max, const std::string& what,
                                          frame::UserDialogs& dialogs)
{
    const QString s = QString::fromStdString(text).trimmed();
    if (s.isEmpty()) return ds::Value{};
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    if (!ok || v < min || v > max) {
        dialogs.error(what + " muss eine ganze Zahl von " + std::to_string(min) + " bis " + std::to_string(max) +
                      " sein.");
        return std::nullopt;
    }
    return ds::Value{static_cast<std::int64_t>(v)};
}

std::string areaText(double value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', QLocale::FloatingPointShortest).toStdString();
}

}  // namespace lumo::masterdata
