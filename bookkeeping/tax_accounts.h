#pragma once
// Tax keys and the tax accounts of a year.
//
// STEUERSCHLUESSEL holds the keys "0" (no tax), "1"/"2" (output tax, kind "m", rate 1/2) and
// "3"/"4" (input tax, kind "v", rate 1/2). STEUERKONTO names the tax account of each
// accounting form, kind and rate ("bm1" ... "ev2"). The accounting form is chosen per year
// (ABSCHLUSSSTEUERUNG), so the tax account of a key depends on the year:
//
//     tax account of key k in year Y = the account of Y numbered STEUERKONTO[form(Y) + kind(k) + rate(k)].Konto
//
// taxAccountFor() is what the posting uses: a voucher of year Y splits its tax onto the
// account of Y's own form, never onto one taken from the global key rows, so two open years
// with different forms never post tax into each other's accounts. The key rows' Kontonr and
// KontonrIntern mirror the closing year's accounts for the printouts and the evaluations.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class TFTabFunc;
}

namespace lumo::bookkeeping {

inline constexpr const char* kFormBalance = "b";     // Bilanz
inline constexpr const char* kFormCashBasis = "e";   // Einnahmen-Ausgaben-Überschußrechnung
inline constexpr const char* kTaxKeyNone = "0";
// The keys that carry a tax account, in the order they are entered.
inline constexpr const char* kTaxKeysWithAccount[] = {"1", "2", "3", "4"};

struct TaxKey {
    std::string kennzeichen;
    std::string bezeichnung;
    std::string steuerart;   // "m", "v", "0"
    double prozent = 0.0;
    std::int64_t prozentsatz = 0;
    std::int64_t kontonr = 0;
    std::int64_t kontonrIntern = 0;
};

std::vector<TaxKey> taxKeys(ds::Database& db);
std::optional<TaxKey> taxKey(ds::Database& db, const std::string& kennzeichen);
// The keys a group of tax kind `steuerart` may carry: those of that kind and "0".
std::vector<TaxKey> offeredTaxKeys(ds::Database& db, const std::string& steuerart);
// "19 %" for the display; "" for key "0" or an unknown key.
std::string percentText(double prozent);

// The accounting form of a year: "b" or "e"; "b" when the year has no row.
std::string accountingForm(ds::Database& db, int year);

// STEUERKONTO.Konto of form + kind of the key + its rate; nullopt for key "0" or without a row.
std::optional<std::int64_t> taxAccountNumber(ds::Database& db, const std::string& form, const std::string& key);

struct TaxAccount {
    std::int64_t knr = 0;
    std::int64_t iknr = 0;
};
// The tax account of key in year (through the year's own form); nullopt when the key has no
// tax account or the account of that year does not exist (the form was never entered).
std::optional<TaxAccount> taxAccountFor(ds::Database& db, const std::string& key, int year);

// Makes sure the tax accounts of form exist in year: for the keys "1".."4" the account
// numbered by STEUERKONTO is created from the group starting at that number (tax key = the
// group's Steuerschluessel) when the year lacks it. With writeKeys the key rows' Kontonr and
// KontonrIntern are set to these accounts. Runs in the caller's transaction. On failure it
// shows "Fehler Konto anlegen!" and returns false; the caller rolls back.
bool enterTaxAccounts(frame::TFTabFunc& tf, const std::string& form, int year, bool writeKeys);

}  // namespace lumo::bookkeeping
