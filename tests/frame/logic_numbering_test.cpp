// Key numbering and the record factories.
#include "frame/number.h"
#include "frame/scripted_dialogs.h"
#include "frame/tab_func.h"

#include "datastore/table.h"
#include "fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lumo::frame;
using lumo::ds::Money;
using lumo::ds::Table;
using lumo::ds::Value;
using lumo::test::DataFolder;

namespace {

const char* const kNames[] = {"Konto",  "Rechnungsposten", "Umlage",  "Versicherung",  "Staffelbeitrag", "Auszeichnung",
                              "Sonderfunktion", "Kind",   "Buchung", "Kontenblatt", "Sammelzahlung",  "Hauptzaehler"};

// tf draws its keys from number and shows its boxes through dialogs; all three work on the one
// database of folder, which is built first because it is declared first.
struct Numbering : ::testing::Test {
    DataFolder folder;
    TFNumber number{*folder.db};
    ScriptedDialogs dialogs;
    TFTabFunc tf{*folder.db, number, dialogs};

    // The table name is joined into the SQL, so count is given only fixed table names from these
    // tests.
    std::int64_t count(const std::string& table)
    {
        return folder.db->queryInt("SELECT count(*) FROM " + table);
    }
};

}  // namespace

TEST_F(Numbering, EveryNameGivesLastKeyInPrimaryOrderPlusOne)
{
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        // numberedTable maps a name to its table and key field; the ASSERT stops the loop if a
        // name has no table.
        const NumberedTable target = numberedTable(name);
        ASSERT_FALSE(target.table.empty());
        // Emptied first so that the start at 1 does not depend on the data the folder comes with.
        folder.db->execute("DELETE FROM " + target.table);
        EXPECT_EQ(number.number_get_next(name), 1) << "an empty table starts at 1";

        // Inserted out of order: the last key of the primary index counts, not the last row.
        for (std::int64_t key : {5, 9, 2})
            folder.db->execute("INSERT INTO " + target.table + " (" + target.keyField + ") VALUES (?)", {Value{key}});
        // Keys 5, 9, 2 are inserted in that order: the highest key is 9, so the next is 10, not 3
        // from the last inserted row.
        EXPECT_EQ(number.number_get_next(name), 10);

        // Deleting the highest key frees it again.
        folder.db->execute("DELETE FROM " + target.table + " WHERE " + target.keyField + " = 9");
        // With 9 gone the highest key left is 5, so 6 is drawn.
        EXPECT_EQ(number.number_get_next(name), 6);
    }
}

TEST_F(Numbering, UnknownNameOrMissingTableGivesMinusOne)
{
    // Empty text, other case, a plural and a name not in the list all give -1.
    for (const char* name : {"", "konto", "KONTO", "Konten", "Person"}) EXPECT_EQ(number.number_get_next(name), -1) << name;

    // A known name whose table no longer exists also gives -1 instead of throwing.
    folder.db->execute("DROP TABLE BUCHUNG");
    EXPECT_EQ(number.number_get_next("Buchung"), -1);
}

TEST_F(Numbering, SeesRecordsPostedThroughAnotherCursorStillOpen)
{
    // The cursor stays open after post; the result 42 shows the posted key 41 is seen and is the
    // highest.
    Table other(*folder.db, "KIND");
    other.open();
    other.insert();
    other.field("KindNr").setInteger(41);
    other.post();
    EXPECT_EQ(number.number_get_next("Kind"), 42);
}

