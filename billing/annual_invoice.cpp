/*
 * Computes annual invoices and stores them. InvoiceYear reads the club's prices, fee rows and
 * consumption flags once, caches item lookups and answers partner queries. loadInvoiceInputs reads
 * the persons of a PNr range and merges each related table into them with one query per table;
 * computeInvoice runs a Computation that books every charge as a detail with a running total, and
 * storeInvoice writes one JAHRESRECHNUNG row and its RECHNUNGSDETAIL rows. Jahresrechnung decides
 * whether a person is billed and stores only a result without error; PersonenPruefen sets the
 * Rechnung flags that decision reads.
 */
#include "billing/annual_invoice.h"

#include "billing/invoice_items.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "datastore/engine_errors.h"
#include "datastore/field_convert.h"
#include "datastore/schema.h"
#include "datastore/table.h"
#include "datastore/transaction.h"
#include "frame/unit_of_work.h"

#include <cmath>

namespace lumo::billing {

namespace {

using ds::Money;
using ds::Value;

// Calls fn(row) for each row of a query whose first column is the PNr, in PNr order, and
// hands it the matching inputs (the rows and the persons are both ordered by PNr).
template <class Fn>
void mergeRows(std::vector<InvoiceInputs>& persons, const std::vector<std::vector<Value>>& rows, Fn fn)
{
    // Index i only moves forward, so both lists must be ascending by PNr. Example: persons 3 and
    // 5, rows 2, 3, 3, 5, 7: row 2 is skipped, both 3s go to person 3, 5 goes to 5, and row 7
    // moves i past the end and stops the walk.
    std::size_t i = 0;
    for (const auto& r : rows) {
        const std::int64_t p = intOf(r[0]);
        while (i < persons.size() && persons[i].pnr < p) ++i;
        if (i == persons.size()) return;
        if (persons[i].pnr == p) fn(persons[i], r);
    }
}

// Indexed like the amounts array in bookFees (land, club, fee 1, fee 2); the partner's fees get
// their own letters for the first two.
const char* const kFeeLetters[] = {"l", "b", "l", "l"};         // Land, Verein, 1, 2
const char* const kPartnerFeeLetters[] = {"f", "e", "l", "l"};  // Land, Verein, 1, 2

}  // namespace

// ------------------------------------------------------------------------------ arithmetic

std::int64_t invoiceNumber(int year, std::int64_t pnr)
{
    // The digits of the year followed by the digits of the person, as a number.
    std::int64_t shift = 10;
    while (shift <= pnr) shift *= 10;
    // Example: year 2024, PNr 57: shift grows 10 → 100, giving 202457; PNr 100 needs shift 1000,
    // giving 2024100.
    return static_cast<std::int64_t>(year) * shift + pnr;
}

// area × price in ten-thousandths of a euro: 250 m² at 0.2346 is 58.65, i.e. 586500.
std::int64_t scaledProduct(double area, double price)
{
    // Checked: a product beyond the range of money fails the invoice instead of wrapping.
    return Money::scaledFromDouble(area * price * 10000.0);
}

// Example: 587673 is 58.7673 and becomes 58.77; 586500 stays 58.65.
Money centsOfScaled(std::int64_t scaled)
{
    // RoundDecimal(scaled / 10 000, 2): an integer number of ten-thousandths has an exact
    // four-decimal text, so the rounding to cents (halves away from zero) is exact in integers.
    return Money::fromScaled(scaled).roundedToCents();
}

// ------------------------------------------------------------------------------ the year

InvoiceYear::InvoiceYear(ds::Database& db, int year, InvoiceOptions options) : m_db(db), m_year(year), m_options(options)
{
    // Only the first club row is read; with no row the prices are not set here.
    auto club = db.queryRows(
        "SELECT Pachtpreis1, Pachtpreis2, Pachtpreis3, Pachtpreis4, Pachtpreis5, Wohnpreis, Grundsteuerpreis FROM VEREIN "
        "LIMIT 1");
    if (!club.empty()) {
        // m_pacht[0] to m_pacht[4] hold price classes 1 to 5; see pachtpreis.
        for (int i = 0; i < 5; ++i) m_pacht[i] = realOf(club[0][i]);
        m_wohnpreis = realOf(club[0][5]);
        m_grundpreis = realOf(club[0][6]);
    }
    // Keyed by Kennzeichen; a later row with the same key replaces the earlier one.
    for (const auto& r : db.queryRows("SELECT Kennzeichen, BeitragLand, BeitragVerein, Beitrag1, Beitrag2 FROM BEITRAGSSTATUS"))
        m_fees[textOf(r[0])] = FeeRow{moneyOf(r[1]), moneyOf(r[2]), moneyOf(r[3]), moneyOf(r[4])};
    // Only the "s" and "w" rows matter; a repeated key leaves the last row's flag.
    for (const auto& r : db.queryRows("SELECT Kennzeichen, Jahresrechnung FROM VERBRAUCHSABRECHNUNG")) {
        if (textOf(r[0]) == "s") m_strom = boolOf(r[1]);
        if (textOf(r[0]) == "w") m_wasser = boolOf(r[1]);
    }
}

InvoiceYear::~InvoiceYear() = default;

double InvoiceYear::pachtpreis(std::int64_t klasse) const
{
    // A class outside 1 to 5 gives price 0, so charges books no rent for it.
    return klasse >= 1 && klasse <= 5 ? m_pacht[klasse - 1] : 0.0;
}

const FeeRow* InvoiceYear::fees(const std::string& key) const
{
    auto it = m_fees.find(key);
    // The pointer points into m_fees, which nothing here changes after construction, so it stays
    // valid while this object lives.
    return it == m_fees.end() ? nullptr : &it->second;
}

// Each (letter, offset) is looked up once per year object; errors are cached along with values, so
// a failing lookup is not repeated for every person.
std::pair<std::int64_t, std::string> InvoiceYear::item(const std::string& letter, int offset)
{
    auto key = std::make_pair(letter, offset);
    auto it = m_items.find(key);
    if (it != m_items.end()) return it->second;
    const ItemLookup l = GetIPNr(m_db, letter, m_year, offset);
    return m_items[key] = {l.value, l.error};
}

std::optional<InvoiceYear::Partner> InvoiceYear::partnerOf(std::int64_t pnr)
{
    // A partnership may name the person on either side; the PNr1 side is tried first, and on each
    // side the lowest ENr wins.
    auto rows = m_db.queryRows("SELECT PNr2 FROM PARTNERSCHAFT WHERE PNr1 = ? ORDER BY ENr LIMIT 1", {I(pnr)});
    if (rows.empty()) rows = m_db.queryRows("SELECT PNr1 FROM PARTNERSCHAFT WHERE PNr2 = ? ORDER BY ENr LIMIT 1", {I(pnr)});
    if (rows.empty()) return std::nullopt;
    // A partnership whose other person has no PERSON row counts as no partner.
    auto p = m_db.queryRows("SELECT PNr, Rechnung, Name, Vorname, Beitragsschluessel FROM PERSON WHERE PNr = ?", {rows[0][0]});
    if (p.empty()) return std::nullopt;
    return Partner{intOf(p[0][0]), boolOf(p[0][1]), textOf(p[0][2]), textOf(p[0][3]), textOf(p[0][4])};
}

// ------------------------------------------------------------------------------ inputs

std::vector<InvoiceInputs> loadInvoiceInputs(ds::Database& db, int year, std::int64_t low, std::int64_t high)
{
    std::vector<InvoiceInputs> persons;
    const Value lo = I(low), hi = I(high), y = I(year);
    for (const auto& r : db.queryRows(
             "SELECT PNr, Rechnung, Geloescht, Mitglied, Partner, Geschlecht, Name, Vorname, AdrZusatz, Strasse, LKZ, PLZ, "
             "Ort, Beitragsschluessel FROM PERSON WHERE PNr BETWEEN ? AND ? ORDER BY PNr",
             {lo, hi})) {
        InvoiceInputs in;
        in.pnr = intOf(r[0]);
        in.rechnung = boolOf(r[1]);
        in.geloescht = boolOf(r[2]);
        in.mitglied = boolOf(r[3]);
        in.partner = boolOf(r[4]);
        in.geschlecht = textOf(r[5]);
        in.name = textOf(r[6]);
        in.vorname = textOf(r[7]);
        in.adrZusatz = textOf(r[8]);
        in.strasse = textOf(r[9]);
        in.lkz = textOf(r[10]);
        in.plz = textOf(r[11]);
        in.ort = textOf(r[12]);
        in.beitragsschluessel = textOf(r[13]);
        persons.push_back(std::move(in));
    }
    // No persons in the range: the other tables are not queried.
    if (persons.empty()) return persons;

    // The first tenancy row of a person in the table's order is billed. Garden numbers are
    // joined through their sort keys too: GARTEN's key index leads with the sort key, and
    // without it SQLite builds a temporary index over all gardens for every batch.
    std::int64_t last = -1;
    mergeRows(persons,
              db.queryRows("SELECT t.MNr, t.GNr, g.GNr, g.GBez, g.Kolonie, k.Text, g.Flaeche, g.Pachtpreis, g.Wohnflaeche, "
                           "g.WGBerechnung, g.Wohnpauschal, g.Grundflaeche, g.GBerechnung, g.GrundPauschal FROM PAECHTER t "
                           "LEFT JOIN GARTEN g ON g.GNr_sortkey = t.GNr_sortkey AND g.GNr = t.GNr LEFT JOIN KOLONIE k ON k.KolonieNr = g.Kolonie "
                           "WHERE t.MNr BETWEEN ? AND ? ORDER BY t.MNr, t.rowid",
                           {lo, hi}),
              [&last](InvoiceInputs& in, const std::vector<Value>& r) {
                  // Rows arrive in rowid order per tenant, so the first one read is billed and
                  // later ones are ignored.
                  if (in.pnr == last) return;
                  last = in.pnr;
                  in.gnr = textOf(r[1]);
                  // The tenant's GNr may be set while the garden row is missing; heading then
                  // still names the garden, but charges books nothing.
                  in.hasGarden = !textOf(r[2]).empty();
                  in.gbez = textOf(r[3]);
                  in.kolonie = intOf(r[4]);
                  in.kolonieText = textOf(r[5]);
                  in.flaeche = realOf(r[6]);
                  in.pachtpreisKlasse = intOf(r[7]);
                  in.wohnflaeche = realOf(r[8]);
                  in.wgBerechnung = textOf(r[9]);
                  in.wohnpauschal = moneyOf(r[10]);
                  in.grundflaeche = realOf(r[11]);
                  in.gBerechnung = textOf(r[12]);
                  in.grundpauschal = moneyOf(r[13]);
              });
    // "+a.Jahr" keeps the planner on the person index: the year's index would walk the whole
    // year for every batch.
    mergeRows(persons,
              db.queryRows("SELECT a.MNr, a.Betrag, a.StaffelNr, v.Nummer, v.VRNr, s.Bezeichnung FROM MITGLIED_VERSICHERUNG a "
                           "JOIN VERSICHERUNG v ON v.VNr = a.VNr LEFT JOIN STAFFELBEITRAG s ON s.ENr = a.StaffelNr "
                           "WHERE +a.Jahr = ? AND a.MNr BETWEEN ? AND ? ORDER BY a.MNr, a.ZNr",
                           {y, lo, hi}),
              [](InvoiceInputs& in, const std::vector<Value>& r) {
                  in.insurances.push_back({moneyOf(r[1]), intOf(r[2]), static_cast<int>(intOf(r[3])),
                                           static_cast<int>(intOf(r[4])), textOf(r[5])});
              });
    mergeRows(persons,
              db.queryRows("SELECT a.MNr, u.Betrag, u.Nummer, u.URNr FROM MITGLIED_UMLAGE a JOIN UMLAGE u ON u.UNr = a.UNr "
                           "WHERE +a.Jahr = ? AND a.MNr BETWEEN ? AND ? ORDER BY a.MNr, a.ZNr",
                           {y, lo, hi}),
              [](InvoiceInputs& in, const std::vector<Value>& r) {
                  in.levies.push_back({moneyOf(r[1]), static_cast<int>(intOf(r[2])), static_cast<int>(intOf(r[3]))});
              });
    // A pointer to member selects the electricity or water list, so both tables share one query
    // and merge; the table name comes only from these two literals.
    for (auto [table, member] : {std::make_pair("SABRECHNUNG", &InvoiceInputs::electricity),
                                 std::make_pair("WABRECHNUNG", &InvoiceInputs::water)}) {
        mergeRows(persons,
                  db.queryRows(std::string("SELECT PNr, RNr, RTyp, RBetrag FROM ") + table +
                                   " WHERE Jahr = ? AND PNr BETWEEN ? AND ? ORDER BY PNr, RNr",
                               {y, lo, hi}),
                  [member](InvoiceInputs& in, const std::vector<Value>& r) {
                      (in.*member).push_back({intOf(r[1]), textOf(r[2]), moneyOf(r[3])});
                  });
    }
    // Reset, because the tenancy merge left last at some PNr and that person's first work row
    // would otherwise be skipped.
    last = -1;
    mergeRows(persons,
              db.queryRows("SELECT PNr, Anteil, Geleistet FROM ARBEIT WHERE Jahr = ? AND PNr BETWEEN ? AND ? ORDER BY PNr, ENr",
                           {y, lo, hi}),
              [&last](InvoiceInputs& in, const std::vector<Value>& r) {
                  if (in.pnr == last) return;  // the first row of the year counts
                  last = in.pnr;
                  in.hasWork = true;
                  in.anteil = moneyOf(r[1]);
                  in.geleistet = moneyOf(r[2]);
              });
    mergeRows(persons,
              db.queryRows("SELECT MNr, TextInd1, TextInd2, TextInd3, TextInd4, TextInd5, BetragInd1, BetragInd2, BetragInd3, "
                           "BetragInd4, BetragInd5 FROM MITGLIED WHERE MNr BETWEEN ? AND ? ORDER BY MNr",
                           {lo, hi}),
              [](InvoiceInputs& in, const std::vector<Value>& r) {
                  // Columns 1–5 are the texts and 6–10 the amounts of the same five slots.
                  for (int i = 0; i < 5; ++i) {
                      in.textInd[i] = textOf(r[1 + i]);
                      in.betragInd[i] = moneyOf(r[6 + i]);
                  }
              });
    return persons;
}

// ------------------------------------------------------------------------------ computation

namespace {

class Computation {
public:
    // m_opt refers to the year's options, so a Computation must not outlive its InvoiceYear.
    Computation(InvoiceYear& year, const InvoiceInputs& in) : m_y(year), m_in(in), m_opt(year.options()) {}

