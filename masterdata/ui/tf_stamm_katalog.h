#pragma once
// The catalogue windows of special functions and awards, which work alike:
//   TFStammSonderfktPflegen ("Stammdaten: Sonderfunktionen") with TFStammSonderfktNeu,
//   TFStammAuszeichnungPflegen ("Stammdaten: Auszeichnungen") with TFStammAuszeichnungNeu.
// A grid of the names, "Einfügen" (draws the key, then the entry dialog asks for the name),
// "Löschen", OK and Abbrechen. Everything they do is CatalogueLogic's
// (masterdata/catalogue_logic.h).

#include "masterdata/catalogue_logic.h"
#include "frame/ui/edit_window.h"

#include <functional>

class QLineEdit;

namespace lumo::frame {
class TFNumber;
}
namespace lumo::frame::ui {
class CursorGrid;
}

namespace lumo::masterdata::ui {

// The entry dialog: the single field "Bezeichnung".
class CatalogueEntryDialog : public frame::ui::EditWindow {
    Q_OBJECT
public:
    CatalogueEntryDialog(CatalogueLogic& logic, std::int64_t key, QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_name; }

private:
    QLineEdit* m_name;
};

class CatalogueWindow : public frame::ui::EditWindow {
    Q_OBJECT
public:
    CatalogueWindow(std::unique_ptr<CatalogueLogic> logic, QWidget* parent);
    bool prepare();
    CatalogueLogic& logic() { return *m_logic; }
    frame::ui::CursorGrid* grid() const { return m_grid; }
    using DialogRunner = std::function<int(QDialog&)>;
    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }

private:
    void insertClicked();
    void deleteClicked();

    std::unique_ptr<CatalogueLogic> m_logic;
    frame::ui::CursorGrid* m_grid = nullptr;
    DialogRunner m_run;
};

class TFStammSonderfktPflegen : public CatalogueWindow {
    Q_OBJECT
public:
    TFStammSonderfktPflegen(ds::Database& db, frame::UserDialogs& dialogs, frame::TFNumber& numbers, QWidget* parent = nullptr);
};

class TFStammAuszeichnungPflegen : public CatalogueWindow {
    Q_OBJECT
public:
    TFStammAuszeichnungPflegen(ds::Database& db, frame::UserDialogs& dialogs, frame::TFNumber& numbers,
                               QWidget* parent = nullptr);
};

}  // namespace lumo::masterdata::ui
