#pragma once
// UserDialogs for benchmarks: no one answers, so every question is declined and nothing
// waits; errors are printed, since a benchmark that hit one measured the wrong thing.

#include "frame/user_dialogs.h"

#include <QByteArray>

#include <cstdio>

namespace lumo::bench {

class SilentDialogs : public frame::UserDialogs {
public:
    void information(const std::string&) override {}
    void warning(const std::string&) override {}
    void error(const std::string& text) override { std::fprintf(stderr, "Fehler: %s\n", text.c_str()); }
    bool confirmOkCancel(const std::string&) override { return false; }
    bool confirmYesNo(const std::string&, bool) override { return false; }
    std::optional<std::string> chooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }
};

// The one Qt application object of a benchmark process, on the offscreen platform.
template <class App>
App& offscreenApp(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static App app(argc, argv);
    return app;
}

}  // namespace lumo::bench
