#pragma once
// TFStammVorstandPflegen ("Stammdaten Vorstand"): the board's offices in the order of
// "Reihenfolge". The grid shows the offices; the current one is edited in the fields below
// it ("Reihenfolge", "Aufgabe", "Mitglied" from the member choice list), which keeps every
// column usable from the keyboard. "Einfügen", "Löschen", OK, Abbrechen. Everything it does
// is StammVorstandPflegenLogic's (masterdata/board_logic.h).

#include "masterdata/board_logic.h"
#include "frame/ui/edit_window.h"

namespace lumo::masterdata::ui {

class TFStammVorstandPflegen : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFStammVorstandPflegen(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();
    StammVorstandPflegenLogic& logic() { return m_logic; }

private:
    StammVorstandPflegenLogic m_logic;
};

}  // namespace lumo::masterdata::ui
