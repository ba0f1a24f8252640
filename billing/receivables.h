#pragma once
// The receivable postings of the annual invoices of one billing year.
//
// JahresrechnungBuchen posts an unposted invoice: one booking per RECHNUNGSDETAIL row, on the
// income account of the row's invoice item against the receivables account (item "j"),
// type "h" with the amount when it is >= 0 and "s" with its absolute value when it is
// negative, charged through the posting core; one SOLLSTELLUNG row per booking; then
// Sollstellung = TRUE. The booking date is the invoice date when the billing year is the
// calendar year, otherwise "01.01." + year (the receivable belongs to the billing year).
//
// JahresrechnungBuchungZurueck takes every booking of an invoice's SOLLSTELLUNG rows back
// from the accounts (the exact inverse), deletes the bookings and the rows and sets
// Sollstellung = FALSE.
//
// Both work inside the caller's transaction (one per person) and throw on any failure
// (ds::DbError, bookkeeping::PostingError, ReceivableError), so the caller rolls the person
// back as a whole.

#include "bookkeeping/posting.h"
#include "frame/number.h"
#include "frame/tab_func.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace lumo::ds {
class Database;
}
namespace lumo::frame {
class UserDialogs;
}

namespace lumo::billing {

class ReceivableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Receivables {
public:
    // Reads the calendar year from the status record. Throws ds::DbError when it cannot.
    Receivables(ds::Database& db, frame::UserDialogs& dialogs, int year);
    ~Receivables();
    Receivables(const Receivables&) = delete;
    Receivables& operator=(const Receivables&) = delete;

    // The invoice of person pnr in the year. Returns the number of bookings made; 0 when the
    // person has no invoice of the year or it is posted already (nothing changed).
    int JahresrechnungBuchen(std::int64_t pnr);
    // Returns the number of bookings taken back.
    int JahresrechnungBuchungZurueck(std::int64_t pnr);

    // "dd.MM.yyyy" of the bookings of an invoice dated invoiceDate.
    std::string postingDate(const std::string& invoiceDate) const;

private:
    std::int64_t receivablesAccount();
    std::int64_t incomeAccount(std::int64_t ipnr);

    ds::Database& m_db;
    int m_year;
    int m_calendarYear = 0;
    frame::TFNumber m_number;
    frame::TFTabFunc m_tf;
    bookkeeping::Posting m_posting;
    std::optional<std::int64_t> m_receivables;
    std::map<std::int64_t, std::int64_t> m_incomeAccounts;  // IPNr -> IKNr; items do not change during a run
};

}  // namespace lumo::billing
