/*
 * Builds a test installation in a temporary directory and supplies the helpers the maintenance
 * tests use to fill, change and compare data folders. The constructor lays out the installation,
 * writes one program status row in a transaction and stores the default picture setting. data(),
 * protocol() and open() all derive from root(). addPersons and renamePerson each open their own
 * connection and commit one transaction. dumpAllTables turns a data folder into text, so two
 * folders compare with one string comparison.
 */
#include "tests/maintenance/maintenance_fixture.h"

#include "datastore/folders.h"
#include "datastore/installation.h"
#include "datastore/transaction.h"
#include "frame/program_status.h"
#include "frame/start_sequence.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

namespace lumo::test {

Installation::Installation()
{
    ds::initInstallation(root());
    auto db = open();
    ds::Transaction tx(*db);
    frame::ProgramStatus s;
    // Fixed years and ResText give every installation the same status row; the copy tests later
    // read its backup fields back.
    s.Kalenderjahr = s.Jahresrechnung = s.Jahresabschluss = 2026;
    s.JErstellung = 2025;
    s.ResText = "3.2";
    frame::writeProgramStatus(*db, s);
    tx.commit();
    ds::WriteSingleLine(root() / frame::kPictureSettingFile, frame::kDefaultPicture);  // no picture question
}

fs::path Installation::data() const
{
    return root() / "Daten";
}

fs::path Installation::protocol() const
{
    return root() / "Protokoll";
}

std::unique_ptr<ds::Database> Installation::open() const
{
    return ds::Database::open(data());
}

void Installation::addPersons(int first, int count, const std::string& namePrefix) const
{
    // Inserts persons numbered first to first+count-1, each with one garden, in a single
    // transaction.
    auto db = open();
    ds::Transaction tx(*db);
    for (int i = first; i < first + count; ++i) {
        const std::string n = std::to_string(i);
        db->execute("INSERT INTO PERSON (PNr, Name, Vorname, Ort) VALUES (?, ?, ?, ?)",
                    {ds::Value{std::int64_t(i)}, ds::Value{namePrefix + " " + n}, ds::Value{std::string("Jörg")},
                     ds::Value{std::string("Köln")}});
        db->execute("INSERT INTO GARTEN (GNr, Kolonie, Flaeche, Wohnflaeche, Paechter, Wasserzaehler, Stromzaehler) "
                    "VALUES (?, 1, 300.5, 0, 1, 0, 0)",
                    {ds::Value{std::string(10 - std::min<size_t>(n.size(), 10), '0') + n}});
    }
    tx.commit();
}

void Installation::renamePerson(int pnr, const std::string& name) const
{
    auto db = open();
    ds::Transaction tx(*db);
    db->execute("UPDATE PERSON SET Name = ? WHERE PNr = ?", {ds::Value{name}, ds::Value{std::int64_t(pnr)}});
    tx.commit();
}

std::string dumpAllTables(const fs::path& dataFolder)
{
    auto db = ds::Database::open(dataFolder);
    std::string out;
    for (const auto& table : db->tableNames()) {
        out += "== " + table + "\n";
        // Rows come in rowid order and each value is followed by a |, so the text only changes
        // when the data does.
        for (const auto& row : db->queryRows("SELECT * FROM \"" + table + "\" ORDER BY rowid")) {
            for (const auto& v : row) {
                if (std::holds_alternative<std::string>(v))
                    out += std::get<std::string>(v);
                else if (std::holds_alternative<std::int64_t>(v))
                    out += std::to_string(std::get<std::int64_t>(v));
                else if (std::holds_alternative<double>(v))
                    out += std::to_string(std::get<double>(v));
                else
                    out += "NULL";
                out += "|";
            }
            out += "\n";
        }
    }
    return out;
}

std::vector<std::string> fileLines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    // A missing file yields an empty list.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool containsLine(const std::vector<std::string>& lines, const std::string& line)
{
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

fs::path unwritableFolder(const TempDir& scratch)
{
    // Permission bits do not bind root, so a read-only folder would not do there.
    if (geteuid() == 0) return "/proc";  // even root cannot create folders there
    fs::path p = scratch.path() / "schreibgeschuetzt";
    fs::create_directories(p);
    ::chmod(p.c_str(), 0555);
    return p;
}

}  // namespace lumo::test
