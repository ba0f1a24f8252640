/*
 * Turns text typed into billing fields into prices (double) and amounts (ds::Money), reporting
 * each refusal through the dialogs' error call and returning nothing, and formats both back in
 * German for display. Prices go through readNumber, which picks German or C number syntax; amounts
 * go through ds::Money::parse.
 */
#include "billing/amount_input.h"

#include "frame/field_input.h"
#include "frame/user_dialogs.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lumo::billing {

namespace {

const QLocale& german()
{
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}

// A comma makes the text German ("1.234,5"); without one a dot is the decimal point.
std::optional<double> readNumber(const std::string& text)
{
    const QString s = QString::fromStdString(text).trimmed();
    bool ok = false;
    // "1.234,5" is read as German (1234.5); "1.234" has no comma and is read with a decimal point
    // (1.234).
    const double v = s.contains(QLatin1Char(',')) ? german().toDouble(s, &ok) : QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

double Preise_runden(double price)
{
    // Precision 4 = four significant digits; the text is the stored value, read back.
    char buf[64];
    // %.4g may switch to an exponent: 123456 becomes "1.235e+05" and reads back as 123500.
    std::snprintf(buf, sizeof buf, "%.4g", price);
    return std::strtod(buf, nullptr);
}

std::optional<double> parsePrice(const std::string& text, const std::string& caption, frame::UserDialogs& dialogs)
{
    // Blank or whitespace-only text means 0 and shows no message.
    if (QString::fromStdString(text).trimmed().isEmpty()) return 0.0;
    const auto v = readNumber(text);
    if (!v) {
        dialogs.error("„" + caption + "“: '" + text + "' ist keine gültige Zahl.");
        return std::nullopt;
    }
    if (*v < 0) {
        dialogs.error("„" + caption + "“: Ein Preis kann nicht negativ sein.");
        return std::nullopt;
    }
    // The sign is checked first, so a negative price gets its own message before the range check.
    if (!frame::acceptQuantity(*v, frame::kUnitPriceLimit, caption, dialogs)) return std::nullopt;
    return *v;
}

std::optional<ds::Money> parseAmount(const std::string& text, const std::string& caption, frame::UserDialogs& dialogs,
                                     bool allowNegative)
{
    if (QString::fromStdString(text).trimmed().isEmpty()) return ds::Money{};
    const auto m = ds::Money::parse(text);
    if (!m) {
        dialogs.error("„" + caption + "“: '" + text + "' ist kein gültiger Betrag.");
        return std::nullopt;
    }
    if (!frame::acceptAmount(*m, caption, dialogs)) return std::nullopt;
    if (!allowNegative && *m < ds::Money{}) {
        dialogs.error("„" + caption + "“: Ein Betrag kann nicht negativ sein.");
        return std::nullopt;
    }
    // Money holds ten-thousandths: 12.50 is 125000 and passes, 12.345 is 123450 and is refused
    // because 50 remains.
    if (m->scaled() % 100 != 0) {
        dialogs.error("„" + caption + "“: Bitte höchstens zwei Nachkommastellen eingeben.");
        return std::nullopt;
    }
    return *m;
}

std::string priceText(double price) { return german().toString(price, 'f', 4).toStdString(); }

std::string amountText(ds::Money amount) { return amount.toString(); }

}  // namespace lumo::billing
