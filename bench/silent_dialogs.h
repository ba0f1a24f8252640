#pragma once
// The dialogs of a benchmark run: nobody to ask, so every question gets the same answer, and
// errors (and, where a run's messages matter, information) go to stderr.

#include "frame/user_dialogs.h"

#include <cstdio>
#include <optional>
#include <string>

namespace lumo::bench {

class SilentDialogs : public frame::UserDialogs {
public:
    explicit SilentDialogs(bool answer = false, bool echoInformation = false)
        : m_answer(answer), m_echoInformation(echoInformation)
    {
    }
    void information(const std::string& text) override
    {
        if (m_echoInformation) std::fprintf(stderr, "Info: %s\n", text.c_str());
    }
    void warning(const std::string&) override {}
    void error(const std::string& text) override { std::fprintf(stderr, "Fehler: %s\n", text.c_str()); }
    bool confirmOkCancel(const std::string&) override { return m_answer; }
    bool confirmYesNo(const std::string&, bool) override { return m_answer; }
    std::optional<std::string> chooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> chooseSaveFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string&, const std::string&) override { return {}; }

private:
    bool m_answer;
    bool m_echoInformation;
};

}  // namespace lumo::bench
