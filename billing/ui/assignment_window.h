#pragma once
// The assignment windows of insurances and levies - one window, laid out by kind:
//   TFAbJahresVersicherung ("Jahresrechnung: Versicherungen zuordnen") / TFAbJahresUmlage
//   ("Jahresrechnung: Umlagen zuordnen"), with the selection dialog
//   TFAbJahresVersicherungAuswahl / TFAbJahresUmlageAuswahl, the rate choice "Staffelbeitrag",
//   the amount dialog TFAbJahresVersicherungBeitragInd ("Individualbeitrag") and the bulk
//   windows TFAbJahresVersicherungZuordnen / TFAbJahresUmlageZuordnen.
// Logic: billing/assignments.h, billing/bulk_assignment.h.

#include "billing/assignments.h"
#include "billing/bulk_assignment.h"
#include "frame/ui/edit_window.h"
#include "frame/ui/form_binder.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

namespace lumo::frame {
class Progress;
}
namespace lumo::frame::ui {
class CursorGrid;
}

namespace lumo::billing::ui {

// The lists behind "Übersicht": (kind of list, year). List 0: the persons of each definition
// ("Versicherungsnehmer", "Teilnehmer pro Umlage"); list 1: the definitions of each person.
using AssignmentOverview = std::function<void(int list, int year)>;

// The questions an assignment asks, answered by the dialogs below.
AssignmentQuestions assignmentDialogs(ds::Database& db, frame::UserDialogs& dialogs, QWidget* parent);

class AssignmentWindow : public QDialog {
    Q_OBJECT
public:
    AssignmentWindow(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, DefinitionKind kind,
                        QWidget* parent = nullptr);
    ~AssignmentWindow() override;
    bool prepare();
    void setOverview(AssignmentOverview overview) { m_overview = std::move(overview); }
    AssignmentLogic& logic() { return m_logic; }

    void addAssignment();     // "Hinzufügen"
    void removeAssignment();  // "Entfernen"
    void openBulk();          // "Mitgliedern zuordnen"

private:
    void redraw();

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    AssignmentLogic m_logic;
    frame::ui::FormBinder m_binder;
    frame::ui::CursorGrid* m_persons = nullptr;
    QComboBox* m_filter = nullptr;
    QLineEdit* m_search = nullptr;
    AssignmentOverview m_overview;
};

class TFAbJahresVersicherung : public AssignmentWindow {
    Q_OBJECT
public:
    TFAbJahresVersicherung(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, QWidget* parent = nullptr)
        : AssignmentWindow(db, dialogs, progress, DefinitionKind::Insurance, parent)
    {
    }
};

class TFAbJahresUmlage : public AssignmentWindow {
    Q_OBJECT
public:
    TFAbJahresUmlage(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, QWidget* parent = nullptr)
        : AssignmentWindow(db, dialogs, progress, DefinitionKind::Levy, parent)
    {
    }
};

// A list to pick one row from (selection dialog, rate choice): OK / the action button and
// Abbrechen. exec() == Accepted: chosen() is the key.
class RowChoiceDialog : public frame::ui::EditWindow {
    Q_OBJECT
public:
    RowChoiceDialog(const char* objectName, const QString& caption, const QStringList& headers,
                      std::vector<frame::ListRow> rows, const QString& action, QWidget* parent = nullptr);
    std::string chosen() const;
};

// "Individualbeitrag": the insurance, the person and the amount (greater than 0).
class TFAbJahresVersicherungBeitragInd : public frame::ui::EditWindow {
    Q_OBJECT
public:
    TFAbJahresVersicherungBeitragInd(frame::UserDialogs& dialogs, const std::string& insurance, const std::string& person,
                                     QWidget* parent = nullptr);
    std::optional<ds::Money> amount() const { return m_amount; }

private:
    std::optional<ds::Money> m_amount;
};

class BulkAssignmentWindow : public QDialog {
    Q_OBJECT
public:
    BulkAssignmentWindow(ds::Database& db, frame::UserDialogs& dialogs, frame::Progress& progress, DefinitionKind kind,
                       QWidget* parent = nullptr);
    bool prepare();
    BulkAssignmentLogic& logic() { return m_logic; }

private:
    void redraw();
    std::int64_t selected() const;

    ds::Database& m_db;
    frame::UserDialogs& m_dialogs;
    BulkAssignmentLogic m_logic;
    frame::ui::FormBinder m_binder;
};

}  // namespace lumo::billing::ui
