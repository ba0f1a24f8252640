// Data folders of every earlier layout of this program open with the current layout: the
// fixtures build the old layouts from today's declarations minus what came later.
#include "datastore/database.h"
#include "datastore/filter.h"
#include "datastore/installation.h"
#include "datastore/schema.h"
#include "datastore/schema_sql.h"
#include "datastore/schema_upgrade.h"
#include "datastore/sort_key.h"
#include "datastore/table.h"

#include "fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace lumo::ds;
using lumo::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Each value chooses how createLayout builds the tables and indexes of one older build. Every case
// in the first test expects its layout to differ from a fresh folder's layout and to be upgraded
// from layout number 0.
enum class Layout {
    First,         // columns only, indexes over the plain fields, no layout number
    SortKeys,      // generated sort-key columns, indexes over them, no filtered indexes
    MissingParts,  // today's layout without one table and one field (fields added since)
    OwnTrees,      // today's layout with a tree for every named index, also one a longer index serves
};

std::string text(const Value& v)
{
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
}

// Joins the names as quoted identifiers with commas between them. For example, {"Jahr",
// "PostenNr"} gives quoted Jahr, a comma, and quoted PostenNr. An empty list gives an empty
// string.
std::string plainList(const std::vector<std::string>& fields)
{
    std::string s;
    for (const auto& f : fields) s += (s.empty() ? "" : ",") + quoteIdent(f);
    return s;
}

// The tables and indexes of a layout, as that build of the program wrote them.
void createLayout(Database& db, Layout layout)
{
    // Tables are created in allTables() order. MissingParts skips SONDERFUNKTION, so the upgrade
    // must create it and log "Tabelle SONDERFUNKTION angelegt".
    for (const auto& t : allTables()) {
        if (layout == Layout::MissingParts && t.name == "SONDERFUNKTION") continue;
        // Every layout except First is built from today's column and index SQL and ends at the
        // continue below. First falls through to the hand-built plain columns and plain-field
        // indexes.
        if (layout != Layout::First) {
            std::string cols;
            for (const auto& f : t.fields) {
                // Leaving out PERSON.Bemerkung here is what the upgrade must repair with "Feld
                // PERSON.Bemerkung angelegt".
                if (layout == Layout::MissingParts && t.name == "PERSON" && f.name == "Bemerkung") continue;
                cols += (cols.empty() ? "" : ", ") + addColumnSql(f);
                // An AutoInc field becomes the rowid key only when the table declares no primary
                // key, or declares exactly that one field. Otherwise it stays an ordinary column.
                if (f.type == FieldType::AutoInc && (t.primaryKey.empty() || t.primaryKey == std::vector<std::string>{f.name}))
                    cols += " PRIMARY KEY AUTOINCREMENT";
            }
            // The sort-key columns that sortKeyFields reports are appended after all declared
            // fields.
            for (const FieldDef* f : sortKeyFields(t)) cols += ", " + sortKeyColumnSql(*f);
            db.execute("CREATE TABLE " + quoteIdent(t.name) + " (" + cols + ")");
            for (const auto& ix : indexesOf(t)) {
                // A filtered index is recognised by " WHERE " in its CREATE statement. SortKeys
                // skips only those, so the upgrade must add indexes such as
                // PERSON_iNameVornameAktiv.
                const bool filtered = ix.create.find(" WHERE ") != std::string::npos;
                if (layout != Layout::SortKeys || !filtered) db.execute(ix.create);
            }
            // OwnTrees also gives each declared index that hasOwnIndex rejects its own tree, named
            // table_index. The upgrade must then drop these, for example JAHRESRECHNUNG_iPNr.
            if (layout == Layout::OwnTrees)
                for (const auto& ix : t.indexes) {
                    if (hasOwnIndex(t, ix)) continue;
                    std::string keyed;
                    for (const auto& name : ix.fields) {
                        const FieldDef* f = t.field(name);
                        // A field with a sort-key column contributes that column first and then
                        // the field itself. Other fields contribute only themselves.
                        if (hasSortKeyColumn(t, *f)) keyed += (keyed.empty() ? "" : ",") + quoteIdent(sortKeyColumn(f->name));
                        keyed += (keyed.empty() ? "" : ",") + quoteIdent(f->name);
                    }
                    db.execute("CREATE INDEX " + quoteIdent(t.name + "_" + ix.name) + " ON " + quoteIdent(t.name) + " (" +
                               keyed + ")");
                }
            continue;
        }
        // First layout: plain declared columns and no sort-key columns, so the upgrade must add
        // keys such as PERSON.Name's.
        std::string cols;
        // Records whether an AutoInc field became the rowid key. It decides whether the primary
        // key and the AutoInc field each need a unique index of their own below.
        bool rowid = false;
        for (const auto& f : t.fields) {
            cols += (cols.empty() ? "" : ", ") + addColumnSql(f);
            if (f.type == FieldType::AutoInc && (t.primaryKey.empty() || t.primaryKey == std::vector<std::string>{f.name})) {
                cols += " PRIMARY KEY AUTOINCREMENT";
                rowid = true;
            }
        }
        db.execute("CREATE TABLE " + quoteIdent(t.name) + " (" + cols + ")");
        // A declared primary key that the rowid does not carry gets a unique index named table_PK
        // over its plain fields.
        if (!t.primaryKey.empty() && !rowid)
            db.execute("CREATE UNIQUE INDEX " + quoteIdent(t.name + "_PK") + " ON " + quoteIdent(t.name) + " (" +
                       plainList(t.primaryKey) + ")");
        // Only unfiltered declared indexes exist here, and they cover plain fields rather than
        // sort keys. PERSON_iNameVorname is one of them, and the upgrade must remove it.
        for (const auto& ix : t.indexes)
            if (ix.filter.empty())
                db.execute(std::string("CREATE ") + (ix.unique ? "UNIQUE " : "") + "INDEX " +
                           quoteIdent(t.name + "_" + ix.name) + " ON " + quoteIdent(t.name) + " (" + plainList(ix.fields) + ")");
        // An AutoInc field that is not the rowid key gets a unique index of its own, named
        // table_field_AUTO.
        for (const auto& f : t.fields)
            if (f.type == FieldType::AutoInc && !rowid)
                db.execute("CREATE UNIQUE INDEX " + quoteIdent(t.name + "_" + f.name + "_AUTO") + " ON " +
                           quoteIdent(t.name) + " (" + quoteIdent(f.name) + ")");
    }
}

