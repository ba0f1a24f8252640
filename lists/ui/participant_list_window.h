#pragma once
// The participant lists of insurances and levies - one window, laid out by kind:
//   TFListSonderVersicherung ("Liste der Versicherungsteilnehmner") and TFListSonderUmlage
//   ("Liste der Umlagenteilnehmer"): the definitions of the invoice year, "Vorschau" and
//   "Drucken"; the insurance list also "Steuerdatei". A graduated insurance first asks for
//   its rate in "Liste: Staffelbeitrag auswählen" (ParticipantRateChoice).
// Logic: lists/participant_list.h. The output goes through the callback the opener sets.

#include "frame/ui/form_binder.h"
#include "lists/participant_list.h"

#include <QDialog>

#include <functional>

namespace lumo::lists::ui {

// Runs the list print module for a marked run: preview, or print when toPrinter.
using ParticipantPrint = std::function<void(bool toPrinter, const ParticipantRun& run)>;

class ParticipantListWindow : public QDialog {
    Q_OBJECT
public:
    ParticipantListWindow(ds::Database& db, frame::UserDialogs& dialogs, billing::DefinitionKind kind,
                           QWidget* parent = nullptr);
    bool prepare();
    void setPrint(ParticipantPrint print) { m_print = std::move(print); }
    ParticipantListLogic& logic() { return m_logic; }

    void output(bool toPrinter);  // "Vorschau" / "Drucken"

private:
    std::optional<std::int64_t> chooseRate(const std::vector<frame::ListRow>& rates);
    void redraw();

    ParticipantListLogic m_logic;
    frame::ui::FormBinder m_binder;
    ParticipantPrint m_print;
};

class TFListSonderVersicherung : public ParticipantListWindow {
    Q_OBJECT
public:
    TFListSonderVersicherung(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr)
        : ParticipantListWindow(db, dialogs, billing::DefinitionKind::Insurance, parent)
    {
    }
};

class TFListSonderUmlage : public ParticipantListWindow {
    Q_OBJECT
public:
    TFListSonderUmlage(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent = nullptr)
        : ParticipantListWindow(db, dialogs, billing::DefinitionKind::Levy, parent)
    {
    }
};

}  // namespace lumo::lists::ui
