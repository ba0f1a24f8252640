#pragma once
// BuchStammSteuerLogic: the window "Buchhaltung: Steuersätze" (TFBuchStammSteuer).
//
// Two rates: rate 1 (keys "1" output tax, "3" input tax) and rate 2 (keys "2", "4"). A rate is
// a whole percentage of at most two digits. Changing a rate sets the percentage of both keys
// of that rate and renames the four candidate tax accounts of the rate ("bm", "bv", "em",
// "ev" + rate) to "Bilanz Mehrwert " + rate + "%", "Bilanz Vorsteuer ...", "EAÜ Mehrwert ...",
// "EAÜ Vorsteuer ...". A rate left unchanged changes nothing. One transaction.

#include "frame/field_input.h"
#include "frame/form_state.h"

#include <string>

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class UserDialogs;
}

namespace lumo::bookkeeping {

// The two rate fields (two digits each).
extern const frame::FieldSpec kFieldRate1;
extern const frame::FieldSpec kFieldRate2;

class BuchStammSteuerLogic {
public:
    BuchStammSteuerLogic(ds::Database& db, frame::UserDialogs& dialogs) : m_db(db), m_dialogs(dialogs) {}

    // The stored rates as the fields show them ("19", "7"). False when they cannot be read.
    bool open();
    const std::string& rateText(int rate) const { return rate == 1 ? m_rate1 : m_rate2; }

    // "OK" with the texts of the two fields. A text that is not a whole number from 0 to 99
    // is refused with a message naming the field; nothing is stored then.
    bool ok(const std::string& rate1, const std::string& rate2);

    // EditSteuersatz1, EditSteuersatz2 with the stored rates.
    frame::FormState state() const;

private:
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::string m_rate1, m_rate2;
};

}  // namespace lumo::bookkeeping
