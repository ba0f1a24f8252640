#pragma once
// The definition windows of insurances and levies - one window, laid out by kind:
//   TFAbStammVersicherung ("Stammdaten Versicherungen") and TFAbStammUmlage ("Stammdaten
//   Umlagen"); the rate windows TFAbStammVersicherungBeitrag ("Stammdaten
//   Versicherungsbeitrag") and TFAbStammVersicherungBeitragStaffel ("Beitragssatz
//   gestaffelt"). Logic: billing/definitions.h, billing/rates.h.

#include "billing/definitions.h"
#include "billing/rates.h"
#include "frame/ui/edit_window.h"
#include "frame/ui/form_binder.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QRadioButton;
class QLineEdit;

namespace lumo::frame {
class Progress;
}

namespace lumo::billing::ui {

class DefinitionWindow : public frame::ui::EditWindow {
    Q_OBJECT
public:
    DefinitionWindow(ds::Database& db, frame::TFTabFunc& tf, frame::UserDialogs& dialogs, frame::Progress& progress,
                        DefinitionKind kind, QWidget* parent = nullptr);
    bool prepare();
    // "Übersicht": the list of the year's definitions (the list print module's).
    void setOverview(std::function<void(int year)> overview) { m_overview = std::move(overview); }
    DefinitionLogic& logic() { return m_logic; }

private:
    void redraw();
    bool okClicked();
    void openRates();

    ds::Database& m_db;
    frame::TFTabFunc& m_tf;
    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    DefinitionLogic m_logic;
    std::function<void(int)> m_overview;
    QRadioButton* m_rules[3] = {nullptr, nullptr, nullptr};
};

class TFAbStammVersicherung : public DefinitionWindow {
    Q_OBJECT
public:
    TFAbStammVersicherung(ds::Database& db, frame::TFTabFunc& tf, frame::UserDialogs& dialogs, frame::Progress& progress,
                          QWidget* parent = nullptr)
        : DefinitionWindow(db, tf, dialogs, progress, DefinitionKind::Insurance, parent)
    {
    }
};

class TFAbStammUmlage : public DefinitionWindow {
    Q_OBJECT
public:
    TFAbStammUmlage(ds::Database& db, frame::TFTabFunc& tf, frame::UserDialogs& dialogs, frame::Progress& progress,
                    QWidget* parent = nullptr)
        : DefinitionWindow(db, tf, dialogs, progress, DefinitionKind::Levy, parent)
    {
    }
};

class TFAbStammVersicherungBeitrag : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbStammVersicherungBeitrag(ds::Database& db, frame::TFTabFunc& tf, frame::UserDialogs& dialogs,
                                 frame::Progress& progress, std::int64_t vnr, QWidget* parent = nullptr);
    bool prepare();

private:
    void redraw();
    std::int64_t selected() const;
    void editRate(std::int64_t enr);

    AbStammVersicherungBeitragLogic m_logic;
    frame::UserDialogs& m_dialogs;
};

// "Beitragssatz gestaffelt": name and amount of one graduated rate; the check is the logic's.
class TFAbStammVersicherungBeitragStaffel : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbStammVersicherungBeitragStaffel(std::function<bool(const std::string&, const std::string&)> save,
                                        const std::string& name, const std::string& amount, QWidget* parent = nullptr);

private:
    QLineEdit* m_name;
    QLineEdit* m_amount;
};

}  // namespace lumo::billing::ui
