/*
 * Shows the data, database file, installation, current and protocol folders in selectable
 * read-only labels, and lets tests read each value back by its label text.
 */
#include "frame/ui/tf_dbinfo.h"

#include "datastore/database.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::frame::ui {

namespace {
// An empty path shows as a dash; any other path uses the platform's separators.
QString shown(const std::filesystem::path& p)
{
    return p.empty() ? QStringLiteral("-") : QDir::toNativeSeparators(QString::fromStdString(p.string()));
}
}  // namespace

TFDBInfo::TFDBInfo(const FolderInfo& folders, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDBInfo"));
    setWindowTitle(QStringLiteral("Verzeichnisse"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Technische Verzeichnisnamen:"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    auto row = [&](const QString& label, const QString& value) {
        auto* v = new QLabel(value, this);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The label text is stored on the value label so valueOf can find it. A lookup must repeat
        // the text exactly, including any trailing colon or space, as in "Datenbankverzeichnis: ".
        v->setProperty("lumoLabel", label);
        form->addRow(label, v);
    };
    row(QStringLiteral("Datenbankverzeichnis: "), shown(folders.dataFolder));
    // Without a data folder the file row shows a dash too, instead of the bare file name.
    row(QStringLiteral("Datenbankdatei:"), shown(folders.dataFolder.empty() ? std::filesystem::path()
                                                                             : folders.dataFolder / ds::kDatabaseFileName));
    row(QStringLiteral("Installationsverzeichnis:"), shown(folders.installation));
    // This is the process's current folder at the moment the dialog is built, not a stored value.
    row(QStringLiteral("Aktuelles Verzeichnis"), QDir::toNativeSeparators(QDir::currentPath()));
    row(QStringLiteral("Protokollverzeichnis:"), shown(folders.protocolFolder));
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Keeps the width at 520 pixels or more.
    resize(std::max(sizeHint().width(), 520), sizeHint().height());
}

QString TFDBInfo::valueOf(const QString& label) const
{
    for (auto* l : findChildren<QLabel*>())
        if (l->property("lumoLabel").toString() == label) return l->text();
    return {};
}

}  // namespace lumo::frame::ui
