#pragma once
// AbStammRechnungstexteLogic: the window TFAbStammRechnungstexte ("Stammdaten
// Rechnungstexte"): the community-work texts of the club record and the year's four free
// text blocks ("a" Anlagen, "u" Überweisung, "l" Lastschrift, "z" Unterzeichner) with ten
// lines of at most 80 characters each.
//
// A year without blocks gets the four, empty, when the window opens (Rechnungstexte_
// vorbereiten), once. Before a block is posted - on OK, or when another block is chosen -
// every line of blanks only is stored empty. The two community-work texts may not be left
// empty. Edits follow the window pattern (one transaction from the first change to OK or
// Abbrechen; closing asks to save).

#include "billing/billing_year.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::billing {

inline constexpr int kInvoiceTextLines = 10;
inline constexpr int kInvoiceTextLineLength = 80;

// Inserts the four empty blocks of the year unless it has blocks; in the caller's transaction.
void Rechnungstexte_vorbereiten(ds::Database& db, int year);

class AbStammRechnungstexteLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Rechnungstexte";
    static const frame::FieldSpec kGemArbeit;
    static const frame::FieldSpec kKurzGemArbeit;
    // Zeile1 ... Zeile10.
    static const std::vector<frame::FieldSpec>& lineFields();

    AbStammRechnungstexteLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~AbStammRechnungstexteLogic();

    bool open();
    frame::FormState state() const;
    bool select(const std::string& kennzeichen);
    std::string current() const;
    bool setField(const frame::FieldSpec& spec, const std::string& text);
    bool leaveField(const frame::FieldSpec& spec);
    bool ok();
    void cancel();
    bool close();
    bool editing() const { return m_session.active(); }

private:
    void blankLinesEmpty();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_club;
    std::unique_ptr<ds::Table> m_texts;
    frame::EditSession m_session;
    BillingYear m_year;
};

}  // namespace lumo::billing
