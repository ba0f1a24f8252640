#pragma once
// TFDBOrdner in restore mode ("Datenordner 5.0 einspielen"): brings a copy back as the data
// folder. However it is closed, it tells the user that LUMO ends and must be started again;
// the program's connection stays closed while it is open.

#include "maintenance/dbordner_logic.h"
#include "maintenance/ui/data_folder_window.h"

namespace lumo::maintenance::ui {

class TFDBOrdner : public DataFolderWindow {
    Q_OBJECT
public:
    TFDBOrdner(const std::filesystem::path& installation, frame::UserDialogs& dialogs, frame::Progress& progress,
               QWidget* parent = nullptr);

    DBOrdnerLogic& logic() { return m_logic; }

    void done(int result) override;

private:
    DBOrdnerLogic m_logic;
    frame::UserDialogs& m_dialogs;
    bool m_told = false;
};

}  // namespace lumo::maintenance::ui
