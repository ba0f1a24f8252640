/*
 * Keeps one append-mode stream and its file name, and reports every failure as an error box plus a
 * false result. OpenLogFile must succeed before WriteLogLine. CloseLogFile resets the name and the
 * stream's error state, so the same object can be opened again. The stamps read the system clock
 * through Qt.
 */
#include "frame/log_file.h"

#include "frame/user_dialogs.h"

#include <QDateTime>

namespace lumo::frame {

bool LogFile::OpenLogFile(const std::string& fileName)
{
    // Closing first means that a failed open leaves no file open and fileName() empty, even when
    // another file was open before.
    CloseLogFile();
    if (fileName.empty()) {
        m_dialogs.error("Fehler beim Zuweisen der Protokolldatei");
        return false;
    }
    m_out.open(fileName, std::ios::out | std::ios::app);
    if (!m_out.is_open()) {
        m_out.clear();
        m_dialogs.error("Fehler beim Öffnen der Protokolldatei\n\r" + fileName + ".");
        return false;
    }
    m_name = fileName;
    return true;
}

bool LogFile::WriteLogLine(const std::string& text)
{
    if (m_out.is_open()) {
        // Flushed per line: a run that is killed keeps every line written so far.
        m_out << text << '\n';
        m_out.flush();
        if (m_out) return true;
    }
    m_dialogs.error("Fehler beim Schreiben Protokolldatei.");
    return false;
}

void LogFile::CloseLogFile()
{
    if (m_out.is_open()) m_out.close();
    // Clearing after close leaves no error bits from a failed write behind for the next open.
    m_out.clear();
    m_name.clear();
}

std::string DateTimeStamp()
{
    // Shares nowText's format, so protocol lines and stamps read alike.
    return " " + nowText();
}

std::string TimeStamp()
{
    return " " + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toStdString();
}

std::string nowText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")).toStdString();
}

}  // namespace lumo::frame
