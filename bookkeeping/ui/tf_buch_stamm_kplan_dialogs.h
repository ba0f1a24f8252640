/*
 * Declares the five dialog classes of the chart window; each owns its logic by value and exposes
 * it through logic(). The QDialog-based ones hold a FormBinder created with the dialog as parent,
 * while the EditWindow-based ones use the binder EditWindow supplies. The two change windows load
 * their account in prepare(), which has to run before they are shown.
 */
#pragma once
// The dialogs of the chart-of-accounts window, each a thin view of its logic
// (bookkeeping/chart_account_logic.h, bookkeeping/chart_tax_logic.h):
//   TFBuchStammKPlanKEin        "Kontendefinition hinzufügen"
//   TFBuchStammKPlanKNeu        "Neues Konto"
//   TFBuchStammKPlanSteuer      "Steuerabzug"
//   TFBuchStammKPlanKAendern    "Kontendefinition ändern"
//   TFBuchStammKPlanTextAendern "Kontenplan: Kontenbeschriftung ändern"

#include "bookkeeping/chart_account_logic.h"
#include "bookkeeping/chart_tax_logic.h"

#include "frame/ui/edit_window.h"

#include <cstdint>

namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
}
namespace lumo::frame::ui {
class FormBinder;
}

namespace lumo::bookkeeping::ui {

class TFBuchStammKPlanSteuer : public QDialog {
    Q_OBJECT
public:
    TFBuchStammKPlanSteuer(ds::Database& db, const AccountGroup& group, QWidget* parent = nullptr);
    // This is the logic's choice as it stands, meant to be read after exec() returns.
    TaxChoice choice() const { return m_logic.choice(); }
    BuchStammKPlanSteuerLogic& logic() { return m_logic; }

private:
    void redraw();
    BuchStammKPlanSteuerLogic m_logic;
    frame::ui::FormBinder* m_binder;
};

class TFBuchStammKPlanKNeu : public QDialog {
    Q_OBJECT
public:
    TFBuchStammKPlanKNeu(frame::TFTabFunc& tf, int year, QWidget* parent = nullptr);
    BuchStammKPlanKNeuLogic& logic() { return m_logic; }
    // IKNr of the last account created here, 0 when none.
    std::int64_t lastCreated() const { return m_logic.createdIknr(); }

private:
    void redraw();
    BuchStammKPlanKNeuLogic m_logic;
    frame::ui::FormBinder* m_binder;
};

class TFBuchStammKPlanKEin : public QDialog {
    Q_OBJECT
public:
    TFBuchStammKPlanKEin(frame::TFTabFunc& tf, int year, QWidget* parent = nullptr);
    BuchStammKPlanKEinLogic& logic() { return m_logic; }
    // The key of the last account created through this dialog or its nested new-account dialog, or
    // 0 when there is none.
    std::int64_t lastCreated() const { return m_lastCreated; }

private:
    void redraw();
    void takeOver();
    void openNew();
    frame::TFTabFunc& m_tf;
    int m_year;
    BuchStammKPlanKEinLogic m_logic;
    frame::ui::FormBinder* m_binder;
    // The key is kept here rather than read from the logic, because openNew also updates it.
    std::int64_t m_lastCreated = 0;
};

class TFBuchStammKPlanKAendern : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchStammKPlanKAendern(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t iknr,
                             QWidget* parent = nullptr);
    // The account is loaded, and the form is drawn only when loading succeeds. The comma
    // expression makes the draw branch yield true, so the result is exactly what load() returned.
    bool prepare() { return m_logic.load() && (redraw(), true); }
    BuchStammKPlanKAendernLogic& logic() { return m_logic; }

private:
    BuchStammKPlanKAendernLogic m_logic;
};

class TFBuchStammKPlanTextAendern : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchStammKPlanTextAendern(ds::Database& db, frame::UserDialogs& dialogs, std::int64_t iknr,
                                QWidget* parent = nullptr);
    // As in the other change window: a false from load() skips the draw and is returned as is.
    bool prepare() { return m_logic.load() && (redraw(), true); }
    BuchStammKPlanTextAendernLogic& logic() { return m_logic; }

private:
    BuchStammKPlanTextAendernLogic m_logic;
};

}  // namespace lumo::bookkeeping::ui
