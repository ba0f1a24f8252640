#pragma once
// What the first-year initialisation and the year change both create: one reader of an
// invoice item template, one way to create a year's account (from its group of the chart, on
// the group's natural side; without a group on the side the balance rule gives it).

#include "frame/tab_func.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {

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

// The account KNr of jahr in the group Kgr (nullopt: without group), through the record
// factory; Fehler when it refused (it has shown the engine error).
TabFuncResult createYearAccount(TFTabFunc& tf, std::optional<std::int64_t> group, std::int64_t knr, int jahr,
                                const std::string& name, const std::string& taxKey = "0", bool automatic = false);
// The existing account of the year, else a new one; a template without group takes the
// group whose range starts at the number. nullopt when creating failed.
std::optional<std::int64_t> ensureYearAccount(TFTabFunc& tf, int year, std::int64_t knr,
                                              std::optional<std::int64_t> group, const std::string& name);

}  // namespace lumo::frame
