#pragma once
// TFAbStammPacht ("Stammdaten Gartenpacht"), TFAbStammBeitraege ("Stammdaten Beiträge") with
// TFAbStammBeitraegeText, and TFAbStammRechnungstexte ("Stammdaten Rechnungstexte"): the
// windows of the club-wide billing values. Logic: billing/club_prices.h, invoice_texts.h.
//
// OK saves and closes, Abbrechen discards and closes, closing otherwise (Esc, the title
// bar) asks whether to save.

#include "billing/club_prices.h"
#include "billing/invoice_texts.h"
#include "frame/ui/form_binder.h"

#include <QDialog>

class QPushButton;

namespace lumo::billing::ui {

// The common frame of the three windows: OK, Abbrechen and the close question.
class ClubValuesWindow : public QDialog {
    Q_OBJECT
public:
    void reject() override;

protected:
    ClubValuesWindow(const char* objectName, const char* caption, QWidget* parent);
    // Builds the OK / Abbrechen row below `content`.
    void finish(QLayout* content);
    virtual bool logicOk() = 0;
    virtual void logicCancel() = 0;
    virtual bool logicClose() = 0;
    virtual void redraw() = 0;

    frame::ui::FormBinder m_binder;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

class TFAbStammPacht : public ClubValuesWindow {
    Q_OBJECT
public:
    TFAbStammPacht(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();

private:
    bool logicOk() override { return m_logic.ok(); }
    void logicCancel() override { m_logic.cancel(); }
    bool logicClose() override { return m_logic.close(); }
    void redraw() override { m_binder.draw(m_logic.state()); }

    AbStammPachtLogic m_logic;
};

class TFAbStammBeitraege : public ClubValuesWindow {
    Q_OBJECT
public:
    TFAbStammBeitraege(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();
    // "Bezeichnungen": the names dialog, modal.
    void editNames();
    AbStammBeitraegeLogic& logic() { return m_logic; }

private:
    bool logicOk() override { return m_logic.ok(); }
    void logicCancel() override { m_logic.cancel(); }
    bool logicClose() override { return m_logic.close(); }
    void redraw() override { m_binder.draw(m_logic.state()); }

    AbStammBeitraegeLogic m_logic;
};

class TFAbStammBeitraegeText : public QDialog {
    Q_OBJECT
public:
    TFAbStammBeitraegeText(AbStammBeitraegeLogic& fees, QWidget* parent = nullptr);
    void reject() override;

private:
    AbStammBeitraegeTextLogic m_logic;
    frame::ui::FormBinder m_binder;
};

class TFAbStammRechnungstexte : public ClubValuesWindow {
    Q_OBJECT
public:
    TFAbStammRechnungstexte(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();

private:
    bool logicOk() override { return m_logic.ok(); }
    void logicCancel() override { m_logic.cancel(); }
    bool logicClose() override { return m_logic.close(); }
    void redraw() override { m_binder.draw(m_logic.state()); }

    AbStammRechnungstexteLogic m_logic;
};

}  // namespace lumo::billing::ui