    InvoiceResult run()
    {
        // partner runs before fees because fees reads partnerBilled and m_partner; heading comes
        // first so a failed result still names the person.
        heading();
        charges();
        partner();
        // A missing fee row stops the computation with whatever was booked so far and the error
        // feeRow set.
        if (!fees()) return fail();
        insurances();
        consumption();
        levies();
        communityWork();
        individualAmounts();
        m_r.invoice.rechnungsbetrag = m_total;
        // A result that is not ok(), e.g. after an item lookup error recorded by book, keeps no
        // details.
        if (!m_r.ok()) m_r.invoice.details.clear();
        return std::move(m_r);
    }

private:
    InvoiceResult fail() { return std::move(m_r); }

    void book(const std::string& letter, int offset, Money amount)
    {
        // Every booked amount enters the total; the item number is looked up only when the options
        // ask for items, and only the first lookup error is kept.
        m_total += amount;
        InvoiceDetail d{letter, offset, 0, amount};
        if (m_opt.needItems) {
            auto [ipnr, error] = m_y.item(letter, offset);
            if (!error.empty() && m_r.error.empty()) m_r.error = error;
            d.postenINr = ipnr;
        }
        m_r.invoice.details.push_back(d);
    }

    void heading()
    {
        Invoice& v = m_r.invoice;
        const std::string j = std::to_string(m_y.year());
        v.jahr = m_y.year();
        v.pnr = m_in.pnr;
        v.rechnungsnr = invoiceNumber(m_y.year(), m_in.pnr);
        // Any value other than "m", including empty, gives "Frau".
        v.anrede = m_in.geschlecht == "m" ? "Herrn" : "Frau";
        v.name = m_in.name;
        v.vorname = m_in.vorname;
        v.adrZusatz = m_in.adrZusatz;
        v.strasse = m_in.strasse;
        v.lkz = m_in.lkz;
        v.plz = m_in.plz;
        v.ort = m_in.ort;
        if (!m_in.gnr.empty()) {
            const std::string kol = std::to_string(m_in.kolonie);
            // Example: year 2024, colony 3, garden "12a" gives "2024/3/12a".
            v.ueberschrift = fitted("Ueberschrift", j + "/" + kol + "/" + m_in.gbez);
            v.bezeichnung = fitted("Bezeichnung", m_in.name + " " + j + " Kol. " + kol + " GNr. " + m_in.gbez);
            v.gartenbezeichnung = fitted(
                "Gartenbezeichnung", "Kol. " + (m_in.kolonieText.empty() ? kol : m_in.kolonieText) + " / GNr: " + m_in.gbez);
        } else {
            v.ueberschrift = j;
            v.bezeichnung = fitted("Bezeichnung", m_in.name + " " + j);
        }
    }

