#pragma once
// The annual invoice of one person: which persons are billed (PersonenPruefen) and the one
// computation of an invoice with its detail rows (Jahresrechnung), used alike by the preview
// window and the creation run, so both always show and store the same arithmetic.
//
// The work is split so that a run can compute without storing:
//   InvoiceYear      what is the same for every person of a year: club prices, fee rows of the
//                    status keys, the consumption flags and the invoice items (looked up once).
//   loadInvoiceInputs  the inputs of the persons of a PNr range (one person or a batch), read
//                    with one query per source table.
//   computeInvoice   pure arithmetic on the inputs: the JAHRESRECHNUNG values and the detail
//                    rows; an error text when the person's status key has no fee row, a
//                    booked kind has no invoice item of the year (never another row's values)
//                    or an amount leaves the range of money (never a wrapped amount).
//   storeInvoice     inserts the computed invoice and its detail rows (inside the caller's
//                    transaction; throws ds::DbError).
//   Jahresrechnung   the three above for one person, with the checks that skip a person.
//
// Amounts: rent, residential use and public charges are products of a float area and a float
// price, scaled by 10 000 and rounded to an integer (half to even), then rounded to cents
// with RoundDecimal (halves away from zero). Everything else is added exactly as money.
//
// Options are the documented differences of the preview: fees and insurances count whatever
// their sign, the partner's fees come from the status row "e", a consumption bill of any type
// but the interim ones is shown (added only when its flag is set), and missing invoice items
// do not stop the figures.

#include "datastore/money.h"
#include "frame/unit_of_work.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::billing {

struct InvoiceOptions {
    bool anySign = false;            // fees and insurances count when non-zero, not only > 0
    bool partnerFeesFromE = false;   // the billed partner's fees from status row "e"
    bool anyBillType = false;        // consumption bills of every type but "ZwN"/"ZwV"
    bool needItems = true;           // a missing invoice item makes the invoice fail

    static InvoiceOptions creation() { return {}; }
    static InvoiceOptions preview() { return {true, true, true, false}; }
};

// Fees of one status key (BEITRAGSSTATUS).
struct FeeRow {
    ds::Money land, verein, beitrag1, beitrag2;
};

// One consumption bill (SABRECHNUNG / WABRECHNUNG) of the year.
struct ConsumptionBill {
    std::int64_t rnr = 0;
    std::string rtyp;
    ds::Money betrag;
};

struct InsuranceInput {
    ds::Money betrag;
    std::int64_t staffelNr = 0;
    int nummer = 0, vrnr = 0;
    std::string staffelText;
};

struct LevyInput {
    ds::Money betrag;
    int nummer = 0, urnr = 0;
};

// Everything of one person that the invoice reads.
struct InvoiceInputs {
    std::int64_t pnr = 0;
    bool rechnung = false, geloescht = false, mitglied = false, partner = false;
    std::string geschlecht, name, vorname, adrZusatz, strasse, lkz, plz, ort, beitragsschluessel;

    // First tenancy row (gnr non-empty) and its garden (hasGarden).
    std::string gnr;
    bool hasGarden = false;
    std::string gbez, kolonieText, wgBerechnung, gBerechnung;
    std::int64_t kolonie = 0, pachtpreisKlasse = 0;
    double flaeche = 0, wohnflaeche = 0, grundflaeche = 0;
    ds::Money wohnpauschal, grundpauschal;

    std::vector<InsuranceInput> insurances;  // assignment order
    std::vector<LevyInput> levies;
    std::vector<ConsumptionBill> electricity, water;  // RNr order

    bool hasWork = false;  // first ARBEIT row of the year
    ds::Money anteil, geleistet;

    std::array<std::string, 5> textInd;
    std::array<ds::Money, 5> betragInd;
};

struct InvoiceDetail {
    std::string letter;
    int offset = 0;
    std::int64_t postenINr = 0;  // 0 when the items were not required
    ds::Money betrag;
};

// The JAHRESRECHNUNG values; optional fields stay empty when nothing is booked on them.
struct Invoice {
    std::int64_t rechnungsnr = 0, pnr = 0;
    int jahr = 0;
    std::string anrede, name, vorname, adrZusatz, strasse, lkz, plz, ort;
    std::string ueberschrift, bezeichnung, gartenbezeichnung, namePartner;
    bool partnerBilled = false;
    std::int64_t partnerPnr = 0;

    std::optional<ds::Money> pacht;
    double pachtpreis = 0, qmGarten = 0;
    std::optional<ds::Money> wohn, pauschWohn, grundsteuer, pauschGrundst;
    double qmWohn = 0, qmGrundst = 0;
    bool wohnPerQm = false, grundPerQm = false;

    FeeRow fees, partnerFees;  // booked (or, in the preview, counted) fees
    std::optional<ds::Money> beitragV, beitragL, beitrag1, beitrag2, beitragEPV, beitragEPL, beitragEP1, beitragEP2;
    ds::Money beitragSumme;

