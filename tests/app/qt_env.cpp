// One QApplication for the program's windows, offscreen, with the program's keyboard rules.
#include "frame/ui/keyboard.h"
#include "frame/ui/translations.h"
#include "tests/common/qt_app_env.h"

#include <QApplication>

LUMO_QT_TEST_ENVIRONMENT(QApplication, "app_ui_tests", [](QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("LUMO 5.0"));
    lumo::frame::ui::installGermanTranslations(app);
    lumo::frame::ui::installKeyboardRules(app);
})
