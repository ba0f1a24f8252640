#include "maintenance/ui/tf_dbordner_copy.h"

#include "frame/start_sequence.h"

#include <QPushButton>

namespace lumo::maintenance::ui {

TFDBOrdnerCopy::TFDBOrdnerCopy(const std::filesystem::path& installation, frame::UserDialogs& dialogs,
                               frame::Progress& progress, QWidget* parent, DBOrdnerCopyLogic::Clock now)
    : DataFolderWindow(QStringLiteral("FDBOrdnerCopy"), parent), m_logic(installation, dialogs, progress, std::move(now))
{
    m_logic.prepare();
    build(m_logic.lights(),
          QStringLiteral("Datenordner ") + QString::fromUtf8(frame::kProgramVersion) + QStringLiteral(" kopieren"),
          QString::fromStdString(m_logic.initialPath()));
    connect(closeButton(), &QPushButton::clicked, this,
            [this] { done(m_logic.succeeded() ? QDialog::Accepted : QDialog::Rejected); });
}

bool TFDBOrdnerCopy::runWith(const std::string& path)
{
    const bool ok = m_logic.run(path);
    if (m_logic.finished()) showFinished();
    return ok;
}

}  // namespace lumo::maintenance::ui
