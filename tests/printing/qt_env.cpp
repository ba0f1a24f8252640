// A QGuiApplication for the whole test program (fonts, QPdfWriter), offscreen.
#include "tests/common/qt_app_env.h"

#include <QGuiApplication>

LUMO_QT_TEST_ENVIRONMENT(QGuiApplication, "printing_tests", {})
