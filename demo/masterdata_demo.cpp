// The master-data step of the demo club: everything through the windows' logic.
#include "demo/demo_club.h"

#include "frame/number.h"
#include "masterdata/board_logic.h"
#include "masterdata/catalogue_logic.h"
#include "masterdata/club_logic.h"
#include "masterdata/colony_logic.h"
#include "masterdata/garden_key.h"
#include "masterdata/garden_logic.h"
#include "masterdata/leader_logic.h"
#include "masterdata/stamm_mitglied_pflegen_logic.h"
#include "masterdata/number_input.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace lumo::demo {

namespace {

using masterdata::StammMitgliedPflegenLogic;
using masterdata::MemberRecord;

// These are the catalogue entries; buildCatalogue returns their keys in this order.
const std::vector<std::string> kFunctions = {"Wasserwart", "Stromwart", "Kassenprüfer", "Gartenfachberater",
                                             "Wertermittler", "Festausschuss"};
const std::vector<std::string> kAwards = {"Ehrennadel in Bronze", "Ehrennadel in Silber", "Ehrennadel in Gold",
                                          "Ehrenmitglied"};
// The position in this list becomes RangNr in buildBoard, from 1 to 5.
const std::vector<std::string> kOffices = {"Vorsitzende(r)", "Stellv. Vorsitzende(r)", "Kassierer(in)",
                                           "Schriftführer(in)", "Beisitzer(in)"};
const std::vector<std::string> kBanks = {"Sparkasse", "Volksbank", "Raiffeisenbank", "Stadtbank"};
const std::vector<std::string> kGardenRemarks = {"Laube erneuert", "Obstbäume alt", "Teich vorhanden",
                                                 "Zaun zur Straße reparaturbedürftig", "Eckgarten"};

// Unlike need in the billing step, this takes a std::string and reports the action as refused.
void require(bool ok, const std::string& what)
{
    if (!ok) throw std::runtime_error("Demo-Verein: " + what + " wurde abgelehnt.");
}

std::string date(int day, int month, int year)
{
    char buf[16];
    // The format gives dd.mm.yyyy in 10 characters plus the terminator, which fits in 16. For
    // example, date(3, 7, 1990) gives "03.07.1990".
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day, month, year);
    return buf;
}

std::string randomDate(DemoRandom& r, int fromYear, int toYear)
{
    // Days are limited to 28 so the date is valid in every month.
    return date(static_cast<int>(r.range(1, 28)), static_cast<int>(r.range(1, 12)), static_cast<int>(r.range(fromYear, toYear)));
}

// Lower-cases the text, turns ä, ö, ü and ß into ae, oe, ue and ss, keeps ASCII letters and digits
// and drops everything else. For example, "Müller-Ost" becomes "muellerost". It is used to build
// the e-mail addresses.
std::string ascii(const std::string& s)
{
    std::string out;
    for (const QChar c : QString::fromStdString(s).toLower()) {
        if (c == u'ä') out += "ae";
        else if (c == u'ö') out += "oe";
        else if (c == u'ü') out += "ue";
        else if (c == u'ß') out += "ss";
        else if (c.unicode() < 128 && c.isLetterOrNumber()) out += static_cast<char>(c.unicode());
    }
    return out;
}

// ------------------------------------------------------------------ club and catalogues