    // The labels are made from the name, colony and garden, each of which fits its own field;
    // together they may not. The label is cut and the run goes on: the name stays whole in
    // PERSON and on the invoice.
    std::string fitted(const char* field, const std::string& label)
    {
        // The table definition is looked up once per process; without it or without the field,
        // labels are never cut.
        static const ds::TableDef* const table = ds::findTable("JAHRESRECHNUNG");
        const ds::FieldDef* f = table ? table->field(field) : nullptr;
        // utf8Length counts characters, not bytes: with a field of 30, a 35-character label is cut
        // to 30 and a warning is added.
        if (!f || f->size <= 0 || ds::utf8Length(label) <= static_cast<std::size_t>(f->size)) return label;
        m_r.warnings.push_back("W: " + std::to_string(m_in.pnr) + ":" + m_in.name + "," + m_in.vorname + ": " + field +
                               " auf " + std::to_string(f->size) + " Zeichen gekürzt");
        return ds::cutToCharacters(label, static_cast<std::size_t>(f->size));
    }

    // Residential use and public charges: per m² ("q") or flat.
    std::optional<Money> charge(bool perQm, double qm, double price, Money flat, const char* letter)
    {
        // Per m² needs both area and price above 0; a flat amount counts only when positive.
        // Nothing is booked when the result is 0 or less.
        const std::int64_t a =
            perQm ? (qm > 0 && price > 0 ? scaledProduct(qm, price) : 0) : (flat.scaled() > 0 ? flat.scaled() : 0);
        if (a <= 0) return std::nullopt;
        const Money amount = centsOfScaled(a);
        book(letter, 0, amount);
        return amount;
    }

