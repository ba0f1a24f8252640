/*
 * A data folder window whose logic is prepared before build() draws it, and which shows the
 * restart notice when it closes.
 */
#include "maintenance/ui/tf_dbordner.h"

#include "frame/user_dialogs.h"
#include "maintenance/names.h"

namespace lumo::maintenance::ui {

TFDBOrdner::TFDBOrdner(const std::filesystem::path& installation, frame::UserDialogs& dialogs,
                       frame::Progress& progress, QWidget* parent)
    : DataFolderWindow("FDBOrdner", parent), m_logic(installation, dialogs, progress), m_dialogs(dialogs)
{
    m_logic.prepare();
    build(m_logic);
}

void TFDBOrdner::done(int result)
{
    // m_told makes sure the notice is shown only once, even when done runs again.
    if (!m_told) {
        m_told = true;
        m_dialogs.information(kRestartAfterRestore);
    }
    DataFolderWindow::done(result);
}

}  // namespace lumo::maintenance::ui
