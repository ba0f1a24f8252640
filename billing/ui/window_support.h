#pragma once
// What the billing windows share in building themselves: the year header, the button rows,
// the binding of declared fields to a logic, the leave check of Abbrechen.

#include "frame/field_input.h"
#include "frame/ui/form_binder.h"
#include "frame/ui/form_helpers.h"
#include "frame/ui/leave_check.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <vector>

namespace lumo::billing::ui {

using frame::ui::qs;
using frame::ui::ss;

// "Jahresrechnung 2026", bold, object name LabelJahr.
inline QLabel* yearHeader(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("LabelJahr"));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A row of buttons aligned right.
inline QHBoxLayout* buttonRow(const std::vector<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (auto* b : buttons) row->addWidget(b);
    return row;
}

// Typed text goes to logic.setField, leaving a field to logic.leaveField; after either the
// window draws the logic's state again.
template <class Logic>
void bindFields(frame::ui::FormBinder& binder, Logic& logic, std::function<void()> redraw)
{
    binder.onEdited = [&logic](const frame::FieldSpec& f, const std::string& t) { return logic.setField(f, t); };
    binder.onLeft = [&logic, redraw](const frame::FieldSpec& f) {
        const bool ok = logic.leaveField(f);
        redraw();
        return ok;
    };
}

// One edit per field in a form layout (label with Alt key, edit, optional unit label
// "LabelWaehrung" + field).
inline QLineEdit* addFieldRow(frame::ui::FormBinder& binder, QFormLayout* form, const frame::FieldSpec& spec, QWidget* parent,
                              bool currency = false, const char* labelName = nullptr)
{
    QLineEdit* e = binder.edit(spec, parent);
    QLabel* label = binder.label(spec, e, parent);
    if (labelName) label->setObjectName(QString::fromLatin1(labelName));
    if (!currency) {
        form->addRow(label, e);
        return e;
    }
    auto* row = new QHBoxLayout;
    row->addWidget(e);
    auto* unit = new QLabel(parent);
    unit->setObjectName(QStringLiteral("LabelWaehrung") + QString::fromLatin1(spec.field));
    row->addWidget(unit);
    row->addStretch(1);
    form->addRow(label, row);
    e->setAlignment(Qt::AlignRight);
    return e;
}

}  // namespace lumo::billing::ui