void buildClubRecord(DemoClub& c)
{
    masterdata::StammVereinPflegenLogic club(c.db, c.dialogs);
    require(club.open(), "Verein öffnen");
    // Drops the first three characters of an invented colony name, so "Am Lindengrund" gives
    // "Lindengrund".
    const std::string name = c.names.colony().substr(3);
    const std::string& town = c.town;
    const std::string street = c.names.street() + " " + std::to_string(c.random.range(1, 80));
    const std::string& plz = c.postcode;
    const std::string clubName = "Kleingärtnerverein " + name + " e.V.";
    // The short name is cut to 27 characters before it is upper-cased.
    const std::string shortName = ("KGV " + name).substr(0, 27);
    for (const auto& [field, value] : std::vector<std::pair<std::string, std::string>>{
             {"Name", clubName}, {"Strasse", street}, {"PLZ", plz}, {"Ort", town},
             {"Bankname", (c.random.pick(kBanks) + " " + town).substr(0, 27)}, {"BLZ", c.random.digits(8)},
             {"Kontonr", c.random.digits(10)}, {"Kurzname", QString::fromStdString(shortName).toUpper().toStdString()},
             {"Absender", clubName + ", " + street + ", " + plz + " " + town}})
        require(club.setField(field, value), "Vereinsfeld " + field);
    require(club.setFlag(true), "Vereinsname als Seitenkopf");
    require(club.ok(), "Verein speichern");
}

// Adds each entry under a fresh key from newKey() and returns the keys in entry order. The dialog
// check after ok() makes any warning fail the build under the catalogue's caption.
std::vector<std::int64_t> buildCatalogue(DemoClub& c, masterdata::CatalogueLogic& catalogue, const std::vector<std::string>& entries)
{
    require(catalogue.open(), catalogue.words().caption);
    std::vector<std::int64_t> keys;
    for (const auto& e : entries) {
        const auto key = catalogue.newKey();
        require(key.has_value() && catalogue.addEntry(*key, e), std::string(catalogue.words().entryCaption) + " " + e);
        keys.push_back(*key);
    }
    require(catalogue.ok(), catalogue.words().caption);
    c.dialogs.check(catalogue.words().caption);
    return keys;
}

// ------------------------------------------------------------------ gardens and colonies

struct Garden {
    std::string designation, key;
    int colony;
};

std::vector<Garden> buildGardens(DemoClub& c)
{
    // There are 4 to 6 colonies. The garden count is 85% of the members, but at least one per
    // colony. For example, 150 members give 150*85/100 = 127 gardens.
    const int colonies = static_cast<int>(c.random.range(4, 6));
    const int count = std::max(colonies, c.options.members * 85 / 100);
    for (int k = 1; k <= colonies; ++k) c.colonies.push_back(k);

    masterdata::StammGartenPflegenLogic window(c.db, c.dialogs);
    require(window.open(), "Gärten öffnen");
    std::vector<Garden> gardens;
    int number = 0;
    for (int i = 0; i < count; ++i) {
        // Colonies hold consecutive numbers; now and then a plot was split into "12" and "12a".
        const int colony = 1 + i * colonies / count;
        // A split reuses the current number without incrementing it. Checking the previous
        // designation prevents a second "12a". The chance is drawn only for i > 0.
        const bool split = i > 0 && c.random.percent(4) && gardens.back().designation.back() != 'a';
        const std::string designation = split ? std::to_string(number) + "a" : std::to_string(++number);
        require(window.createGarden(designation), "Garten " + designation);
        // One area value is used for both Flaeche and Grundflaeche.
        const double area = static_cast<double>(c.random.range(180, 520));
        const bool flatLiving = c.random.percent(10);
        const bool flatCharges = c.random.percent(5);
        std::vector<std::pair<std::string, std::string>> fields = {
            {"Kolonie", std::to_string(colony)},
            {"Flaeche", masterdata::areaText(area)},
            {"Wohnflaeche", masterdata::areaText(static_cast<double>(c.random.range(0, 24)))},
            {"Grundflaeche", masterdata::areaText(area)},
        };
        using Logic = masterdata::StammGartenPflegenLogic;
        // The price choice cycles through 1 to 4 by colony, so colony 5 uses price 1 again.
        require(window.choose(Logic::kLivingChoice, flatLiving ? "p" : "q") &&
                    window.choose(Logic::kChargesChoice, flatCharges ? "p" : "q") &&
                    window.choose(Logic::kPriceChoice, std::to_string(1 + (colony - 1) % 4)),
                "Gartenauswahl");
        if (flatLiving) fields.push_back({"Wohnpauschal", std::to_string(c.random.range(20, 60)) + ",00"});
        if (flatCharges) fields.push_back({"GrundPauschal", std::to_string(c.random.range(10, 40)) + ",50"});
        if (c.random.percent(10)) fields.push_back({"Text", c.random.pick(kGardenRemarks)});
        for (const auto& [field, value] : fields) require(window.setField(field, value), "Gartenfeld " + field);
        require(window.ok(), "Garten " + designation + " speichern");
        // The derived key is kept so that tenancies and leaders can find the garden's colony
        // later.
        gardens.push_back({designation, masterdata::deriveGardenKey(designation).key, colony});
    }
    return gardens;
}

