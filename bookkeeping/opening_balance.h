#pragma once
// BuchBuchEBWertLogic: the window "Eröffnungsbilanzwerte: Saldovorträge Sachkonten"
// (TFBuchBuchEBWert) with the dialogs "Eröffnungsbilanzwert buchen" (TFBuchBuchEBWertSetzen)
// and the date question "EB-Wert zurücksetzen" (TFBuchBuchEBWertDatum).
//
// The opening balance (EBWert, side EBWertKz "S"/"H") of a balance account (KNr < 2000) is
// posted against account 9000 of the same year: the account on the chosen side, 9000 on
// the other, by the balance rule, no tax. "Zurücksetzen" posts the reversing booking (the
// other side, text "EB-Wert zurücksetzen") and sets EBWert back to 0. Both bookings are
// stored posted (Gebucht). Each action is one transaction.
//
// Years: the closing year J and J + 1. The booking date must lie in the year shown, so an
// opening balance of J + 1 never carries a date of J.

#include "accounts/balance.h"
#include "datastore/money.h"
#include "frame/date_text.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}
namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
}

namespace lumo::bookkeeping {

inline constexpr const char* kOpeningText = "EB-Wert";
inline constexpr const char* kOpeningResetText = "EB-Wert zurücksetzen";

// What "Eröffnungsbilanzwert buchen" hands back.
struct OpeningInput {
    std::string date;
    std::string amount;
    std::string side;   // "s" / "h"; "" = none chosen
};

class BuchBuchEBWertLogic {
public:
    explicit BuchBuchEBWertLogic(frame::TFTabFunc& tf);
    ~BuchBuchEBWertLogic();

    void setToday(const frame::DateParts& d) { m_today = d; }

    // Makes sure account 9000 exists in the calendar and the closing year, offers J and J + 1
    // and shows J. False when it failed (message shown).
    bool open();
    const std::vector<int>& years() const { return m_years; }
    int year() const { return m_year; }
    void selectYear(int year);
    // The balance accounts of the year shown; the current row is the one acted on.
    ds::Table& accounts() { return *m_accounts; }

    // "Setzen": true when the dialog is to be shown.
    bool beginSet();
    // The dialog's OK; false: the dialog stays open (message shown) or the posting failed.
    bool set(const OpeningInput& input);

    // "Zurücksetzen": true when the date question is to be shown.
    bool beginReset();
    // Preset of the date question: today.
    std::string resetDatePreset() const;
    // Checks the date of the question (in place normalised); false: the question stays.
    bool checkResetDate(std::string& date);
    bool reset(const std::string& date);

private:
    struct OpeningBooking {
        std::int64_t iknr = 0;
        int accountYear = 0;
        ds::Money amount;
        Side side = Side::Soll;          // of the account; 9000 gets the other
        std::string date, text;
        std::optional<Side> newMark;     // reversal: EBWert := 0, EBWertKz := this side
    };
    bool postOpening(const OpeningBooking& o, const char* failure);
    std::int64_t contraAccount(int year);

    frame::TFTabFunc& m_tf;
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_accounts;
    frame::DateParts m_today;
    std::vector<int> m_years;
    int m_year = 0;
};

}  // namespace lumo::bookkeeping
