#pragma once
// The layout the two data folder windows share: caption "LUMO Version 5.0", a heading, the
// row of step lights, the path field "Datenordner" with "Durchsuchen ...", and the buttons
// "OK", "Abbrechen" and the hidden "Beenden" that replaces them after the one run.
//
// A subclass supplies the run (its logic object) and the lights; the window only forwards.

#include "maintenance/step_lights.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumo::maintenance::ui {

class DataFolderWindow : public QDialog {
    Q_OBJECT
public:
    // Chooses a folder starting at start; empty when the user cancels. The default is the
    // program's folder chooser TFVerzeichnis.
    using FolderChooser = std::function<QString(const QString& start)>;
    void setFolderChooser(FolderChooser chooser) { m_chooser = std::move(chooser); }

    QLineEdit* pathField() const { return m_path; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* browseButton() const { return m_browse; }
    QLabel* headingLabel() const { return m_heading; }
    // The light of a step: its colour name ("grey", "yellow", "green", "red") and label.
    QString lightColour(int step) const;
    QString lightLabel(int step) const;

protected:
    DataFolderWindow(const QString& objectName, QWidget* parent);
    // Builds the widgets once the lights are known; call from the subclass constructor.
    void build(StepLights& lights, const QString& heading, const QString& initialPath);
    void setHeading(const QString& heading);
    // "OK": runs with the path field; true when the run succeeded.
    virtual bool runWith(const std::string& path) = 0;
    // After the run: only "Beenden" is left.
    void showFinished();

private:
    void onOk();
    void browse();
    void showLight(int step);

    StepLights* m_lights = nullptr;
    std::vector<QLabel*> m_lamps;
    std::vector<QLabel*> m_lampTexts;
    QLabel* m_heading = nullptr;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    FolderChooser m_chooser;
};

}  // namespace lumo::maintenance::ui
