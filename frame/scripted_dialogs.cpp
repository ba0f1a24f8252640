/*
 * Implements a UserDialogs for tests that records every dialog call in m_calls and answers
 * questions from two FIFO queues. Confirmations and Yes/No/Cancel answers share one queue, filled
 * by confirm() and answer(). File and folder choices use the other queue, filled by choose(). Each
 * question is recorded before it is answered. A missing or mismatching answer therefore still
 * appears in transcript(), then goes through fail(), which throws. Plain messages never consume an
 * answer.
 */
#include "frame/scripted_dialogs.h"

#include <iostream>

namespace lumo::frame {

namespace {
// Only kind and text are set; the remaining DialogCall fields keep their declared defaults until
// the caller overrides them.
DialogCall makeCall(DialogKind kind, const std::string& text)
{
    DialogCall c{};
    c.kind = kind;
    c.text = text;
    return c;
}
}  // namespace

const char* dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Information: return "information";
    case DialogKind::Warning: return "warning";
    case DialogKind::Error: return "error";
    case DialogKind::OkCancel: return "okcancel";
    case DialogKind::YesNo: return "yesno";
    case DialogKind::YesNoCancel: return "yesnocancel";
    case DialogKind::OpenFile: return "openfile";
    case DialogKind::SaveFile: return "savefile";
    case DialogKind::Folder: return "folder";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

// Stores a Yes or No answer, so confirm cannot script Cancel; answer() is needed for that.
ScriptedDialogs& ScriptedDialogs::confirm(bool answer, std::string expectedText)
{
    m_confirmations.push_back({answer ? Answer::Yes : Answer::No, std::move(expectedText)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::answer(Answer answer, std::string expectedText)
{
    m_confirmations.push_back({answer, std::move(expectedText)});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::choose(std::optional<std::string> path)
{
    m_choices.push_back(std::move(path));
    return *this;
}

void ScriptedDialogs::information(const std::string& text)
{
    m_calls.push_back(makeCall(DialogKind::Information, text));
}

void ScriptedDialogs::warning(const std::string& text)
{
    m_calls.push_back(makeCall(DialogKind::Warning, text));
}

void ScriptedDialogs::error(const std::string& text)
{
    m_calls.push_back(makeCall(DialogKind::Error, text));
}

bool ScriptedDialogs::confirmOkCancel(const std::string& text)
{
    return nextConfirmation(DialogKind::OkCancel, text, false);
}

bool ScriptedDialogs::confirmYesNo(const std::string& text, bool warningIcon)
{
    return nextConfirmation(DialogKind::YesNo, text, warningIcon);
}

// The button set picks both the recorded kind and the warning icon: YesNo records a YesNo call
// with the icon, anything else an OkCancel call without it.
bool ScriptedDialogs::confirmDestructive(const std::string& text, Buttons buttons)
{
    const bool yes = nextConfirmation(buttons == Buttons::YesNo ? DialogKind::YesNo : DialogKind::OkCancel, text,
                                      buttons == Buttons::YesNo);
    // back() is the call that nextAnswer just pushed; if nextAnswer throws, this line is skipped
    // and that call stays unmarked.
    m_calls.back().destructive = true;
    return yes;
}

UserDialogs::Answer ScriptedDialogs::askYesNoCancel(const std::string& text)
{
    return nextAnswer(DialogKind::YesNoCancel, text, false);
}

std::optional<std::string> ScriptedDialogs::chooseOpenFile(const std::string& caption, const std::string& folder,
                                                           const std::string& filter)
{
    return nextChoice(DialogKind::OpenFile, caption, folder, filter);
}

std::optional<std::string> ScriptedDialogs::chooseSaveFile(const std::string& caption, const std::string& folder,
                                                           const std::string& filter)
{
    return nextChoice(DialogKind::SaveFile, caption, folder, filter);
}

std::optional<std::string> ScriptedDialogs::chooseFolder(const std::string& caption, const std::string& folder)
{
    // A folder choice has no filter, so the recorded filter stays empty.
    return nextChoice(DialogKind::Folder, caption, folder, {});
}

// Records the call before checking the queue, so a failed question is still in calls() and
// transcript(). An empty expectedText matches any question. When the text does not match, the
// scripted answer stays at the front for the next question.
UserDialogs::Answer ScriptedDialogs::nextAnswer(DialogKind kind, const std::string& text, bool warningIcon)
{
    DialogCall call = makeCall(kind, text);
    call.warningIcon = warningIcon;
    m_calls.push_back(call);
    if (m_confirmations.empty()) fail(kind, text, "no answer scripted");
    Confirmation c = m_confirmations.front();
    if (!c.expectedText.empty() && text.find(c.expectedText) == std::string::npos)
        fail(kind, text, "expected a question containing \"" + c.expectedText + "\"");
    m_confirmations.pop_front();
    // Only Yes counts as true; No and Cancel both give false here, while reply keeps the full
    // answer.
    m_calls.back().answer = c.answer == Answer::Yes;
    m_calls.back().reply = c.answer;
    return c.answer;
}

// A scripted nullopt is returned as a cancelled choice and recorded as such in answerText; the
// queue order alone decides which call gets which path.
std::optional<std::string> ScriptedDialogs::nextChoice(DialogKind kind, const std::string& caption,
                                                       const std::string& folder, const std::string& filter)
{
    DialogCall call = makeCall(kind, caption);
    call.folder = folder;
    call.filter = filter;
    m_calls.push_back(call);
    if (m_choices.empty()) fail(kind, caption, "no choice scripted");
    std::optional<std::string> answer = m_choices.front();
    m_choices.pop_front();
    m_calls.back().answerText = answer;
    return answer;
}

// The message is kept in unscripted() before the throw, so a test that catches UnscriptedDialog
// can still see it.
void ScriptedDialogs::fail(DialogKind kind, const std::string& text, const std::string& why)
{
    const std::string message = std::string("ScriptedDialogs: unscripted ") + dialogKindName(kind) + " \"" + text +
                                "\" (" + why + ")";
    m_unscripted.push_back(message);
    std::cerr << message << '\n';
    throw UnscriptedDialog(message);
}

// Returns the texts in call order; for file and folder choices the text is the caption.
std::vector<std::string> ScriptedDialogs::texts(DialogKind kind) const
{
    std::vector<std::string> out;
    for (const auto& c : m_calls)
        if (c.kind == kind) out.push_back(c.text);
    return out;
}

std::string ScriptedDialogs::transcript() const
{
    std::string out;
    for (const auto& c : m_calls) out += std::string(dialogKindName(c.kind)) + ": " + c.text + "\n";
    return out;
}

// Clears recorded calls, both answer queues and the unscripted list, so allAnswersUsed() is true
// afterwards.
void ScriptedDialogs::reset()
{
    m_calls.clear();
    m_confirmations.clear();
    m_choices.clear();
    m_unscripted.clear();
}

}  // namespace lumo::frame
