/*
 * Locates the program's folders and checks the data version. The installation folder is found from
 * a working folder by cutting the path at the data folder's name, and the data and protocol folder
 * names come from rows of the VERZEICHNIS table looked up by their logical names. Problems are
 * reported through the notify callback with a one-letter level or through an optional error
 * string, and the function then returns an empty result. Two helpers read and write one-line text
 * files.
 */
#include "datastore/folders.h"

#include "datastore/table.h"

#include <QStandardPaths>
#include <QString>

#include <cctype>
#include <fstream>

namespace fs = std::filesystem;

namespace lumo::ds {

fs::path defaultInstallationFolder()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the current directory when Qt reports no documents folder.
    fs::path base = docs.isEmpty() ? fs::current_path() : fs::path(docs.toStdString());
    return base / "LUMO50";
}

int dataVersionNumber(const std::string& stand)
{
    auto digit = [&](size_t pos) -> int {
        if (pos >= stand.size() || !std::isdigit(static_cast<unsigned char>(stand[pos]))) return -1;
        return stand[pos] - '0';
    };
    // Reads single digits at positions 0, 2 and 3, skipping position 1: "5.12" gives 512; a
    // missing or non-digit character at any of them gives -1.
    int d1 = digit(0), d3 = digit(2), d4 = digit(3);
    if (d1 < 0 || d3 < 0 || d4 < 0) return -1;
    return 100 * d1 + 10 * d3 + d4;
}

bool Update_OK(Database& db)
{
    if (!db.hasTable("VERSION")) return false;
    auto rows = db.queryRows("SELECT Stand FROM VERSION LIMIT 1");
    // A missing VERSION table, an empty one or a non-text Stand counts as not up to date.
    if (rows.empty() || !std::holds_alternative<std::string>(rows[0][0])) return false;
    return dataVersionNumber(std::get<std::string>(rows[0][0])) >= kRequiredDataVersion;
}

namespace {
std::string lookupFolderName(Table& t, const std::string& logName, std::string* error)
{
    try {
        if (!t.isOpen()) t.open();
        bool wasFiltered = t.filtered();
        // The filter is lifted so the lookup sees every row, then restored; a name not found gives
        // an empty string.
        t.setFiltered(false);
        std::string result;
        if (t.locate("LogName", Value{logName})) result = t.field("PhysName").asString();
        t.setFiltered(wasFiltered);
        return result;
    } catch (const DbError&) {
        // A DbError from opening or searching becomes the error text and an empty result.
        if (error) *error = "Fehler beim Öffnen der Tabelle VERZEICHNIS";
        return {};
    }
}
}  // namespace

std::string GetDataFolderName(Table& verzeichnis, std::string* error)
{
    return lookupFolderName(verzeichnis, "Datenverzeichnis", error);
}

std::string GetProtocolFolderName(Table& verzeichnis, std::string* error)
{
    return lookupFolderName(verzeichnis, "Protokollverzeichnis", error);
}

fs::path Programmverzeichnis_ermitteln(const fs::path& workingFolder, const std::string& dataFolderName,
                                      const std::string& protocolFolderName, const Notify& notify)
{
    // A working folder inside the data folder still leads back to the installation.
    std::string work = workingFolder.lexically_normal().string();
    while (work.size() > 1 && work.back() == '/') work.pop_back();
    fs::path installation = work;
    // The data folder name is matched as a whole path segment, inside the path or at its end: with
    // the name Daten, /x/inst/Daten/sub and /x/inst/Daten both give /x/inst; without a match the
    // working folder itself is the installation.
    if (!dataFolderName.empty()) {
        std::string marker = "/" + dataFolderName;
        auto pos = work.find(marker + "/");
        if (pos == std::string::npos && work.size() >= marker.size() &&
            work.compare(work.size() - marker.size(), marker.size(), marker) == 0)
            pos = work.size() - marker.size();
        if (pos != std::string::npos) installation = work.substr(0, pos);
    }
    std::error_code ec;
    // A missing installation is a warning and a missing data folder an error; only the protocol
    // folder is created when missing.
    if (!fs::is_directory(installation, ec)) {
        notify('w', "Verzeichnis nicht vorhanden: " + installation.string());
        return {};
    }
    fs::path data = installation / dataFolderName;
    if (!fs::is_directory(data, ec)) {
        notify('e', "Verzeichnis nicht vorhanden: " + data.string());
        return {};
    }
    fs::path protocol = installation / protocolFolderName;
    if (!fs::is_directory(protocol, ec)) {
        if (fs::create_directories(protocol, ec) && !ec) {
            notify('i', "Verzeichnis angelegt: " + protocol.string());
        } else {
            notify('e', "Verzeichnis kann nicht angelegt werden: " + protocol.string());
            return {};
        }
    }
    return installation;
}

std::string ReadFirstLine(const fs::path& file, std::string* error)
{
    std::error_code ec;
    // A missing file is no error and gives an empty line.
    if (!fs::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "Fehler beim Öffnen der Datei " + file.string();
        return {};
    }
    std::string line;
    // An empty file ends in eof without a line and gives an empty result without error.
    if (!std::getline(in, line) && !in.eof()) {
        if (error) *error = "Fehler beim Lesen der Datei " + file.string();
        return {};
    }
    // A trailing carriage return is dropped, so files with Windows line ends read the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool WriteSingleLine(const fs::path& file, const std::string& line, std::string* error)
{
    // Any earlier content is discarded; the file then holds the line and one newline.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "Fehler beim Öffnen der Datei " + file.string();
        return false;
    }
    out << line << "\n";
    if (!out) {
        if (error) *error = "Fehler beim Schreiben der Datei " + file.string();
        return false;
    }
    out.close();
    // Buffered output may fail only when flushed, so closing is checked as well.
    if (out.fail()) {
        if (error) *error = "Fehler beim Schließen der Datei " + file.string();
        return false;
    }
    return true;
}

}  // namespace lumo::ds
