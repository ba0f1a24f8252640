#pragma once
// Small helpers every window shares for building its forms.

#include "frame/field_input.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <string>

namespace lumo::frame::ui {

// The same action has the same text and Alt key in every window.
inline constexpr const char* kNewEntryText = "&Neu anlegen";

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }

// A line edit about as wide as its field when the field is short. It takes any length: the
// logic refuses an overlong text with the field's name, the widget never cuts it.
inline QLineEdit* fieldEdit(const char* table, const std::string& field, QWidget* parent, const char* objectName)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(objectName));
    if (const int n = frame::fieldSize(table, field); n > 0 && n <= 12)
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QString(n + 2, QLatin1Char('0'))) + 14);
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

}  // namespace lumo::frame::ui