// An old data folder in dir/"Daten" with the shipped rows and three persons.
fs::path oldFolder(const TempDir& dir, Layout layout)
{
    // The data folder lies beside the safety folder that the first test later expects directly
    // under dir.
    const fs::path data = dir.path() / "Daten";
    auto db = Database::open(data, true);
    // Layout, shipped rows and persons are committed together in one transaction.
    db->startTransaction();
    createLayout(*db, layout);
    writeShippedRows(*db, "01.01.2020");
    // Özdemir tests folding of a non-ASCII first letter. Adler is marked deleted yet must still be
    // counted and walked, and it sorts first by name.
    db->execute("INSERT INTO PERSON (PNr, Name, Vorname, Geloescht) VALUES (1, 'Özdemir', 'Ali', 0), "
                "(2, 'Bauer', 'Eva', 0), (3, 'Adler', 'Max', 1)");
    db->commit();
    return data;
}

// Everything SQLite knows of the layout: each table's columns, each index's definition.
std::map<std::string, std::string> layoutOf(Database& db)
{
    // Keys are "table NAME" and "index NAME", so two layouts compare equal only when they have the
    // same objects with the same definitions. The map also makes the comparison independent of
    // sqlite_master row order.
    std::map<std::string, std::string> out;
    // Rows with NULL sql are skipped. These are the indexes SQLite creates itself for UNIQUE and
    // PRIMARY KEY constraints.
    for (const auto& row : db.queryRows("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL")) {
        const std::string type = text(row[0]), name = text(row[1]);
        if (type == "index") {
            out["index " + name] = text(row[2]);
        } else if (type == "table" && name != "sqlite_sequence") {
            // A sorted set of "name type" entries makes two tables with the same columns in a
            // different order compare equal.
            std::set<std::string> cols;
            // table_xinfo also lists generated columns, with a nonzero hidden value. Those entries
            // get " generated", so a sort-key column cannot pass for a plain one.
            for (const auto& c : db.queryRows("SELECT name, type, hidden FROM pragma_table_xinfo(?)", {Value{name}}))
                cols.insert(text(c[0]) + " " + text(c[1]) + (std::get<std::int64_t>(c[2]) ? " generated" : ""));
            std::string joined;
            for (const auto& c : cols) joined += c + "; ";
            out["table " + name] = joined;
        }
    }
    return out;
}

