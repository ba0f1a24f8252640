/*
 * Implements a Progress for tests that keeps two views of the same calls. Each method appends a
 * ProgressCall to m_calls, so calls(), count() and log() show the exact order. It also updates the
 * fields a progress window would display, which the getters read. StartProgress sets the range and
 * resets the position. StepProgress and CompleteProgress move the position. HideProgressBar, show
 * and close only toggle visibility flags.
 */
#include "frame/recording_progress.h"

#include <algorithm>

namespace lumo::frame {

namespace {
// Value-initialises the call, so the text fields are empty and the Start-only numbers are zero for
// every op except the one the caller fills in.
ProgressCall makeCall(ProgressCall::Op op)
{
    ProgressCall c{};
    c.op = op;
    return c;
}
}  // namespace

void RecordingProgress::StartProgress(const std::string& caption, const std::string& text, int maximum, int step,
                                      int minimum)
{
    ProgressCall c = makeCall(ProgressCall::Start);
    c.caption = caption;
    c.text = text;
    c.maximum = maximum;
    c.step = step;
    c.minimum = minimum;
    m_calls.push_back(c);
    m_caption = caption;
    m_text = text;
    m_max = maximum;
    m_step = step;
    m_min = minimum;
    // A new start always restarts at the minimum, so a bar reused after Complete begins again from
    // the bottom.
    m_pos = minimum;
    m_barVisible = true;
}

void RecordingProgress::StepProgress()
{
    m_calls.push_back(makeCall(ProgressCall::Step));
    // For example, Start(…,10,3,0) followed by four Steps gives positions 3, 6, 9 and 10.
    m_pos = std::min(m_max, m_pos + m_step);  // a bar stops at its maximum
}

void RecordingProgress::CompleteProgress()
{
    m_calls.push_back(makeCall(ProgressCall::Complete));
    // Jumps straight to the maximum whatever the step width, so Complete after any number of Steps
    // leaves position() == maximum().
    m_pos = m_max;
}

void RecordingProgress::HideProgressBar()
{
    m_calls.push_back(makeCall(ProgressCall::HideBar));
    m_barVisible = false;
}

void RecordingProgress::RefreshProgress()
{
    m_calls.push_back(makeCall(ProgressCall::Refresh));
}

void RecordingProgress::setText(const std::string& text)
{
    ProgressCall c = makeCall(ProgressCall::SetText);
    c.text = text;
    m_calls.push_back(c);
    m_text = text;
}

void RecordingProgress::show()
{
    m_calls.push_back(makeCall(ProgressCall::Show));
    m_visible = true;
}

void RecordingProgress::close()
{
    m_calls.push_back(makeCall(ProgressCall::Close));
    m_visible = false;
}

int RecordingProgress::count(ProgressCall::Op op) const
{
    // Counts over the whole recorded history, so calls made before a reset() are lost but repeated
    // calls of one op each count.
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(), [op](const ProgressCall& c) { return c.op == op; }));
}

std::string RecordingProgress::log() const
{
    std::string out;
    for (const auto& c : m_calls) {
        // Separates entries with one space and adds none before the first, so an empty history
        // gives an empty string.
        if (!out.empty()) out += ' ';
        switch (c.op) {
        case ProgressCall::Start:
            out += "Start(" + c.caption + "," + c.text + "," + std::to_string(c.maximum) + "," + std::to_string(c.step) +
                   "," + std::to_string(c.minimum) + ")";
            break;
        case ProgressCall::Step: out += "Step"; break;
        case ProgressCall::Complete: out += "Complete"; break;
        case ProgressCall::HideBar: out += "HideBar"; break;
        case ProgressCall::Refresh: out += "Refresh"; break;
        case ProgressCall::SetText: out += "Text(" + c.text + ")"; break;
        case ProgressCall::Show: out += "Show"; break;
        case ProgressCall::Close: out += "Close"; break;
        }
    }
    return out;
}

// Replaces every field with its default, including m_step back to 1 and both visibility flags to
// false, not only the call list.
void RecordingProgress::reset()
{
    *this = RecordingProgress{};
}

}  // namespace lumo::frame
