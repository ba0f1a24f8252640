#pragma once
// TFAbJahresErstellung ("Jahresrechnung Erstellung"): the billing window of the year with
// the person list, the selected person's invoice and the menus that reach every billing
// function; TFAbJahresErstellungDatum ("Jahresrechnungen: Datum"), the invoice date the run
// asks for when the user declines today's.
// Logic: billing/creation_logic.h.

#include "billing/creation_logic.h"
#include "billing/ui/person_list_panel.h"
#include "frame/ui/edit_window.h"
#include "frame/ui/form_binder.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;

namespace lumo::frame {
class TFTabFunc;
}
namespace lumo::frame::ui {
class CursorGrid;
}

namespace lumo::billing::ui {

class TFAbJahresErstellungDatum : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbJahresErstellungDatum(frame::UserDialogs& dialogs, const std::string& today, QWidget* parent = nullptr);
    // OK (accept()) takes only a text the invoice date check accepts (normalised "dd.MM.yyyy").
    const std::string& date() const { return m_date; }
    QLineEdit* edit() const { return m_edit; }

    // The question as the run asks it: the chosen date, or nothing when cancelled.
    static std::optional<std::string> ask(frame::UserDialogs& dialogs, const std::string& today, QWidget* parent);

private:
    QLineEdit* m_edit = nullptr;
    std::string m_date;
};

class TFAbJahresErstellung : public QDialog {
    Q_OBJECT
public:
    TFAbJahresErstellung(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, QWidget* parent = nullptr);
    ~TFAbJahresErstellung() override;

    // The "Rechnungsdaten" entries open the windows of the main menu entry of the same name
    // ("Mitglieder1", "Pacht1", ...). An entry without an opener stays disabled.
    void setOpener(const std::string& item, std::function<void()> open);
    // "Rechnungsposten" -> "Anzeigen": the items are completed through `tf`, then `preview`
    // shows the item list of the year. Without it the entry stays disabled.
    void setItemList(frame::TFTabFunc& tf, std::function<void(int year)> preview);

    bool prepare();
    AbJahresErstellungLogic& logic() { return m_logic; }
    QAction* action(const QString& name) const;
    // Runs an entry as the user's click does (only when enabled).
    void trigger(const QString& name);
    frame::ui::CursorGrid* grid() const { return m_list ? m_list->grid() : nullptr; }

private:
    void buildMenus();
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption, std::function<void()> run);
    void updateSubmenus();
    void personMoved();
    void redraw();
    // A run: the window's contents disabled and the hourglass shown while it works, then
    // the list and the panel read again.
    void runBusy(const std::function<void()>& run);
    // The date text of today, proposed as invoice date.
    static std::string today();

    AbJahresErstellungLogic m_logic;
    frame::ui::FormBinder m_binder;
    frame::TFTabFunc* m_tabFunc = nullptr;
    std::function<void(int)> m_itemPreview;
    std::map<std::string, std::function<void()>> m_openers;
    QMenu* m_menus[4] = {};
    QMenuBar* m_bar = nullptr;
    QWidget* m_body = nullptr;
    std::optional<PersonListPanel> m_list;
};

}  // namespace lumo::billing::ui
