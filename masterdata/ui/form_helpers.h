#pragma once
// Small helpers the member windows share for building their forms.

#include "datastore/schema.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <string>

namespace lumo::masterdata::ui {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

// The declared size of a text field; 0 for other types.
inline int fieldSize(const char* table, const std::string& field)
{
    const ds::TableDef* t = ds::findTable(table);
    const ds::FieldDef* f = t ? t->field(field) : nullptr;
    return f && f->type == ds::FieldType::String ? f->size : 0;
}

// A line edit that takes no more characters than its field holds, about as wide as the
// field when it is short.
inline QLineEdit* fieldEdit(const char* table, const std::string& field, QWidget* parent, const char* objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    if (const int n = fieldSize(table, field); n > 0) {
        e->setMaxLength(n);
        if (n <= 12) e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(n + 2, QLatin1Char('0'))) + 14);
    }
    return e;
}

// A label for a field; "&" in its text gives the field an Alt shortcut.
inline QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// A button that Enter does not press on its own (only the dialog's default button does).
inline QPushButton* button(const QString& text, const char* objectName, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoDefault(false);
    return b;
}

}  // namespace lumo::masterdata::ui
