#pragma once
// TFProtDruck: the run protocol PROTOKOLL as the runs use it.
//
// A run: ClearProtocol -> progress and WriteProtocolLine during the run -> close the progress
// window -> if !ProtocolIsEmpty(), Protokoll_Vorschau(). The table holds the lines of the
// last run only, in ascending Nr.
//
// Lines: "E: " error, "W: " warning, "F: " failure that stops the run; detail lines begin with
// two blanks; counted runs end with "Returncode: " 0/4/8. A line longer than PROTOKOLL.Text
// (100 characters) is cut rather than lost (ds::appendProtocolLine).
//
// The protocol operations never stop a run: file errors are shown as error boxes and the
// operation returns.

#include <functional>
#include <string>
#include <vector>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {

class UserDialogs;

inline constexpr const char* kProtokollLeerText = "Es liegen keine Einträge im Protokoll vor.";

// The preview and print of the protocol report belong to the printing subsystem; the window
// layer wires them once at start. Without them Protokoll_Vorschau/Protokoll_drucken do
// nothing and return false (tests and headless runs).
struct ProtocolOutput {
    // Runs the protocol report ("RvP_Protokoll.rav") to the screen preview
    // ("Vorschau Protokoll", 800 x 800, 100 %).
    std::function<void(ds::Database&)> preview;
    // Printer set-up dialog, then the report to the chosen printer.
    std::function<void(ds::Database&)> print;
};
void setProtocolOutput(ProtocolOutput output);
const ProtocolOutput& protocolOutput();

class TFProtDruck {
public:
    TFProtDruck(ds::Database& db, UserDialogs& dialogs) : m_db(db), m_dialogs(dialogs) {}

    // Deletes every line. Throws ds::DbError when the table cannot be written.
    void ClearProtocol();
    // Appends a line after the last one. Throws ds::DbError when the table cannot be written.
    void WriteProtocolLine(const std::string& text);
    // Reads the table afresh: true when it has no line.
    bool ProtocolIsEmpty();
    // All lines in order.
    std::vector<std::string> lines();

    // Appends every line to the text file (created when missing), one text line each.
    // Errors (error box each, returns false): "Fehler beim Zuweisen der Protokolldatei",
    // "Fehler beim Öffnen der Protokolldatei", "Fehler beim Schreiben der Protokolldatei"
    // (the file is closed), "Fehler beim Schließen der Protokolldatei".
    bool SaveProtocolToFile(const std::string& fileName);

    // Through the wired ProtocolOutput; false when none is wired.
    bool Protokoll_Vorschau();
    bool Protokoll_drucken();

    // End of a run: the preview when the protocol has lines. True when it was shown.
    bool previewIfNotEmpty();
    // A window's "Protokoll" button: the information kProtokollLeerText when empty,
    // the preview otherwise.
    void showOrTellEmpty();

    ds::Database& database() { return m_db; }

private:
    ds::Database& m_db;
    UserDialogs& m_dialogs;
};

}  // namespace lumo::frame
