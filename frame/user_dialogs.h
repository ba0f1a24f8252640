#pragma once
// How logic talks to the user: message boxes and file/folder choices.
// The window layer implements it with QMessageBox/QFileDialog (frame/ui/widget_dialogs.h);
// tests use ScriptedDialogs (frame/scripted_dialogs.h). Texts are passed exactly as shown.

#include <optional>
#include <string>

namespace lumo::frame {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    virtual void information(const std::string& text) = 0;
    virtual void warning(const std::string& text) = 0;
    virtual void error(const std::string& text) = 0;
    // true = OK
    virtual bool confirmOkCancel(const std::string& text) = 0;
    // true = Ja; warningIcon shows the box as a warning (e.g. "Sicherung veraltet: ...")
    virtual bool confirmYesNo(const std::string& text, bool warningIcon = false) = 0;

    // A question whose "yes" deletes or overwrites something. The safe answer (Nein or
    // Abbrechen) is the default button, so Enter never destroys. true = Ja / OK.
    enum class Buttons { YesNo, OkCancel };
    virtual bool confirmDestructive(const std::string& text, Buttons buttons)
    {
        return buttons == Buttons::YesNo ? confirmYesNo(text, true) : confirmOkCancel(text);
    }

    // Ja / Nein / Abbrechen; Esc and closing the box mean Abbrechen (nothing happens).
    enum class Answer { Yes, No, Cancel };
    virtual Answer askYesNoCancel(const std::string& text) { return confirmYesNo(text) ? Answer::Yes : Answer::No; }

    // File and folder choice; nullopt when the user cancels.
    // filter in Qt notation, e.g. "Textdateien (*.txt)".
    virtual std::optional<std::string> chooseOpenFile(const std::string& caption, const std::string& folder,
                                                      const std::string& filter) = 0;
    virtual std::optional<std::string> chooseSaveFile(const std::string& caption, const std::string& folder,
                                                      const std::string& filter) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& caption, const std::string& folder) = 0;
};

}  // namespace lumo::frame