    void charges()
    {
        // Without a garden row no rent, residential or ground tax charge is booked.
        if (!m_in.hasGarden) return;
        Invoice& v = m_r.invoice;
        const double price = m_y.pachtpreis(m_in.pachtpreisKlasse);
        const std::int64_t a = scaledProduct(m_in.flaeche, price);
        // Rent is booked under "p" only when positive; otherwise v.pacht stays empty and
        // storeInvoice leaves the rent fields unset.
        if (a > 0) {
            v.pacht = centsOfScaled(a);
            v.pachtpreis = price;
            v.qmGarten = m_in.flaeche;
            book("p", 0, *v.pacht);
        }
        v.wohnPerQm = m_in.wgBerechnung == "q";
        if (auto m = charge(v.wohnPerQm, m_in.wohnflaeche, m_y.wohnpreis(), m_in.wohnpauschal, "n")) {
            // Exactly one of the two fields gets the amount and the other is set to zero.
            v.wohn = v.wohnPerQm ? *m : Money{};
            v.pauschWohn = v.wohnPerQm ? Money{} : *m;
            v.qmWohn = v.wohnPerQm ? m_in.wohnflaeche : 0;
        }
        v.grundPerQm = m_in.gBerechnung == "q";
        if (auto m = charge(v.grundPerQm, m_in.grundflaeche, m_y.grundsteuerpreis(), m_in.grundpauschal, "r")) {
            v.grundsteuer = v.grundPerQm ? *m : Money{};
            v.pauschGrundst = v.grundPerQm ? Money{} : *m;
            v.qmGrundst = v.grundPerQm ? m_in.grundflaeche : 0;
        }
    }

