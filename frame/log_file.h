#pragma once
// Text protocol files of the data folder runs (copy, take-over, restore, update, deletion):
// one file open at a time, lines appended in UTF-8, each ended by a line break.

#include <fstream>
#include <string>

namespace lumo::frame {

class UserDialogs;

class LogFile {
public:
    explicit LogFile(UserDialogs& dialogs) : m_dialogs(dialogs) {}
    ~LogFile() { CloseLogFile(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens the file for appending, creating it when missing; a file still open is closed first.
    // Errors (error box, false): "Fehler beim Zuweisen der Protokolldatei" for an empty name,
    // "Fehler beim Öffnen der Protokolldatei\n\r" + fileName + "." when it cannot be opened.
    bool OpenLogFile(const std::string& fileName);
    // One line. Error (error box, false): "Fehler beim Schreiben Protokolldatei." (also when no
    // file is open).
    bool WriteLogLine(const std::string& text);
    void CloseLogFile();
    bool isOpen() const { return m_out.is_open(); }
    const std::string& fileName() const { return m_name; }

private:
    UserDialogs& m_dialogs;
    std::ofstream m_out;
    std::string m_name;
};

// " " + today "dd.MM.yyyy" + " " + now "hh:mm:ss".
std::string DateTimeStamp();
// " " + now "hh:mm:ss".
std::string TimeStamp();
// Date and time of a protocol's start and end line: "dd.MM.yyyy hh:mm:ss".
std::string nowText();

}  // namespace lumo::frame