// Every factory: two calls in a row give consecutive keys, and the record is stored under it.
TEST_F(Numbering, EveryFactoryStoresItsRecordUnderConsecutiveKeys)
{
    struct Case {
        const char* name;
        std::function<TabFuncResult()> create;
    };
    // Each lambda builds a minimal record with designated initializers; fields left out keep their
    // defaults.
    const Case cases[] = {
        {"Konto", [&] { return tf.Konto_anlegen({.KNr = 1000, .Jahr = 2026, .Bezeichnung = "Kasse", .SaldoText = "Soll"}); }},
        {"Rechnungsposten", [&] {
             return tf.Rechnungsposten_anlegen({.PostenNr = 10, .Jahr = 2026, .Bezeichnung = "Pacht", .Kurztext = "Pacht",
                                                .Einnahmenkontonr = 1, .Ausgabenkontonr = 2});
         }},
        {"Umlage", [&] {
             return tf.Umlage_anlegen({.Nummer = 1, .Jahr = 2026, .Bezeichnung = "Wegebau", .Kurzbezeichnung = "Weg",
                                       .Rechnungsposten = 3, .Betrag = Money::fromCents(1250), .URNr = 1});
         }},
        {"Versicherung", [&] {
             return tf.Versicherung_anlegen({.Jahr = 2026, .VRNr = 1, .Nummer = 1, .Bezeichnung = "Laube",
                                             .Kurzbezeichnung = "Laube", .Rechnungsposten = 4, .Beitragsart = "1",
                                             .Beitrag = Money::fromCents(900)});
         }},
        {"Staffelbeitrag", [&] {
             return tf.Staffelbeitrag_anlegen({.VNr = 1, .SNr = 1, .Bezeichnung = "bis 10 qm", .Betrag = Money::fromCents(500)});
         }},
        {"Buchung", [&] {
             return tf.Buchung_anlegen({.Jahr = 2026, .Konto = 1, .Betrag = Money::fromCents(100), .Buchungstyp = "s",
                                        .Gegenkonto = 2, .Belegnr = "1", .Datum = "01.02.2026"});
         }},
        {"Kontenblatt", [&] { return tf.Kontenblatt_anlegen({.Jahr = 2026, .KontoNr = 1, .KBNr = 2026001}); }},
        {"Sammelzahlung", [&] { return tf.Sammelzahlung_anlegen({.Datum = "01.02.2026", .Typ = "L", .Jahr = 2026}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberedTable target = numberedTable(c.name);
        // Read before the first create, so it is the key the first call must draw.
        const std::int64_t expected = number.number_get_next(c.name);
        const TabFuncResult first = c.create();
        // Accounts and items are unique per year: the first one moves to another year.
        if (std::string(c.name) == "Konto" || std::string(c.name) == "Rechnungsposten")
            folder.db->execute("UPDATE " + target.table + " SET Jahr = 2025");
        // The second create must not clash with the first, which for Konto and Rechnungsposten
        // needs the year change above.
        const TabFuncResult second = c.create();
        ASSERT_FALSE(first.Fehler);
        ASSERT_FALSE(second.Fehler);
        EXPECT_EQ(first.key, expected);
        EXPECT_EQ(second.key, expected + 1);
        // Exactly one row is stored under the second key.
        EXPECT_EQ(folder.db->queryInt("SELECT count(*) FROM " + target.table + " WHERE " + target.keyField + " = ?",
                                      {Value{second.key}}),
                  1);
    }
    // No factory asked anything or showed an error; the transcript lists any calls that happened.
    EXPECT_TRUE(dialogs.calls().empty()) << dialogs.transcript();
}

TEST_F(Numbering, AccountGetsCallerFieldsAndZeroBalances)
{
    // Emptied so the first account draws key 1.
    folder.db->execute("DELETE FROM KONTO");
    auto r = tf.Konto_anlegen({.KNr = 2100, .Jahr = 2026, .Kontengruppe = 7, .Bezeichnung = "Mitgliedsbeiträge",
                               .Steuerschluessel = "0", .Automatisch = true, .Abgeschlossen = false, .SaldoText = "Haben"});
    ASSERT_FALSE(r.Fehler);
    EXPECT_EQ(r.key, 1) << "the first account of an empty KONTO";
    // Kontengruppe is left out here, to check below that it stays NULL.
    auto without = tf.Konto_anlegen({.KNr = 9000, .Jahr = 2026, .Bezeichnung = "Vortrag", .SaldoText = "VORTR"});
    ASSERT_FALSE(without.Fehler);

    Table t(*folder.db, "KONTO");
    t.open();
    // The drawn key is stored in IKNr; the caller's account number 2100 goes to KNr.
    ASSERT_TRUE(t.locate("IKNr", Value{std::int64_t{1}}));
    EXPECT_EQ(t.field("KNr").asInteger(), 2100);
    EXPECT_EQ(t.field("Jahr").asInteger(), 2026);
    EXPECT_EQ(t.field("Kontengruppe").asInteger(), 7);
    EXPECT_EQ(t.field("Bezeichnung").asString(), "Mitgliedsbeiträge");
    EXPECT_EQ(t.field("Steuerschluessel").asString(), "0");
    EXPECT_TRUE(t.field("Automatisch").asBool());
    EXPECT_FALSE(t.field("Abgeschlossen").asBool());
    EXPECT_EQ(t.field("SaldoText").asString(), "Haben");
    // The balance fields are written as zero, not left NULL, while EBWertKz stays NULL.
    for (const char* f : {"Saldo", "Stand", "Soll", "Haben", "EBWert"}) {
        EXPECT_FALSE(t.field(f).isNull()) << f;
        EXPECT_EQ(t.field(f).asMoney(), Money{}) << f;
    }
    EXPECT_TRUE(t.field("EBWertKz").isNull());
    ASSERT_TRUE(t.locate("IKNr", Value{without.key}));
    EXPECT_TRUE(t.field("Kontengruppe").isNull()) << "no group given: the field stays empty";
}

TEST_F(Numbering, OptionalReferencesStayEmptyWhenZero)
{
    // A reference of 0 is stored as NULL and 17 is stored as it is; DiskNr and BNr of
    // SAMMELZAHLUNG follow the same rule.
    auto noTax = tf.Buchung_anlegen({.Jahr = 2026, .Konto = 1, .Betrag = Money::fromCents(1), .Buchungstyp = "s",
                                     .Gegenkonto = 2, .Belegnr = "A", .Datum = "01.01.2026", .Steuerkonto = 0});
    auto tax = tf.Buchung_anlegen({.Jahr = 2026, .Konto = 1, .Betrag = Money::fromCents(1), .Buchungstyp = "s",
                                   .Gegenkonto = 2, .Belegnr = "B", .Datum = "01.01.2026", .Steuerkonto = 17});
    auto noDisk = tf.Sammelzahlung_anlegen({.Datum = "01.02.2026", .Typ = "L", .Jahr = 2026, .DiskNr = 0, .BNr = 0});
    auto disk = tf.Sammelzahlung_anlegen({.Datum = "01.02.2026", .Typ = "L", .Jahr = 2026, .DiskNr = 3, .BNr = 8});
    ASSERT_FALSE(noTax.Fehler || tax.Fehler || noDisk.Fehler || disk.Fehler);

    // value returns the first row of the result; at(0) throws if the query finds none.
    auto value = [&](const std::string& sql, std::int64_t key) { return folder.db->queryRows(sql, {Value{key}}).at(0); };
    EXPECT_TRUE(lumo::ds::isNull(value("SELECT Steuerkonto FROM BUCHUNG WHERE BNr = ?", noTax.key)[0]));
    EXPECT_EQ(value("SELECT Steuerkonto FROM BUCHUNG WHERE BNr = ?", tax.key)[0], Value{std::int64_t{17}});
    auto empty = value("SELECT DiskNr, BNr FROM SAMMELZAHLUNG WHERE SZNr = ?", noDisk.key);
    EXPECT_TRUE(lumo::ds::isNull(empty[0]));
    EXPECT_TRUE(lumo::ds::isNull(empty[1]));
    auto set = value("SELECT DiskNr, BNr FROM SAMMELZAHLUNG WHERE SZNr = ?", disk.key);
    EXPECT_EQ(set[0], Value{std::int64_t{3}});
    EXPECT_EQ(set[1], Value{std::int64_t{8}});
}

TEST_F(Numbering, RefusedPostShowsOneBoxPerEngineErrorEntryAndStoresNothing)
{
    // Bezeichnung and Kurztext are required: two entries, two boxes.
    auto item = tf.Rechnungsposten_anlegen({.PostenNr = 10, .Jahr = 2026, .Einnahmenkontonr = 1, .Ausgabenkontonr = 1});
    // Fehler is set and the table stays empty: a refused post stores nothing.
    EXPECT_TRUE(item.Fehler);
    EXPECT_EQ(count("RECHNUNGSPOSTEN"), 0);
    const auto errors = dialogs.errors();
    ASSERT_EQ(errors.size(), 2u) << dialogs.transcript();
    // rfind at position 0 checks the prefix: each box starts with "BDEFehler: " and the record
    // name.
    for (const auto& e : errors) EXPECT_EQ(e.rfind("BDEFehler: Rechnungsposten ", 0), 0u) << e;

    // reset clears the recorded calls so the next half counts only its own boxes.
    dialogs.reset();
    // A Bezeichnung of 81 characters is refused by the engine with a single entry, hence a single
    // box.
    auto account = tf.Konto_anlegen({.KNr = 1, .Jahr = 2026, .Bezeichnung = std::string(81, 'x'), .SaldoText = "Soll"});
    EXPECT_TRUE(account.Fehler);
    EXPECT_EQ(count("KONTO"), 0);
    ASSERT_EQ(dialogs.errors().size(), 1u);
    EXPECT_EQ(dialogs.errors()[0].rfind("BDEFehler: Konto ", 0), 0u);

    // The key of a refused record is drawn again by the next one.
    auto ok = tf.Konto_anlegen({.KNr = 1, .Jahr = 2026, .Bezeichnung = "Kasse", .SaldoText = "Soll"});
    EXPECT_FALSE(ok.Fehler);
    // account.key is the key drawn for the refused account; since nothing was stored, the next
    // account draws it again.
    EXPECT_EQ(ok.key, account.key);
}

TEST_F(Numbering, MissingTableSetsErrorFlagWithoutMessage)
{
    // With its table gone the factory sets Fehler but, unlike a refused post, shows no box.
    folder.db->execute("DROP TABLE KONTENBLATT");
    auto r = tf.Kontenblatt_anlegen({.Jahr = 2026, .KontoNr = 1});
    EXPECT_TRUE(r.Fehler);
    EXPECT_TRUE(dialogs.calls().empty());
}