    void partner()
    {
        if (!m_in.partner) return;
        m_partner = m_y.partnerOf(m_in.pnr);
        // A partner who gets an invoice of their own is not billed on this one.
        if (!m_partner || m_partner->rechnung) {
            m_partner.reset();
            return;
        }
        m_r.invoice.partnerBilled = true;
        m_r.invoice.partnerPnr = m_partner->pnr;
        m_r.invoice.namePartner = m_partner->vorname + " " + m_partner->name;
    }

    // With anySign negative amounts count too; otherwise only amounts above zero are booked.
    bool counts(Money m) const { return m_opt.anySign ? !m.isZero() : m > Money{}; }

    // Books the four fees of a row on the given letters; returns the fields they fill.
    std::array<std::optional<Money>, 4> bookFees(const FeeRow& row, const char* const letters[4])
    {
        const Money amounts[4] = {row.land, row.verein, row.beitrag1, row.beitrag2};
        std::array<std::optional<Money>, 4> out;
        for (int i = 0; i < 4; ++i) {
            if (!counts(amounts[i])) continue;
            out[i] = amounts[i];
            // beitragSumme collects the person's and the partner's fees alike.
            m_r.invoice.beitragSumme += amounts[i];
            book(letters[i], 0, amounts[i]);
        }
        return out;
    }

    const FeeRow* feeRow(const std::string& key)
    {
        const FeeRow* row = m_y.fees(key);
        // A key with no fee row records the error that makes fees() fail and the invoice be
        // refused.
        if (!row)
            m_r.error = "Für den Beitragsschlüssel \"" + key + "\" gibt es keine Beiträge (Person " +
                        std::to_string(m_in.pnr) + ").";
        return row;
    }

