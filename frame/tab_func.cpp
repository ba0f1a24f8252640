/*
 * Every record factory runs through one routine: the factory passes create() its numbering name
 * and a lambda that writes its fields. create() takes the cached cursor of the table, starts the
 * insert, draws the key from TFNumber, fills, posts, and turns each failure into a TabFuncResult.
 * Cursors are kept in a map keyed by table name for the life of the object, so repeated calls
 * reuse one handle per table. Error boxes go through UserDialogs; no transaction is touched here.
 */
#include "frame/tab_func.h"

#include "datastore/database.h"
#include "datastore/table.h"
#include "frame/number.h"
#include "frame/user_dialogs.h"

namespace lumo::frame {

// Only references are kept, so db, number and dialogs must outlive this object.
TFTabFunc::TFTabFunc(ds::Database& db, TFNumber& number, UserDialogs& dialogs)
    : m_db(db), m_number(number), m_dialogs(dialogs)
{
}

TFTabFunc::~TFTabFunc() = default;

ds::Table& TFTabFunc::cursor(const std::string& table)
{
    // operator[] adds an empty slot for a table name not seen before, so the first call builds the
    // handle and later calls reuse it; open() still runs on every call.
    auto& t = m_cursors[table];
    if (!t) t = std::make_unique<ds::Table>(m_db, table);
    t->open();  // opening reads nothing: the cursor is only ever used to insert
    return *t;
}

template <typename Fill>
TabFuncResult TFTabFunc::create(const std::string& numberName, bool reportAllErrors, Fill fill)
{
    TabFuncResult result;
    // Resolves the numbering name to the table and the key field this factory writes.
    const NumberedTable target = numberedTable(numberName);
    ds::Table* t = nullptr;
    try {
        t = &cursor(target.table);
        t->insert();
    } catch (const ds::DbError&) {
        // Leaving here happens before any key is drawn, so key stays -1.
        return result;  // the caller names the failure
    }
    // The key is drawn only after the insert has started. From here on it stays in result even
    // when a later step fails, so callers must look at Fehler before using key.
    result.key = m_number.number_get_next(numberName);
    // A negative key is returned as drawn, and the pending insert is cancelled so the cursor can
    // take the next insert.
    if (result.key < 0) {
        t->cancel();
        return result;
    }

    // One box per entry: numbering name Buchung with entry x gives "BDEFehler: Buchung x".
    auto showEntries = [&](const std::vector<std::string>& entries) {
        for (const auto& entry : entries) m_dialogs.error("BDEFehler: " + numberName + " " + entry);
    };
    try {
        // The drawn key goes into the key field before the data fields are written.
        t->field(target.keyField).setInteger(result.key);
        fill(*t);
        t->post();
    } catch (const ds::DbError& e) {
        // Only an insert that is still pending is cancelled; an engine error without entries shows
        // its what() as the single entry.
        if (t->state() == ds::TableState::Insert) t->cancel();
        showEntries(e.entries().empty() ? std::vector<std::string>{e.what()} : e.entries());
        return result;
    } catch (const std::exception& e) {
        // The insert is cancelled before a rethrow, so the cursor is not left in the middle of an
        // insert when the exception leaves this function.
        if (t->state() == ds::TableState::Insert) t->cancel();
        if (!reportAllErrors) throw;
        showEntries({e.what()});
        return result;
    }
    // Fehler is cleared only after a post that did not throw.
    result.Fehler = false;
    return result;
}

namespace {

// When write is false the field keeps the empty value it has in the fresh insert.
void setOptionalId(ds::Table& t, const char* field, std::int64_t value, bool write)
{
    if (write) t.field(field).setInteger(value);
}

}  // namespace

TabFuncResult TFTabFunc::Konto_anlegen(const AccountData& d)
{
    // false: a non-engine exception from this fill or from the post reaches the caller after the
    // insert is cancelled.
    return create("Konto", false, [&](ds::Table& t) {
        t.field("KNr").setInteger(d.KNr);
        t.field("Jahr").setInteger(d.Jahr);
        if (d.Kontengruppe) t.field("Kontengruppe").setInteger(*d.Kontengruppe);
        t.field("Bezeichnung").setString(d.Bezeichnung);
        t.field("Steuerschluessel").setString(d.Steuerschluessel);
        t.field("Automatisch").setBool(d.Automatisch);
        t.field("Abgeschlossen").setBool(d.Abgeschlossen);
        t.field("SaldoText").setString(d.SaldoText);
        if (!d.EBWertKz.empty()) t.field("EBWertKz").setString(d.EBWertKz);
        // All five totals of a new account start at zero money.
        for (const char* f : {"Saldo", "Stand", "Soll", "Haben", "EBWert"}) t.field(f).setMoney(ds::Money{});
    });
}

TabFuncResult TFTabFunc::createAccountFromGroup(const bookkeeping::AccountGroup& group, const AccountFromGroup& d)
{
    AccountData k;
    k.KNr = d.KNr;
    k.Jahr = d.Jahr;
    k.Kontengruppe = group.kgr;
    k.Bezeichnung = d.Bezeichnung.value_or(group.bezeichnung);
    // An empty tax key from d becomes "0", the same as d's default.
    k.Steuerschluessel = d.Steuerschluessel.empty() ? "0" : d.Steuerschluessel;
    k.Automatisch = d.Automatisch;
    k.Abgeschlossen = false;
    k.SaldoText = d.SaldoText.value_or(bookkeeping::sideText(group.natural()));
    // In d, EBWertKz is a flag, but in the account it is a letter: true writes the natural side's
    // letter, false leaves the field empty.
    if (d.EBWertKz) k.EBWertKz = bookkeeping::sideLetter(group.natural());
    return Konto_anlegen(k);
}

TabFuncResult TFTabFunc::Rechnungsposten_anlegen(const InvoiceItemData& d)
{
    return create("Rechnungsposten", false, [&](ds::Table& t) {
        t.field("PostenNr").setInteger(d.PostenNr);
        t.field("Jahr").setInteger(d.Jahr);
        t.field("Bezeichnung").setString(d.Bezeichnung);
        t.field("Kurztext").setString(d.Kurztext);
        t.field("Einnahmenkontonr").setInteger(d.Einnahmenkontonr);
        t.field("Ausgabenkontonr").setInteger(d.Ausgabenkontonr);
    });
}

TabFuncResult TFTabFunc::Umlage_anlegen(const LevyData& d)
{
    return create("Umlage", false, [&](ds::Table& t) {
        t.field("Nummer").setInteger(d.Nummer);
        t.field("Jahr").setInteger(d.Jahr);
        t.field("Bezeichnung").setString(d.Bezeichnung);
        t.field("Kurzbezeichnung").setString(d.Kurzbezeichnung);
        t.field("Rechnungsposten").setInteger(d.Rechnungsposten);
        t.field("Betrag").setMoney(d.Betrag);
        t.field("URNr").setInteger(d.URNr);
    });
}

TabFuncResult TFTabFunc::Versicherung_anlegen(const InsuranceData& d)
{
    return create("Versicherung", false, [&](ds::Table& t) {
        t.field("Jahr").setInteger(d.Jahr);
        t.field("VRNr").setInteger(d.VRNr);
        t.field("Nummer").setInteger(d.Nummer);
        t.field("Bezeichnung").setString(d.Bezeichnung);
        t.field("Kurzbezeichnung").setString(d.Kurzbezeichnung);
        t.field("Rechnungsposten").setInteger(d.Rechnungsposten);
        t.field("Beitragsart").setString(d.Beitragsart);
        t.field("Beitrag").setMoney(d.Beitrag);
    });
}

TabFuncResult TFTabFunc::Staffelbeitrag_anlegen(const GraduatedRateData& d)
{
    return create("Staffelbeitrag", false, [&](ds::Table& t) {
        t.field("VNr").setInteger(d.VNr);
        t.field("SNr").setInteger(d.SNr);
        t.field("Bezeichnung").setString(d.Bezeichnung);
        t.field("Betrag").setMoney(d.Betrag);
    });
}

TabFuncResult TFTabFunc::Buchung_anlegen(const PostingData& d)
{
    // true: any exception while filling or posting becomes an error box and Fehler, and does not
    // leave the function.
    return create("Buchung", true, [&](ds::Table& t) {
        t.field("Jahr").setInteger(d.Jahr);
        t.field("Konto").setInteger(d.Konto);
        t.field("Betrag").setMoney(d.Betrag);
        t.field("Buchungstyp").setString(d.Buchungstyp);
        t.field("Gegenkonto").setInteger(d.Gegenkonto);
        t.field("Belegnr").setString(d.Belegnr);
        t.field("Datum").setString(d.Datum);
        t.field("Text").setString(d.Text);
        t.field("Steuer").setBool(d.Steuer);
        t.field("Steuerschluessel").setString(d.Steuerschluessel);
        t.field("Prozent").setFloat(d.Prozent);
        t.field("Steuertyp").setString(d.Steuertyp);
        t.field("Steuerbetrag").setMoney(d.Steuerbetrag);
        t.field("Gebucht").setBool(d.Gebucht);
        // Only 0 leaves Steuerkonto empty; a negative value is still written.
        setOptionalId(t, "Steuerkonto", d.Steuerkonto, d.Steuerkonto != 0);
    });
}

TabFuncResult TFTabFunc::Kontenblatt_anlegen(const AccountSheetData& d)
{
    return create("Kontenblatt", true, [&](ds::Table& t) {
        t.field("Jahr").setInteger(d.Jahr);
        t.field("KontoNr").setInteger(d.KontoNr);
        t.field("KBNr").setInteger(d.KBNr);
        t.field("BNrAnfang").setInteger(d.BNrAnfang);
        t.field("BNrEnde").setInteger(d.BNrEnde);
        t.field("Ausdruck").setString(d.Ausdruck);
        t.field("SaldoUeber").setMoney(d.SaldoUeber);
        t.field("SollUeber").setMoney(d.SollUeber);
        t.field("HabenUeber").setMoney(d.HabenUeber);
        t.field("Saldo").setMoney(d.Saldo);
        t.field("Soll").setMoney(d.Soll);
        t.field("Haben").setMoney(d.Haben);
        t.field("RNr").setInteger(d.RNr);
        t.field("EBWertUeber").setMoney(d.EBWertUeber);
        t.field("EBWertKzUeber").setString(d.EBWertKzUeber);
        t.field("EBWert").setMoney(d.EBWert);
        t.field("EBWertKz").setString(d.EBWertKz);
        t.field("DatumUeber").setString(d.DatumUeber);
        t.field("DatumLB").setString(d.DatumLB);
        t.field("EBWertDruck").setBool(d.EBWertDruck);
    });
}

TabFuncResult TFTabFunc::Sammelzahlung_anlegen(const CollectivePaymentData& d)
{
    return create("Sammelzahlung", true, [&](ds::Table& t) {
        t.field("Datum").setString(d.Datum);
        t.field("Typ").setString(d.Typ);
        t.field("Jahr").setInteger(d.Jahr);
        t.field("Ausgefuehrt").setBool(d.Ausgefuehrt);
        t.field("Anzahl").setInteger(d.Anzahl);
        // Here the test is > 0, so both 0 and negative numbers leave DiskNr and BNr empty.
        setOptionalId(t, "DiskNr", d.DiskNr, d.DiskNr > 0);
        setOptionalId(t, "BNr", d.BNr, d.BNr > 0);
    });
}

}  // namespace lumo::frame
