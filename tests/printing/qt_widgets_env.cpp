// A QApplication for the whole test program (fonts, QPdfWriter, preview windows), offscreen.
#include "tests/common/qt_app_env.h"

#include <QApplication>

LUMO_QT_TEST_ENVIRONMENT(QApplication, "printing_tests", {})
