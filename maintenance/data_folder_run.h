#pragma once
// What the copy run and the restore run share: the installation's folders, the run's text
// log, the file operations and the row of step lights. A run happens once per window.

#include "frame/form_state.h"
#include "frame/log_file.h"
#include "maintenance/run_folders.h"
#include "maintenance/step_lights.h"
#include "maintenance/tf_dbordner_fkt.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lumo::frame {
class UserDialogs;
class Progress;
}  // namespace lumo::frame

namespace lumo::maintenance {

class DataFolderRun {
public:
    virtual ~DataFolderRun() = default;

    // "OK": the one run with the path field's text; true when it succeeded.
    virtual bool run(const std::string& path) = 0;
    virtual bool succeeded() const = 0;

    // What the window shows: the heading "LabelUeberschrift", the light texts "LightText<n>",
    // and the buttons: "OK" and "Abbrechen" until the run, then only "Beenden". The lights'
    // colours follow the run step by step through lights().
    frame::FormState state() const;
    const std::string& heading() const { return m_heading; }

    // On show: computes the folders (the program's connection is closed meanwhile).
    void prepare() { m_folders = runFolders(m_installation); }
    // What the path field starts with: installation + "COPY".
    virtual std::string initialPath() const { return m_folders.copyParent.string(); }

    bool finished() const { return m_finished; }
    const RunFolders& folders() const { return m_folders; }
    StepLights& lights() { return m_lights; }
    TFDBOrdnerFkt& fkt() { return m_fkt; }

protected:
    DataFolderRun(std::filesystem::path installation, frame::UserDialogs& dialogs, frame::Progress& progress,
                  std::vector<std::string> lightLabels);

    // Opens the log in the protocol folder (appending) and writes the separator and the
    // title line; false after the error "Fehler beim Öffnen der Protokolldatei!".
    bool openLog(const char* fileName, const std::string& title);
    // The last line, then the log is closed and the run is over.
    void closeLog(const std::string& lastLine);

    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    std::filesystem::path m_installation;
    RunFolders m_folders;
    frame::LogFile m_log;
    TFDBOrdnerFkt m_fkt;
    StepLights m_lights;
    std::string m_heading;
    bool m_finished = false;
};

}  // namespace lumo::maintenance
