#pragma once
// Which menu entries of the main window have a window yet.
//
// An entry of the main menu is enabled only when an opener is registered under its item
// name (the Qt object name, e.g. "Gaerten1"). A later window enables its entry with
//
//     registry.provide("Gaerten1", [](MenuContext& c) {
//         TFStammGartenPflegen w(*c.db, c.dialogs, c.parent);
//         return w.exec() == QDialog::Accepted;
//     });
//
// before the main window is built (app/main.cpp). The opener creates the window, shows it
// modally and releases it; it returns whether the window was closed with OK (the data
// folder entries close the program after OK). The main window adds what the menu itself
// does around the window: hourglass, preconditions ("Kolonien", "Vorschau", "Summen- und
// Saldenliste"), the closing-form check, Menuetext afterwards, closing the connection for a
// take-over.

#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace lumo::ds {
class Database;
}

namespace lumo::frame {
class UserDialogs;
class Progress;
class StartSequence;
}  // namespace lumo::frame

namespace lumo::frame::ui {

class MenuRegistry;

struct MenuContext {
    QWidget* parent = nullptr;   // the main window
    ds::Database* db = nullptr;  // nullptr while the connection is closed (take-over)
    UserDialogs& dialogs;
    Progress& progress;          // the progress window TFMeldung
    StartSequence* start = nullptr;  // numbering(), tabFunc(), menuText(); nullptr without a connection
    std::filesystem::path installation;
    int year = 0;                // the year a window is opened for (the closing-form check's); 0: its own choice
    // The openers of the main menu, for a window that offers some of its entries again
    // (the billing window's "Rechnungsdaten"); nullptr outside the main window.
    const MenuRegistry* registry = nullptr;
};

using WindowOpener = std::function<bool(MenuContext&)>;

class MenuRegistry {
public:
    // The closing-control window that the closing-form check opens (not a menu entry).
    static constexpr const char* kClosingControl = "TFBuchStammKPlanAbschluss";

    void provide(const std::string& item, WindowOpener opener) { m_openers[item] = std::move(opener); }
    const WindowOpener* find(const std::string& item) const
    {
        auto it = m_openers.find(item);
        return it == m_openers.end() ? nullptr : &it->second;
    }
    bool has(const std::string& item) const { return find(item) != nullptr; }

    // The bookkeeping year chosen in the voucher window (0 until one was chosen).
    void provideBookYear(std::function<int()> year) { m_bookYear = std::move(year); }
    int bookYear() const { return m_bookYear ? m_bookYear() : 0; }

private:
    std::map<std::string, WindowOpener> m_openers;
    std::function<int()> m_bookYear;
};

}  // namespace lumo::frame::ui
