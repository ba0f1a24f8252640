#pragma once
// The logic of the windows that edit the club-wide billing values of VEREIN and the fees:
//
//   AbStammPachtLogic            TFAbStammPacht ("Stammdaten Gartenpacht"): the prices per m²
//   AbStammBeitraegeLogic        TFAbStammBeitraege ("Stammdaten Beiträge"): the four fees of
//                                each status key (key "-" hidden)
//   AbStammBeitraegeTextLogic    TFAbStammBeitraegeText ("Stammdaten Beiträge
//                                Bezeichnungen"): the names of fees 1 and 2
//
// Edits follow the window pattern: the first change starts the window's transaction, "OK"
// posts and commits, "Abbrechen" rolls back, closing asks "Wollen Sie die Änderungen
// speichern?". Numbers are held as typed and checked when the field is left (and on OK);
// a refused number changes nothing. An empty price or fee is stored as 0. Prices are
// rounded to four significant digits (Preise_runden) before they are stored.
//
// The fee-names dialog works inside the fee window's transaction: its OK posts the names,
// and the fee window's "Abbrechen" still discards everything, names included.
//
// Display mode: the price window shows its values only; the fee window disables its four
// amounts, the names stay editable.

#include "billing/billing_year.h"
#include "frame/edit_session.h"
#include "frame/field_input.h"
#include "frame/form_state.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::billing {

// Puts the club record into Edit, or appends it when the data folder has none yet.
void editClubRecord(ds::Table& club);

class AbStammPachtLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Gartenpacht";
    static const std::vector<frame::FieldSpec>& fields();

    AbStammPachtLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~AbStammPachtLogic();

    bool open();
    frame::FormState state() const;
    bool setField(const frame::FieldSpec& spec, const std::string& text);
    bool leaveField(const frame::FieldSpec& spec);
    bool ok();
    void cancel();
    bool close();
    bool editing() const { return m_session.active(); }

private:
    bool applyTyped();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_club;
    frame::EditSession m_session;
    BillingYear m_year;
    std::map<std::string, std::string> m_typed;  // by field
};

class AbStammBeitraegeLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Beiträge";
    static const std::vector<frame::FieldSpec>& fields();

    AbStammBeitraegeLogic(ds::Database& db, frame::UserDialogs& dialogs);
    ~AbStammBeitraegeLogic();

    // Fills empty fee names ("Beitrag 1"/"Beitr.1", "Beitrag 2"/"Beitr.2") and commits them.
    bool open();
    frame::FormState state() const;
    // The grid's selection (status key); the typed amounts of the previous key are checked.
    bool select(const std::string& key);
    std::string current() const;
    bool setField(const frame::FieldSpec& spec, const std::string& text);
    bool leaveField(const frame::FieldSpec& spec);
    bool ok();
    void cancel();
    bool close();
    bool editing() const { return m_session.active(); }

    // For the names dialog: the club record and the window's session.
    ds::Table& club() { return *m_club; }
    frame::EditSession& session() { return m_session; }
    frame::UserDialogs& dialogs() { return m_dialogs; }

private:
    bool applyTyped();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_status;
    std::unique_ptr<ds::Table> m_club;
    frame::EditSession m_session;
    BillingYear m_year;
    std::map<std::string, std::string> m_typed;
};

class AbStammBeitraegeTextLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Beiträge Bezeichnungen";
    static const std::vector<frame::FieldSpec>& fields();

    explicit AbStammBeitraegeTextLogic(AbStammBeitraegeLogic& fees) : m_fees(fees) {}

    frame::FormState state() const;
    bool setField(const frame::FieldSpec& spec, const std::string& text);
    // Fills empty fields ("Beitrag 1", "Beitrag 2", "Beitr. 1", "Beitr. 2") and posts the
    // names into the fee window's transaction.
    bool ok();
    // Drops the names typed here.
    void cancel();

private:
    AbStammBeitraegeLogic& m_fees;
};

}  // namespace lumo::billing