std::vector<std::string> protocol(Database& db)
{
    std::vector<std::string> lines;
    // Ordering by rowid returns the protocol lines in the order they were written.
    for (const auto& row : db.queryRows("SELECT Text FROM PROTOKOLL ORDER BY rowid")) lines.push_back(text(row[0]));
    return lines;
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    // Matches whole lines only; a line that merely contains the text does not count.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(SchemaUpgrade, EveryEarlierLayoutOpensWithTheCurrentOneAndKeepsItsData)
{
    TempDir freshDir;
    // A freshly created folder is the reference layout that every upgraded case must equal. It
    // must itself need no steps.
    createDataFolder(freshDir.path(), "01.01.2020");
    auto fresh = Database::open(freshDir.path());
    EXPECT_EQ(schemaVersion(*fresh), kSchemaVersion);
    EXPECT_TRUE(schemaSteps(*fresh).empty());
    const auto current = layoutOf(*fresh);

    struct Case {
        const char* name;
        Layout layout;
        std::vector<std::string> stepsDone;  // a few of the protocol lines
    };
    const Case cases[] = {
        {"first layout", Layout::First,
         {"Sortierschlüssel PERSON.Name angelegt", "Index PERSON_iNameVorname entfernt",
          "Index PERSON_iNameVornameAktiv angelegt"}},
        {"sort keys without filtered indexes", Layout::SortKeys, {"Index PERSON_iNameVornameAktiv angelegt"}},
        {"a table and a field added since", Layout::MissingParts,
         {"Tabelle SONDERFUNKTION angelegt", "Feld PERSON.Bemerkung angelegt"}},
        {"an index served by a longer one", Layout::OwnTrees, {"Index JAHRESRECHNUNG_iPNr entfernt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path data = oldFolder(dir, c.layout);
        // Each case must start from a layout that differs from the fresh one; otherwise the case
        // would prove nothing.
        const std::string before = layoutOf(*Database::open(data)) == current ? "current" : "old";
        ASSERT_EQ(before, "old");

        auto db = Database::open(data);
        // createLayout never sets a layout number, so every case starts at 0.
        EXPECT_EQ(schemaVersion(*db), 0);
        const SchemaUpgrade up = upgradeSchema(*db);
        EXPECT_TRUE(up.changed());
        EXPECT_EQ(up.fromVersion, 0);
        EXPECT_EQ(schemaVersion(*db), kSchemaVersion);
        EXPECT_EQ(layoutOf(*db), current);
        // After a successful upgrade no transaction may be left open.
        EXPECT_FALSE(db->inTransaction());

        // The data is kept and the new keys and indexes serve it.
        EXPECT_EQ(db->queryInt("SELECT count(*) FROM PERSON"), 3);
        // The sort key of 'Özdemir' is expected in lowercase with the umlaut folded, which lets it
        // sort among plain letters.
        EXPECT_EQ(text(db->queryRows("SELECT Name_sortkey FROM PERSON WHERE PNr = 1")[0][0]), "ozdemir");
        {
            Table persons(*db, "PERSON");
            persons.setIndexName("iNameVorname");
            persons.open();
            std::vector<std::string> order;
            for (persons.first(); !persons.eof(); persons.next()) order.push_back(persons.field("Name").asString());
            // Walking iNameVorname gives alphabetical order with Özdemir after Bauer, and it
            // includes Adler, who is marked deleted.
            EXPECT_EQ(order, (std::vector<std::string>{"Adler", "Bauer", "Özdemir"}));
        }
        // The shipped rows from writeShippedRows must survive the upgrade.
        EXPECT_GT(db->queryInt("SELECT count(*) FROM KONTENRAHMEN"), 20);

        // The protocol says what was done and where the copy from before lies.
        const auto lines = protocol(*db);
        // On failure, the whole protocol is printed to show what was logged instead.
        EXPECT_TRUE(has(lines, "Datenbank auf den Aufbau " + std::to_string(kSchemaVersion) + " umgestellt (bisher 0)")) << ::testing::PrintToString(lines);
        // The copy's bare file name appears on a line of its own, indented by two spaces.
        EXPECT_TRUE(has(lines, "  " + up.safetyCopy.filename().string()));
        for (const auto& step : c.stepsDone) EXPECT_TRUE(has(lines, step)) << step;

        // The copy from before holds the old layout with the data, as one file of its own.
        ASSERT_EQ(up.safetyCopy.parent_path(), dir.path() / kSchemaSafetyFolderName);
        ASSERT_TRUE(fs::is_regular_file(up.safetyCopy));
        {
            fs::create_directories(dir.path() / "Kopie");
            // Database::open takes a folder, so the copy is placed under the database file name in
            // a folder of its own before it is opened.
            fs::copy_file(up.safetyCopy, dir.path() / "Kopie" / kDatabaseFileName, fs::copy_options::overwrite_existing);
            auto old = Database::open(dir.path() / "Kopie");
            EXPECT_EQ(schemaVersion(*old), 0);
            EXPECT_NE(layoutOf(*old), current);
            EXPECT_EQ(old->queryInt("SELECT count(*) FROM PERSON"), 3);
        }

        // Opened again, nothing is left to do and no further copy is made.
        db.reset();
        db = Database::open(data);
        const SchemaUpgrade again = upgradeSchema(*db);
        EXPECT_FALSE(again.changed());
        EXPECT_EQ(again.fromVersion, kSchemaVersion);
        // Exactly one entry in the safety folder shows the second call made no further copy.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / kSchemaSafetyFolderName), fs::directory_iterator()), 1);
    }
}

TEST(SchemaUpgrade, AFailingStepLeavesTheDataFolderAsItWas)
{
    // Two items of one year with the same number: the unique index of today cannot be made.
    TempDir dir;
    const fs::path data = oldFolder(dir, Layout::First);
    {
        auto db = Database::open(data);
        // Dropping the old unique index lets two rows with Jahr 2020 and PostenNr 7 be stored.
        // Today's unique index then cannot be built over them.
        db->execute("DROP INDEX RECHNUNGSPOSTEN_iJahrPostenNr");
        db->execute("INSERT INTO RECHNUNGSPOSTEN (IPNr, PostenNr, Jahr, Bezeichnung, Kurztext, Einnahmenkontonr, "
                    "Ausgabenkontonr) VALUES (901, 7, 2020, 'A', 'A', 1, 1), (902, 7, 2020, 'B', 'B', 1, 1)");
    }
    auto db = Database::open(data);
    const auto before = layoutOf(*db);
    // The failed step reaches the caller as DbError.
    EXPECT_THROW(upgradeSchema(*db), DbError);
    // Everything below checks the rollback: no open transaction, layout number 0, the same layout
    // and both rows.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(schemaVersion(*db), 0);
    EXPECT_EQ(layoutOf(*db), before);
    EXPECT_EQ(db->queryInt("SELECT count(*) FROM RECHNUNGSPOSTEN WHERE PostenNr = 7"), 2);
}

TEST(SchemaUpgrade, ALaterLayoutIsLeftAsItIs)
{
    lumo::test::DataFolder f;
    // A layout number one above kSchemaVersion stands for a folder written by a later build.
    f.db->execute("PRAGMA user_version = " + std::to_string(kSchemaVersion + 1));
    // Dropping an index that today's layout has gives an upgrade something to redo. changed()
    // being false shows that no step ran.
    f.db->execute("DROP INDEX PERSON_iNameVornameAktiv");
    const SchemaUpgrade up = upgradeSchema(*f.db);
    EXPECT_FALSE(up.changed());
    EXPECT_EQ(schemaVersion(*f.db), kSchemaVersion + 1);
}
