#pragma once
// TFMain: the main window. It owns the connection to the data folder, runs the start when it
// is first shown (frame/start_sequence.h), gates the five top-level menus by the outcome,
// and opens the windows of the menu entries registered in its MenuRegistry.

#include "frame/start_sequence.h"
#include "frame/ui/menu_registry.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>

class QAction;
class QMenu;

namespace lumo::ds {
class Database;
}

namespace lumo::frame::ui {

class BackgroundWidget;
class TFMeldung;
class WidgetDialogs;

struct MainOptions {
    std::filesystem::path installation;
    UserDialogs* dialogs = nullptr;  // nullptr: message boxes over the main window
    StartHooks hooks;                // empty members get the window's own
    StartSequence::Clock clock;      // empty: the computer's clock
    bool startOnShow = true;         // false: the caller runs runStart() (tests)
};

class TFMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFMain(MainOptions options, MenuRegistry registry = {}, QWidget* parent = nullptr);
    ~TFMain() override;

    // The start of the main window; runs once.
    void runStart();
    bool started() const { return m_started; }
    const StartResult& startResult() const { return m_result; }
    const CloseResult& closeResult() const { return m_close; }

    // A menu entry or top-level menu by its item name ("Stammdaten1", "Gaerten1", ...).
    QAction* item(const QString& name) const;
    QMenu* topMenu(const QString& name) const;
    // Runs the handler of an entry as a click would.
    void trigger(const QString& name);
    void bringToFront();

    TFMeldung& progressWindow() { return *m_meldung; }
    BackgroundWidget* background() const { return m_background; }
    ds::Database* database() const { return m_db.get(); }
    StartSequence* startSequence() const { return m_start.get(); }
    UserDialogs& dialogs() { return *m_dialogs; }

    // The top-level menus in menu order.
    static const char* const kTopMenus[5];

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildMenu();
    QMenu* addTop(const char* name, const char* caption);
    QAction* addItem(QMenu* menu, const char* name, const char* caption);
    void applyGate(const MenuGate& gate);
    void applyCaptions(const MenuCaptions& c);
    void runItem(const std::string& name);
    bool openWindow(const std::string& name, int year = 0);
    MenuContext context();
    bool openDatabase();
    void closeDatabase();
    void openInfo();
    void openFolderInfo();
    void menuText();

    MainOptions m_options;
    MenuRegistry m_registry;
    std::unique_ptr<WidgetDialogs> m_ownDialogs;
    UserDialogs* m_dialogs;
    TFMeldung* m_meldung;
    BackgroundWidget* m_background;
    std::unique_ptr<ds::Database> m_db;
    std::unique_ptr<StartSequence> m_start;
    StartResult m_result;
    CloseResult m_close;
    MenuGate m_gate = MenuGate::allOff();
    bool m_started = false;
    bool m_closed = false;
};

}  // namespace lumo::frame::ui
