#pragma once
// BuchBuchVorlaufLogic: the voucher window "Belegbuchung" (TFBuchBuchVorlauf) and its dialogs
// "Buchungsjahr", "Vortrag", "Zeile", "Auswahl Konto" and "Auswahl Gegenkonto".
//
// The treasurer captures the vouchers of one bookkeeping year G in VORBUCHUNG, corrects them
// and posts them all in one run (posting_run.h). Captured rows survive closing the window;
// posted rows are deleted when the window opens or closes.
//
// Panels (mode()):
//   Browse      "Eingeben", "Vortrag", "Summe bestätigen", "Korrigieren", "Beenden"
//   Entry       a new voucher is typed: "Übernehmen", "Abbrechen"
//   Correction  "Einfügen", "Ändern", "Löschen", "Beenden"
//   CorrEdit    an inserted or changed row is typed: "Übernehmen", "Abbrechen"
//   Finish      "Erfasste Belege buchen", "Erfasste Belege löschen"
// The voucher being typed lives in memory until "Übernehmen" checks and writes it in one
// transaction; "Abbrechen" drops it and gives its line number back.
//
// Reconciliation groups. A group starts with a carry-forward row (contra 9800, "Vortrag") or
// with the first row typed after the last confirmed group; the side of its first row is the
// reference side. The reconciliation sum adds each row of the group on the reference side
// and subtracts each on the other. "Summe bestätigen" writes the group-sum row (contra 9801,
// amount |sum|, on the reference side when the sum is >= 0, else on the other side); rows
// before the group start can no longer be changed or deleted.
//
// Limit: at most 150 unposted vouchers: "Eingeben" and "Einfügen" are refused when 150 exist
// and warn from the 141st on.

#include "datastore/money.h"
#include "frame/date_text.h"
#include "frame/field_input.h"
#include "frame/form_state.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace lumo::ds {
class Database;
class Table;
}
namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
struct UnitReport;
}

namespace lumo::bookkeeping {

// The program-wide bookkeeping year G: 0 until the voucher window's year question set it.
int bookkeepingYear();
void setBookkeepingYear(int year);

inline constexpr int kVoucherLimit = 150;
inline constexpr int kVoucherWarning = 140;
inline constexpr std::int64_t kLineStep = 100;

// The year question "Buchungsjahr" (TFBuchBuchVorlaufJahr): "5" -> 2005, "95" -> 1995,
// "89" -> 2089, four digits as typed; three digits "Bitte Jahreszahl richtig eingeben!"; a
// year before the closing year "Buchungsjahr bereits abgeschlossen!", after the closing
// year + 1 "Buchungsjahr noch nicht eröffnet!". nullopt when refused (message shown).
std::optional<int> bookYearOfEntry(const std::string& text, int closingYear, frame::UserDialogs& dialogs);

// The fields of the voucher panel, in the order the treasurer types them.
namespace voucher_fields {
extern const frame::FieldSpec kBelegnr;
extern const frame::FieldSpec kDatum;
extern const frame::FieldSpec kKonto;
extern const frame::FieldSpec kGegenkonto;
extern const frame::FieldSpec kBetrag;
extern const frame::FieldSpec kText;
}  // namespace voucher_fields

// Widget names of the choices and buttons.
inline constexpr const char* kSideChoice = "RGBuchungstyp";     // "s" Soll / "h" Haben
inline constexpr const char* kOutputTaxChoice = "RGMehrwertsteuer";
inline constexpr const char* kInputTaxChoice = "RGVorsteuer";
inline constexpr const char* kVoucherGrid = "GridVorlauf";  // Zeile, Beleg, Datum, Konto, s/h, Gegenkonto, Betrag, Steuer, Text

// What the dialog "Vortrag" (TFBuchBuchVorlaufVortrag) hands back.
struct CarryForwardInput {
    std::string amount;
    std::string date;
    std::string side = "s";
    std::string account;   // KNr as typed or chosen
};

class BuchBuchVorlaufLogic {
public:
    enum class Mode { Browse, Entry, Correction, CorrEdit, Finish };

    explicit BuchBuchVorlaufLogic(frame::TFTabFunc& tf);
    ~BuchBuchVorlaufLogic();

    // Tests fix today's date (the default is the system clock).
    void setToday(const frame::DateParts& d) { m_today = d; }

    // Opens the window for year G (set as the program-wide bookkeeping year): deletes the
    // posted rows of G, continues the lines after the highest one. False when the data
    // cannot be read (message shown).
    bool open(int year);
    int year() const { return m_year; }
    Mode mode() const { return m_mode; }

