#pragma once
// The accounts and invoice item templates that the first-year initialisation and the year
// change both create: one reader of a template row, one look-up of a year's account, one way
// to create a year's account with the defaults of the program (no tax, not automatic, open).

#include <cstdint>
#include <optional>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {

class TFTabFunc;

// A row of RECHNUNGSSTEUERUNG: the template of an invoice item and its accounts.
struct InvoiceTemplate {
    std::string kennzeichen;
    std::string bezeichnung;
    std::string kurztext;
    std::int64_t postennr = 0;
    std::int64_t ekontonr = 0, akontonr = 0;  // first income and expense account numbers
    std::optional<std::int64_t> ekgr, akgr;   // their account groups
};
std::optional<InvoiceTemplate> readInvoiceTemplate(ds::Database& db, const std::string& kennzeichen);

// IKNr of the account KNr of a year, if there is one.
std::optional<std::int64_t> accountOfYear(ds::Database& db, int year, std::int64_t knr);
// True when the account carries an amount or is named by a posting: it may not be replaced.
bool accountBooked(ds::Database& db, std::int64_t iknr);

// Creates the account KNr of a year through the record factory (Konto_anlegen); nullopt when
// the factory refused (it has shown the engine error).
std::optional<std::int64_t> createYearAccount(TFTabFunc& tf, int year, std::int64_t knr,
                                              std::optional<std::int64_t> group, const std::string& name,
                                              const std::string& saldoText);
// The existing account of the year, else a new one.
std::optional<std::int64_t> ensureYearAccount(TFTabFunc& tf, int year, std::int64_t knr,
                                              std::optional<std::int64_t> group, const std::string& name,
                                              const std::string& saldoText);

}  // namespace lumo::frame
