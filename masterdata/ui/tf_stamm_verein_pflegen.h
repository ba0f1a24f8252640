#pragma once
// TFStammVereinPflegen ("Stammdaten Verein"): the club record in three groups - "Anschrift",
// "Bankverbindung", "Rechnungsdruck" - with OK and Abbrechen. Everything it does is
// StammVereinPflegenLogic's (masterdata/club_logic.h).

#include "masterdata/club_logic.h"
#include "frame/ui/edit_window.h"

class QCheckBox;

namespace lumo::masterdata::ui {

class TFStammVereinPflegen : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFStammVereinPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();  // opens the logic; false: the data could not be read (shown)
    StammVereinPflegenLogic& logic() { return m_logic; }

private:
    StammVereinPflegenLogic m_logic;
    QCheckBox* m_heading = nullptr;
};

}  // namespace lumo::masterdata::ui
