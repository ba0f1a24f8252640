// The bookkeeping set-up of the demo club: the accounting form of the year confirmed (which
// enters its tax accounts), the payment accounts preset, and the accounts a club typically
// adds to the shipped chart - all through the logic of the bookkeeping windows.
#include "bookkeeping/accounting_form.h"
#include "bookkeeping/chart_account_logic.h"
#include "bookkeeping/payment_accounts.h"
#include "demo/demo_club.h"
#include "frame/number.h"
#include "frame/tab_func.h"

#include <stdexcept>

namespace lumo::demo {

namespace {

using bookkeeping::AccountGroup;
using bookkeeping::ItemKind;

// Chooses the group holding `knr` in an add dialog as the user would: the kind, the account
// number typed into the item field, then the group in the list.
void chooseGroup(bookkeeping::GroupBrowser& dialog, std::int64_t knr, ItemKind kind)
{
    dialog.setKind(kind);
    dialog.positionItem(std::to_string(knr));
    for (const AccountGroup& g : dialog.groups())
        if (g.contains(knr) && dialog.selectGroup(g.kgr)) return;
    throw std::runtime_error("Demo-Verein: keine Kontengruppe für Konto " + std::to_string(knr));
}

struct NewAccount {
    std::int64_t knr;
    ItemKind kind;
    const char* name;
    const char* taxKey;
};

}  // namespace

void buildBookkeeping(DemoClub& club)
{
    frame::TFNumber number(club.db);
    frame::TFTabFunc tf(club.db, number, club.dialogs);

    bookkeeping::BuchStammKPlanAbschlussLogic form(tf);
    if (!form.open(club.year) || !form.ok()) return;

    bookkeeping::BuchStammKPlanZKontenLogic payment(tf);
    if (!payment.open({}) || !payment.preset() || !payment.ok()) return;

    // Fixed accounts of the template the club uses.
    bookkeeping::BuchStammKPlanKEinLogic fixed(tf, club.year);
    for (std::int64_t knr : {800, 850, 1360, 1400, 1720}) {
        chooseGroup(fixed, knr, ItemKind::Balance);
        if (!fixed.takeOver({})) return;
    }
    // Accounts of its own in the free ranges.
    const NewAccount own[] = {
        {1201, ItemKind::Balance, "Sparkasse Tagesgeld", "0"},
        {2201, ItemKind::Result, "Spenden Sommerfest", "0"},
        {2701, ItemKind::Result, "Porto und Bürobedarf", "0"},
        {2801, ItemKind::Result, "Vereinshaftpflicht", "0"},
        {2901, ItemKind::Result, "Sommerfest und Jubiläen", "0"},
        {8101, ItemKind::Result, "Erlöse Sommerfest Getränke", "1"},
        {8501, ItemKind::Result, "Wareneinkauf Getränke", "3"},
    };
    bookkeeping::BuchStammKPlanKNeuLogic fresh(tf, club.year);
    for (const NewAccount& a : own) {
        chooseGroup(fresh, a.knr, a.kind);
        fresh.setNumber(std::to_string(a.knr));
        fresh.setName(a.name);
        fresh.tax().chooseKey(a.taxKey);
        fresh.tax().setAutomatic(std::string(a.taxKey) != "0");
        if (!fresh.takeOver()) return;
    }
}

}  // namespace lumo::demo