    bool fees()
    {
        Invoice& v = m_r.invoice;
        const FeeRow* own = feeRow(m_in.beitragsschluessel);
        if (!own) return false;
        v.fees = *own;
        auto f = bookFees(*own, kFeeLetters);
        v.beitragL = f[0];
        v.beitragV = f[1];
        v.beitrag1 = f[2];
        v.beitrag2 = f[3];
        if (!v.partnerBilled) return true;
        // m_partner is set here, since partnerBilled is only set after a partner was found; the
        // option replaces the partner's key with "e".
        const FeeRow* pr = feeRow(m_opt.partnerFeesFromE ? std::string("e") : m_partner->key);
        if (!pr) return false;
        v.partnerFees = *pr;
        auto p = bookFees(*pr, kPartnerFeeLetters);
        v.beitragEPL = p[0];
        v.beitragEPV = p[1];
        v.beitragEP1 = p[2];
        v.beitragEP2 = p[3];
        return true;
    }

    void insurances()
    {
        Invoice& v = m_r.invoice;
        for (const InsuranceInput& a : m_in.insurances) {
            if (!counts(a.betrag)) continue;
            // The item offset is VRNr − 1; only numbers 1 to 10 get a slot, others appear only in
            // the sum and the details.
            book("v", a.vrnr - 1, a.betrag);
            v.versSumme += a.betrag;
            if (a.nummer >= 1 && a.nummer <= 10) {
                v.vers[a.nummer - 1] = a.betrag;
                v.versText[a.nummer - 1] = a.staffelNr > 0 ? a.staffelText : std::string();
            }
        }
    }

    std::optional<ConsumptionBill> firstBill(const std::vector<ConsumptionBill>& bills) const
    {
        for (const ConsumptionBill& b : bills) {
            // The first bill in RNr order whose type fits is taken; with anyBillType every type
            // except ZwN and ZwV fits.
            const bool fits = m_opt.anyBillType ? (b.rtyp != "ZwN" && b.rtyp != "ZwV")
                                                : (b.rtyp == "Std" || b.rtyp == "End" || b.rtyp == "EoZ" || b.rtyp == "EmZ");
            if (fits) return b;
        }
        return std::nullopt;
    }

    void consumption()
    {
        Invoice& v = m_r.invoice;
        v.stromBill = firstBill(m_in.electricity);
        // A bill found while the club's Jahresrechnung flag is off is kept in stromBill but strom
        // stays false, so storeInvoice writes no bill fields.
        v.strom = v.stromBill && m_y.electricityOnInvoice();
        if (v.strom) bookBill(*v.stromBill, "s");
        v.wasserBill = firstBill(m_in.water);
        v.wasser = v.wasserBill && m_y.waterOnInvoice();
        if (v.wasser) bookBill(*v.wasserBill, "w");
    }

    void bookBill(const ConsumptionBill& b, const char* letter)
    {
        // A zero bill is still flagged on the invoice but books no detail.
        if (b.betrag.isZero()) return;
        book(letter, 0, b.betrag);
    }

    void levies()
    {
        Invoice& v = m_r.invoice;
        for (const LevyInput& l : m_in.levies) {
            // Unlike insurances, a negative levy is booked; only zero is skipped.
            if (l.betrag.isZero()) continue;
            book("u", l.urnr - 1, l.betrag);
            v.umlSumme += l.betrag;
            if (l.nummer >= 1 && l.nummer <= 10) v.um[l.nummer - 1] = l.betrag;
        }
    }

    void communityWork()
    {
        // Members only, with a work row for the year; both values zero means nothing to show.
        if (!m_in.mitglied || !m_in.hasWork || (m_in.anteil.isZero() && m_in.geleistet.isZero())) return;
        Invoice& v = m_r.invoice;
        v.antGemArb = m_in.anteil;
        v.gutGemArb = m_in.geleistet;
        // A negative result is a credit: 30 owed minus 45 done books −15.
        v.gemArb = m_in.anteil - m_in.geleistet;
        book("g", 0, *v.gemArb);  // even when 0: the work is named on the invoice
    }

    void individualAmounts()
    {
        if (!m_in.mitglied) return;
        Invoice& v = m_r.invoice;
        bool any = false;
        for (int i = 0; i < 5; ++i) {
            if (m_in.betragInd[i].isZero()) continue;
            any = true;
            v.betragInd[i] = m_in.betragInd[i];
            v.textInd[i] = m_in.textInd[i];
            v.individualSumme += m_in.betragInd[i];
        }
        // The up to five amounts become one "x" detail with their sum.
        if (any) book("x", 0, v.individualSumme);
    }

