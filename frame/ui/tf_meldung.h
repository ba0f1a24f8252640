#pragma once
// TFMeldung: the one progress window of the program. It stays on top of the other windows.
// Runs do not return to the event loop, so every operation repaints it at once and, at most
// every kEventInterval ms (always on show and StartProgress), lets the pending window events
// through (user input excluded): the window is mapped, painted and can be moved during a run.
//
// A message or choice of the run must never sit behind it: WidgetDialogs calls
// hideForMessage() before every box, and the protocol preview does too. A run still open
// (between show() and close()) shows the window again at its next StartProgress.

#include "frame/progress.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace lumo::frame::ui {

class TFMeldung : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit TFMeldung(QWidget* parent = nullptr);

    void StartProgress(const std::string& caption, const std::string& text, int maximum, int step,
                       int minimum = 0) override;
    void StepProgress() override;
    void CompleteProgress() override;
    void HideProgressBar() override;
    void RefreshProgress() override;
    void setText(const std::string& text) override;
    void show() override;
    void close() override;

    // Hides every progress window that is shown, before a message box or preview opens.
    static void hideForMessage();
    static constexpr int kEventInterval = 50;

    QLabel* textLabel() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }
    int stepWidth() const { return m_step; }

private:
    // force: let the window events through whatever the interval.
    void repaintNow(bool force = false);

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    int m_step = 1;
    bool m_runOpen = false;
    QElapsedTimer m_sinceEvents;
};

}  // namespace lumo::frame::ui
