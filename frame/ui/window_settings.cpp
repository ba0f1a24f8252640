/*
 * Saves and restores a window's geometry, and optionally a splitter's state, in per-user
 * QSettings. Each window uses a group named by its object name, so windows must have distinct
 * names to keep separate layouts.
 */
#include "frame/ui/window_settings.h"

#include <QSettings>
#include <QSplitter>
#include <QWidget>

namespace lumo::frame::ui {

void restoreWindowLayout(QWidget* window, QSplitter* splitter)
{
    QSettings s(QSettings::UserScope, QStringLiteral("LUMO"), QStringLiteral("LUMO 5.0"));
    s.beginGroup(window->objectName());
    // No stored size leaves the current geometry untouched. A missing splitter entry is still
    // passed on to restoreState as empty data.
    if (const QByteArray size = s.value(QStringLiteral("size")).toByteArray(); !size.isEmpty())
        window->restoreGeometry(size);
    if (splitter) splitter->restoreState(s.value(QStringLiteral("splitter")).toByteArray());
}

void saveWindowLayout(QWidget* window, QSplitter* splitter)
{
    QSettings s(QSettings::UserScope, QStringLiteral("LUMO"), QStringLiteral("LUMO 5.0"));
    s.beginGroup(window->objectName());
    s.setValue(QStringLiteral("size"), window->saveGeometry());
    if (splitter) s.setValue(QStringLiteral("splitter"), splitter->saveState());
}

}  // namespace lumo::frame::ui
