/*
 * Builds and drives the window layout shared by the data folder windows. build() lays out the
 * heading, one lamp and label per step of the run's StepLights, the path field with its browse
 * button, and the buttons. It then draws the run's state and becomes the lights' listener. OK runs
 * the run to its end under a wait cursor and redraws the state afterwards. Each light change
 * repaints at once, because the run keeps the event loop waiting. Each lamp's colour name is
 * stored as a widget property, which lightColour reads back. The folder chooser can be replaced
 * through setFolderChooser.
 */
#include "maintenance/ui/data_folder_window.h"

#include "frame/start_sequence.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/tf_verzeichnis.h"

#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::maintenance::ui {

namespace {

// The name goes into the lamp's "colour" property, and colourValue gives the matching fill. The
// default branch covers Grey.
const char* colourName(Light l)
{
    switch (l) {
    case Light::Yellow: return "yellow";
    case Light::Green: return "green";
    case Light::Red: return "red";
    default: return "grey";
    }
}

const char* colourValue(Light l)
{
    switch (l) {
    case Light::Yellow: return "#f2c200";
    case Light::Green: return "#2e9e3a";
    case Light::Red: return "#d22c2c";
    default: return "#b8b8b8";
    }
}

// However a run ends, the user gets the normal cursor back.
struct WaitCursor {
    // The destructor restores the cursor even when the run throws.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

DataFolderWindow::DataFolderWindow(const char* objectName, QWidget* parent) : frame::ui::EditWindow("", objectName, parent)
{
    setWindowTitle(QStringLiteral("LUMO Version ") + QString::fromUtf8(frame::kProgramVersion));
    // An empty result on cancel is what browse treats as "keep the field".
    m_chooser = [this](const QString& start) {
        frame::ui::TFVerzeichnis chooser(this);
        chooser.selectFolder(start);
        return chooser.exec() == QDialog::Accepted ? chooser.selectedFolder() : QString();
    };
}

DataFolderWindow::~DataFolderWindow() = default;

void DataFolderWindow::build(DataFolderRun& run)
{
    // Every handler later uses this pointer, so build must come before any of them fires.
    m_run = &run;
    StepLights& lights = run.lights();
    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("LabelUeberschrift"));
    QFont f = m_heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    m_heading->setFont(f);
    layout->addWidget(m_heading);
    layout->addSpacing(8);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    for (int i = 0; i < lights.count(); ++i) {
        auto* lamp = new QLabel(this);
        // Object names count from 1: step 0 becomes "Light1" and "LightText1".
        lamp->setObjectName(QStringLiteral("Light%1").arg(i + 1));
        // 18 by 18 with the 9px radius set in showLight draws a circle.
        lamp->setFixedSize(18, 18);
        auto* text = new QLabel(this);
        text->setObjectName(QStringLiteral("LightText%1").arg(i + 1));
        grid->addWidget(lamp, i, 0);
        grid->addWidget(text, i, 1);
        m_lamps.push_back(lamp);
        m_lampTexts.push_back(text);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addSpacing(10);

    auto* pathLabel = new QLabel(QStringLiteral("&Datenordner"), this);
    layout->addWidget(pathLabel);
    auto* pathRow = new QHBoxLayout;
    m_path = new QLineEdit(QDir::toNativeSeparators(QString::fromStdString(run.initialPath())), this);
    m_path->setObjectName(QStringLiteral("EditDatenordner"));
    m_path->setToolTip(QStringLiteral("Pfad zum zu importierenden Datenordner"));
    m_path->setMinimumWidth(420);
    // With the "&D" mnemonic, Alt+D focuses the path field.
    pathLabel->setBuddy(m_path);
    m_browse = new QPushButton(QStringLiteral("Durch&suchen ..."), this);
    m_browse->setObjectName(QStringLiteral("ButtonDurchsuchen"));
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_browse);
    layout->addLayout(pathRow);
    layout->addSpacing(10);

    QHBoxLayout* buttons = okCancelRow("OK");
    // An Enter meant for Abbrechen never starts the run.
    enterPressesFocusedButton();
    m_close = new QPushButton(QStringLiteral("Beenden"), this);
    m_close->setObjectName(QStringLiteral("ButtonBeenden"));
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    setTabOrder(m_path, m_browse);
    setTabOrder(m_browse, okButton());
    setTabOrder(okButton(), cancelButton());
    setTabOrder(cancelButton(), m_close);

    // OK runs once and keeps the window open: "Beenden" then closes it.
    setHooks({.ok = [this] {
        onOk();
        return false;
    }});
    connect(m_browse, &QPushButton::clicked, this, &DataFolderWindow::browse);
    connect(m_close, &QPushButton::clicked, this,
            [this] { done(m_run->succeeded() ? QDialog::Accepted : QDialog::Rejected); });
    m_binder.draw(run.state());
    for (int i = 0; i < lights.count(); ++i) showLight(i);
    // The listener is set only after every lamp exists, so a notification never reaches a missing
    // widget.
    lights.setListener([this](int step) { showLight(step); });
    m_path->setFocus();
}

void DataFolderWindow::showLight(int step)
{
    const Light l = m_run->lights().light(step);
    QLabel* lamp = m_lamps.at(static_cast<size_t>(step));
    lamp->setProperty("colour", QString::fromLatin1(colourName(l)));
    lamp->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #606060; border-radius: 9px;")
                            .arg(QString::fromLatin1(colourValue(l))));
    m_lampTexts.at(static_cast<size_t>(step))->setText(QString::fromStdString(m_run->lights().label(step)));
    // A run does not return to the event loop until it is over.
    if (isVisible()) repaint();
}

QString DataFolderWindow::lightColour(int step) const
{
    return m_lamps.at(static_cast<size_t>(step))->property("colour").toString();
}

QString DataFolderWindow::lightLabel(int step) const
{
    return m_lampTexts.at(static_cast<size_t>(step))->text();
}

void DataFolderWindow::browse()
{
    // The field shows native separators, while the chooser gets and returns '/' paths.
    const QString chosen = m_chooser(QDir::fromNativeSeparators(m_path->text()));
    if (!chosen.isEmpty()) m_path->setText(QDir::toNativeSeparators(chosen));
}

void DataFolderWindow::onOk()
{
    {
        // The inner scope restores the cursor before the state is redrawn.
        WaitCursor wait;
        m_run->run(QDir::fromNativeSeparators(m_path->text().trimmed()).toStdString());
    }
    m_binder.draw(m_run->state());
    // Beenden takes the default and focus only when the drawn state has made it visible, so Enter
    // then closes the window.
    if (m_close->isVisible()) {
        m_close->setDefault(true);
        m_close->setFocus();
    }
}

}  // namespace lumo::maintenance::ui
