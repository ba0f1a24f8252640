#pragma once
// The windows of the bookkeeping settings, each a thin view of its logic:
//   TFBuchStammSteuer              "Buchhaltung: Steuersätze"                (tax_rates.h)
//   TFBuchStammKPlanZKonten        "Zahlungskonten für die Jahresrechnungen" (payment_accounts.h)
//   TFBuchStammKPlanZKontenWahl    "Zahlungskonto auswählen" (the choice dialog over the
//                                  selectable accounts)
//   TFBuchStammKPlanZKJR           open invoices of earlier years            (payment_accounts.h)
//   TFBuchStammKPlanAbschluss      "Abschlußsteuerung"                        (accounting_form.h)

#include "bookkeeping/accounting_form.h"
#include "bookkeeping/payment_accounts.h"
#include "bookkeeping/tax_rates.h"

#include "frame/ui/edit_window.h"

#include <map>

class QCheckBox;

namespace lumo::frame {
class TFTabFunc;
class UserDialogs;
}

namespace lumo::bookkeeping::ui {

class TFBuchStammSteuer : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchStammSteuer(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    bool prepare();
    BuchStammSteuerLogic& logic() { return m_logic; }

private:
    BuchStammSteuerLogic m_logic;
    std::string m_rate1, m_rate2;
};

class TFBuchStammKPlanZKJR : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchStammKPlanZKJR(ds::Database& db, frame::UserDialogs& dialogs, int calendarYear, QWidget* parent = nullptr);
    BuchStammKPlanZKJRLogic& logic() { return m_logic; }
    QCheckBox* checkBox(int year) const;

private:
    BuchStammKPlanZKJRLogic m_logic;
    std::map<int, QCheckBox*> m_boxes;
};

class TFBuchStammKPlanZKonten : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchStammKPlanZKonten(frame::TFTabFunc& tf, QWidget* parent = nullptr);
    bool prepare();
    BuchStammKPlanZKontenLogic& logic() { return m_logic; }
    // "Kontonummer suchen" of a role: the choice dialog "Zahlungskonto auswählen".
    void searchAccount(int role);

private:
    frame::TFTabFunc& m_tf;
    BuchStammKPlanZKontenLogic m_logic;
};

class TFBuchStammKPlanAbschluss : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchStammKPlanAbschluss(frame::TFTabFunc& tf, QWidget* parent = nullptr);
    // year: the year to show first when it is offered (the closing-form check's), 0: J.
    bool prepare(int year = 0);
    BuchStammKPlanAbschlussLogic& logic() { return m_logic; }

private:
    BuchStammKPlanAbschlussLogic m_logic;
};

}  // namespace lumo::bookkeeping::ui
