#pragma once
// The kill tests' child process: starts `program` with its arguments, waits for its first
// line on stdout (the child says when its run begins), then kills it with SIGKILL after
// `delay` unless kill is false, and waits for it. True when it ended by a signal.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace lumo::test {

inline bool runChild(const std::string& program, const std::vector<std::string>& args, std::chrono::microseconds delay,
                     bool kill)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    char line[64] = {};
    if (!std::fgets(line, sizeof line, in)) throw std::runtime_error("child did not start");
    if (kill) {
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::fclose(in);
    return WIFSIGNALED(status);
}

}  // namespace lumo::test
