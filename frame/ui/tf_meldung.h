#pragma once
// TFMeldung: the one progress window of the program. It stays on top of the other windows;
// every operation repaints it at once, because runs do not return to the event loop.

#include "frame/progress.h"

#include <QDialog>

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

    QLabel* textLabel() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }
    int stepWidth() const { return m_step; }

private:
    void repaintNow();

    QLabel* m_text;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
    int m_step = 1;
};

}  // namespace lumo::frame::ui
