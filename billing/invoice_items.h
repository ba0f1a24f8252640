#pragma once
// Lookups of a year's invoice items (RECHNUNGSPOSTEN) by item kind letter.
//
// The item of kind K with offset o in year J is the row (J, Postennr of K's control row + o);
// insurance and levy slot k use offset k - 1. A missing control row or a missing item of the
// year is an error the caller reports (an invoice of that person must fail, Part of the
// creation run); it never yields another row's values.
//
// Creating the items (RPEintrag, RechnungspostenFuellen) is frame/year_init.h and the
// control rows are read by frame/year_accounts.h: the data folder initialisation and the
// year change use them too.

#include <cstdint>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::billing {

struct ItemLookup {
    std::int64_t value = 0;  // IPNr or the income account's IKNr; 0 on error
    std::string error;       // German text naming the letter, offset and year; empty on success
    bool ok() const { return error.empty(); }
};

ItemLookup GetIPNr(ds::Database& db, const std::string& kennzeichen, int jahr, int offset = 0);
ItemLookup GetEIKNr(ds::Database& db, const std::string& kennzeichen, int jahr, int offset = 0);


}  // namespace lumo::billing