void buildColonies(DemoClub& c)
{
    masterdata::StammKolonieLogic window(c.db, c.dialogs);
    require(window.open(), "Kolonien öffnen");
    // The colonies are first recomputed from the saved gardens, and the result must be 0.
    require(window.recompute() == 0, "Kolonien berechnen");
    std::set<std::string> used;
    for (const int colony : c.colonies) {
        require(window.colonies().locate("KolonieNr", ds::Value{std::int64_t{colony}}), "Kolonie auswählen");
        auto edit = window.edit();
        require(edit != nullptr, "Kolonie bearbeiten");
        std::string name = c.names.colony();
        while (!used.insert(name).second) name = c.names.colony();
        // The target: the area the colony was planned with, a little more than its gardens.
        const double actual = c.db.queryInt("SELECT CAST(total(Flaeche) AS INTEGER) FROM GARTEN WHERE Kolonie = ?",
                                            {ds::Value{edit->view().number}});
        // The area is raised by 3%, cut to whole hundreds, then one hundred is added. For example,
        // 9000 becomes 9270, then 92, then 9300.
        const double target = (static_cast<std::int64_t>(actual * 1.03) / 100 + 1) * 100.0;
        require(edit->setText(name) && edit->setTarget(masterdata::areaText(target)) && edit->recompute() && edit->ok(),
                "Kolonie " + name);
    }
}

// ------------------------------------------------------------------ persons

struct PersonPlan {
    bool female;
    std::string name, vorname;
};

struct Address {
    std::string street, plz, town;
};

void personFields(DemoClub& c, StammMitgliedPflegenLogic& w, const PersonPlan& p, const Address& a)
{
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"Name", p.name},
        {"Vorname", p.vorname},
        {"Geschlecht", p.female ? "w" : "m"},
        {"Strasse", a.street},
        {"PLZ", a.plz},
        {"Ort", a.town},
        {"TelNrP", "0" + c.random.digits(3) + " " + c.random.digits(6)},
        {"EMail1", c.random.percent(60) ? ascii(p.vorname) + "." + ascii(p.name) + "@example.org" : ""},
        {"GebDat", randomDate(c.random, c.year - 85, c.year - 20)},
        {"Beruf", c.random.percent(30) ? std::string(c.random.percent(50) ? "Rentner(in)" : "Angestellte(r)") : ""},
    };
    // Empty values are skipped, so a person without e-mail or occupation leaves those fields
    // untouched.
    for (const auto& [field, value] : fields)
        if (!value.empty()) require(w.fields().setField(MemberRecord::Person, field, value), "Personenfeld " + field);
}

void bankFields(DemoClub& c, StammMitgliedPflegenLogic& w, const std::string& town)
{
    const int kind = static_cast<int>(c.random.range(1, 100));
    // Draws of 1 to 70 give "l", 71 to 95 give "u" and 96 to 100 give "b". "b" gets no bank
    // connection.
    const std::string payment = kind <= 70 ? "l" : kind <= 95 ? "u" : "b";
    require(w.fields().setField(MemberRecord::Person, "Zahlungsartschluessel", payment), "Zahlungsart");
    if (payment == "b") return;
    require(w.fields().setField(MemberRecord::Person, "Bankname", (c.random.pick(kBanks) + " " + town).substr(0, 40)) &&
                w.fields().setField(MemberRecord::Person, "BLZ", c.random.digits(8)) &&
                w.fields().setField(MemberRecord::Person, "Kontonr", c.random.digits(10)),
            "Bankverbindung");
}

