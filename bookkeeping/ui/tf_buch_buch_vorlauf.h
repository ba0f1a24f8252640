#pragma once
// The voucher window "Belegbuchung" (TFBuchBuchVorlauf) and its dialogs, thin views of
// BuchBuchVorlaufLogic (bookkeeping/voucher_logic.h):
//   TFBuchBuchVorlaufJahr         "Buchungsjahr"         the year question
//   TFBuchBuchVorlaufVortrag      "Vortrag"              a carry-forward row
//   TFBuchBuchVorlaufZeile        "Zeile"                the line of an inserted row
//   TFBuchBuchVorlaufKonto        "Auswahl Konto"        } the choice dialog over the
//   TFBuchBuchVorlaufGegenKonto   "Auswahl Gegenkonto"   } accounts of the year
//
// Keyboard: the entry fields run Belegnummer, Datum, Konto, Soll/Haben, Gegenkonto, Betrag,
// the tax choices and Text; Enter moves to the next field and, in the last one, takes the
// voucher over; F4 in an account field opens its choice; Esc cancels the voucher typed.

#include "bookkeeping/voucher_logic.h"

#include "frame/ui/edit_window.h"

#include <QDialog>

class QLineEdit;
class QComboBox;

namespace lumo::frame {
class TFTabFunc;
}
namespace lumo::frame::ui {
class FormBinder;
}

namespace lumo::bookkeeping::ui {

class TFBuchBuchVorlaufJahr : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchBuchVorlaufJahr(int preset, int closingYear, frame::UserDialogs& dialogs, QWidget* parent = nullptr);
    int year() const { return m_year; }
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
    int m_year = 0;
};

class TFBuchBuchVorlaufVortrag : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchBuchVorlaufVortrag(BuchBuchVorlaufLogic& logic, QWidget* parent = nullptr);
    QLineEdit* amount() const { return m_amount; }
    QLineEdit* date() const { return m_date; }
    QLineEdit* account() const { return m_account; }
    QComboBox* side() const { return m_side; }

private:
    BuchBuchVorlaufLogic& m_logic;
    QLineEdit *m_amount, *m_date, *m_account;
    QComboBox* m_side;
};

class TFBuchBuchVorlaufZeile : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFBuchBuchVorlaufZeile(BuchBuchVorlaufLogic& logic, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }

private:
    QLineEdit* m_edit;
};

class TFBuchBuchVorlauf : public QDialog {
    Q_OBJECT
public:
    TFBuchBuchVorlauf(frame::TFTabFunc& tf, QWidget* parent = nullptr);
    // Opens the window for the year (from the year question). False: it cannot open.
    bool prepare(int year);
    BuchBuchVorlaufLogic& logic() { return m_logic; }
    void redraw();

    // The choice dialogs "Auswahl Konto" / "Auswahl Gegenkonto" (F4 or the search buttons).
    void chooseAccount(bool contra);

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void act(bool (BuchBuchVorlaufLogic::*command)());
    void focusField();

    BuchBuchVorlaufLogic m_logic;
    frame::ui::FormBinder* m_binder;
};

}  // namespace lumo::bookkeeping::ui
