#pragma once
// Prices and amounts as the billing windows take them.
//
//   prices per m² (float):  a number from 0 to frame::kUnitPriceLimit, German ("0,2346") or
//                           with a decimal point ("0.2346"); empty is 0. Stored rounded by
//                           Preise_runden.
//   fees and rates (money): an amount from 0 to frame::kAmountLimit with at most two
//                           decimals; empty is 0.
//
// A refused text gets a German message naming the field and nothing is returned; the caller
// then changes nothing.

#include "datastore/money.h"

#include <optional>
#include <string>

namespace lumo::frame {
class UserDialogs;
}

namespace lumo::billing {

// Four significant digits (not four decimals): 12.34567 -> 12.35, 0.123449 -> 0.1234.
// The text form a price takes when it is stored, read back.
double Preise_runden(double price);

std::optional<double> parsePrice(const std::string& text, const std::string& caption, frame::UserDialogs& dialogs);
// allowNegative: credits and free items may be below 0.
std::optional<ds::Money> parseAmount(const std::string& text, const std::string& caption, frame::UserDialogs& dialogs,
                                     bool allowNegative = false);

// Display: a price with four decimals ("0,2346"), an amount with two ("12,50").
std::string priceText(double price);
std::string amountText(ds::Money amount);

}  // namespace lumo::billing