std::int64_t newPerson(DemoClub& c, StammMitgliedPflegenLogic& w, const PersonPlan& p, const Address& a)
{
    require(w.list().newPerson(), "Person anlegen");
    // The new person's PNr is taken right after creation; it is the value that select() and the
    // lists use later.
    const std::int64_t pnr = w.currentPnr();
    personFields(c, w, p, a);
    bankFields(c, w, a.town);
    require(w.ok(), "Person " + p.name + " speichern");
    return pnr;
}

void select(StammMitgliedPflegenLogic& w, std::int64_t pnr)
{
    // Every edit below selects its person first, because creating or saving another person changes
    // the current one.
    require(w.list().persons().locate("PNr", ds::Value{pnr}), "Person " + std::to_string(pnr) + " auswählen");
}

// Saves the joining date and fee key, then appends the person to c.members. That list is the one
// the buildPersons loop counts, whatever the key.
void joinClub(DemoClub& c, StammMitgliedPflegenLogic& w, std::int64_t pnr, const std::string& key)
{
    select(w, pnr);
    require(w.statusPage().join(), "Eintreten");
    require(w.fields().setField(MemberRecord::Member, "Eintrittsdatum", randomDate(c.random, c.year - 40, c.year - 1)),
            "Eintrittsdatum");
    require(w.fields().setField(MemberRecord::Person, "Beitragsschluessel", key), "Beitragsschlüssel " + key);
    require(w.ok(), "Mitgliedschaft speichern");
    c.members.push_back(pnr);
}

void addChildren(DemoClub& c, StammMitgliedPflegenLogic& w, std::int64_t pnr, const std::string& surname)
{
    select(w, pnr);
    // Each child gets one to three siblings' worth of entries under the parent's surname, born
    // within the last 17 years; one ok() saves them all.
    const int count = static_cast<int>(c.random.range(1, 3));
    for (int i = 0; i < count; ++i) {
        const bool girl = c.random.percent(50);
        masterdata::NewChild form = w.childrenPage().newChildForm();
        require(form.start(), "Kind anlegen");
        require(form.setField("Name", surname) && form.setField("Vorname", c.names.firstName(girl)) &&
                    form.setField("GebDat", randomDate(c.random, c.year - 17, c.year - 1)) &&
                    form.setField("Geschlecht", girl ? "w" : "m") &&
                    form.setField("Bezeichnung", girl ? "Tochter" : "Sohn"),
                "Kinderfelder");
        require(w.childrenPage().addNewChild(form), "Kind zuordnen");
    }
    require(w.ok(), "Kinder speichern");
}

