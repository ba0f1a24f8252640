#pragma once
// TFAbStammPacht ("Stammdaten Gartenpacht"), TFAbStammBeitraege ("Stammdaten Beiträge") with
// TFAbStammBeitraegeText, and TFAbStammRechnungstexte ("Stammdaten Rechnungstexte"): the
// windows of the club-wide billing values. Logic: billing/club_prices.h, invoice_texts.h.
//
// Frame: frame/ui/edit_window.h. OK saves and closes, Abbrechen discards and closes, closing
// otherwise (Esc, the title bar) asks whether to save.

#include "billing/club_prices.h"
#include "billing/invoice_texts.h"
#include "frame/ui/edit_window.h"

namespace lumo::billing::ui {

class TFAbStammPacht : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbStammPacht(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();

private:
    AbStammPachtLogic m_logic;
};

class TFAbStammBeitraege : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbStammBeitraege(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();
    // "Bezeichnungen": the names dialog, modal.
    void editNames();
    AbStammBeitraegeLogic& logic() { return m_logic; }

private:
    AbStammBeitraegeLogic m_logic;
};

// The names of fees 1 and 2: OK and Abbrechen (also Esc and the title bar) go to the fees'
// logic, whose edit session the window shares.
class TFAbStammBeitraegeText : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbStammBeitraegeText(AbStammBeitraegeLogic& fees, QWidget* parent = nullptr);

private:
    AbStammBeitraegeTextLogic m_logic;
};

class TFAbStammRechnungstexte : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbStammRechnungstexte(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();

private:
    AbStammRechnungstexteLogic m_logic;
};

}  // namespace lumo::billing::ui
