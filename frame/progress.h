#pragma once
// The progress window's operations, as runs use them. The window TFMeldung implements it;
// tests record the calls (frame/recording_progress.h).
//
// A run with n items: StartProgress(caption, text, n, StepSize(n), 0), StepProgress each time
// StepSize(n) items are done, CompleteProgress at the end.

#include <string>

namespace lumo::frame {

class Progress {
public:
    virtual ~Progress() = default;

    virtual void StartProgress(const std::string& caption, const std::string& text, int maximum, int step,
                               int minimum = 0) = 0;
    virtual void StepProgress() = 0;
    virtual void CompleteProgress() = 0;
    virtual void HideProgressBar() = 0;
    virtual void RefreshProgress() = 0;
    // The text line alone (a run's current step).
    virtual void setText(const std::string& text) = 0;
    // Shows and closes the window around a run.
    virtual void show() = 0;
    virtual void close() = 0;
};

// Items after which the bar advances one step: n <= 100 -> 1; n <= 1000 -> n/10; else n/100;
// divisions rounded to the nearest integer, halves to the even neighbour.
int StepSize(int n);

}  // namespace lumo::frame
