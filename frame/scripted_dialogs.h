#pragma once
// ScriptedDialogs: the UserDialogs of tests. It records every call (kind and text) and answers
// questions from two queues: confirmations (OK/Cancel, Yes/No) and file/folder choices.
// A question without a scripted answer fails loudly: it is recorded in unscripted(), written
// to stderr and thrown as UnscriptedDialog, so a test never runs on a made-up answer.

#include "frame/user_dialogs.h"

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumo::frame {

enum class DialogKind { Information, Warning, Error, OkCancel, YesNo, YesNoCancel, OpenFile, SaveFile, Folder };

const char* dialogKindName(DialogKind kind);

struct DialogCall {
    DialogKind kind;
    std::string text;              // message, or the caption of a file/folder choice
    std::string folder;            // file/folder choice only
    std::string filter;            // file choice only
    bool warningIcon = false;      // YesNo only
    bool destructive = false;      // YesNo/OkCancel asked through confirmDestructive (safe default)
    UserDialogs::Answer reply = UserDialogs::Answer::No;  // YesNoCancel: what it returned
    std::optional<std::string> answerText;  // what a file/folder choice returned
    bool answer = false;           // what a confirmation returned
};

class UnscriptedDialog : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedDialogs : public UserDialogs {
public:
    // Next confirmation answer (true = OK / Ja). When expectedText is given, the question must
    // contain it, or the call fails like an unscripted one.
    ScriptedDialogs& confirm(bool answer, std::string expectedText = {});
    // Next answer, for Ja/Nein/Abbrechen questions too (confirm(true) answers them with Ja,
    // confirm(false) with Nein).
    ScriptedDialogs& answer(Answer answer, std::string expectedText = {});
    // Next file or folder choice; nullopt = the user cancels.
    ScriptedDialogs& choose(std::optional<std::string> path);

    void information(const std::string& text) override;
    void warning(const std::string& text) override;
    void error(const std::string& text) override;
    bool confirmOkCancel(const std::string& text) override;
    bool confirmYesNo(const std::string& text, bool warningIcon = false) override;
    bool confirmDestructive(const std::string& text, Buttons buttons) override;
    Answer askYesNoCancel(const std::string& text) override;
    std::optional<std::string> chooseOpenFile(const std::string& caption, const std::string& folder,
                                              const std::string& filter) override;
    std::optional<std::string> chooseSaveFile(const std::string& caption, const std::string& folder,
                                              const std::string& filter) override;
    std::optional<std::string> chooseFolder(const std::string& caption, const std::string& folder) override;

    const std::vector<DialogCall>& calls() const { return m_calls; }
    // The texts of all calls of one kind, in order.
    std::vector<std::string> texts(DialogKind kind) const;
    std::vector<std::string> errors() const { return texts(DialogKind::Error); }
    std::vector<std::string> warnings() const { return texts(DialogKind::Warning); }
    std::vector<std::string> informations() const { return texts(DialogKind::Information); }
    // Every call as "kind: text", one per line; for failure output.
    std::string transcript() const;

    // Questions that had no (matching) answer.
    const std::vector<std::string>& unscripted() const { return m_unscripted; }
    // True when every scripted answer was used.
    bool allAnswersUsed() const { return m_confirmations.empty() && m_choices.empty(); }
    // Forgets calls and pending answers.
    void reset();

private:
    struct Confirmation {
        Answer answer;
        std::string expectedText;
    };
    Answer nextAnswer(DialogKind kind, const std::string& text, bool warningIcon);
    bool nextConfirmation(DialogKind kind, const std::string& text, bool warningIcon)
    {
        return nextAnswer(kind, text, warningIcon) == Answer::Yes;
    }
    std::optional<std::string> nextChoice(DialogKind kind, const std::string& caption, const std::string& folder,
                                          const std::string& filter);
    [[noreturn]] void fail(DialogKind kind, const std::string& text, const std::string& why);

    std::vector<DialogCall> m_calls;
    std::deque<Confirmation> m_confirmations;
    std::deque<std::optional<std::string>> m_choices;
    std::vector<std::string> m_unscripted;
};

}  // namespace lumo::frame
