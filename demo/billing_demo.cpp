// The billing definitions of the demo club: prices, fees, invoice texts, two insurances (one
// uniform, one graduated) and a levy with their assignments - all through the logic of the
// billing windows, as a treasurer would enter them.
#include "billing/bulk_assignment.h"
#include "billing/club_prices.h"
#include "billing/definitions.h"
#include "billing/invoice_texts.h"
#include "billing/rates.h"
#include "demo/demo_club.h"
#include "frame/number.h"
#include "frame/recording_progress.h"
#include "frame/tab_func.h"

#include <stdexcept>

namespace lumo::demo {

namespace {

void need(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(std::string("Demo-Verein: ") + what);
}

const frame::FieldSpec& field(const std::vector<frame::FieldSpec>& specs, const std::string& name)
{
    for (const auto& f : specs)
        if (name == f.field) return f;
    throw std::logic_error("Demo-Verein: kein Feld " + name);
}

// Opens the garden-lease window logic, sets six price fields by name and saves them with ok().
// Every failure is reported under the same label, "Gartenpacht".
void prices(DemoClub& club)
{
    billing::AbStammPachtLogic w(club.db, club.dialogs);
    need(w.open(), "Gartenpacht");
    // The values are text as a user types it, with a comma as the decimal separator.
    const std::pair<const char*, const char*> values[] = {{"Pachtpreis1", "0,25"}, {"Pachtpreis2", "0,30"},
                                                          {"Pachtpreis3", "0,35"}, {"Pachtpreis4", "0,40"},
                                                          {"Wohnpreis", "1,10"},   {"Grundsteuerpreis", "0,0815"}};
    // field() throws before setField runs if a name is missing from the window's spec list.
    for (auto [f, v] : values) need(w.setField(field(billing::AbStammPachtLogic::fields(), f), v), "Gartenpacht");
    need(w.ok(), "Gartenpacht");
}

// Gives each of four fee keys its club, federation and first extra fee. It then names that extra
// fee in the text window and saves the fee window last.
void fees(DemoClub& club)
{
    billing::AbStammBeitraegeLogic w(club.db, club.dialogs);
    need(w.open(), "Beiträge");
    const auto& f = billing::AbStammBeitraegeLogic::fields();
    // There is one row per fee key. Each amount is entered as typed text, and "0" is entered where
    // the key carries nothing.
    const struct {
        const char* key;
        const char* club;
        const char* federation;
        const char* fee1;
    } rows[] = {{"a", "48,00", "15,00", "10,00"}, {"f", "24,00", "0", "0"}, {"e", "20,00", "8,00", "5,00"}, {"b", "0", "0", "0"}};
    for (const auto& r : rows) {
        // The key's row is selected first, so the three values below land on that row.
        need(w.select(r.key), "Beiträge");
        // Because of the short-circuit, the remaining fields are not tried after the first refused
        // one, and need throws.
        need(w.setField(field(f, "BeitragVerein"), r.club) && w.setField(field(f, "BeitragLand"), r.federation) &&
                 w.setField(field(f, "Beitrag1"), r.fee1),
             "Beiträge");
    }
    // The text window is built from the open fee window w. Its ok() runs before w.ok() further
    // down.
    billing::AbStammBeitraegeTextLogic names(w);
    const auto& n = billing::AbStammBeitraegeTextLogic::fields();
    need(names.setField(field(n, "TextBeitrag1"), "Wasserumlage") && names.setField(field(n, "KurztextBeitrag1"), "Wasser") &&
             names.ok(),
         "Beitragsbezeichnungen");
    need(w.ok(), "Beiträge");
}

// Sets the two community-work texts, then fills three text blocks selected by their letter, then
// saves.
void texts(DemoClub& club)
{
    using L = billing::AbStammRechnungstexteLogic;
    L w(club.db, club.dialogs);
    need(w.open(), "Rechnungstexte");
    need(w.setField(L::kGemArbeit, "Ersatz für Gemeinschaftsarbeit") && w.setField(L::kKurzGemArbeit, "GemArb."),
         "Rechnungstexte");
    // Line i of a block goes into lineFields()[i], so a block may hold no more lines than that
    // list has. The empty entry in "z" sets its line empty.
    const struct {
        const char* block;
        std::vector<const char*> lines;
    } blocks[] = {
        {"u", {"Bitte überweisen Sie den Rechnungsbetrag bis zum 31. März", "auf das Konto des Vereins."}},
        {"l", {"Der Rechnungsbetrag wird zum 31. März von Ihrem Konto abgebucht."}},
        {"z", {"Mit freundlichen Grüßen", "", "Der Vorstand"}},
    };
    for (const auto& b : blocks) {
        need(w.select(b.block), "Rechnungstexte");
        // A block with fewer lines than lineFields() leaves the higher line fields untouched.
        for (size_t i = 0; i < b.lines.size(); ++i) need(w.setField(L::lineFields()[i], b.lines[i]), "Rechnungstexte");
    }
    need(w.ok(), "Rechnungstexte");
}

// Creates one record in an insurance or levy window. An insurance gets a rule and a levy gets an
// amount, so callers pass nullptr for the argument that is not used. After ok() it returns the
// record's key, which the rate windows and assignments below refer to.
std::int64_t define(billing::DefinitionLogic& w, const char* name, const char* shortName, const char* rule, const char* amount)
{
    need(w.create(), name);
    need(w.setField(w.traits().name, name) && w.setField(w.traits().shortName, shortName), name);
    if (w.traits().insurance()) need(w.setRule(rule), name);
    else need(w.setField(w.traits().amount, amount), name);
    need(w.ok(), name);
    return w.current()->key;
}

}  // namespace

// The first three steps work on club.db directly. The definition, rate and assignment windows
// after them share one TFNumber/TFTabFunc pair and one progress object.
void buildBilling(DemoClub& club)
{
    prices(club);
    fees(club);
    texts(club);

    frame::TFNumber number(club.db);
    frame::TFTabFunc tf(club.db, number, club.dialogs);
    frame::RecordingProgress progress;

    billing::DefinitionLogic insurances(tf.database(), tf, club.dialogs, billing::DefinitionKind::Insurance);
    need(insurances.open(), "Versicherungen");
    const std::int64_t liability = define(insurances, "Gartenhaftpflicht", "Haftpfl.", billing::kRuleUniform, nullptr);
    {
        // The rate window lives only inside this scope, so it is destroyed before
        // rateWindowClosed() is called on the definition window.
        billing::AbStammVersicherungBeitragLogic rate(club.db, tf, club.dialogs, progress, liability);
        need(rate.open(), "Beitragssatz");
        rate.setUniformText("4,50");
        need(rate.okUniform(), "Beitragssatz");
    }
    insurances.rateWindowClosed();
    // Insurances are defined one at a time, because each definition is followed by its own rate
    // window and rateWindowClosed().
    const std::int64_t accident = define(insurances, "Unfallversicherung", "Unfall", billing::kRuleGraduated, nullptr);
    std::int64_t smallRate = 0;
    {
        billing::AbStammVersicherungBeitragLogic rates(club.db, tf, club.dialogs, progress, accident);
        need(rates.open() && rates.add("5.000 EUR", "12,00") && rates.add("10.000 EUR", "18,50"), "Staffelbeiträge");
        // The key of the first GridStaffel row after both adds is parsed with std::stoll, which
        // throws on text that is not a number.
        smallRate = std::stoll(rates.state().lists["GridStaffel"].front().key);
    }
    insurances.rateWindowClosed();

    billing::DefinitionLogic levies(tf.database(), tf, club.dialogs, billing::DefinitionKind::Levy);
    need(levies.open(), "Umlagen");
    // A levy takes an amount and no rule, so rule is nullptr.
    const std::int64_t road = define(levies, "Umlage Wegebau", "Wegebau", nullptr, "25,00");

    // Every member has the liability insurance and pays the levy; the active members are
    // insured against accidents at the smaller sum.
    billing::BulkAssignmentLogic insured(club.db, club.dialogs, progress, billing::DefinitionKind::Insurance);
    need(insured.open(), "Versicherungen zuordnen");
    // A negative result counts as failure; an empty AssignmentQuestions is passed because the
    // uniform insurance needs no rate choice.
    need(insured.assign(liability, {}) >= 0, "Versicherungen zuordnen");
    // The tick is set after the liability assignment, so that assignment ran with the window's
    // initial ticks.
    insured.setTicked("a", true);
    billing::AssignmentQuestions q;
    // Every rate question is answered with the same rate key, whatever definition key is passed
    // in; the key is captured by value.
    q.chooseRate = [smallRate](std::int64_t) { return std::optional<std::int64_t>(smallRate); };
    need(insured.assign(accident, q) >= 0, "Versicherungen zuordnen");
    billing::BulkAssignmentLogic levied(club.db, club.dialogs, progress, billing::DefinitionKind::Levy);
    // A separate assignment logic of kind Levy is used; assign runs only when open succeeded.
    need(levied.open() && levied.assign(road, {}) >= 0, "Umlagen zuordnen");
}

}  // namespace lumo::demo
