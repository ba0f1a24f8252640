#pragma once
// TFStammGartenPflegen ("Stammdaten Gärten"): the gardens by number, beside them the current
// garden's tenant, areas, charges and colony; "Anlegen" (asks the number in "Neuer Garten"),
// "Löschen", OK, Abbrechen; "Pächter" and "Kolonie" find a garden through its tenant or its
// colony; "Übersicht" prints all or the free gardens. Everything it does is
// StammGartenPflegenLogic's (masterdata/garden_logic.h).

#include "masterdata/garden_logic.h"
#include "frame/ui/edit_window.h"

#include <functional>

class QLineEdit;

namespace lumo::frame::ui {
class CursorGrid;
}

namespace lumo::masterdata::ui {

// "Neuer Garten": asks for the garden number; OK creates the garden in the logic.
class NewGardenWindow : public frame::ui::EditWindow {
    Q_OBJECT
public:
    NewGardenWindow(StammGartenPflegenLogic& logic, QWidget* parent = nullptr);
    QLineEdit* numberField() const { return m_number; }

private:
    QLineEdit* m_number;
};

class TFStammGartenPflegen : public frame::ui::EditWindow {
    Q_OBJECT
public:
    using Preview = std::function<void(const ListRequest&)>;
    using DialogRunner = std::function<int(QDialog&)>;
    // Asks "Übersicht": all gardens (false) or the free ones (true); nullopt: cancelled.
    using OverviewQuestion = std::function<std::optional<bool>()>;

    TFStammGartenPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();
    StammGartenPflegenLogic& logic() { return m_logic; }
    frame::ui::CursorGrid* grid() const { return m_grid; }
    void setPreview(Preview preview) { m_preview = std::move(preview); }
    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }
    void setOverviewQuestion(OverviewQuestion q) { m_question = std::move(q); }

private:
    void afterChange();
    void createClicked();
    void tenantClicked();
    void colonyClicked();
    void overviewClicked();
    // A lookup dialog; on OK the grid moves to the garden it chose.
    void runLookup(QDialog& dialog, const std::function<std::optional<std::string>()>& chosen);

    StammGartenPflegenLogic m_logic;
    frame::ui::CursorGrid* m_grid = nullptr;
    Preview m_preview;
    DialogRunner m_run;
    OverviewQuestion m_question;
};

}  // namespace lumo::masterdata::ui
