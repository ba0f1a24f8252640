// One QApplication for a window test program, offscreen, with Qt's German texts and the
// program's keyboard rules.
#include "frame/ui/keyboard.h"
#include "frame/ui/translations.h"
#include "tests/common/qt_app_env.h"

#include <QApplication>

LUMO_QT_TEST_ENVIRONMENT(QApplication, "lumo_ui_tests", [](QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("LUMO 5.0"));
    lumo::frame::ui::installGermanTranslations(app);
    lumo::frame::ui::installKeyboardRules(app);
})
