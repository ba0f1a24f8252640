#pragma once
// The layout the two data folder windows share: caption "LUMO Version 5.0", a heading, the
// row of step lights, the path field "Datenordner" with "Durchsuchen ...", and the buttons
// "OK", "Abbrechen" and the hidden "Beenden" that replaces them after the one run.
//
// A subclass owns the run (its logic object); the window forwards "OK" to it, draws the run's
// state() with the form binder and repaints a light whenever the run changes it. Frame:
// frame/ui/edit_window.h (OK runs and keeps the window open; Abbrechen and Esc close it).

#include "maintenance/data_folder_run.h"

#include "frame/ui/edit_window.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumo::maintenance::ui {

class DataFolderWindow : public frame::ui::EditWindow {
    Q_OBJECT
public:
    // Chooses a folder starting at start; empty when the user cancels. The default is the
    // program's folder chooser TFVerzeichnis.
    using FolderChooser = std::function<QString(const QString& start)>;
    void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    QLineEdit* pathField() const { return m_path; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* browseButton() const { return m_browse; }
    QLabel* headingLabel() const { return m_heading; }
    // The light of a step: its colour name ("grey", "yellow", "green", "red") and label.
    QString lightColour(int step) const;
    QString lightLabel(int step) const;

protected:
    DataFolderWindow(const char* objectName, QWidget* parent);
    ~DataFolderWindow() override;
    // Builds the widgets for the run (prepared); call from the subclass constructor.
    void build(DataFolderRun& run);

private:
    void onOk();
    void browse();
    void showLight(int step);

    DataFolderRun* m_run = nullptr;
    std::vector<QLabel*> m_lamps;
    std::vector<QLabel*> m_lampTexts;
    QLabel* m_heading = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_close = nullptr;
    FolderChooser m_chooser;
};

}  // namespace lumo::maintenance::ui
