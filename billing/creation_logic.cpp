/*
 * Backs the billing window: it keeps the billing year, a person list and the selected person's
 * invoice, and turns them into a FormState for the window. Nearly every database action runs
 * inside attempt, so an engine error is shown as a dialog and returned as false instead of
 * escaping. Opening positions the list on its first person and refreshes; moving or searching
 * calls take on the list before readInvoice rereads that person's invoice. The create, take-back
 * and item actions reread the billing year, hand the work to CreationRun or the item fill, and
 * refresh the window afterwards.
 */
#include "billing/creation_logic.h"

#include "billing/values.h"
#include "datastore/database.h"
#include "frame/date_text.h"
#include "frame/program_status.h"
#include "frame/progress.h"
#include "frame/protocol.h"
#include "frame/start_sequence.h"
#include "frame/unit_of_work.h"
#include "frame/user_dialogs.h"
#include "frame/year_init.h"

namespace lumo::billing {

using ds::Money;
using ds::Value;

bool checkInvoiceDate(std::string& text, frame::UserDialogs& dialogs)
{
    // A false from CheckDateText is returned unchanged; that check tells the user why and may
    // already have rewritten text.
    if (!frame::CheckDateText(text, dialogs)) return false;
    if (!text.empty()) return true;
    // A date field may stay empty; an invoice date may not.
    dialogs.error("''  ist kein gültiges Datum!");
    return false;
}

AbJahresErstellungLogic::AbJahresErstellungLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress)
    : m_db(db), m_dialogs(dialogs), m_progress(progress), m_persons(db)
{
}

AbJahresErstellungLogic::~AbJahresErstellungLogic() = default;

bool AbJahresErstellungLogic::attempt(const std::function<void()>& work)
{
    // The lambda returns true once work has finished, so a false result can only come from the
    // guard catching an error, which it reports against Jahresrechnung.
    return frame::runGuarded(m_db, {.dialogs = &m_dialogs, .table = "Jahresrechnung", .entryBoxes = true}, [&] {
        work();
        return true;
    });
}

bool AbJahresErstellungLogic::open()
{
    return attempt([&] {
        // refresh ends by reading the invoice of the person the list stands on, so the step to the
        // first person must come before it.
        m_persons.open(kPreviewListFilter);
        m_persons.step(PersonList::Step::First);
        refresh();
    });
}

void AbJahresErstellungLogic::refresh()
{
    attempt([&] {
        // The year is read again on each refresh, since a run in between may have changed it.
        m_year = readBillingYear(m_db);
        // A kind counts as on the invoice when at least one VERBRAUCHSABRECHNUNG row with that
        // Kennzeichen has Jahresrechnung = 1; readInvoice uses these flags to decide whether each
        // group is shown.
        auto flag = [this](const char* kind) {
            return m_db.queryInt("SELECT count(*) FROM VERBRAUCHSABRECHNUNG WHERE Kennzeichen = ? AND Jahresrechnung = 1",
                                 {Value{std::string(kind)}}) > 0;
        };
        m_waterOnInvoice = flag("w");
        m_electricityOnInvoice = flag("s");
        const auto club = m_db.queryRows("SELECT TextGemArbeit FROM VEREIN LIMIT 1");
        // The default caption is used both when VEREIN has no row and when its TextGemArbeit is
        // empty.
        m_workCaption = club.empty() || textOf(club[0][0]).empty() ? frame::kDefaultGemArbeitCaption : textOf(club[0][0]);
        m_persons.refresh();
        readInvoice();
    });
}

bool AbJahresErstellungLogic::search(const std::string& name)
{
    // Without an open list attempt is never entered, so no dialog appears and false is returned.
    if (!m_persons.isOpen()) return false;
    // True only when the search ran without an error and the list still holds a person afterwards.
    return attempt([&] {
               m_persons.search(name);
               m_persons.take();
               readInvoice();
           }) &&
           !m_persons.empty();
}

void AbJahresErstellungLogic::moved()
{
    // take runs outside the guard and before readInvoice, which reads the invoice for the list's
    // current PNr.
    m_persons.take();
    attempt([&] { readInvoice(); });
}

void AbJahresErstellungLogic::readInvoice()
{
    // The panel is reset first, so an empty list or a person without an invoice for the year shows
    // nothing of the previous person.
    m_invoice = {};
    if (m_persons.empty()) return;
    // Rechnungsjahr is bound as text, PNr as an integer; only the first matching row is used.
    const auto rows = m_db.queryRows(
        "SELECT Rechnungsnr, Bezeichnung, Rechnungsdatum, Rechnungsbetrag, Sollstellung, Gedruckt, "
        "Wasser, WRNr, Wassergeld, Strom, SRNr, Stromgeld FROM JAHRESRECHNUNG WHERE PNr = ? AND Rechnungsjahr = ?",
        {I(m_persons.pnr()), Value{std::to_string(m_year.year)}});
    if (rows.empty()) return;
    const auto& r = rows.front();
    InvoicePanel& v = m_invoice;
    v.exists = true;
    v.rechnungsnr = intOf(r[0]);
    v.bezeichnung = textOf(r[1]);
    v.rechnungsdatum = textOf(r[2]);
    // Amounts are stored as scaled integers and turned into Money here, as are the bill amounts
    // below.
    v.rechnungsbetrag = Money::fromScaled(intOf(r[3]));
    v.posted = intOf(r[4]) != 0;
    v.printed = intOf(r[5]) != 0;
    // A bill is shown only when the invoice carries it and its kind goes onto the invoice.
    auto bill = [this](bool carried, bool onInvoice, const Value& rnr, const Value& amount, const char* table) {
        CarriedBill b;
        b.shown = carried && onInvoice;
        if (!b.shown) return b;
        b.amount = Money::fromScaled(intOf(amount));
        // When the bill table has no row for that number, the group is still shown but its date
        // stays empty.
        const auto dates = m_db.queryRows(std::string("SELECT RDatum FROM ") + table + " WHERE RNr = ?", {rnr});
        if (!dates.empty()) b.date = textOf(dates.front()[0]);
        return b;
    };
    v.water = bill(intOf(r[6]) != 0, m_waterOnInvoice, r[7], r[8], "WABRECHNUNG");
    v.electricity = bill(intOf(r[9]) != 0, m_electricityOnInvoice, r[10], r[11], "SABRECHNUNG");
}

