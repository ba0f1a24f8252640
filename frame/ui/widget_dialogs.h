#pragma once
// UserDialogs over message boxes and file dialogs. Button texts come from Qt's German
// translation ("Ja", "Nein", "OK", "Abbrechen"); the caption of every box is the
// application name.

#include "frame/user_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace lumo::frame::ui {

class WidgetDialogs : public UserDialogs {
public:
    explicit WidgetDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }

    void information(const std::string& text) override;
    void warning(const std::string& text) override;
    void error(const std::string& text) override;
    bool confirmOkCancel(const std::string& text) override;
    bool confirmYesNo(const std::string& text, bool warningIcon = false) override;
    std::optional<std::string> chooseOpenFile(const std::string& caption, const std::string& folder,
                                              const std::string& filter) override;
    std::optional<std::string> chooseSaveFile(const std::string& caption, const std::string& folder,
                                              const std::string& filter) override;
    std::optional<std::string> chooseFolder(const std::string& caption, const std::string& folder) override;

private:
    QPointer<QWidget> m_parent;
};

}  // namespace lumo::frame::ui
