#pragma once
// One Qt application object for a whole test program, offscreen, created before the first
// test and destroyed after the last. Each test program registers it once:
//   LUMO_QT_TEST_ENVIRONMENT(QApplication, "frame_ui_tests", [](QApplication& app) { ... });

#include <gtest/gtest.h>

#include <QByteArray>

#include <functional>

namespace lumo::test {

template <class App>
class QtAppEnvironment : public ::testing::Environment {
public:
    QtAppEnvironment(const char* name, std::function<void(App&)> setup) : m_name(name), m_setup(std::move(setup)) {}
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_argv[0] = m_name.data();
        m_app = new App(m_argc, m_argv);
        if (m_setup) m_setup(*m_app);
    }
    void TearDown() override { delete m_app; }

private:
    QByteArray m_name;
    std::function<void(App&)> m_setup;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    App* m_app = nullptr;
};

}  // namespace lumo::test

#define LUMO_QT_TEST_ENVIRONMENT(App, name, ...)                                                      \
    namespace {                                                                                       \
    [[maybe_unused]] ::testing::Environment* const lumoQtEnvironment =                                \
        ::testing::AddGlobalTestEnvironment(new ::lumo::test::QtAppEnvironment<App>(name, __VA_ARGS__)); \
    }
