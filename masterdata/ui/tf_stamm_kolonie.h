#pragma once
// TFStammKolonie ("Stammdaten Kolonie"): the colonies with, for the current one, its leader,
// name, target and actual area, difference, number of gardens and computation date; the
// buttons "Gärten" (garden list of the colony), "Neu Berechnen", "Bearbeiten" (the window
// "Kolonie bearbeiten") and "Übersicht" (colony overview). Everything it does is
// StammKolonieLogic's (masterdata/colony_logic.h); the two lists come from the list print
// module through the previews the opener hands in.

#include "masterdata/colony_logic.h"
#include "frame/ui/edit_window.h"

#include <functional>

namespace lumo::frame::ui {
class CursorGrid;
}

namespace lumo::masterdata::ui {

// "Kolonie bearbeiten": name and target area, its own "Neu Berechnen", OK and Abbrechen.
class ColonyEditWindow : public frame::ui::EditWindow {
    Q_OBJECT
public:
    ColonyEditWindow(ColonyEdit& logic, QWidget* parent = nullptr);

private:
    ColonyEdit& m_logic;
};

class TFStammKolonie : public QDialog {
    Q_OBJECT
public:
    using Preview = std::function<void(const ListRequest&)>;

    TFStammKolonie(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();
    StammKolonieLogic& logic() { return m_logic; }
    frame::ui::CursorGrid* grid() const { return m_grid; }
    // Garten_Vorschau and Kolonie_Vorschau; without them the buttons stay disabled.
    void setPreviews(Preview gardens, Preview overview);
    using DialogRunner = std::function<int(QDialog&)>;
    void setDialogRunner(DialogRunner runner) { m_run = std::move(runner); }

private:
    void redraw();
    void editClicked();

    StammKolonieLogic m_logic;
    frame::ui::FormBinder m_binder;
    frame::ui::CursorGrid* m_grid = nullptr;
    Preview m_gardenList, m_overview;
    DialogRunner m_run;
};

}  // namespace lumo::masterdata::ui
