#pragma once
// The opening-balance window "Eröffnungsbilanzwerte: Saldovorträge Sachkonten"
// (TFBuchBuchEBWert) and its dialogs, thin views of BuchBuchEBWertLogic
// (bookkeeping/opening_balance.h):
//   TFBuchBuchEBWertSetzen  "Eröffnungsbilanzwert buchen"  date, amount, Soll/Haben
//   TFBuchBuchEBWertDatum   "EB-Wert zurücksetzen"         the booking date of the reversal

#include "bookkeeping/opening_balance.h"

#include "frame/ui/edit_window.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace lumo::frame::ui {
class CursorGrid;
}

namespace lumo::bookkeeping::ui {

class TFBuchBuchEBWertSetzen : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchBuchEBWertSetzen(BuchBuchEBWertLogic& logic, QWidget* parent = nullptr);
    QLineEdit* date() const { return m_date; }
    QLineEdit* amount() const { return m_amount; }
    QRadioButton* soll() const { return m_soll; }
    QRadioButton* haben() const { return m_haben; }

private:
    QLineEdit *m_date, *m_amount;
    QRadioButton *m_soll, *m_haben;
};

class TFBuchBuchEBWertDatum : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchBuchEBWertDatum(BuchBuchEBWertLogic& logic, QWidget* parent = nullptr);
    QLineEdit* date() const { return m_date; }
    const std::string& chosen() const { return m_chosen; }

private:
    QLineEdit* m_date;
    std::string m_chosen;
};

class TFBuchBuchEBWert : public QDialog {
    Q_OBJECT
public:
    TFBuchBuchEBWert(frame::TFTabFunc& tf, QWidget* parent = nullptr);
    bool prepare();
    BuchBuchEBWertLogic& logic() { return m_logic; }
    frame::ui::CursorGrid* grid() const { return m_grid; }

private:
    BuchBuchEBWertLogic m_logic;
    QComboBox* m_years = nullptr;
    frame::ui::CursorGrid* m_grid = nullptr;
};

}  // namespace lumo::bookkeeping::ui
