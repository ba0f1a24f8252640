#pragma once
// A year ready for postings: accounting form chosen with its tax accounts, accounts created
// on demand, bookings and vouchers written directly.

#include "datastore/money.h"
#include "fixture.h"

#include <cstdint>
#include <string>

namespace lumo::test {

class PostingTest : public BookTest {
protected:
    // Starts the year afresh: no bookings, no vouchers, no accounts but 9000/9800/9801, the
    // form confirmed and not posted, its tax accounts created.
    void freshYear(const std::string& form, int year = kYear);
    // IKNr of account knr of the year, created from its group when missing.
    std::int64_t accountOf(std::int64_t knr, int year = kYear);
    // Writes a booking and posts it (Kontenbuchen) in one transaction; returns its BNr.
    std::int64_t book(std::int64_t konto, std::int64_t gegenkonto, const std::string& side, const std::string& key,
                      std::int64_t cents, double percent = -1);
    void addVoucher(std::int64_t zeile, std::int64_t konto, std::int64_t gegenkonto, const std::string& side,
                    const std::string& key, std::int64_t cents, const std::string& belegnr = "B", int year = kYear);
    // Soll (debit) or Haben (credit) total of account knr of the year.
    ds::Money total(std::int64_t knr, bool soll, int year = kYear);
    // Sum of Soll or Haben over the accounts of the year, without the memo tax accounts of the
    // income-surplus form (their tax has no counter-posting by design).
    ds::Money sumOf(const std::string& field, int year = kYear);
    // Soll, Haben, Stand, Saldo and SaldoText of every account, one line each.
    std::string balances();
};

}  // namespace lumo::test
