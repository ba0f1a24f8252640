#include "maintenance/ui/tf_dbordner.h"

#include "frame/user_dialogs.h"
#include "maintenance/names.h"

#include <QPushButton>

namespace lumo::maintenance::ui {

TFDBOrdner::TFDBOrdner(const std::filesystem::path& installation, frame::UserDialogs& dialogs,
                       frame::Progress& progress, QWidget* parent)
    : DataFolderWindow(QStringLiteral("FDBOrdner"), parent), m_logic(installation, dialogs, progress), m_dialogs(dialogs)
{
    m_logic.prepare();
    build(m_logic.lights(), QString::fromStdString(m_logic.heading()), QString::fromStdString(m_logic.initialPath()));
    connect(closeButton(), &QPushButton::clicked, this,
            [this] { done(m_logic.succeeded() ? QDialog::Accepted : QDialog::Rejected); });
}

bool TFDBOrdner::runWith(const std::string& path)
{
    const bool ok = m_logic.run(path);
    setHeading(QString::fromStdString(m_logic.heading()));
    if (m_logic.finished()) showFinished();
    return ok;
}

void TFDBOrdner::done(int result)
{
    if (!m_told) {
        m_told = true;
        m_dialogs.information(kRestartAfterRestore);
    }
    DataFolderWindow::done(result);
}

}  // namespace lumo::maintenance::ui
