/*
 * Keeps the program-wide ProtocolOutput in a function-local static that the window layer sets
 * once. It also implements TFProtDruck over PROTOKOLL. Clearing and appending go through ds
 * helpers and may throw. Reading counts the rows or selects them ordered by Nr, and saving copies
 * those lines to a text file. Preview and print only call the wired callbacks and return false
 * when none is set.
 */
#include "frame/protocol.h"

#include "datastore/database.h"
#include "datastore/engine_errors.h"
#include "datastore/value_convert.h"
#include "frame/user_dialogs.h"

#include <fstream>

namespace lumo::frame {

namespace {
ProtocolOutput& outputSetting()
{
    // Starts with both callbacks empty until setProtocolOutput runs.
    static ProtocolOutput output;
    return output;
}
}  // namespace

void setProtocolOutput(ProtocolOutput output)
{
    outputSetting() = std::move(output);
}

const ProtocolOutput& protocolOutput()
{
    return outputSetting();
}

void TFProtDruck::ClearProtocol()
{
    ds::clearProtocol(m_db);
}

void TFProtDruck::WriteProtocolLine(const std::string& text)
{
    ds::appendProtocolLine(m_db, text);
}

bool TFProtDruck::ProtocolIsEmpty()
{
    // Counted on every call, so lines written through any path are seen.
    return m_db.queryInt("SELECT count(*) FROM PROTOKOLL") == 0;
}

std::vector<std::string> TFProtDruck::lines()
{
    std::vector<std::string> out;
    for (const auto& row : m_db.queryRows("SELECT Text FROM PROTOKOLL ORDER BY Nr")) {
        // A row without a column becomes an empty line, so there is one line per row.
        out.push_back(row.empty() ? std::string() : ds::textOf(row[0]));
    }
    return out;
}

bool TFProtDruck::SaveProtocolToFile(const std::string& fileName)
{
    if (fileName.empty()) {
        m_dialogs.error("Fehler beim Zuweisen der Protokolldatei");
        return false;
    }
    // Read before opening the file, so that a database error leaves no empty file behind.
    const std::vector<std::string> all = lines();
    // Appended, not truncated: saving twice to one name holds the lines twice.
    std::ofstream out(fileName, std::ios::out | std::ios::app);
    if (!out.is_open()) {
        m_dialogs.error("Fehler beim Öffnen der Protokolldatei");
        return false;
    }
    for (const auto& line : all) out << line << '\n';
    out.flush();
    // Checked once after all lines, so a failure on any line gives a single error box.
    if (!out) {
        m_dialogs.error("Fehler beim Schreiben der Protokolldatei");
        out.close();
        return false;
    }
    out.close();
    if (out.fail()) {
        m_dialogs.error("Fehler beim Schließen der Protokolldatei");
        return false;
    }
    return true;
}

bool TFProtDruck::Protokoll_Vorschau()
{
    const auto& out = protocolOutput();
    if (!out.preview) return false;
    out.preview(m_db);
    return true;
}

bool TFProtDruck::Protokoll_drucken()
{
    const auto& out = protocolOutput();
    if (!out.print) return false;
    out.print(m_db);
    return true;
}

bool TFProtDruck::previewIfNotEmpty()
{
    if (ProtocolIsEmpty()) return false;
    return Protokoll_Vorschau();
}

void TFProtDruck::showOrTellEmpty()
{
    // The preview's result is not used: with no preview wired, a non-empty protocol shows nothing.
    if (ProtocolIsEmpty())
        m_dialogs.information(kProtokollLeerText);
    else
        Protokoll_Vorschau();
}

}  // namespace lumo::frame