    std::array<std::optional<ds::Money>, 10> vers, um;
    std::array<std::string, 10> versText;
    ds::Money versSumme, umlSumme;

    // Consumption: the bill found (shown) and whether it is on the invoice.
    std::optional<ConsumptionBill> stromBill, wasserBill;
    bool strom = false, wasser = false;

    std::optional<ds::Money> antGemArb, gutGemArb, gemArb;
    std::array<std::string, 5> textInd;
    std::array<std::optional<ds::Money>, 5> betragInd;
    ds::Money individualSumme;

    ds::Money rechnungsbetrag;
    std::vector<InvoiceDetail> details;
};

struct InvoiceResult {
    Invoice invoice;
    std::string error;  // German; empty on success
    // "W: " protocol lines: a derived label that was cut to its field's length.
    std::vector<std::string> warnings;
    bool ok() const { return error.empty(); }
};

// What is the same for all persons of billing year J.
class InvoiceYear {
public:
    // Throws ds::DbError when a table cannot be read.
    InvoiceYear(ds::Database& db, int year, InvoiceOptions options);
    ~InvoiceYear();

    ds::Database& db() { return m_db; }
    int year() const { return m_year; }
    const InvoiceOptions& options() const { return m_options; }

    double pachtpreis(std::int64_t klasse) const;  // VEREIN.PachtpreisN for N in 1..5, else 0
    double wohnpreis() const { return m_wohnpreis; }
    double grundsteuerpreis() const { return m_grundpreis; }
    const FeeRow* fees(const std::string& key) const;
    bool electricityOnInvoice() const { return m_strom; }
    bool waterOnInvoice() const { return m_wasser; }
    // IPNr of kind letter + offset (cached); error text on a missing item.
    std::pair<std::int64_t, std::string> item(const std::string& letter, int offset);

    // The billed partner of a person: PNr, Rechnung, Name, Vorname, status key.
    struct Partner {
        std::int64_t pnr = 0;
        bool rechnung = false;
        std::string name, vorname, key;
    };
    std::optional<Partner> partnerOf(std::int64_t pnr);

private:
    ds::Database& m_db;
    int m_year;
    InvoiceOptions m_options;
    std::array<double, 5> m_pacht{};
    double m_wohnpreis = 0, m_grundpreis = 0;
    std::map<std::string, FeeRow> m_fees;
    bool m_strom = false, m_wasser = false;
    std::map<std::pair<std::string, int>, std::pair<std::int64_t, std::string>> m_items;
};

// Rechnungsnr: the year's digits followed by the person's (2012, 57 -> 201257).
std::int64_t invoiceNumber(int year, std::int64_t pnr);
// RoundDecimal(scaled / 10 000, 2) as money: the rounding of the rent and charges.
ds::Money centsOfScaled(std::int64_t scaled);
// Flaeche x price x 10 000 rounded to an integer, half to even.
std::int64_t scaledProduct(double area, double price);

// Inputs of the persons with low <= PNr <= high, ordered by PNr.
std::vector<InvoiceInputs> loadInvoiceInputs(ds::Database& db, int year, std::int64_t low, std::int64_t high);

InvoiceResult computeInvoice(InvoiceYear& year, const InvoiceInputs& in);

// Inserts the JAHRESRECHNUNG row (Rechnungsdatum = invoiceDate) and its RECHNUNGSDETAIL rows.
void storeInvoice(ds::Database& db, const Invoice& invoice, const std::string& invoiceDate);

// One person: nothing when Rechnung is FALSE, the person is deleted or has an invoice of the
// year already; otherwise computes and stores. The caller owns the transaction.
enum class InvoiceOutcome { Created, Skipped, Failed };
struct AnnualInvoiceResult {
    InvoiceOutcome outcome = InvoiceOutcome::Skipped;
    std::string error;
    ds::Money total;
    std::vector<std::string> warnings;  // of the computation, for the run's protocol
};
AnnualInvoiceResult Jahresrechnung(InvoiceYear& year, std::int64_t pnr, const std::string& invoiceDate);
// The same for inputs read beforehand (a run reads them per PNr range); hasInvoice says
// whether the person has an invoice of the year already.
AnnualInvoiceResult Jahresrechnung(InvoiceYear& year, const InvoiceInputs& inputs, bool hasInvoice,
                                    const std::string& invoiceDate);

// Marks PERSON.Rechnung for every person, as one unit; a failure is reported as `report` says.
// previewMarking leaves out the rule that non-members other than applicants get no invoice
// (the preview lists them). true when marked.
[[nodiscard]] bool PersonenPruefen(ds::Database& db, int year, bool previewMarking, const frame::UnitReport& report);

}  // namespace lumo::billing
