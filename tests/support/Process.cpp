/*
 * Starts child programs, collects their output, polls them against deadlines and ends them, and
 * brings up an X server for tests. Both the run-to-end helper and the display start go through
 * spawn, while stop combines the polling helpers. A child's pid is valid only until its exit has
 * been collected, so code that sees an exit must stop using that pid.
 */
#include "tests/support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The <= lets a trailing empty entry count too. An empty entry, as in "/usr/bin::/bin", leaves
    // just the tool's name, which is looked up in the current directory.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / tool;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// args needs at least the program's name. A given env replaces the whole environment; null passes
// on ours. The pointer arrays borrow the callers' strings, which need to live only until the spawn
// call returns.
pid_t spawn(const std::vector<std::string>& args, const std::string& outFile,
            const std::vector<std::string>* env) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (env) {
        for (const auto& e : *env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        // Must follow the open: stderr then shares stdout's file and offset, so neither overwrites
        // the other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    int rc =
        posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits without a time limit and drops the exit status. Each call rewrites cmd.out, so calls
// running at once need separate scratch directories.
std::string run(const std::vector<std::string>& args, const std::string& scratchDir) {
    std::string out = (fs::path(scratchDir) / "cmd.out").string();
    pid_t pid = spawn(args, out);
    if (pid < 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(out, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

CommandResult runCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    // Output is read to its end first, so the command cannot stall on a full pipe. A command
    // killed by a signal reports -1.
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string chromiumPath() {
    const char* set = std::getenv("CHROMIUM");
    if (set && *set) return set;
    // The second name is tried only if the first is not found; with neither, the result is empty.
    std::string found = runCommand("command -v chromium || command -v chromium-browser").output;
    while (!found.empty() && found.back() == '\n') found.pop_back();
    return found;
}

bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(50ms);
    }
    // One last check after the deadline catches a change during the final sleep, and makes a zero
    // timeout still test once.
    return ready();
}

// Does not block. A true result also collects the child, so asking again about the same pid gives
// false.
bool exited(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == pid; }

// Asks politely first: an X server killed outright leaves its lock and socket behind.
void stop(pid_t& pid) {
    if (pid <= 0) return;
    int status = 0;
    if (!exited(pid, &status)) {
        kill(pid, SIGTERM);
        if (!waitFor([&] { return exited(pid, &status); }, 3s)) {
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie remains.
            waitpid(pid, &status, 0);
        }
    }
    // Makes a second stop on the same variable do nothing.
    pid = -1;
}

// Sets the pid and name only on success; a failed start leaves both untouched.
bool VirtualDisplay::start(const std::string& logFile) {
    // The server picks a free display itself and writes its number to the pipe: no race with
    // another test starting its own server at the same moment.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    int childEnd = fcntl(fds[1], F_DUPFD, 10);  // without close-on-exec: the server keeps it
    close(fds[1]);
    if (childEnd < 0) {
        close(fds[0]);
        return false;
    }
    pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(childEnd), "-screen", "0",
                       "1280x1024x24", "-nolisten", "tcp"},
                      logFile);
    // With our copies of the write end closed, the read below sees end of file if the server dies,
    // instead of waiting out the deadline.
    close(childEnd);
    std::string number;
    if (pid > 0) {
        auto until = std::chrono::steady_clock::now() + 10s;
        pollfd p{fds[0], POLLIN, 0};
        // The number may arrive in pieces, so only the newline marks it complete. Polling in 100
        // ms steps keeps the deadline checked.
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;  // the server ended without a display
            number.append(buf, static_cast<size_t>(n));
        }
    }
    close(fds[0]);
    // Also covers a failed spawn, where stop ignores the pid of -1.
    if (number.find('\n') == std::string::npos) {
        stop(pid);
        return false;
    }
    _pid = pid;
    // "99\n" becomes ":99".
    _name = ":" + number.substr(0, number.find('\n'));
    return true;
}

}  // namespace testing_support