// Members (with partners, children and applicants) until the club has options.members members.
void buildPersons(DemoClub& c, StammMitgliedPflegenLogic& w)
{
    const int target = c.options.members;
    auto address = [&](bool local) {
        const std::string street = c.names.street() + " " + std::to_string(c.random.range(1, 120));
        return local ? Address{street, c.postcode, c.town} : Address{street, c.random.digits(5), c.names.town()};
    };
    // Each pass adds one household. A joining partner also counts toward the target.
    while (static_cast<int>(c.members.size()) < target) {
        const bool female = c.random.percent(45);
        const PersonPlan plan{female, c.names.surname(), c.names.firstName(female)};
        // Most members live in the club's town, some around it.
        const Address home = address(c.random.percent(80));
        const std::int64_t pnr = newPerson(c, w, plan, home);
        const int key = static_cast<int>(c.random.range(1, 100));
        // Draws of 1 to 85 give "a", 86 to 93 give "f" and the rest give "-". Even a "-" person is
        // pushed to c.members by joinClub.
        joinClub(c, w, pnr, key <= 85 ? "a" : key <= 93 ? "f" : "-");

        if (c.random.percent(35)) {
            // The partner is of the other sex, shares the surname in 70% of cases and lives at the
            // same address.
            const PersonPlan partner{!female, c.random.percent(70) ? plan.name : c.names.surname(), c.names.firstName(!female)};
            const std::int64_t p2 = newPerson(c, w, partner, home);
            // newPerson made p2 current, so the member is selected again before the partner is
            // assigned.
            select(w, pnr);
            require(w.partnerPage().assignPartner(p2), "Partner zuordnen");
            const bool fullKey = key <= 85;
            // Only the partner of an "a" member can join, with key "e" in 40% of cases, and only
            // while the target is not yet reached. Otherwise the partner is saved with "-".
            if (fullKey && c.random.percent(40) && static_cast<int>(c.members.size()) < target) {
                joinClub(c, w, p2, "e");
            } else {
                select(w, p2);
                require(w.fields().setField(MemberRecord::Person, "Beitragsschluessel", "-") && w.ok(),
                        "Partner ohne Mitgliedschaft");
            }
        }
        if (c.random.percent(25)) addChildren(c, w, pnr, plan.name);
        c.dialogs.check("Personen");
    }
    // Applicants waiting for a garden; a few of them gave up and were deleted.
    const int applicants = std::max(2, target / 30);
    for (int i = 0; i < applicants; ++i) {
        const bool female = c.random.percent(50);
        const std::int64_t pnr = newPerson(c, w, {female, c.names.surname(), c.names.firstName(female)}, address(true));
        select(w, pnr);
        require(w.fields().setField(MemberRecord::Person, "BDatum", randomDate(c.random, c.year - 3, c.year - 1)) &&
                    w.fields().setField(MemberRecord::Person, "Bemerkung", "wartet auf einen Garten") && w.ok(),
                "Bewerbung");
        // Applicants i = 9, 19, and so on are deleted after being saved, so fewer than ten
        // applicants means none is deleted.
        if (i % 10 == 9) {
            select(w, pnr);
            require(w.list().deletePerson(), "Bewerber löschen");
        }
    }
}

// Only members whose saved fee key is "a" become tenants, in c.members order. Each garden is let
// with 90% chance. The loop stops when the tenants run out, and c.tenancy records which garden key
// each tenant holds.
void assignGardens(DemoClub& c, StammMitgliedPflegenLogic& w, const std::vector<Garden>& gardens)
{
    // Nine of ten gardens are let; members are tenants in the order they joined the list.
    std::vector<std::int64_t> tenants;
    for (const auto pnr : c.members) {
        const auto key = c.db.queryRows("SELECT Beitragsschluessel FROM PERSON WHERE PNr = ?", {ds::Value{pnr}});
        // std::get throws if the column does not come back as a string.
        if (!key.empty() && std::get<std::string>(key[0][0]) == "a") tenants.push_back(pnr);
    }
    size_t next = 0;
    for (const auto& g : gardens) {
        if (next >= tenants.size()) break;
        if (!c.random.percent(90)) continue;
        const std::int64_t pnr = tenants[next++];
        select(w, pnr);
        require(w.gardenPage().setGardenNumber(g.designation) && w.ok(), "Garten " + g.designation + " verpachten");
        c.tenancy[pnr] = g.key;
    }
}

