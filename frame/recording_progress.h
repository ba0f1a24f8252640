#pragma once
// RecordingProgress: the Progress of tests. Records every call in order and keeps the state a
// progress window would show (caption, text, bar range, position, visibility).

#include "frame/progress.h"

#include <string>
#include <vector>

namespace lumo::frame {

struct ProgressCall {
    enum Op { Start, Step, Complete, HideBar, Refresh, SetText, Show, Close } op;
    std::string caption;  // Start
    std::string text;     // Start, SetText
    int maximum = 0, step = 0, minimum = 0;  // Start
};

class RecordingProgress : public Progress {
public:
    void StartProgress(const std::string& caption, const std::string& text, int maximum, int step,
                       int minimum = 0) override;
    void StepProgress() override;
    void CompleteProgress() override;
    void HideProgressBar() override;
    void RefreshProgress() override;
    void setText(const std::string& text) override;
    void show() override;
    void close() override;

    const std::vector<ProgressCall>& calls() const { return m_calls; }
    int count(ProgressCall::Op op) const;
    // Calls as short text, e.g. "Start(Jahreswechsel,Konten,10,1,0) Step Step Complete".
    std::string log() const;
    void reset();

    // What the window would show now.
    const std::string& caption() const { return m_caption; }
    const std::string& text() const { return m_text; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int stepWidth() const { return m_step; }
    int position() const { return m_pos; }
    bool barVisible() const { return m_barVisible; }
    bool visible() const { return m_visible; }

private:
    std::vector<ProgressCall> m_calls;
    std::string m_caption, m_text;
    int m_min = 0, m_max = 0, m_step = 1, m_pos = 0;
    bool m_barVisible = false, m_visible = false;
};

}  // namespace lumo::frame
