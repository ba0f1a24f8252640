#pragma once
// TFVerzeichnis ("Dateiliste: Verzeichnis auswählen"): drive list, folder tree and the files
// of the chosen folder. While it is open the working folder may change; on close it is set
// back, and the folder selected in the tree becomes the program-wide chosen folder that the
// data folder windows read.

#include "frame/ui/edit_window.h"

#include <QString>

class QComboBox;
class QFileSystemModel;
class QListView;
class QTreeView;

namespace lumo::frame::ui {

class TFVerzeichnis : public EditWindow {
    Q_OBJECT
public:
    explicit TFVerzeichnis(QWidget* parent = nullptr);

    // The folder selected in the tree (absolute); empty when none.
    QString selectedFolder() const;
    void selectFolder(const QString& path);

    // The program-wide chosen folder, set whenever the window closes.
    static QString chosenFolder();
    static void setChosenFolder(const QString& folder);

    QTreeView* tree() const { return m_tree; }
    QListView* files() const { return m_files; }

protected:
    void showEvent(QShowEvent* e) override;
    void done(int result) override;

private:
    void showFilesOf(const QString& folder);

    QComboBox* m_drives;
    QTreeView* m_tree;
    QListView* m_files;
    QFileSystemModel* m_dirModel;
    QFileSystemModel* m_fileModel;
    QString m_remembered;
};

}  // namespace lumo::frame::ui
