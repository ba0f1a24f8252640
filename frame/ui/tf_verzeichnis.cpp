/*
 * Lets the user pick a folder from a drive list, a folder tree and a file list. The tree and the
 * file list each use their own QFileSystemModel, one filtered to folders and one to files.
 * Choosing a drive selects it in the tree, and the tree's current folder decides which files are
 * listed. On show the window records the working folder and preselects the last chosen folder. On
 * close it stores the tree's folder as the program-wide choice and restores the working folder.
 */
#include "frame/ui/tf_verzeichnis.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace lumo::frame::ui {

namespace {
// Function-local static: one chosen folder shared by all instances, empty until the first close
// sets it.
QString& chosen()
{
    static QString folder;
    return folder;
}
}  // namespace

QString TFVerzeichnis::chosenFolder() { return chosen(); }
void TFVerzeichnis::setChosenFolder(const QString& folder) { chosen() = folder; }

TFVerzeichnis::TFVerzeichnis(QWidget* parent) : EditWindow("Dateiliste: Verzeichnis auswählen", "FVerzeichnis", parent)
{

    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("DriveComboBox"));
    // Drives are shown with native separators; the combo handler converts them back before looking
    // them up in the tree model.
    for (const QFileInfo& d : QDir::drives()) m_drives->addItem(QDir::toNativeSeparators(d.absolutePath()));

    m_dirModel = new QFileSystemModel(this);
    m_dirModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path lets the model index from the top of the file system, so any drive and
    // the folders below it can be found.
    m_dirModel->setRootPath(QString());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("DirectoryListBox"));
    m_tree->setModel(m_dirModel);
    // Only the name column stays visible; size, type and date are hidden.
    for (int c = 1; c < m_dirModel->columnCount(); ++c) m_tree->hideColumn(c);
    m_tree->header()->hide();

    m_fileModel = new QFileSystemModel(this);
    m_fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_files = new QListView(this);
    m_files->setObjectName(QStringLiteral("FileListBox"));
    m_files->setModel(m_fileModel);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Laufwerk:"), this));
    left->addWidget(m_drives);
    left->addWidget(new QLabel(QStringLiteral("Verzeichnisse:"), this));
    left->addWidget(m_tree, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Dateien:"), this));
    right->addWidget(m_files, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 3);
    lists->addLayout(right, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(okCancelRow("OK"));
    enterPressesFocusedButton();
    resize(640, 420);

    // Any change of the current folder, whether by click or by selectFolder, refreshes the file
    // list.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showFilesOf(m_dirModel->filePath(current)); });
    connect(m_drives, &QComboBox::currentTextChanged, this,
            [this](const QString& drive) { selectFolder(QDir::fromNativeSeparators(drive)); });
}

void TFVerzeichnis::showFilesOf(const QString& folder)
{
    m_files->setRootIndex(m_fileModel->setRootPath(folder));
}

void TFVerzeichnis::selectFolder(const QString& path)
{
    // Relative paths resolve against the working folder. A path the model cannot index leaves the
    // selection unchanged.
    const QModelIndex index = m_dirModel->index(QDir(path).absolutePath());
    if (!index.isValid()) return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_tree->expand(index);
    // Also covers the case where the index was already current, when no currentChanged signal
    // fires.
    showFilesOf(m_dirModel->filePath(index));
}

QString TFVerzeichnis::selectedFolder() const
{
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? m_dirModel->filePath(index) : QString();
}

void TFVerzeichnis::showEvent(QShowEvent* e)
{
    // Recorded on every show, before the preselection; done() sets it back.
    m_remembered = QDir::currentPath();
    // Preselects only when the tree has no current folder, so a reopened window keeps its last
    // position. The shared choice wins over the working folder.
    if (!m_tree->currentIndex().isValid()) selectFolder(chosenFolder().isEmpty() ? m_remembered : chosenFolder());
    QDialog::showEvent(e);
}

void TFVerzeichnis::done(int result)
{
    // Stored on OK and Cancel alike; with no folder selected, the shared choice becomes empty.
    setChosenFolder(selectedFolder());
    if (!m_remembered.isEmpty()) QDir::setCurrent(m_remembered);
    QDialog::done(result);
}

}  // namespace lumo::frame::ui
