/*
 * Computes and shows one listed person's annual invoice at a time without writing any invoice.
 * open fills empty fee names of VEREIN in a unit of its own, checks the persons, opens the list,
 * reads the fee and work names, builds the InvoiceYear and computes the first person, stepping the
 * progress window three times. Each later move goes through attempt, which moves the list, takes
 * the person and recomputes. state then maps the last InvoiceInputs and InvoiceResult onto the
 * widgets. Moves rely on a successful open, since recompute dereferences the InvoiceYear built
 * there.
 */
#include "billing/invoice_preview.h"

#include "billing/amount_input.h"
#include "billing/values.h"
#include "datastore/database.h"
#include "frame/progress.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"

#include <QString>

namespace lumo::billing {

namespace {

using ds::Money;

// Two decimals with a decimal comma: 312.5 gives "312,50".
std::string qmText(double qm) { return QString::number(qm, 'f', 2).replace('.', ',').toStdString(); }

}  // namespace

// Keys compare exactly, so an upper-case letter or surrounding spaces yield an empty text.
std::string statusText(const std::string& key, bool member)
{
    if (key == "-") return member ? "kein Beitrag" : "";
    if (key == "a") return "aktives Mitglied";
    if (key == "b") return "Bewerber";
    if (key == "f") return "Fördermitglied";
    return {};
}

AbJahresVorschauLogic::AbJahresVorschauLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress)
    : m_db(db), m_dialogs(dialogs), m_progress(progress), m_persons(db)
{
}

AbJahresVorschauLogic::~AbJahresVorschauLogic() = default;

bool AbJahresVorschauLogic::open()
{
    m_progress.StartProgress("Vorschau Jahresrechnung", "Rechnungsdaten vorbereiten ...", 3, 1);
    m_progress.show();
    // The progress window goes before an error box shows.
    frame::UnitReport failed = report();
    failed.onFailure = [this](const std::exception&) { m_progress.close(); };
    const bool read = frame::runGuarded(m_db, failed, [&] {
        m_year = readBillingYear(m_db);
        // The defaults are committed in their own unit before the list and names are read, so the
        // reads below see them.
        const bool named = frame::runUnit(m_db, failed, [&](ds::Transaction&) {
            // NULL, empty or blank-only text gets the default; any other text is kept as stored,
            // untrimmed.
            m_db.execute(
                "UPDATE VEREIN SET TextBeitrag1 = coalesce(nullif(trim(TextBeitrag1), ''), 'Beitrag 1'), "
                "TextBeitrag2 = coalesce(nullif(trim(TextBeitrag2), ''), 'Beitrag 2'), "
                "KurztextBeitrag1 = coalesce(nullif(trim(KurztextBeitrag1), ''), 'Beitr. 1'), "
                "KurztextBeitrag2 = coalesce(nullif(trim(KurztextBeitrag2), ''), 'Beitr. 2')");
            return true;
        });
        if (!named) return false;
        m_progress.StepProgress();
        if (!PersonenPruefen(m_db, m_year.year, true, failed)) return false;
        m_progress.StepProgress();
        m_persons.open(kPreviewListFilter);
        auto names = m_db.queryRows("SELECT TextBeitrag1, TextBeitrag2, TextGemArbeit FROM VEREIN LIMIT 1");
        // Without a club row, or with an empty TextGemArbeit, the fixed default is used.
        m_workName = names.empty() || textOf(names[0][2]).empty() ? "Gemeinschaftsarbeit" : textOf(names[0][2]);
        // This order matches the own and partner fee arrays in state: club, association, Beitrag
        // 1, Beitrag 2.
        m_feeNames[0] = "Verein";
        m_feeNames[1] = "Verband";
        m_feeNames[2] = names.empty() ? "Beitrag 1" : textOf(names[0][0]);
        m_feeNames[3] = names.empty() ? "Beitrag 2" : textOf(names[0][1]);
        // Built only after the person check and the list are in place; recompute needs it.
        m_invoiceYear = std::make_unique<InvoiceYear>(m_db, m_year.year, InvoiceOptions::preview());
        recompute();
        m_progress.StepProgress();
        return true;
    });
    if (read) m_progress.close();
    return read;
}

frame::UnitReport AbJahresVorschauLogic::report() const
{
    return {.dialogs = &m_dialogs, .table = "Jahresrechnung", .entryBoxes = true};
}

// Order matters: the list moves first, take() picks up the person under the cursor, then the
// invoice is computed; if the move throws, take and recompute are skipped.
template <class Move>
void AbJahresVorschauLogic::attempt(Move move)
{
    frame::runGuarded(m_db, report(), [&] {
        move();
        m_persons.take();
        recompute();
        return true;
    });
}

void AbJahresVorschauLogic::moved()
{
    // The grid has already moved the cursor, so nothing is left to move.
    attempt([] {});
}

void AbJahresVorschauLogic::search(const std::string& name)
{
    attempt([&] { m_persons.search(name); });
}

bool AbJahresVorschauLogic::select(std::int64_t pnr)
{
    bool found = false;
    // found stays false when the list does not contain the person or the move fails.
    attempt([&] { found = m_persons.locate(pnr); });
    return found;
}

