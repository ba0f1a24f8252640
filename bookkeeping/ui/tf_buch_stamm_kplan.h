#pragma once
// TFBuchStammKPlan "Kontenplan": the accounts of one year (logic: BuchStammKPlanLogic).
// Left the account list with the year and the search field, right the details of the
// current account, below the buttons; the menu "Kontendefinition" repeats the buttons and
// opens the payment accounts and the accounting form, the menus "Kontenplan" and
// "Kontenrahmen" preview and print the chart of the shown year and the template.

#include "bookkeeping/chart_logic.h"

#include <QDialog>

#include <functional>

class QLineEdit;

namespace lumo::frame {
class TFTabFunc;
}
namespace lumo::frame::ui {
class CursorGrid;
class FormBinder;
}

namespace lumo::bookkeeping::ui {

class TFBuchStammKPlan : public QDialog {
    Q_OBJECT
public:
    // What the window asks of the rest of the program.
    struct Services {
        std::function<void(bool print)> templatePrintout;          // menu "Kontenrahmen"
        std::function<void(int year, bool print)> chartPrintout;   // menu "Kontenplan"
        std::function<void()> paymentAccounts;                     // "Zahlungskonten"
        std::function<void()> closingControl;                      // "Abschlußverfahren"
    };

    TFBuchStammKPlan(frame::TFTabFunc& tf, Services services, QWidget* parent = nullptr);
    // Opens the data; false when it cannot be read (the message has been shown).
    bool prepare();
    BuchStammKPlanLogic& logic() { return m_logic; }

    void add();
    void change();
    void remove();
    void align();

private:
    void buildMenu(QLayout* layout);
    void redraw();
    void reload(std::int64_t iknr = 0);

    frame::TFTabFunc& m_tf;
    Services m_services;
    BuchStammKPlanLogic m_logic;
    frame::ui::FormBinder* m_binder;
    frame::ui::CursorGrid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
};

}  // namespace lumo::bookkeeping::ui