void assignHolders(DemoClub& c, StammMitgliedPflegenLogic& w, const std::vector<std::int64_t>& functions,
                   const std::vector<std::int64_t>& awards)
{
    for (const auto pnr : c.members) {
        // Both chances are drawn for every member, even one who then gets nothing.
        const bool function = c.random.percent(5);
        const bool award = c.random.percent(8);
        if (!function && !award) continue;
        select(w, pnr);
        if (function) require(w.statusPage().assignFunction(c.random.pick(functions)), "Sonderfunktion zuordnen");
        if (award) require(w.statusPage().setAward(c.random.pick(awards)), "Auszeichnung zuordnen");
        require(w.ok(), "Sonderfunktion und Auszeichnung speichern");
    }
}

// ------------------------------------------------------------------ offices

void buildLeaders(DemoClub& c, const std::vector<Garden>& gardens)
{
    masterdata::StammObmannPflegenLogic window(c.db, c.dialogs);
    require(window.open(), "Obleute öffnen");
    // The leader is a tenant of the colony.
    std::map<std::string, int> colonyOf;
    for (const auto& g : gardens) colonyOf[g.key] = g.colony;
    std::map<int, std::vector<std::int64_t>> tenantsOf;
    // Every key in c.tenancy comes from a garden, so the lookup in colonyOf finds a colony.
    for (const auto& [pnr, key] : c.tenancy) tenantsOf[colonyOf[key]].push_back(pnr);
    for (const int colony : c.colonies) {
        const auto& candidates = tenantsOf[colony];
        // A colony without tenants gets no leader.
        if (candidates.empty()) continue;
        require(window.colonies().locate("KolonieNr", ds::Value{std::int64_t{colony}}), "Kolonie auswählen");
        auto change = window.change();
        // change may be null, and the && chain stops before it is dereferenced.
        require(change && change->setLeader(c.random.pick(candidates)) && change->ok(), "Obmann ändern");
    }
}

void buildBoard(DemoClub& c)
{
    masterdata::StammVorstandPflegenLogic board(c.db, c.dialogs);
    require(board.open(), "Vorstand öffnen");
    std::set<std::int64_t> used;
    // Capping the offices at the member count keeps the redraw loop below finite; with 3 members
    // only the first 3 offices are filled.
    for (size_t i = 0; i < kOffices.size() && used.size() < c.members.size(); ++i) {
        std::int64_t pnr = c.random.pick(c.members);
        while (used.count(pnr)) pnr = c.random.pick(c.members);
        used.insert(pnr);
        // Each office is inserted and posted on its own, and one ok() saves the board.
        require(board.insertRecord() && board.setField("RangNr", std::to_string(i + 1)) &&
                    board.setField("Aufgabe", kOffices[i]) && board.setField("MNr", std::to_string(pnr)) && board.post(),
                "Vorstand " + kOffices[i]);
    }
    require(board.ok(), "Vorstand speichern");
}

}  // namespace

// Gardens exist before persons so tenancies can refer to them. Colonies are recomputed after the
// gardens are let, and leaders and board need the tenancies and members made before them.
void buildMasterdata(DemoClub& c)
{
    buildClubRecord(c);
    // One number source serves both catalogue windows.
    frame::TFNumber numbers(c.db);
    masterdata::StammSonderfktPflegenLogic functionWindow(c.db, c.dialogs, numbers);
    const auto functions = buildCatalogue(c, functionWindow, kFunctions);
    masterdata::StammAuszeichnungPflegenLogic awardWindow(c.db, c.dialogs, numbers);
    const auto awards = buildCatalogue(c, awardWindow, kAwards);

    const auto gardens = buildGardens(c);
    c.dialogs.check("Gärten");
    {
        // The member window lives only in this scope, so it is gone before the dialog check and
        // the colony window.
        StammMitgliedPflegenLogic w(c.db, c.dialogs);
        require(w.open(), "Mitglieder öffnen");
        buildPersons(c, w);
        assignGardens(c, w, gardens);
        assignHolders(c, w, functions, awards);
    }
    c.dialogs.check("Mitglieder");
    buildColonies(c);
    buildLeaders(c, gardens);
    buildBoard(c);
}

}  // namespace lumo::demo
