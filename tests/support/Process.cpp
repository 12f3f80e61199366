#include "tests/support/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        fs::path candidate = fs::path(dirs.substr(start, end - start)) / tool;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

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
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    int rc =
        posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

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

bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return ready();
}

bool exited(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == pid; }

// Asks politely first: an X server killed outright leaves its lock and socket behind.
void stop(pid_t& pid) {
    if (pid <= 0) return;
    int status = 0;
    if (!exited(pid, &status)) {
        kill(pid, SIGTERM);
        if (!waitFor([&] { return exited(pid, &status); }, 3s)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    pid = -1;
}

bool VirtualDisplay::start(const std::string& logFile) {
    for (int n = 90; n < 100 && _pid < 0; ++n) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (fs::exists(lock) || fs::exists(socket)) continue;
        pid_t pid = spawn(
            {"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            logFile);
        if (pid < 0) continue;
        // Another server may win the race for this number: ours then exits at once.
        int status = 0;
        bool dead = false;
        waitFor([&] { return (dead = exited(pid, &status)) || fs::exists(socket); }, 5s);
        if (dead) continue;
        if (!fs::exists(socket)) {
            stop(pid);
            continue;
        }
        _pid = pid;
        _name = ":" + std::to_string(n);
    }
    return _pid > 0;
}

}  // namespace testing_support