frame::FormState AbJahresErstellungLogic::state() const
{
    frame::FormState s;
    s.setText("LabelJahr", yearHeader(m_year.year));
    const InvoicePanel& v = m_invoice;
    const bool person = !m_persons.empty();
    m_persons.draw(s);
    // With no invoice, the label names the missing year only while a person is selected; with an
    // empty list it is blank.
    s.setText("LabelRechnung", v.exists ? "Rechnung: " + v.bezeichnung
                                        : (person ? "Keine Jahresrechnung " + std::to_string(m_year.year) : ""));
    s.setText("LabelRechnungsdatum", v.exists ? v.rechnungsdatum : "");
    s.setText("LabelRechnungsbetrag", v.exists ? v.rechnungsbetrag.toString(m_year.year) : "");
    // An invoice with both Gedruckt = 1 and Sollstellung = 1 shows Gedruckt; with neither flag the
    // label is empty.
    s.setText("LabelStatus", v.printed ? "Gedruckt" : (v.posted ? "sollgestellt" : ""));
    for (const char* w : {"LabelVom", "LabelRechnungsdatum", "LabelTextRechnungsbetrag", "LabelRechnungsbetrag"})
        s.setVisible(w, v.exists);
    const struct {
        const CarriedBill& bill;
        const char* group;
        const char* date;
        const char* amount;
    } groups[] = {{v.water, "GroupWasser", "LabelWasserDatum", "LabelWasserBetrag"},
                  {v.electricity, "GroupStrom", "LabelStromDatum", "LabelStromBetrag"}};
    for (const auto& g : groups) {
        s.setVisible(g.group, g.bill.shown);
        // The date is set even for a hidden group; it is empty then, because readInvoice leaves it
        // unset for a bill not shown.
        s.setText(g.date, g.bill.date);
        s.setText(g.amount, g.bill.shown ? g.bill.amount.toString(m_year.year) : "");
    }
    return s;
}

CreationRunResult AbJahresErstellungLogic::createAndPost(const std::string& today, const InvoiceDateQuestion& askDate)
{
    CreationRunResult result;
    // An error the run does not handle itself is shown like any of this window's; it must not
    // end the program. The run's own state tells the next start what is unfinished.
    if (!attempt([&] {
            // The year is read again inside the guard, so the run works on the year as it stands
            // now rather than as last shown.
            m_year = readBillingYear(m_db);
            CreationRun run(m_db, m_dialogs, m_progress);
            result = run.createAndPost(m_year.year, today, askDate);
        }))
        m_progress.close();
    // Refreshed whatever the outcome, so the window shows what was actually stored.
    refresh();
    return result;
}

TakeBackResult AbJahresErstellungLogic::zuruecknehmen()
{
    TakeBackResult result;
    if (!attempt([&] {
            m_year = readBillingYear(m_db);
            CreationRun run(m_db, m_dialogs, m_progress);
            result = run.Zuruecknehmen(m_year.year);
        }))
        m_progress.close();
    refresh();
    return result;
}

void AbJahresErstellungLogic::showProtocol()
{
    attempt([&] { frame::TFProtDruck(m_db, m_dialogs).showOrTellEmpty(); });
}

bool AbJahresErstellungLogic::showItems(frame::TFTabFunc& tf, const std::function<void(int year)>& preview)
{
    bool created = false;
    if (!attempt([&] {
            m_year = readBillingYear(m_db);
            // displayMode of the billing year refuses the item list; unfinishedRun picks which of
            // the two texts explains why.
            created = m_year.displayMode;
        }))
        return false;
    if (created) {
        m_dialogs.information(m_year.unfinishedRun ? frame::kUnfinishedRunText : kAlreadyCreated);
        return false;
    }
    const int year = m_year.year;
    // RechnungspostenFuellen shows its own message and reports the failure as its result.
    if (!frame::runUnit(m_db, {.dialogs = &m_dialogs}, [&](ds::Transaction&) { return !frame::RechnungspostenFuellen(tf, year); }))
        return false;
    // preview may be empty; the items are still filled and true is returned.
    if (preview) preview(year);
    return true;
}

}  // namespace lumo::billing
