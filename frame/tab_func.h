#pragma once
// TFTabFunc: the record factories. Several subsystems create accounts, invoice items, levies,
// insurances, graduated contributions, postings, account sheets and collective payments; they
// all do it here, so that every such record gets its key and its default fields the same way.
//
// Every factory
//   1. starts an insert on its cursor of the table (one per table, opened at first use and
//      kept, since runs create thousands of records); if that fails: Fehler, no message;
//   2. draws the key with TFNumber::number_get_next and returns it in `key`; a negative key:
//      Fehler, the insert is cancelled, no message;
//   3. sets the key and the fields of its data struct (fields not listed stay empty);
//   4. posts. A refused post (DbError, the engine error) sets Fehler and
//      shows one error box per entry of the error: "BDEFehler: " + numbering name + " " + entry
//      (e.g. "BDEFehler: Konto ..."); the insert is cancelled, nothing is stored.
//
// Errors that are not engine errors (anything but ds::DbError) thrown while posting propagate
// to the caller from Konto_anlegen, Rechnungsposten_anlegen, Umlage_anlegen,
// Versicherung_anlegen and Staffelbeitrag_anlegen; Buchung_anlegen, Kontenblatt_anlegen and
// Sammelzahlung_anlegen report every posting error like an engine error (its what() as the one
// entry) and set Fehler.
//
// Factories never start, commit or roll back a transaction: the caller owns it and rolls back
// when Fehler is set.

#include "accounts/chart.h"
#include "datastore/money.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lumo::ds {
class Database;
class Table;
}

namespace lumo::frame {

class TFNumber;
class UserDialogs;

struct TabFuncResult {
    bool Fehler = true;      // false on success
    std::int64_t key = -1;   // the key drawn (IKNr, IPNr, UNr, VNr, ENr, BNr, KBINr, SZNr); -1 if none
};

// KONTO. Saldo, Stand, Soll, Haben and EBWert are set to 0.
struct AccountData {
    std::int64_t KNr = 0;
    int Jahr = 0;
    std::optional<std::int64_t> Kontengruppe;  // nullopt leaves the group empty
    std::string Bezeichnung;
    std::string Steuerschluessel = "0";        // "0" = no tax
    bool Automatisch = false;
    bool Abgeschlossen = false;
    std::string SaldoText;                     // "Soll", "Haben", "VORTR"
    std::string EBWertKz;                      // "S" / "H"; empty leaves the field empty
};

// An account created from a group of the chart (createAccountFromGroup): the number, the
// year and what may differ from the group's defaults.
struct AccountFromGroup {
    std::int64_t KNr = 0;
    int Jahr = 0;
    std::string Steuerschluessel = "0";
    bool Automatisch = false;
    std::optional<std::string> Bezeichnung;  // nullopt: the group's Bezeichnung
    std::optional<std::string> SaldoText;    // nullopt: the group's natural side ("VORTR" for carry-forward accounts)
    bool EBWertKz = false;                   // true: EBWertKz := first letter of the natural side
};

// RECHNUNGSPOSTEN.
struct InvoiceItemData {
    std::int64_t PostenNr = 0;
    int Jahr = 0;
    std::string Bezeichnung;
    std::string Kurztext;
    std::int64_t Einnahmenkontonr = 0;  // IKNr of the income account
    std::int64_t Ausgabenkontonr = 0;   // IKNr of the expense account
};

// UMLAGE.
struct LevyData {
    std::int64_t Nummer = 0;
    int Jahr = 0;
    std::string Bezeichnung;
    std::string Kurzbezeichnung;
    std::int64_t Rechnungsposten = 0;  // IPNr
    ds::Money Betrag;
    std::int64_t URNr = 0;
};

// VERSICHERUNG.
struct InsuranceData {
    int Jahr = 0;
    std::int64_t VRNr = 0;
    std::int64_t Nummer = 0;
    std::string Bezeichnung;
    std::string Kurzbezeichnung;
    std::int64_t Rechnungsposten = 0;  // IPNr
    std::string Beitragsart;           // "1" uniform, "2" graduated, "3" individual
    ds::Money Beitrag;
};

// STAFFELBEITRAG.
struct GraduatedRateData {
    std::int64_t VNr = 0;
    std::int64_t SNr = 0;
    std::string Bezeichnung;
    ds::Money Betrag;
};

// BUCHUNG. Steuerkonto is written only when it is not 0.
struct PostingData {
    int Jahr = 0;
    std::int64_t Konto = 0;       // IKNr
    ds::Money Betrag;
    std::string Buchungstyp;      // "s" / "h"
    std::int64_t Gegenkonto = 0;  // IKNr
    std::string Belegnr;
    std::string Datum;            // "dd.MM.yyyy"
    std::string Text;
    bool Steuer = false;
    std::string Steuerschluessel = "0";
    double Prozent = 0.0;
    std::string Steuertyp;
    ds::Money Steuerbetrag;
    bool Gebucht = false;
    std::int64_t Steuerkonto = 0;  // IKNr; 0 = none (field stays empty)
};

// KONTENBLATT.
struct AccountSheetData {
    int Jahr = 0;
    std::int64_t KontoNr = 0;  // IKNr
    std::int64_t KBNr = 0;
    std::int64_t BNrAnfang = 0;
    std::int64_t BNrEnde = 0;
    std::string Ausdruck;      // "dd.MM.yyyy"
    ds::Money SaldoUeber, SollUeber, HabenUeber;
    ds::Money Saldo, Soll, Haben;
    std::int64_t RNr = 0;
    ds::Money EBWertUeber;
    std::string EBWertKzUeber;
    ds::Money EBWert;
    std::string EBWertKz;
    std::string DatumUeber;
    std::string DatumLB;
    bool EBWertDruck = false;
};

// SAMMELZAHLUNG. DiskNr and BNr are written only when greater than 0.
struct CollectivePaymentData {
    std::string Datum;  // "dd.MM.yyyy"
    std::string Typ;    // "L" direct debit, "G" credit transfer
    int Jahr = 0;
    bool Ausgefuehrt = false;
    std::int64_t Anzahl = 0;
    std::int64_t DiskNr = 0;
    std::int64_t BNr = 0;
};

class TFTabFunc {
public:
    TFTabFunc(ds::Database& db, TFNumber& number, UserDialogs& dialogs);
    ~TFTabFunc();
    TFTabFunc(const TFTabFunc&) = delete;
    TFTabFunc& operator=(const TFTabFunc&) = delete;

