// A year of the club's vouchers and its opening balances, typed and posted through the
// voucher window's and the opening-balance window's logic: bank fees, the water supplier,
// insurance premiums, donations, the drinks of the summer festival (with input and output
// tax), each month from January to November.
#include "accounts/chart.h"
#include "bookkeeping/opening_balance.h"
#include "bookkeeping/posting_run.h"
#include "bookkeeping/voucher_logic.h"
#include "datastore/table.h"
#include "demo/demo_club.h"
#include "frame/number.h"
#include "frame/tab_func.h"

#include <cstdio>
#include <stdexcept>

namespace lumo::demo {

namespace {

namespace vf = bookkeeping::voucher_fields;

struct Receipt {
    const char* text;
    std::int64_t konto;
    const char* side;
    std::int64_t gegenkonto;
    std::int64_t cents;
};

void setOpening(bookkeeping::BuchBuchEBWertLogic& eb, std::int64_t iknr, const std::string& date, const char* amount)
{
    if (!eb.accounts().locate("IKNr", ds::Value{iknr}) || !eb.beginSet() || !eb.set({date, amount, "s"}))
        throw std::runtime_error("Demo-Verein: EB-Wert nicht gesetzt");
}

}  // namespace

void buildVouchers(DemoClub& club)
{
    frame::TFNumber number(club.db);
    frame::TFTabFunc tf(club.db, number, club.dialogs);
    const int year = club.year;
    const std::string y = std::to_string(year);
    auto account = [&](std::int64_t knr) {
        const auto iknr = bookkeeping::accountOfYear(club.db, year, knr);
        if (!iknr) throw std::runtime_error("Demo-Verein: Konto " + std::to_string(knr) + " fehlt");
        return *iknr;
    };

    bookkeeping::BuchBuchEBWertLogic eb(tf);
    if (!eb.open()) return;
    setOpening(eb, account(1200), "01.01." + y, "8.540,17");
    setOpening(eb, account(1000), "01.01." + y, "312,40");

    const Receipt monthly[] = {
        {"Kontoführung Sparkasse", 2701, "s", 1200, 1290},
        {"Abschlag Wasserversorger", 2701, "s", 1200, 18500},
    };
    const Receipt yearly[] = {
        {"Vereinshaftpflicht", 2801, "s", 1200, 48630},
        {"Spende Sommerfest", 1200, "s", 2201, 25000},
        {"Getränkeeinkauf Sommerfest", 8501, "s", 1000, 35700},
        {"Getränkeverkauf Sommerfest", 1000, "s", 8101, 61880},
        {"Porto Einladungen Jahreshauptversammlung", 2701, "s", 1000, 4250},
    };
    bookkeeping::BuchBuchVorlaufLogic vouchers(tf);
    if (!vouchers.open(year)) return;
    int n = 0;
    auto type = [&](const Receipt& r, int month) {
        char date[32];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", 3 + (n % 20), month, year);
        if (!vouchers.enter()) throw std::runtime_error("Demo-Verein: Eingeben abgelehnt");
        vouchers.setField(vf::kBelegnr, "B" + y.substr(2) + "-" + std::to_string(++n));
        vouchers.setField(vf::kDatum, date);
        vouchers.leaveField(vf::kDatum);
        vouchers.setField(vf::kKonto, std::to_string(r.konto));
        vouchers.leaveField(vf::kKonto);
        vouchers.chooseSide(r.side);
        vouchers.setField(vf::kGegenkonto, std::to_string(r.gegenkonto));
        vouchers.leaveField(vf::kGegenkonto);
        vouchers.setField(vf::kBetrag, ds::Money::fromCents(r.cents).toString());
        vouchers.setField(vf::kText, r.text);
        if (!vouchers.accept()) throw std::runtime_error(std::string("Demo-Verein: Beleg abgelehnt: ") + r.text);
    };
    for (int month = 1; month <= 11; ++month)
        for (const Receipt& r : monthly) type(r, month);
    for (const Receipt& r : yearly) type(r, 6);
    const bookkeeping::PostingRunResult result = bookkeeping::VorlaufBuchen(tf, year);
    if (result.errors) throw std::runtime_error("Demo-Verein: Belege nicht gebucht");
    vouchers.close();
}

}  // namespace lumo::demo
