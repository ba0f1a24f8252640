/*
 * Binds the widgets of one form to the logic's named fields and lists. The factory methods make
 * line edits, memos, combo boxes and list views, record them by object name in m_widgets (field
 * specs in m_specs, list models in m_models), and pass user input on to onEdited, onChosen and
 * onLeft. draw takes a FormState and writes its texts, list rows and enabled, visible and
 * read-only flags into the widgets, keeping a copy in m_state for refused edits. m_drawing is set
 * while the binder writes to widgets, so those writes do not come back as input, and m_typing
 * marks the field whose text is not overwritten during its own edit.
 */
#include "frame/ui/form_binder.h"

#include "frame/ui/leave_check.h"
#include "frame/ui/list_model.h"
#include "frame/ui/masked_edit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>

#include <cstring>

namespace lumo::frame::ui {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The binder is a child of the form and goes with it; the LeaveCheck is a child of the binder.
FormBinder::FormBinder(QWidget* form) : QObject(form), m_form(form), m_leave(new LeaveCheck(this)) {}

QLineEdit* FormBinder::edit(const FieldSpec& spec, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(spec.widget));
    if (spec.tooltip) e->setToolTip(QString::fromUtf8(spec.tooltip));
    // The width comes from the field's size; a mask replaces it with the mask's length.
    int chars = fieldSize(spec.table, spec.field);
    if (spec.mask) {
        setDigitMask(e, spec.mask);
        chars = static_cast<int>(std::strlen(spec.mask));
    }
    // Only sizes of 1 to 12 characters limit the width: the advance of chars+2 zero digits plus 14
    // pixels, e.g. "0000000" for a 5-character mask. Unknown (0) or longer sizes are not limited.
    if (chars > 0 && chars <= 12)
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(chars + 2, QLatin1Char('0'))) + 14);
    // Keyed by widget name; a second spec for the same widget name replaces the first.
    m_specs[spec.widget] = spec;
    m_widgets[spec.widget] = e;
    connect(e, &QLineEdit::textEdited, this, [this, spec, e](const QString& t) { edited(spec, e, t); });
    // Without onLeft, leaving the field always passes.
    m_leave->watch(e, [this, spec] { return !onLeft || onLeft(spec); });
    return e;
}

QPlainTextEdit* FormBinder::memo(const FieldSpec& spec, QWidget* parent)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QString::fromLatin1(spec.widget));
    e->setTabChangesFocus(true);
    if (spec.tooltip) e->setToolTip(QString::fromUtf8(spec.tooltip));
    m_specs[spec.widget] = spec;
    m_widgets[spec.widget] = e;
    // textChanged also fires on setPlainText from drawing, hence the guard; line edits use
    // textEdited, which fires only on the user's edits.
    connect(e, &QPlainTextEdit::textChanged, this, [this, spec, e] {
        if (!m_drawing) edited(spec, e, e->toPlainText());
    });
    return e;
}

QLabel* FormBinder::label(const FieldSpec& spec, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(QString::fromUtf8(spec.label), parent);
    l->setBuddy(buddy);
    return l;
}

QComboBox* FormBinder::comboBox(const char* objectName, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    // The rows come later from draw.
    auto* model = new ListModel({}, box);
    box->setModel(model);
    m_models[objectName] = model;
    m_widgets[objectName] = box;
    const std::string name = objectName;
    connect(box, &QComboBox::activated, this, [this, name, model](int row) {
        if (!m_drawing && onChosen) onChosen(name, model->keyAt(row));
    });
    return box;
}

QTableView* FormBinder::listView(const char* objectName, const QStringList& headers, QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(objectName));
    auto* model = new ListModel(headers, view);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A list with one column or none shows no heading.
    if (headers.size() <= 1) view->horizontalHeader()->hide();
    m_models[objectName] = model;
    m_widgets[objectName] = view;
    const std::string name = objectName;
    // currentRowChanged also fires when draw selects a row; the m_drawing guard keeps those from
    // reaching onChosen.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, name, model](const QModelIndex& current) {
                if (!m_drawing && onChosen) onChosen(name, model->keyAt(current.row()));
            });
    return view;
}

ListModel* FormBinder::model(const std::string& objectName) const
{
    auto it = m_models.find(objectName);
    return it == m_models.end() ? nullptr : it->second;
}

std::string FormBinder::currentKey(const std::string& objectName) const
{
    auto it = m_widgets.find(objectName);
    ListModel* m = model(objectName);
    if (it == m_widgets.end() || !it->second || !m) return {};
    if (auto* box = qobject_cast<QComboBox*>(it->second.data())) return m->keyAt(box->currentIndex());
    if (auto* view = qobject_cast<QTableView*>(it->second.data())) {
        // A list view gives the key of its first selected row, or an empty key when nothing is
        // selected.
        const auto rows = view->selectionModel()->selectedRows();
        return rows.isEmpty() ? std::string() : m->keyAt(rows.front().row());
    }
    return {};
}