void AbJahresVorschauLogic::recompute()
{
    // Both are cleared first, so an empty list or a person without inputs shows no previous
    // invoice.
    m_result = {};
    m_inputs = {};
    if (m_persons.empty()) return;
    // The same PNr is passed as both bounds, so at most one person's inputs are loaded.
    auto in = loadInvoiceInputs(m_db, m_year.year, m_persons.pnr(), m_persons.pnr());
    if (in.empty()) return;
    m_inputs = std::move(in[0]);
    m_result = computeInvoice(*m_invoiceYear, m_inputs);
}

frame::FormState AbJahresVorschauLogic::state() const
{
    frame::FormState s;
    const int y = m_year.year;
    const Invoice& v = m_result.invoice;
    auto cur = [y](Money m) { return m.toString(y); };
    // An absent amount is shown as zero in the year's currency.
    auto opt = [&cur](const std::optional<Money>& m) { return cur(m.value_or(Money{})); };

    s.setText("LabelJahr", yearHeader(y));
    m_persons.draw(s);
    s.setText("LabelFehler", m_result.error);
    s.setVisible("LabelFehler", !m_result.ok());
    // With no person, only the year, list and error label are set.
    if (m_persons.empty()) return s;

    // Address and status.
    s.setText("LabelAnrede", v.anrede);
    s.setText("LabelName", m_inputs.vorname + " " + m_inputs.name);
    s.setText("LabelStrasse", m_inputs.strasse);
    s.setText("LabelOrt", m_inputs.lkz + " " + m_inputs.plz + " " + m_inputs.ort);
    s.setText("LabelStatus", statusText(m_inputs.beitragsschluessel, m_inputs.mitglied));

    // Fees: the person's key, and the partner's when he is billed here.
    const Money own[4] = {v.fees.verein, v.fees.land, v.fees.beitrag1, v.fees.beitrag2};
    const Money partner[4] = {v.partnerFees.verein, v.partnerFees.land, v.partnerFees.beitrag1, v.partnerFees.beitrag2};
    // These suffixes form the widget names, so the second fee is shown as "Verband" in widgets
    // named with "Land".
    const char* const kFee[4] = {"Verein", "Land", "1", "2"};
    for (int i = 0; i < 4; ++i) {
        s.setText(std::string("LabelTextBeitrag") + kFee[i], m_feeNames[i] + ":");
        s.setText(std::string("LabelBeitrag") + kFee[i], cur(own[i]));
        s.setText(std::string("LabelTextPartnerBeitrag") + kFee[i], m_feeNames[i] + ":");
        s.setText(std::string("LabelPartnerBeitrag") + kFee[i], v.partnerBilled ? cur(partner[i]) : std::string());
    }
    s.setText("LabelPartner", v.partnerBilled ? "Partner: " + v.namePartner : "kein Partner auf dieser Rechnung");
    s.setEnabled("GroupPartner", v.partnerBilled);
    s.setText("LabelBeitragSumme", cur(v.beitragSumme));

    // Garden: rent, residential use, public charges.
    s.setText("LabelGarten", v.gartenbezeichnung);
    s.setText("LabelPacht", opt(v.pacht));
    s.setText("LabelPachtQm", v.pacht ? "für " + qmText(v.qmGarten) + " qm" : std::string());
    s.setText("LabelPachtpreis", v.pacht ? priceText(v.pachtpreis) + " pro qm" : std::string());
    // The per-qm amount wins; otherwise the lump sum is shown, and the qm text only when the
    // per-qm amount exists.
    s.setText("LabelWohn", opt(v.wohn ? v.wohn : v.pauschWohn));
    const bool wohnQm = v.wohn && v.wohnPerQm;
    s.setText("LabelWohnQm", wohnQm ? "für " + qmText(v.qmWohn) + " qm" : std::string());
    s.setText("LabelGrund", opt(v.grundsteuer ? v.grundsteuer : v.pauschGrundst));
    const bool grundQm = v.grundsteuer && v.grundPerQm;
    s.setText("LabelGrundQm", grundQm ? "für " + qmText(v.qmGrundst) + " qm" : std::string());

    // Insurances and levies, community work and individual amounts.
    s.setText("LabelVersicherungen", "Versicherungen:  " + cur(v.versSumme));
    s.setText("LabelUmlagen", "Umlagen:  " + cur(v.umlSumme));
    s.setText("LabelTextGemArbeit", m_workName + ":");
    s.setText("LabelGemArbeit", opt(v.gemArb));
    s.setText("LabelIndividual", cur(v.individualSumme));

    // Water and electricity: shown greyed when they do not go onto the invoice.
    s.setText("LabelStrom", v.stromBill ? cur(v.stromBill->betrag) : cur(Money{}));
    s.setText("LabelStromNr", v.stromBill ? "Abrechnung " + std::to_string(v.stromBill->rnr) : std::string());
    s.setEnabled("LabelStrom", v.strom);
    s.setText("LabelWasser", v.wasserBill ? cur(v.wasserBill->betrag) : cur(Money{}));
    s.setText("LabelWasserNr", v.wasserBill ? "Abrechnung " + std::to_string(v.wasserBill->rnr) : std::string());
    s.setEnabled("LabelWasser", v.wasser);

    // Invoice name and total.
    std::string name = m_inputs.vorname + " " + m_inputs.name + " " + std::to_string(y);
    if (!m_inputs.gnr.empty()) name += " " + std::to_string(m_inputs.kolonie) + "/" + m_inputs.gbez;
    s.setText("LabelRechnungsname", name);
    s.setText("LabelSumme", cur(v.rechnungsbetrag));
    return s;
}

}  // namespace lumo::billing
