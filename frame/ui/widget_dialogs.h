#pragma once
// UserDialogs over message boxes and file dialogs. Button texts come from Qt's German
// translation ("Ja", "Nein", "OK", "Abbrechen").
//
// A box belongs to the window the user works in: it is titled with that window's caption
// (the active modal window, else the parent given here, else the program's name) and
// centred on it, so a message names the window it is about.

#include "frame/user_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace lumo::frame::ui {

// The window a message box belongs to, and its title (the window's caption).
QWidget* messageOwner(QWidget* fallback);
QString messageTitle(QWidget* owner);

class WidgetDialogs : public UserDialogs {
public:
    explicit WidgetDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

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

private:
    QPointer<QWidget> m_parent;
};

}  // namespace lumo::frame::ui
