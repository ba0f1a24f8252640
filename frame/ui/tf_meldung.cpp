/*
 * Implements the progress window. The constructor builds a wrapping text label, a hidden progress
 * bar and a disabled, hidden cancel button. Each Progress call changes one widget and then goes
 * through repaintNow. show() and close() record whether a run is open, and StartProgress uses that
 * record to bring back a window that hideForMessage hid for a box of the same run.
 */
#include "frame/ui/tf_meldung.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumo::frame::ui {

TFMeldung::TFMeldung(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FMeldung"));
    // Non-modal: show() returns at once, and the run goes on while this window stays on top.
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("LabelText"));
    m_text->setMinimumWidth(360);
    m_text->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setVisible(false);
    // The runs cannot be interrupted; the button is there but has no function.
    m_cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_cancel->setObjectName(QStringLiteral("ButtonAbbrechen"));
    m_cancel->setEnabled(false);
    m_cancel->setVisible(false);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
}

void TFMeldung::hideForMessage()
{
    // Scans all top-level widgets, so it reaches progress windows whatever their parent. It calls
    // QDialog::hide directly, so m_runOpen stays set and the next StartProgress shows the window
    // again.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TFMeldung*>(w); m && m->isVisible()) m->QDialog::hide();
}

void TFMeldung::repaintNow(bool force)
{
    if (!isVisible()) return;
    repaint();
    // Painting happens on every call, but events pass at most every kEventInterval ms. For
    // example, calls at 0, 20 and 60 ms process events at 0 and 60 only. A timer never started is
    // invalid, so the first call always lets events through.
    if (!force && m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventInterval) return;
    // Mapping, exposing and moving the window are events; the user's input waits for the run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.restart();
}

void TFMeldung::StartProgress(const std::string& caption, const std::string& text, int maximum, int step, int minimum)
{
    setWindowTitle(QString::fromStdString(caption));
    m_text->setText(QString::fromStdString(text));
    // A step below 1 becomes 1, and a maximum below the minimum collapses to the minimum: (max 5,
    // step 0, min 10) gives range 10..10 and step 1.
    m_step = step < 1 ? 1 : step;
    m_bar->setRange(minimum, maximum < minimum ? minimum : maximum);
    m_bar->setValue(minimum);
    m_bar->setVisible(true);
    if (m_runOpen && !isVisible()) {  // hidden for a message of the run
        QDialog::show();
        raise();
    }
    repaintNow(true);
}

void TFMeldung::StepProgress()
{
    // Clamped to the maximum, so the last partial step fills the bar: with max 10 and step 4 the
    // values go 0, 4, 8, 10 and stay at 10.
    m_bar->setValue(std::min(m_bar->maximum(), m_bar->value() + m_step));
    repaintNow();
}

void TFMeldung::CompleteProgress()
{
    m_bar->setValue(m_bar->maximum());
    repaintNow();
}

void TFMeldung::HideProgressBar()
{
    m_bar->setVisible(false);
    repaintNow();
}

void TFMeldung::RefreshProgress()
{
    repaintNow();
}

void TFMeldung::setText(const std::string& text)
{
    m_text->setText(QString::fromStdString(text));
    repaintNow();
}

void TFMeldung::show()
{
    // Marks the run as open; only close() clears the mark, so a hide for a message does not end
    // the run.
    m_runOpen = true;
    QDialog::show();
    raise();
    repaintNow(true);
}

void TFMeldung::close()
{
    m_runOpen = false;
    QDialog::hide();
}

}  // namespace lumo::frame::ui
