/*
 * Builds the copy window from its logic: prepare() runs before build(), so the widgets are made
 * from the already prepared logic.
 */
#include "maintenance/ui/tf_dbordner_copy.h"

namespace lumo::maintenance::ui {

TFDBOrdnerCopy::TFDBOrdnerCopy(const std::filesystem::path& installation, frame::UserDialogs& dialogs,
                               frame::Progress& progress, QWidget* parent, DBOrdnerCopyLogic::Clock now)
    : DataFolderWindow("FDBOrdnerCopy", parent), m_logic(installation, dialogs, progress, std::move(now))
{
    m_logic.prepare();
    build(m_logic);
}

}  // namespace lumo::maintenance::ui
