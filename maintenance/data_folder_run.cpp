/*
 * Shares the log, file operations and step lights between the data-folder runs. state() builds the
 * window state from the heading, the light labels and the finished flag. openLog() and closeLog()
 * bracket a run. prepare() has to come before openLog(), since the log lives in the protocol
 * folder it computes.
 */
#include "maintenance/data_folder_run.h"

#include "frame/user_dialogs.h"
#include "maintenance/names.h"

namespace lumo::maintenance {

// m_log is declared before m_fkt, so it is built first and m_fkt receives a constructed log.
DataFolderRun::DataFolderRun(std::filesystem::path installation, frame::UserDialogs& dialogs,
                             frame::Progress& progress, std::vector<std::string> lightLabels)
    : m_dialogs(dialogs),
      m_progress(progress),
      m_installation(std::move(installation)),
      m_log(dialogs),
      m_fkt(dialogs, progress, m_log),
      m_lights(std::move(lightLabels))
{
}

bool DataFolderRun::openLog(const char* fileName, const std::string& title)
{
    if (!m_log.OpenLogFile((m_folders.protocolFolder / fileName).string())) {
        m_dialogs.error("Fehler beim Öffnen der Protokolldatei!");
        return false;
    }
    m_log.WriteLogLine(kLogSeparator);
    m_log.WriteLogLine(title + " " + frame::DateTimeStamp());
    return true;
}

frame::FormState DataFolderRun::state() const
{
    frame::FormState s;
    s.setText("LabelUeberschrift", m_heading);
    for (int i = 0; i < m_lights.count(); ++i) s.setText("LightText" + std::to_string(i + 1), m_lights.label(i));
    s.setEnabled("ButtonOK", !m_finished);
    s.setEnabled("ButtonAbbrechen", !m_finished);
    s.setVisible("ButtonBeenden", m_finished);
    return s;
}

void DataFolderRun::closeLog(const std::string& lastLine)
{
    // The timestamp is appended directly, so callers end lastLine with a separator such as ": ".
    m_log.WriteLogLine(lastLine + frame::DateTimeStamp());
    m_log.CloseLogFile();
    m_finished = true;
}

}  // namespace lumo::maintenance
