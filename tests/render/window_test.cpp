// The real window under a virtual X server: the title, a click and the Escape and Backspace
// keys sent through the X server arriving as a touch and key codes 6 and 7, a click on the
// resized window landing where exact fit puts it, unmapping and mapping the window as the trip
// to the background and back, and a quit request ending the program with 0 and the store
// closed in the user's data directory (no --data-dir given).
// Skipped, with the reason, when Xvfb or xdotool is missing or no X server starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::TempDir;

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

// Starts a program with stdout (and stderr) going to `outFile` ("" keeps ours); -1 on failure.
pid_t spawn(const std::vector<std::string>& args, const std::string& outFile = "") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!outFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Runs a program to its end and returns what it printed.
std::string run(const std::vector<std::string>& args, const fs::path& scratch) {
    std::string out = (scratch / "cmd.out").string();
    pid_t pid = spawn(args, out);
    if (pid < 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    return readFile(out);
}

bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        if (ready()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return ready();
}

// Adds NAME=VALUE to a colon-separated sanitizer option variable, for the children.
void appendOption(const char* variable, const std::string& option) {
    const char* old = std::getenv(variable);
    std::string value = old && *old ? std::string(old) + ":" + option : option;
    setenv(variable, value.c_str(), 1);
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

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool not installed (scripts/install-deps installs both)";
        // A display number nobody uses: no lock file, no socket.
        for (int n = 90; n < 100 && _xvfb < 0; ++n) {
            std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(lock) || fs::exists(socket)) continue;
            pid_t pid = spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"},
                              (fs::path(_dir.path()) / "xvfb.log").string());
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
            _xvfb = pid;
            _display = ":" + std::to_string(n);
        }
        if (_xvfb < 0) GTEST_SKIP() << "no X server would start (Xvfb on :90..:99)";
        setenv("DISPLAY", _display.c_str(), 1);
        // The window must reach the X server, whatever driver the test run chose for itself.
        unsetenv("SDL_VIDEODRIVER");
        // SDL's software window renderer: the same on every machine, and no GL driver whose
        // one-time allocations (never freed, not ours) would trip the sanitizer build's leak
        // check. The D-Bus connection SDL's video opens is suppressed for the same reason.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        appendOption("LSAN_OPTIONS", std::string("suppressions=") + TEST_SOURCE_DIR +
                                         "/tests/render/window.lsan.supp");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Where the window keeps its store when no --data-dir is given.
        setenv("XDG_DATA_HOME", _data.path().c_str(), 1);
    }

    void TearDown() override {
        stop(_game);
        stop(_xvfb);
    }

    std::string output() const { return readFile(_out); }
    bool printed(const std::string& line) const { return output().find(line) != std::string::npos; }
    std::string xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return run(args, _dir.path());
    }

    TempDir _dir;
    TempDir _data;
    std::string _display;
    std::string _out = (fs::path(_dir.path()) / "game.out").string();
    pid_t _xvfb = -1, _game = -1;
};

TEST_F(WindowTest, ClickAndEscapeArriveAsTouchAndBackKey) {
    _game = spawn({THISGAME_EXE, "--log-input", "--mute"}, _out);
    ASSERT_GT(_game, 0) << "could not start " << THISGAME_EXE;

    std::string window;
    bool found = waitFor(
        [&] {
            std::string ids = xdotool({"search", "--name", "thisGame"});
            window = ids.substr(0, ids.find('\n'));
            return !window.empty();
        },
        20s);
    ASSERT_TRUE(found) << "no window appeared; the program printed:\n" << output();
    std::string title = xdotool({"getwindowname", window});
    EXPECT_EQ(title.substr(0, title.find('\n')), "thisGame");

    // A click at window pixel (240, 160) of the 960 x 640 window is design (240, 480). An
    // interstitial up at start takes the first click, so click until one gets through.
    bool touched = waitFor(
        [&] {
            xdotool({"mousemove", "--window", window, "240", "160", "click", "1"});
            return waitFor([&] { return printed("touch began"); }, 500ms);
        },
        5s);
    EXPECT_TRUE(touched) << output();
    EXPECT_TRUE(printed("touch began 240.0 480.0")) << output();
    EXPECT_TRUE(waitFor([&] { return printed("touch ended 240.0 480.0"); }, 2s)) << output();

    xdotool({"key", "--window", window, "Escape"});
    EXPECT_TRUE(waitFor([&] { return printed("key released 6"); }, 3s)) << output();
    EXPECT_TRUE(printed("key pressed 6")) << output();
    xdotool({"key", "--window", window, "BackSpace"});
    EXPECT_TRUE(waitFor([&] { return printed("key released 7"); }, 3s)) << output();

    // Exact fit: on a 480 x 320 window, pixel (120, 240) is design (240, 160).
    xdotool({"windowsize", window, "480", "320"});
    bool resized = waitFor(
        [&] {
            xdotool({"mousemove", "--window", window, "120", "240", "click", "1"});
            return waitFor([&] { return printed("touch began 240.0 160.0"); }, 300ms);
        },
        5s);
    EXPECT_TRUE(resized) << output();

    // Without a window manager, unmapping is what minimising amounts to.
    xdotool({"windowunmap", window});
    EXPECT_TRUE(waitFor([&] { return printed("app background"); }, 3s)) << output();
    xdotool({"windowmap", window});
    EXPECT_TRUE(waitFor([&] { return printed("app foreground"); }, 3s)) << output();

    // SDL turns SIGTERM into the same quit event as the window's close button.
    kill(_game, SIGTERM);
    int status = -1;
    ASSERT_TRUE(waitFor([&] { return exited(_game, &status); }, 10s))
        << "still running after the quit request";
    _game = -1;
    ASSERT_TRUE(WIFEXITED(status)) << output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << output();
    // Closed, not abandoned: the last connection going folds the write-ahead log back in.
    const fs::path store = fs::path(_data.path()) / "thisgame" / "settings.sqlite";
    EXPECT_TRUE(fs::exists(store)) << output();
    EXPECT_FALSE(fs::exists(store.string() + "-wal")) << "the store was left open";
}

}  // namespace
