#pragma once
// FormBinder: builds a window's input widgets from its field declarations (frame::FieldSpec)
// and draws the logic's FormState into the window. The window only lays the widgets out and
// forwards what the user does:
//
//   typed or pasted text  -> onEdited(spec, text); false = refused (the logic said why), the
//                            edit shows the last drawn text again, nothing is cut silently
//   a field is left       -> onLeft(spec); false = the focus goes back into the field
//                            (LeaveCheck: not towards the widgets given to skipTowards())
//   a drop-down or list   -> onChosen(widget name, key) when the user picks a row
//
// Typed text is never rewritten under the cursor: a draw made while the logic takes in a
// keystroke leaves that field's text alone, so a number is read whole ("312,5"), never from a
// half-typed, re-formatted text ("312," shown as "312"). The field shows the logic's form
// of the value at the next draw after the user has left it or confirmed.
//
// draw() sets texts, list rows, current rows, enabled/visible/read-only flags of every
// widget the state names (looked up by object name below the form), without running the
// handlers. Widgets that a state once named and the next one does not are enabled,
// visible and writable again.
//
// Edits get their object name, tool tip, a digit mask where declared, and a width that fits
// short fields; no maximum length, so an overlong paste reaches the logic and is refused
// with the field's name instead of being cut by the widget.

#include "frame/field_input.h"
#include "frame/form_state.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QWidget;

namespace lumo::frame::ui {

class LeaveCheck;
class ListModel;

class FormBinder : public QObject {
    Q_OBJECT
public:
    explicit FormBinder(QWidget* form);

    QLineEdit* edit(const FieldSpec& spec, QWidget* parent);
    QPlainTextEdit* memo(const FieldSpec& spec, QWidget* parent);
    // The label of a field; its "&" gives the field an Alt key.
    QLabel* label(const FieldSpec& spec, QWidget* buddy, QWidget* parent);
    // A drop-down or a list (one row per ListRow) over a ListModel.
    QComboBox* comboBox(const char* objectName, QWidget* parent);
    QTableView* listView(const char* objectName, const QStringList& headers, QWidget* parent);
    ListModel* model(const std::string& objectName) const;
    // The key of the current row of a drop-down or list ("" when none or a note).
    std::string currentKey(const std::string& objectName) const;

    LeaveCheck& leaveCheck() { return *m_leave; }
    // The widget built for a field, by field name or object name.
    QWidget* widgetFor(const std::string& name) const;

    std::function<bool(const FieldSpec&, const std::string&)> onEdited;
    std::function<bool(const FieldSpec&)> onLeft;
    std::function<void(const std::string&, const std::string&)> onChosen;

    void draw(const FormState& state);
    const FormState& drawn() const { return m_state; }
    bool drawing() const { return m_drawing; }

private:
    QWidget* find(const std::string& name);
    void drawText(QWidget* w, const std::string& name, const std::string& text);
    void edited(const FieldSpec& spec, QWidget* w, const QString& text);

    QWidget* m_form;
    LeaveCheck* m_leave;
    FormState m_state;
    bool m_drawing = false;
    std::map<std::string, FieldSpec> m_specs;          // by object name
    std::map<std::string, QPointer<QWidget>> m_widgets;  // every widget a state named
    std::map<std::string, ListModel*> m_models;
    QPointer<QWidget> m_typing;  // the field whose typed text the logic is taking in
};

}  // namespace lumo::frame::ui