    InvoiceYear& m_y;
    const InvoiceInputs& m_in;
    const InvoiceOptions& m_opt;
    InvoiceResult m_r;
    Money m_total;
    std::optional<InvoiceYear::Partner> m_partner;
};

}  // namespace

// Money overflow from scaledProduct or money arithmetic is turned into a failed result carrying
// only the PNr and the message.
InvoiceResult computeInvoice(InvoiceYear& year, const InvoiceInputs& in)
{
    try {
        return Computation(year, in).run();
    } catch (const ds::MoneyOverflow& e) {
        // An amount beyond the range fails this invoice, as any other wrong input does.
        InvoiceResult failed;
        failed.invoice.pnr = in.pnr;
        failed.error = std::string(e.what()) + " (Person " + std::to_string(in.pnr) + ")";
        return failed;
    }
}

// ------------------------------------------------------------------------------ storing

namespace {

void setMoney(ds::Table& t, const std::string& field, const std::optional<Money>& m)
{
    // An empty value leaves the field as the new row has it.
    if (m) t.field(field).setMoney(*m);
}

}  // namespace

void storeInvoice(ds::Database& db, const Invoice& v, const std::string& invoiceDate)
{
    ds::Table t(db, "JAHRESRECHNUNG");
    t.open();
    t.insert();
    t.field("Rechnungsnr").setInteger(v.rechnungsnr);
    t.field("Rechnungsdatum").setString(invoiceDate);
    // The year is stored as text; Jahresrechnung(pnr) queries it as text too.
    t.field("Rechnungsjahr").setString(std::to_string(v.jahr));
    t.field("PNr").setInteger(v.pnr);
    const std::pair<const char*, const std::string*> texts[] = {
        {"Name", &v.name},           {"Vorname", &v.vorname},
        {"AdrZusatz", &v.adrZusatz}, {"Strasse", &v.strasse},
        {"LKZ", &v.lkz},             {"PLZ", &v.plz},
        {"Ort", &v.ort},             {"Ueberschrift", &v.ueberschrift},
        {"Bezeichnung", &v.bezeichnung}, {"Gartenbezeichnung", &v.gartenbezeichnung},
        {"Anrede", &v.anrede},       {"NamePartner", &v.namePartner},
    };
    for (const auto& [field, text] : texts) t.field(field).setString(*text);
    t.field("Sollstellung").setBool(false);
    t.field("Gedruckt").setBool(false);

    if (v.pacht) {
        t.field("Pacht").setMoney(*v.pacht);
        t.field("Pachtpreis").setFloat(v.pachtpreis);
        t.field("QmGarten").setFloat(v.qmGarten);
    }
    setMoney(t, "Wohn", v.wohn);
    setMoney(t, "PauschWohn", v.pauschWohn);
    if (v.wohn) t.field("QmWohn").setFloat(v.qmWohn);
    setMoney(t, "Grundsteuer", v.grundsteuer);
    setMoney(t, "PauschGrundst", v.pauschGrundst);
    if (v.grundsteuer) t.field("QmGrundst").setFloat(v.qmGrundst);
    const std::pair<const char*, const std::optional<Money>*> fees[] = {
        {"BeitragV", &v.beitragV},     {"BeitragL", &v.beitragL},     {"Beitrag1", &v.beitrag1},
        {"Beitrag2", &v.beitrag2},     {"BeitragEPV", &v.beitragEPV}, {"BeitragEPL", &v.beitragEPL},
        {"BeitragEP1", &v.beitragEP1}, {"BeitragEP2", &v.beitragEP2}, {"AntGemArb", &v.antGemArb},
        {"GutGemArb", &v.gutGemArb},   {"GemArb", &v.gemArb},
    };
    for (const auto& [field, m] : fees) setMoney(t, field, *m);
    t.field("BeitragSumme").setMoney(v.beitragSumme);
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i + 1);
        setMoney(t, "Vers" + n, v.vers[i]);
        if (!v.versText[i].empty()) t.field("VersText" + n).setString(v.versText[i]);
        setMoney(t, "Um" + n, v.um[i]);
    }
    t.field("VersSumme").setMoney(v.versSumme);
    t.field("UmlSumme").setMoney(v.umlSumme);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        setMoney(t, "BetragInd" + n, v.betragInd[i]);
        if (!v.textInd[i].empty()) t.field("TextInd" + n).setString(v.textInd[i]);
    }
    t.field("Strom").setBool(v.strom);
    t.field("Wasser").setBool(v.wasser);
    if (v.strom) {
        t.field("SRNr").setInteger(v.stromBill->rnr);
        t.field("Stromgeld").setMoney(v.stromBill->betrag);
    }
    if (v.wasser) {
        t.field("WRNr").setInteger(v.wasserBill->rnr);
        t.field("Wassergeld").setMoney(v.wasserBill->betrag);
    }
    t.field("Rechnungsbetrag").setMoney(v.rechnungsbetrag);
    // A new invoice starts with its whole amount open.
    t.field("Restbetrag").setMoney(v.rechnungsbetrag);
    t.post();

    // Details are written after the invoice row is posted, one per booked amount, each in
    // ten-thousandths.
    for (const InvoiceDetail& d : v.details)
        db.execute("INSERT INTO RECHNUNGSDETAIL (Rechnungsnr, PostenINr, Betrag) VALUES (?, ?, ?)",
                   {I(v.rechnungsnr), I(d.postenINr), I(d.betrag.scaled())});
}

