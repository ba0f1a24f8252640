#pragma once
// Shows a window offscreen and, when LUMO_SCREENSHOT_DIR is set, saves its picture there as
// <name>.png for the documentation.

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace lumo::test {

inline void shootWindow(QWidget& w, const char* name)
{
    w.show();
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(dir).filePath(QString::fromLatin1(name) + ".png")));
    }
}

}  // namespace lumo::test
