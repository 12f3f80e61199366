#pragma once
// The window under a virtual X server, for the suites that drive it through xdotool: the
// fixture starts Xvfb (skipping, with the reason, when Xvfb or xdotool is missing or no server
// starts), sets the window's environment (SDL's software renderer, dummy audio, the leak
// check's suppressions), starts the program and finds its window, clicks design points, and
// ends the program with a signal; and reads the stored values a run left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/WindowRunner.h"
#include "engine/base/Geometry.h"
#include "engine/platform/SettingsStore.h"
#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

namespace window_fixture {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using engine::Vec2;
using testing_support::exited;
using testing_support::onPath;
using testing_support::readFile;
using testing_support::spawn;
using testing_support::stop;
using testing_support::TempDir;
using testing_support::waitFor;

// Adds NAME=VALUE to a colon-separated sanitizer option variable, for the children.
inline void appendOption(const char* variable, const std::string& option) {
    const char* old = std::getenv(variable);
    std::string value = old && *old ? std::string(old) + ":" + option : option;
    setenv(variable, value.c_str(), 1);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool not installed (scripts/install-deps installs both)";
        if (!_xvfb.start((fs::path(_dir.path()) / "xvfb.log").string()))
            GTEST_SKIP() << "no X server (Xvfb) would start";
        _display = _xvfb.name();
        setenv("DISPLAY", _display.c_str(), 1);
        // The window must reach the X server, whatever driver the test run chose for itself.
        unsetenv("SDL_VIDEODRIVER");
        // SDL's software window renderer: the same on every machine, and no GL driver whose
        // one-time allocations (never freed, not ours) would trip the sanitizer build's leak
        // check. The D-Bus connection SDL's video opens is suppressed for the same reason.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        appendOption("LSAN_OPTIONS", std::string("suppressions=") + TEST_SOURCE_DIR +
                                         "/tests/desktop/window.lsan.supp");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Where the window keeps its store when no --data-dir is given.
        setenv("XDG_DATA_HOME", _data.path().c_str(), 1);
    }

    void TearDown() override { stop(_game); }

    std::string output() const { return readFile(_out); }
    bool printed(const std::string& line) const { return output().find(line) != std::string::npos; }
    std::string xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return testing_support::run(args, _dir.path());
    }
    size_t countPrinted(const std::string& text) const {
        std::string out = output();
        size_t n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    }
    // Starts the game and waits for its window; "" (with the failure recorded) when none came.
    std::string startWindow(std::vector<std::string> args) {
        args.insert(args.begin(), THISGAME_EXE);
        std::string window;
        bool found = false;
        // On a loaded machine the fresh X server has now and then refused the game's first
        // connection though it took xdotool's; the game then ends at once saying so, and is
        // started once more. Any other early end, or a second refusal, fails the test.
        for (int attempt = 0; attempt < 2 && !found; ++attempt) {
            _game = spawn(args, _out);
            EXPECT_GT(_game, 0) << "could not start " << THISGAME_EXE;
            int status = -1;
            bool refused = false;
            found = waitFor(
                [&] {
                    std::string ids = xdotool({"search", "--name", "thisGame"});
                    window = ids.substr(0, ids.find('\n'));
                    if (window.empty() && exited(_game, &status)) {
                        refused =
                            WIFEXITED(status) && WEXITSTATUS(status) == desktop::kNoDisplayStatus;
                        return true;
                    }
                    return !window.empty();
                },
                20s);
            if (window.empty()) {
                found = false;
                if (status != -1) _game = -1;  // reaped already: nothing to wait for or stop
                if (refused && attempt == 0) {
                    std::fprintf(stderr, "the display refused the game; starting it again:\n%s",
                                 output().c_str());
                    continue;
                }
                break;
            }
        }
        EXPECT_TRUE(found) << "no window appeared; the program printed:\n"
                           << output() << "\nthe X server printed:\n"
                           << readFile((fs::path(_dir.path()) / "xvfb.log").string());
        return window;
    }
    // "W H" of the window, as the X server has it.
    std::string geometry(const std::string& window) {
        std::string text = xdotool({"getwindowgeometry", window});
        size_t at = text.find("Geometry: ");
        return at == std::string::npos ? text : text.substr(at + 10, text.find('\n', at) - at - 10);
    }
    // Clicks the window pixel that shows design point `p` on a game area of `w` x `h` pixels
    // at the window's top left.
    void clickDesign(const std::string& window, Vec2 p, float w, float h) {
        long x = std::lround(p.x * w / 960), y = std::lround((640 - p.y) * h / 640);
        xdotool(
            {"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
    }
    // Clicks until `line` is printed (a screen may still be refusing touches); false after 10 s.
    bool clickUntil(const std::string& window, Vec2 p, float w, float h, const std::string& line) {
        return waitFor(
            [&] {
                clickDesign(window, p, w, h);
                return waitFor([&] { return printed(line); }, 700ms);
            },
            10s);
    }
    int endWith(int signal) {
        kill(_game, signal);
        int status = -1;
        bool ended = waitFor([&] { return exited(_game, &status); }, 10s);
        EXPECT_TRUE(ended) << "still running after the signal";
        if (!ended) return -1;
        _game = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    TempDir _dir;
    TempDir _data;
    testing_support::VirtualDisplay _xvfb;
    std::string _display;
    std::string _out = (fs::path(_dir.path()) / "game.out").string();
    pid_t _game = -1;
};

// The stored values in the store of a data folder, one "KEY TYPE VALUE" a row.
inline std::vector<std::string> storedRows(const std::string& dataDir) {
    engine::SettingsStore store;
    store.open(dataDir);
    std::vector<std::string> rows;
    for (const auto& item : store.snapshot())
        rows.push_back(item.key + " " + engine::SettingsStore::typeName(item.type) + " " +
                       item.value);
    return rows;
}

}  // namespace window_fixture
