// One QApplication for the member window tests, offscreen, with Qt's German texts.
#include "frame/ui/translations.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Set before the QApplication exists, so Qt uses the offscreen platform and the tests need
        // no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication keeps referring to argc and argv, which must outlive it.
        static int argc = 1;
        static char name[] = "masterdata_ui_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
        QApplication::setApplicationName(QStringLiteral("LUMO 5.0"));
        lumo::frame::ui::installGermanTranslations(*m_app);
    }
    // Runs after all tests have finished; gtest owns the environment object itself.
    void TearDown() override { delete m_app; }

private:
    QApplication* m_app = nullptr;
};
[[maybe_unused]] ::testing::Environment* const env = ::testing::AddGlobalTestEnvironment(new QtEnvironment);
}  // namespace
