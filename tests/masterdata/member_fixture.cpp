/*
 * Shared fixture for the master-data tests. The constructor sets the program status to 2026 with
 * invoices not yet created, and adds two special functions and two awards. The add helpers insert
 * rows with plain SQL and keep the flag columns of PERSON, MITGLIED and GARTEN in step with their
 * link tables, which memberInvariantViolations checks. window() opens the member window once with
 * a fixed date. count, text, snapshot and tableDump read back results for assertions.
 */
#include "member_fixture.h"

#include "datastore/table.h"
#include "frame/program_status.h"

namespace lumo::test {

using ds::Value;

MemberTest::MemberTest() : db(*folder.db)
{
    setStatus(2026, 2026, false);
    db.execute("INSERT INTO SONDERFUNKTION (Nr, Bezeichnung) VALUES (1, 'Wasserwart'), (2, 'Kassenprüfer')");
    db.execute("INSERT INTO AUSZEICHNUNG (Nr, Bezeichnung) VALUES (1, 'Ehrennadel'), (2, 'Ehrenmitglied')");
}

void MemberTest::setStatus(int k, int r, bool invoicesCreated)
{
    frame::ProgramStatus st;
    st.Kalenderjahr = k;
    st.Jahresrechnung = r;
    // JErstellung equal to the billing year means the invoices are created; one year less means
    // they are not. For example, setStatus(2026, 2026, true) gives 2026, which the garden tests
    // use for display mode.
    st.JErstellung = invoicesCreated ? r : r - 1;
    st.Jahresabschluss = k;
    // Written and committed in its own transaction, so a test starts with none open.
    db.startTransaction();
    frame::writeProgramStatus(db, st);
    db.commit();
}

std::int64_t MemberTest::addPerson(const PersonRow& p)
{
    // The next person number is the highest plus one, or 1 when PERSON is empty.
    const std::int64_t pnr = db.queryInt("SELECT ifnull(max(PNr), 0) + 1 FROM PERSON");
    db.execute(
        "INSERT INTO PERSON (PNr, Name, Vorname, Geschlecht, Beitragsschluessel, Mitglied, Partner, Kinder, "
        "Geloescht, RNr) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, 0)",
        {Value{pnr}, Value{p.name}, Value{p.vorname}, Value{p.sex}, Value{p.key},
         Value{std::int64_t{!p.joined.empty()}}, Value{std::int64_t{p.deleted}}});
    if (!p.joined.empty())
        db.execute("INSERT INTO MITGLIED (MNr, Eintrittsdatum, Sonderfunktion, Auszeichnung) VALUES (?, ?, 0, 0)",
                   {Value{pnr}, Value{p.joined}});
    return pnr;
}

void MemberTest::addPartnership(std::int64_t pnr1, std::int64_t pnr2)
{
    db.execute("INSERT INTO PARTNERSCHAFT (PNr1, PNr2, Ehe) VALUES (?, ?, 0)", {Value{pnr1}, Value{pnr2}});
    // Raises the flag on both persons so the partner invariant holds.
    db.execute("UPDATE PERSON SET Partner = 1 WHERE PNr IN (?, ?)", {Value{pnr1}, Value{pnr2}});
}

std::int64_t MemberTest::addChild(const std::string& name, const std::vector<std::int64_t>& parents)
{
    const std::int64_t nr = db.queryInt("SELECT ifnull(max(KindNr), 0) + 1 FROM KIND");
    db.execute("INSERT INTO KIND (KindNr, Name, Vorname, Geschlecht, RNr) VALUES (?, ?, 'Kind', 'w', 0)",
               {Value{nr}, Value{name}});
    // With no parents the child has no relation, which memberInvariantViolations reports.
    for (auto p : parents) {
        db.execute("INSERT INTO BEZIEHUNG (PNr, KindNr, Bezeichnung) VALUES (?, ?, 'Tochter')", {Value{p}, Value{nr}});
        db.execute("UPDATE PERSON SET Kinder = 1 WHERE PNr = ?", {Value{p}});
    }
    return nr;
}

void MemberTest::addGarden(const std::string& key, const std::string& designation, int colony)
{
    db.execute(
        "INSERT INTO GARTEN (GNr, GBez, Kolonie, Flaeche, Wohnflaeche, Paechter, Wasserzaehler, Stromzaehler) "
        "VALUES (?, ?, ?, 300, 0, 0, 0, 0)",
        {Value{key}, Value{designation}, Value{std::int64_t{colony}}});
}

void MemberTest::addTenant(std::int64_t pnr, const std::string& key)
{
    db.execute("INSERT INTO PAECHTER (MNr, GNr) VALUES (?, ?)", {Value{pnr}, Value{key}});
    // Keeps the Paechter flag in step with the new PAECHTER row.
    db.execute("UPDATE GARTEN SET Paechter = 1 WHERE GNr = ?", {Value{key}});
}

void MemberTest::addInvoice(std::int64_t pnr, int year, const std::string& rest)
{
    ds::Table t(db, "JAHRESRECHNUNG");
    t.open();
    t.insert();
    // Year times 100000 plus the person number: for 2026 and person 7 this gives 202600007.
    t.field("Rechnungsnr").setInteger(year * 100000 + pnr);
    t.field("PNr").setInteger(pnr);
    t.field("Rechnungsjahr").setString(std::to_string(year));
    t.field("Rechnungsdatum").setString("01.03." + std::to_string(year));
    t.field("Rechnungsbetrag").setString(rest);
    t.field("Restbetrag").setString(rest);
    // An invoice that waits for its payment was posted by its run (an unposted one is a run
    // that did not end, which keeps the windows in display mode).
    t.field("Sollstellung").setBool(true);
    t.post();
}

void MemberTest::addFunction(std::int64_t pnr, std::int64_t nr)
{
    db.execute("INSERT INTO FUNKTIONSTRAEGER (PNr, Funktion, RNr) VALUES (?, ?, 0)", {Value{pnr}, Value{nr}});
    // Keeps the Sonderfunktion flag in step with the FUNKTIONSTRAEGER row.
    db.execute("UPDATE MITGLIED SET Sonderfunktion = 1 WHERE MNr = ?", {Value{pnr}});
}

masterdata::StammMitgliedPflegenLogic& MemberTest::window()
{
    if (!m_window) {
        m_window = std::make_unique<masterdata::StammMitgliedPflegenLogic>(db, dialogs);
        // Fixed date so date-dependent output is repeatable.
        m_window->setToday({.year = 2026, .month = 6, .day = 15});
        EXPECT_TRUE(m_window->open()) << dialogs.transcript();
    }
    return *m_window;
}

void MemberTest::select(std::int64_t pnr)
{
    auto& w = window();
    ASSERT_FALSE(w.editing());
    // Switches back to filter 0 when another filter is active, before the person is located.
    if (w.list().filterIndex() != 0) w.list().setFilter(0);
    ASSERT_TRUE(w.list().persons().locate("PNr", Value{pnr})) << "person " << pnr;
}

std::int64_t MemberTest::count(const std::string& sql, const std::vector<Value>& params)
{
    return db.queryInt(sql, params);
}

std::string MemberTest::text(const std::string& sql, const std::vector<Value>& params)
{
    auto rows = db.queryRows(sql, params);
    // Empty when there is no row or no column; a NULL or real value also gives an empty text.
    if (rows.empty() || rows.front().empty()) return {};
    const Value& v = rows.front().front();
    if (std::holds_alternative<std::string>(v)) return std::get<std::string>(v);
    if (std::holds_alternative<std::int64_t>(v)) return std::to_string(std::get<std::int64_t>(v));
    return {};
}

std::string MemberTest::snapshot()
{
    return tableDump(db, {"PERSON", "MITGLIED", "PARTNERSCHAFT", "KIND", "BEZIEHUNG", "FUNKTIONSTRAEGER",
                          "AUSZEICHNUNGSTRAEGER", "GARTEN", "PAECHTER", "MITGLIED_VERSICHERUNG", "MITGLIED_UMLAGE",
                          "KOLONIE", "VORSTAND", "VEREIN", "SONDERFUNKTION", "AUSZEICHNUNG"});
}

std::string tableDump(ds::Database& db, const std::vector<std::string>& tables)
{
    std::string out;
    for (const auto& table : tables) {
        out += "[" + table + "]\n";
        // Ordered by rowid so two dumps of the same data compare equal. A NULL adds nothing, so it
        // dumps like an empty text; each value ends with '|'.
        for (const auto& row : db.queryRows("SELECT * FROM " + table + " ORDER BY rowid")) {
            for (const auto& v : row) {
                if (std::holds_alternative<std::string>(v)) out += std::get<std::string>(v);
                else if (std::holds_alternative<std::int64_t>(v)) out += std::to_string(std::get<std::int64_t>(v));
                else if (std::holds_alternative<double>(v)) out += std::to_string(std::get<double>(v));
                out += "|";
            }
            out += "\n";
        }
    }
    return out;
}

std::vector<std::string> MemberTest::invariantViolations() { return memberInvariantViolations(db); }

std::vector<std::string> memberInvariantViolations(ds::Database& db)
{
    std::vector<std::string> out;
    // Each row the query returns becomes one violation, labelled with its first column as text.
    auto check = [&](const char* what, const std::string& sql) {
        for (const auto& row : db.queryRows(sql)) {
            std::string key;
            if (!row.empty() && std::holds_alternative<std::int64_t>(row[0])) key = std::to_string(std::get<std::int64_t>(row[0]));
            else if (!row.empty() && std::holds_alternative<std::string>(row[0])) key = std::get<std::string>(row[0]);
            out.push_back(std::string(what) + " " + key);
        }
    };
    // EXISTS yields 0 or 1, and a NULL flag counts as 0, so a flag is wrong exactly when it
    // disagrees with the link table.
    check("Mitglied flag wrong for PNr",
          "SELECT PNr FROM PERSON WHERE ifnull(Mitglied, 0) <> EXISTS (SELECT 1 FROM MITGLIED WHERE MNr = PERSON.PNr)");
    check("Partner flag wrong for PNr",
          "SELECT PNr FROM PERSON WHERE ifnull(Partner, 0) <> "
          "EXISTS (SELECT 1 FROM PARTNERSCHAFT WHERE PNr1 = PERSON.PNr OR PNr2 = PERSON.PNr)");
    check("Kinder flag wrong for PNr",
          "SELECT PNr FROM PERSON WHERE ifnull(Kinder, 0) <> EXISTS (SELECT 1 FROM BEZIEHUNG WHERE PNr = PERSON.PNr)");
    check("Sonderfunktion flag wrong for MNr",
          "SELECT MNr FROM MITGLIED WHERE ifnull(Sonderfunktion, 0) <> "
          "EXISTS (SELECT 1 FROM FUNKTIONSTRAEGER WHERE PNr = MITGLIED.MNr)");
    check("Auszeichnung flag wrong for MNr",
          "SELECT MNr FROM MITGLIED WHERE ifnull(Auszeichnung, 0) <> "
          "EXISTS (SELECT 1 FROM AUSZEICHNUNGSTRAEGER WHERE PNr = MITGLIED.MNr)");
    // A member may rent at most one garden, and a garden may have at most one tenant.
    check("more than one garden for MNr", "SELECT MNr FROM PAECHTER GROUP BY MNr HAVING count(*) > 1");
    check("more than one tenant for GNr", "SELECT GNr FROM PAECHTER GROUP BY GNr HAVING count(*) > 1");
    check("Paechter flag wrong for GNr",
          "SELECT GNr FROM GARTEN WHERE ifnull(Paechter, 0) <> EXISTS (SELECT 1 FROM PAECHTER WHERE PAECHTER.GNr = GARTEN.GNr)");
    // A child needs at least one relation to a person.
    check("child without relation", "SELECT KindNr FROM KIND WHERE NOT EXISTS (SELECT 1 FROM BEZIEHUNG WHERE KindNr = KIND.KindNr)");
    return out;
}

}  // namespace lumo::test