AnnualInvoiceResult Jahresrechnung(InvoiceYear& year, const InvoiceInputs& inputs, bool hasInvoice,
                                    const std::string& invoiceDate)
{
    AnnualInvoiceResult r;
    // Persons not marked for invoicing, deleted persons and persons already invoiced this year get
    // the default result and nothing is computed.
    if (!inputs.rechnung || inputs.geloescht || hasInvoice) return r;
    InvoiceResult computed = computeInvoice(year, inputs);
    // A failed computation stores nothing.
    if (!computed.ok()) {
        r.outcome = InvoiceOutcome::Failed;
        r.error = computed.error;
        return r;
    }
    storeInvoice(year.db(), computed.invoice, invoiceDate);
    r.outcome = InvoiceOutcome::Created;
    r.total = computed.invoice.rechnungsbetrag;
    r.warnings = std::move(computed.warnings);
    return r;
}

AnnualInvoiceResult Jahresrechnung(InvoiceYear& year, std::int64_t pnr, const std::string& invoiceDate)
{
    // A range of one PNr; an unknown person gives the default result.
    auto inputs = loadInvoiceInputs(year.db(), year.year(), pnr, pnr);
    if (inputs.empty()) return {};
    // The existing-invoice check is per person and year.
    const bool exists = year.db().queryInt("SELECT count(*) FROM JAHRESRECHNUNG WHERE PNr = ? AND Rechnungsjahr = ?",
                                           {I(pnr), Value{std::to_string(year.year())}}) > 0;
    return Jahresrechnung(year, inputs[0], exists, invoiceDate);
}

// ------------------------------------------------------------------------------ marking

bool PersonenPruefen(ds::Database& db, int year, bool previewMarking, const frame::UnitReport& report)
{
    // All steps run as one unit. Each later update only clears flags set by the first, so the
    // order cannot mark again a person an earlier step cleared.
    return frame::runUnit(db, report, [&](ds::Transaction&) {
        db.execute("UPDATE PERSON SET Rechnung = 'TRUE'");
        db.execute("UPDATE PERSON SET Rechnung = 'FALSE' WHERE Geloescht = 'TRUE'");
        // Preview marking keeps non-members; otherwise they are cleared unless their fee key is
        // "b".
        if (!previewMarking)
            db.execute("UPDATE PERSON SET Rechnung = 'FALSE' WHERE (Mitglied = 'FALSE' OR Mitglied IS NULL) AND "
                       "coalesce(Beitragsschluessel, '') <> 'b'");
        // Members who pay a partner contribution get an invoice only for something of their own.
        db.execute(
            "UPDATE PERSON SET Rechnung = 'FALSE' WHERE Beitragsschluessel = 'e' AND NOT ("
            "EXISTS (SELECT 1 FROM MITGLIED m WHERE m.MNr = PERSON.PNr AND (coalesce(m.BetragInd1, 0) <> 0 OR "
            "coalesce(m.BetragInd2, 0) <> 0 OR coalesce(m.BetragInd3, 0) <> 0 OR coalesce(m.BetragInd4, 0) <> 0 OR "
            "coalesce(m.BetragInd5, 0) <> 0)) "
            "OR EXISTS (SELECT 1 FROM PAECHTER t WHERE t.MNr = PERSON.PNr) "
            "OR EXISTS (SELECT 1 FROM MITGLIED_VERSICHERUNG v WHERE v.MNr = PERSON.PNr AND v.Jahr = ?) "
            "OR EXISTS (SELECT 1 FROM MITGLIED_UMLAGE u WHERE u.MNr = PERSON.PNr AND u.Jahr = ?) "
            "OR EXISTS (SELECT 1 FROM ARBEIT a WHERE a.PNr = PERSON.PNr AND a.Jahr = ? AND "
            "(coalesce(a.Anteil, 0) <> 0 OR coalesce(a.Geleistet, 0) <> 0)))",
            {I(year), I(year), I(year)});
        return true;
    });
}

}  // namespace lumo::billing
