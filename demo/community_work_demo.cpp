// The community work and the individual amounts of the demo club, through the logic of their
// windows: every active member owes a share, about a third has earned part or all of it (a
// few more than owed), and some members carry free items, one of them a credit.
#include "billing/community_work.h"
#include "demo/demo_club.h"

#include <stdexcept>

namespace lumo::demo {

namespace {

constexpr auto First = billing::PersonList::Step::First;
constexpr auto Next = billing::PersonList::Step::Next;

void need(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("Demo-Verein: ") + what);
}

void communityWork(DemoClub& club)
{
    billing::AbJahresArbeitLogic w(club.db, club.dialogs);
    need(w.open(), "Gemeinschaftsarbeit");
    need(w.assignShares(ds::Money::fromCents(6000), 1) == billing::AbJahresArbeitLogic::ShareRun::Done,
         "Anteile zuweisen");
    static const char* const kCredits[] = {"15,00", "30,00", "60,00", "75,00"};
    for (bool more = w.persons().step(First); more; more = w.persons().step(Next)) {
        if (!club.random.percent(33)) continue;
        need(w.moved(), "Gemeinschaftsarbeit");
        need(w.setField("EditGuthaben", kCredits[club.random.range(0, 3)]) && w.ok(), "Gemeinschaftsarbeit");
    }
    need(w.close(), "Gemeinschaftsarbeit");
}

void individualAmounts(DemoClub& club)
{
    billing::AbJahresIndividualLogic w(club.db, club.dialogs);
    need(w.open(), "Individualbeträge");
    for (bool more = w.persons().step(First); more; more = w.persons().step(Next)) {
        if (!club.random.percent(17)) continue;
        need(w.moved(), "Individualbeträge");
        need(w.setField("EditText1", "Pfand Vereinsheimschlüssel") && w.setField("EditBetrag1", "20,00"),
             "Individualbeträge");
        if (club.random.percent(50))
            need(w.setField("EditText2", "Gutschrift Heckenschnitt") && w.setField("EditBetrag2", "-12,50"),
                 "Individualbeträge");
        need(w.ok(), "Individualbeträge");
    }
    need(w.close(), "Individualbeträge");
}

}  // namespace

void buildCommunityWork(DemoClub& club)
{
    communityWork(club);
    individualAmounts(club);
}

}  // namespace lumo::demo
