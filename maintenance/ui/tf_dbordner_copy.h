#pragma once
// TFDBOrdnerCopy: copies the data folder into a dated folder ("Datenordner kopieren", and the
// backup question at program close). Closed with Accepted after a successful copy.

#include "maintenance/dbordner_copy_logic.h"
#include "maintenance/ui/data_folder_window.h"

namespace lumo::maintenance::ui {

class TFDBOrdnerCopy : public DataFolderWindow {
    Q_OBJECT
public:
    TFDBOrdnerCopy(const std::filesystem::path& installation, frame::UserDialogs& dialogs, frame::Progress& progress,
                   QWidget* parent = nullptr, DBOrdnerCopyLogic::Clock now = {});

    DBOrdnerCopyLogic& logic() { return m_logic; }

private:
    DBOrdnerCopyLogic m_logic;
};

}  // namespace lumo::maintenance::ui