QWidget* FormBinder::widgetFor(const std::string& name) const
{
    auto it = m_widgets.find(name);
    if (it != m_widgets.end()) return it->second;
    // Otherwise the name is taken as a field name, and the widget of a spec bound to that field is
    // returned.
    for (const auto& [widget, spec] : m_specs)
        if (name == spec.field) return m_widgets.at(widget);
    return nullptr;
}

QWidget* FormBinder::find(const std::string& name)
{
    auto it = m_widgets.find(name);
    // A null entry, from a deleted widget or an earlier failed search, is searched for again.
    if (it != m_widgets.end() && it->second) return it->second;
    // Widgets may join the form later (a grid once its cursor is open).
    QWidget* w = m_form->findChild<QWidget*>(qs(name));
    // The result is stored even when null, and null entries are searched for again on later calls.
    m_widgets[name] = w;
    return w;
}

void FormBinder::edited(const FieldSpec& spec, QWidget* w, const QString& text)
{
    if (m_drawing) return;
    // The logic may redraw the whole form from inside onEdited; the field being typed keeps
    // the user's text and cursor ("312," is on the way to "312,5", not "312").
    const QPointer<QWidget> before = m_typing;
    m_typing = w;
    // Without onEdited every edit counts as refused.
    const bool accepted = onEdited && onEdited(spec, text.toStdString());
    m_typing = before;
    if (accepted) return;
    // Refused: the field shows what the logic holds.
    drawText(w, spec.widget, m_state.text(spec.widget));
}

void FormBinder::drawText(QWidget* w, const std::string& name, const std::string& text)
{
    // The field being typed in is never overwritten.
    if (w == m_typing) return;
    // The previous flag is restored, so a call from inside draw leaves m_drawing set.
    const bool was = m_drawing;
    m_drawing = true;
    const QString t = qs(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // setText only on a real change, so an unchanged field keeps its cursor position.
        if (e->text() != t) e->setText(t);
        e->setModified(false);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (p->toPlainText() != t) p->setPlainText(t);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
        // A checkable button is checked by "1" and unchecked by any other text.
        b->setChecked(text == "1");
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
        if (ListModel* m = model(name)) box->setCurrentIndex(m->rowOfKey(text));
    } else if (auto* view = qobject_cast<QTableView*>(w)) {
        if (ListModel* m = model(name)) {
            const int row = m->rowOfKey(text);
            // A key not in the list clears the selection.
            if (row >= 0) view->selectRow(row);
            else view->selectionModel()->clear();
        }
    }
    m_drawing = was;
}

void FormBinder::draw(const FormState& state)
{
    // The whole draw runs guarded, so index and selection changes it makes do not reach onChosen.
    m_drawing = true;
    for (const auto& [name, rows] : state.lists)
        if (ListModel* m = model(name)) m->setRows(rows);
    for (const auto& [name, text] : state.texts)
        if (QWidget* w = find(name)) drawText(w, name, text);
    // Lists without a current key keep the user's selection when it is still there.
    for (const auto& [name, rows] : state.lists) {
        // A list with a text entry was already selected by its key.
        if (state.texts.count(name)) continue;
        auto* view = qobject_cast<QTableView*>(find(name));
        // With nothing selected, the first row is selected, as long as it has a non-empty key.
        if (view && !view->selectionModel()->hasSelection() && !rows.empty() && !rows.front().key.empty())
            view->selectRow(0);
    }
    for (const auto* set : {&state.disabled, &state.hidden, &state.readOnly})
        for (const auto& name : *set) find(name);
    // Every known widget is set from the state, including widgets the state does not mention.
    for (const auto& [name, w] : m_widgets) {
        if (!w) continue;
        // A page of a tab widget: its tab is what the user sees enabled or not. Showing the
        // page is the tab widget's job; shown by hand it would lie over the current page, its
        // Alt keys live.
        auto* tabs = w->parentWidget() ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) {
            tabs->setTabEnabled(tabs->indexOf(w), state.enabled(name));
            continue;
        }
        w->setEnabled(state.enabled(name));
        // Visibility changes only when it differs from the state, and never on a widget without a
        // parent.
        if (w->isVisibleTo(w->parentWidget()) != state.visible(name) && w->parentWidget())
            w->setVisible(state.visible(name));
        if (auto* e = qobject_cast<QLineEdit*>(w.data())) e->setReadOnly(state.isReadOnly(name));
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w.data())) p->setReadOnly(state.isReadOnly(name));
    }
    // The state is kept for edits that the logic refuses.
    m_state = state;
    m_drawing = false;
}

}  // namespace lumo::frame::ui
