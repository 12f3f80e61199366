#pragma once
// Child processes for the suites (and the benchmarks) that run programs: start one with its
// output in a file, wait for a condition or its end, stop it politely; and a virtual X server
// for the window's tests. No gtest in here.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

bool onPath(const std::string& tool);

// Starts a program with stdout and stderr going to `outFile` ("" keeps ours); -1 on failure.
// `env` replaces the environment when given (NAME=VALUE entries), else the child gets ours.
pid_t spawn(const std::vector<std::string>& args, const std::string& outFile = "",
            const std::vector<std::string>* env = nullptr);
// Runs a program to its end and returns what it printed (through `scratchDir`/cmd.out).
std::string run(const std::vector<std::string>& args, const std::string& scratchDir);
// Runs a shell command to its end: its exit status (-1 when it did not exit normally) and what
// it printed to stdout; add "2>&1" to the command for stderr too.
struct CommandResult {
    int status = -1;
    std::string output;
};
CommandResult runCommand(const std::string& command);
// Chromium as a setting names it ($CHROMIUM), else as the PATH finds it; "" when neither does
// (the browser tests skip then).
std::string chromiumPath();

// Polls every 50 ms until `ready` holds or the time is up; the last look decides.
bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout);
// True once the child has ended, with its status.
bool exited(pid_t pid, int* status);
// SIGTERM, then SIGKILL after 3 s; reaps the child and sets `pid` to -1.
void stop(pid_t& pid);

// Xvfb on a display it finds free itself, 1280 x 1024.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay() { stop(_pid); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False when none would start; the server's output goes to `logFile`.
    bool start(const std::string& logFile);
    const std::string& name() const { return _name; }  // ":93"
    pid_t pid() const { return _pid; }

private:
    pid_t _pid = -1;
    std::string _name;
};

}  // namespace testing_support
