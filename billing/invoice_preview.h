#pragma once
// AbJahresVorschauLogic: the window TFAbJahresVorschau ("Jahresrechnung: Vorschau"), the
// annual invoice of each person computed on the fly and shown without storing anything.
//
// Opening (under the progress window "Vorschau Jahresrechnung" / "Rechnungsdaten
// vorbereiten ..."): empty fee names of the club record get their defaults, the persons are
// marked with the preview's marking, and the members and applicants that are not deleted
// are listed by name. Every move recomputes the selected person's invoice through the one
// invoice computation with the preview's options (annual_invoice.h).

#include "billing/annual_invoice.h"
#include "billing/billing_year.h"
#include "billing/person_list.h"
#include "frame/form_state.h"
#include "frame/unit_of_work.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {
class Progress;
class UserDialogs;
}  // namespace lumo::frame

namespace lumo::billing {

// The status text of a key: "-" "kein Beitrag" (members only), "a" "aktives Mitglied",
// "b" "Bewerber", "f" "Fördermitglied", other keys nothing.
std::string statusText(const std::string& key, bool member);

class AbJahresVorschauLogic {
public:
    static constexpr const char* kCaption = "Jahresrechnung: Vorschau";

    AbJahresVorschauLogic(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress);
    ~AbJahresVorschauLogic();

    bool open();
    int year() const { return m_year.year; }
    // The list; the window's grid moves its cursor, then calls moved().
    PersonList& persons() { return m_persons; }
    // The cursor stands on another person: that person's invoice is computed.
    void moved();
    // The name search: the list moves to the nearest name.
    void search(const std::string& name);
    // Shows that person; false when not listed.
    bool select(std::int64_t pnr);

    // The selected person's invoice as the preview computes it.
    const InvoiceResult& current() const { return m_result; }
    frame::FormState state() const;

private:
    void recompute();
    // Engine errors as "BDEFehler: Jahresrechnung ...", one box per entry.
    frame::UnitReport report() const;
    // Runs a move of the list, takes the person and computes; an engine error is shown.
    template <class Move>
    void attempt(Move move);

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    BillingYear m_year;
    PersonList m_persons;
    std::unique_ptr<InvoiceYear> m_invoiceYear;
    InvoiceInputs m_inputs;
    InvoiceResult m_result;
    std::string m_workName;  // VEREIN.TextGemArbeit
    std::string m_feeNames[4];  // TextBeitrag1, TextBeitrag2 and the fixed "Verein", "Verband"
};

}  // namespace lumo::billing
