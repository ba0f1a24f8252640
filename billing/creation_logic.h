#pragma once
// AbJahresErstellungLogic: the billing window TFAbJahresErstellung ("Jahresrechnung
// Erstellung"), from which every billing function of the year is reached.
//
// The person list (billing/person_list.h) holds the members and applicants that are not
// deleted. For the person shown the logic reads the invoice of the
// billing year: "Rechnung: " + Bezeichnung, "vom" Rechnungsdatum, Rechnungsbetrag, the
// status ("Gedruckt" wins over "sollgestellt") and the water and electricity groups, each
// shown only when the invoice carries that bill and the consumption kind goes onto the
// annual invoice (VERBRAUCHSABRECHNUNG.Jahresrechnung).
//
// The run ("Erstellen und Buchen", "Zurücknehmen") is billing/creation_run.h; the window
// only disables itself and shows the hourglass around it. The item list ("Rechnungsposten" -> "Anzeigen") completes
// the invoice items of the year and hands the year to the report the window was given.

#include "billing/billing_year.h"
#include "billing/creation_run.h"
#include "billing/person_list.h"
#include "datastore/money.h"
#include "frame/form_state.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {
class Progress;
class TFTabFunc;
class UserDialogs;
}  // namespace lumo::frame

namespace lumo::billing {

// A consumption bill carried by an invoice, as the window's group shows it.
struct CarriedBill {
    bool shown = false;  // the invoice carries it and its kind goes onto the annual invoice
    std::string date;    // the bill's RDatum
    ds::Money amount;    // Wassergeld / Stromgeld of the invoice
};

// The invoice of the selected person in the billing year.
struct InvoicePanel {
    bool exists = false;
    std::int64_t rechnungsnr = 0;
    std::string bezeichnung, rechnungsdatum;
    ds::Money rechnungsbetrag;
    bool posted = false, printed = false;
    CarriedBill water, electricity;
};

// The invoice date the run asks for when the user declines today's (TFAbJahresErstellungDatum):
// the date check normalises `text` and says why it refuses ("'" + text + "'  ist kein gültiges
// Datum!"); an empty text is refused too. True when the text is a date.
bool checkInvoiceDate(std::string& text, frame::UserDialogs& dialogs);

class AbJahresErstellungLogic {
public:
    static constexpr const char* kCaption = "Jahresrechnung Erstellung";
    static constexpr const char* kAlreadyCreated = "Jahresrechnungen bereits erstellt";

    AbJahresErstellungLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress);
    ~AbJahresErstellungLogic();

    // Reads the billing year and lists the persons from the first name on. An engine error
    // is shown ("BDEFehler: Jahresrechnung ...") and false returned.
    bool open();
    int year() const { return m_year.year; }
    // The list; the window's grid moves its cursor, then calls moved().
    PersonList& persons() { return m_persons; }
    // The name search: the list moves to the nearest name (German order). false when there
    // is no person to stand on.
    bool search(const std::string& name);
    // The cursor stands on another person: that person's invoice is read.
    void moved();
    // After a run: the status, the list and the selected person's invoice read again.
    void refresh();

    const InvoicePanel& invoice() const { return m_invoice; }
    frame::UserDialogs& dialogs() { return m_dialogs; }
    // The caption of the community work entry: VEREIN.TextGemArbeit, or the default.
    const std::string& workCaption() const { return m_workCaption; }
    frame::FormState state() const;

    // "Erstellen und Buchen" and "Zurücknehmen" for the billing year as it stands now; the
    // run asks, reports and offers its protocol itself. Afterwards the window's data are
    // read again.
    CreationRunResult createAndPost(const std::string& today, const InvoiceDateQuestion& askDate);
    TakeBackResult zuruecknehmen();
    // "Protokoll anzeigen": the protocol printout of the last run, or kProtokollLeerText.
    void showProtocol();

    // "Rechnungsposten" -> "Anzeigen". With the invoices of the year created: "Jahresrechnungen
    // bereits erstellt". Otherwise the items of the year are completed (RechnungspostenFuellen,
    // one unit) and `preview` runs with the billing year. false when refused or failed.
    bool showItems(frame::TFTabFunc& tf, const std::function<void(int year)>& preview);

private:
    bool attempt(const std::function<void()>& work);
    void readInvoice();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    BillingYear m_year;
    PersonList m_persons;
    bool m_waterOnInvoice = false, m_electricityOnInvoice = false;
    InvoicePanel m_invoice;
    std::string m_workCaption;
};

}  // namespace lumo::billing