    // --- entry ("Eingeben") ---
    bool enter();
    // Typing into a field; account fields take digits only (up to four).
    bool setField(const frame::FieldSpec& f, const std::string& text);
    // Focus enters a field: the account and the date are pre-filled with the last ones.
    void enterField(const frame::FieldSpec& f);
    // A field is left: accounts are looked up, the date is checked. False: focus back.
    bool leaveField(const frame::FieldSpec& f);
    void chooseSide(const std::string& side);                           // "s" / "h"
    void chooseTax(const std::string& choice, const std::string& key);  // a tax choice's key
    bool accept();        // "Übernehmen"
    void cancelEdit();    // "Abbrechen"

    // --- carry-forward, group sum ---
    // "Vortrag": true when the dialog "Vortrag" is to be shown.
    bool beginCarryForward();
    bool acceptCarryForward(CarryForwardInput input);  // the dialog's OK; false: stays open
    void cancelCarryForward();
    // "Summe bestätigen"; ask = false when the posting asks itself.
    bool confirmGroupSum(bool ask = true);

    // --- correction mode ("Korrigieren") ---
    void startCorrection();
    // "Einfügen": true when the dialog "Zeile" is to be shown.
    bool beginInsert();
    bool insertAtLine(const std::string& text);  // the dialog's OK; false: stays open
    bool change();            // "Ändern" on the current row of vouchers()
    bool removeCurrent();     // "Löschen"
    void endCorrection();     // "Beenden" of the correction panel

    // --- finishing ---
    void finish();            // "Beenden": the posting panel
    void backToEntry();       // leave the posting panel without posting
    bool deleteAll();         // "Erfasste Belege löschen": true = the window closes
    bool postAll();           // "Erfasste Belege buchen": true = the window closes
    void close();             // the window closes: pending input dropped, posted rows deleted

    // The vouchers of G by line (the grid's cursor) and the accounts of G (the choices).
    ds::Table& vouchers() { return *m_vouchers; }
    ds::Table& accounts() { return *m_accounts; }
    // The account the choice dialog stands on goes into the account (or contra) field.
    void takeChosenAccount(bool contra);
    // The grid's row chosen by the user (its key is VORBUCHUNG.Nr).
    void selectRow(const std::string& key);

    frame::FormState state();
    // The field the window puts the focus into after a refusal ("" = leave it).
    const std::string& focusField() const { return m_focus; }
    ds::Money sum() const { return m_sum; }
    bool sumActive() const { return m_sumActive; }
    std::int64_t nextLine() const { return m_nextLine; }
    std::int64_t groupStart() const { return m_groupStart; }

private:
    struct SideInfo {
        std::int64_t iknr = 0;      // 0: not found
        std::int64_t knr = 0;
        bool output = false;        // group tax kind "m"
        bool input = false;         // group tax kind "v"
        bool automatic = false;
        std::string taxKey = "0";
    };
    struct Input {
        std::int64_t nr = 0;        // VORBUCHUNG.Nr of a changed row, 0 for a new one
        std::int64_t zeile = 0;
        std::string belegnr, datum, konto, gegenkonto, betrag, text;
        std::string side = "s";
        std::string taxKey = "0";
        SideInfo account, contra;
        std::string oldSide;        // a changed row: its effect before the change
        ds::Money oldAmount;
    };

    bool limitCheck(bool insert);
    std::int64_t unpostedCount();
    frame::UnitReport unitReport();
    bool lookUp(bool contra);
    bool checkDate(std::string& text, const char* futureMessage);
    bool refuse(const std::string& message, const std::string& field);
    bool writeRow(const Input& in, bool carryForward);
    void applyEffect(const std::string& side, ds::Money amount, int sign);
    std::int64_t fixedAccount(std::int64_t knr);
    void loadInput(Input& in);
    bool isSumRow();
    std::string accountName(std::int64_t iknr);
    void reload();

    frame::TFTabFunc& m_tf;
    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    std::unique_ptr<ds::Table> m_vouchers;
    std::unique_ptr<ds::Table> m_accounts;
    frame::DateParts m_today;
    int m_year = 0;
    Mode m_mode = Mode::Browse;
    Mode m_editReturn = Mode::Browse;   // the panel "Übernehmen"/"Abbrechen" go back to
    std::optional<Input> m_input;
    std::optional<std::int64_t> m_pendingLine;  // "Vortrag" / "Einfügen": the reserved line
    std::string m_focus;

    std::int64_t m_nextLine = kLineStep;
    std::int64_t m_groupStart = kLineStep;
    std::string m_refSide = "s";
    ds::Money m_sum;
    bool m_sumActive = false;
    std::string m_lastAccount, m_lastDate;
};

}  // namespace lumo::bookkeeping