    TabFuncResult Konto_anlegen(const AccountData& d);                      // "Konto"
    // The one way an account is created from a group of the chart: Kontengruppe = the
    // group's Kgr, name = the group's Bezeichnung, SaldoText = the group's natural side (see
    // accounts/balance.h), tax key "0", not automatic, not closed, totals zero, unless
    // `d` says otherwise. Everything else as Konto_anlegen.
    TabFuncResult createAccountFromGroup(const bookkeeping::AccountGroup& group, const AccountFromGroup& d);
    TabFuncResult Rechnungsposten_anlegen(const InvoiceItemData& d);  // "Rechnungsposten"
    TabFuncResult Umlage_anlegen(const LevyData& d);                    // "Umlage"
    TabFuncResult Versicherung_anlegen(const InsuranceData& d);        // "Versicherung"
    TabFuncResult Staffelbeitrag_anlegen(const GraduatedRateData& d);    // "Staffelbeitrag"
    TabFuncResult Buchung_anlegen(const PostingData& d);                  // "Buchung"
    TabFuncResult Kontenblatt_anlegen(const AccountSheetData& d);          // "Kontenblatt"
    TabFuncResult Sammelzahlung_anlegen(const CollectivePaymentData& d);      // "Sammelzahlung"

    ds::Database& database() { return m_db; }
    TFNumber& numbering() { return m_number; }
    UserDialogs& dialogs() { return m_dialogs; }

private:
    template <typename Fill>
    TabFuncResult create(const std::string& numberName, bool reportAllErrors, Fill fill);
    ds::Table& cursor(const std::string& table);  // open; DbError when it cannot be opened

    ds::Database& m_db;
    TFNumber& m_number;
    UserDialogs& m_dialogs;
    std::map<std::string, std::unique_ptr<ds::Table>> m_cursors;
};

}  // namespace lumo::frame
