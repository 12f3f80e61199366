// The runner as a person meets it, without an X server: no display gives one line and exit
// status 2 at once; --help and --version; flags that do not go together; and SIGTERM or SIGINT
// ending a window run (on SDL's offscreen driver, asked for by name) the way closing the window
// does: exit 0, the store closed, the recording finished; and what a headless run loads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::TempDir;

struct Ended {
    bool inTime = false;
    int status = -1;  // exit status, or 128 + signal
    std::string output;
};

// Runs thisgame to its end, at most `limit`; a child still running then is stopped.
Ended runGame(const std::vector<std::string>& args, const std::vector<std::string>* env,
              std::chrono::milliseconds limit, const TempDir& dir) {
    std::vector<std::string> argv{THISGAME_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out = dir.file("game.out");
    pid_t pid = testing_support::spawn(argv, out, env);
    Ended e;
    if (pid < 0) return e;
    int status = 0;
    e.inTime =
        testing_support::waitFor([&] { return testing_support::exited(pid, &status); }, limit);
    if (!e.inTime) testing_support::stop(pid);
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    e.output = readFile(out);
    return e;
}

// Our environment plus (or with replaced) NAME=VALUE entries.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& c : changes) replaced |= c.substr(0, c.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
}

// What the sanitizer build's children need wherever SDL's video starts: the leak check told,
// quietly, to ignore the D-Bus connection SDL opens and never frees (not ours).
std::string leakSuppressions() {
    return std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") + TEST_SOURCE_DIR +
           "/tests/desktop/window.lsan.supp";
}

TEST(Runner, WithoutADisplayItSaysSoInOneLineAndExitsWithTwo) {
    TempDir dir;
    // A display number nobody serves (no socket), for a server that refuses.
    int unused = 60;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    const std::string path = "PATH=/usr/bin:/bin";
    const std::vector<std::vector<std::string>> environments = {
        // A clean environment: no DISPLAY, no WAYLAND_DISPLAY, no HOME.
        {path, leakSuppressions()},
        {path, leakSuppressions(), "DISPLAY=:" + std::to_string(unused)},
        {path, leakSuppressions(), "WAYLAND_DISPLAY=no-such-socket",
         "XDG_RUNTIME_DIR=" + dir.path()},
    };
    for (const auto& env : environments) {
        SCOPED_TRACE(env.back());
        // A recording that never started leaves no file behind.
        const std::string script = dir.file("never.script");
        Ended e = runGame({"--mute", "--record", script}, &env, 5s, dir);
        ASSERT_TRUE(e.inTime) << "still running after 5 s:\n" << e.output;
        EXPECT_FALSE(fs::exists(script));
        EXPECT_EQ(e.status, 2) << e.output;
        EXPECT_NE(e.output.find("no display found"), std::string::npos) << e.output;
        EXPECT_NE(e.output.find("--headless"), std::string::npos) << e.output;
        EXPECT_EQ(std::count(e.output.begin(), e.output.end(), '\n'), 1) << e.output;
    }
}

TEST(Runner, HelpTellsEveryFlagTheKeysTheDataFolderAndWhereLogsGo) {
    TempDir dir, data;
    std::vector<std::string> env = environmentWith({"XDG_DATA_HOME=" + data.path()});
    Ended e = runGame({"--help"}, &env, 10s, dir);
    ASSERT_TRUE(e.inTime);
    EXPECT_EQ(e.status, 0);
    for (const char* text : {"--headless",        "--script",     "--data-dir",  "--assets",
                             "--check-assets",    "--mute",       "--log-input", "--verbose",
                             "--fullscreen",      "--show-ads",   "--record",    "--feed-base",
                             "--privacy-url",     "--store-base", "--help",      "--report",
                             "--refresh-goldens", "--version",    "--targets",   "Esc",
                             "Backspace",         "F11",          "stderr"})
        EXPECT_NE(e.output.find(text), std::string::npos) << "no " << text << " in:\n" << e.output;
    EXPECT_NE(e.output.find("Data folder: " + data.path() + "/thisgame/"), std::string::npos)
        << e.output;
}

TEST(Runner, VersionIsTheProjectVersionWithTheCommitWhenKnown) {
    TempDir dir;
    Ended e = runGame({"--version"}, nullptr, 10s, dir);
    ASSERT_TRUE(e.inTime);
    EXPECT_EQ(e.status, 0);
    // "thisgame X.Y.Z\n", or "thisgame X.Y.Z (commit HEX)\n".
    const std::string head = std::string("thisgame ") + THISGAME_PROJECT_VERSION;
    ASSERT_EQ(e.output.substr(0, head.size()), head) << e.output;
    std::string rest = e.output.substr(head.size());
    if (rest != "\n") {
        const std::string open = " (commit ", close = ")\n";
        ASSERT_GT(rest.size(), open.size() + close.size()) << e.output;
        EXPECT_EQ(rest.substr(0, open.size()), open) << e.output;
        EXPECT_EQ(rest.substr(rest.size() - close.size()), close) << e.output;
        std::string hex = rest.substr(open.size(), rest.size() - open.size() - close.size());
        EXPECT_GE(hex.size(), 7u) << e.output;
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << e.output;
    }
}

// The libraries loaded at their first call stay out of a run that never calls them: the
// dynamic loader's own account of every file it loads names none of them.
TEST(Runner, AHeadlessRunToItsFirstStillLoadsNeitherTheNetworkNorSoundNorOtherCodecs) {
    TempDir dir, data;
    testing_support::writeFile(dir.file("still.script"), "launch\nscreenshot first.png\n");
    std::vector<std::string> env = environmentWith({"LD_DEBUG=files"});
    Ended e = runGame({"--headless", "--script", dir.file("still.script"), "--data-dir",
                       data.path(), "--assets", TEST_ASSET_DIR},
                      &env, 30s, dir);
    ASSERT_TRUE(e.inTime);
    ASSERT_EQ(e.status, 0) << e.output;
    EXPECT_TRUE(fs::exists(data.file("first.png")));
    // "file=NAME [0];  needed by ..." (NAME a soname or a path) for each file loaded.
    std::string loaded;
    std::istringstream lines(e.output);
    for (std::string line; std::getline(lines, line);)
        if (size_t at = line.find("file="); at != std::string::npos)
            loaded += line.substr(at, line.find(' ', at) - at) + "\n";
    ASSERT_NE(loaded.find("libSDL2-2.0.so.0"), std::string::npos) << e.output;
    for (const char* library : {"libcurl", "libSDL2_mixer", "libSDL2_image", "libSDL2_ttf"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " was loaded";
}

TEST(Runner, FlagsThatDoNotGoTogetherAreAUsageError) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--show-ads"},
        {"--headless", "--fullscreen"},
        {"--headless", "--record", "x.script"},
        {"--headless", "--report", "out"},  // a report is of a script
        {"--headless", "--refresh-goldens"},
        {"--script", "x.script"},
        {"--record"},
        {"--no-such-flag"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        Ended e = runGame(args, nullptr, 10s, dir);
        ASSERT_TRUE(e.inTime);
        EXPECT_EQ(e.status, 2) << e.output;
        EXPECT_NE(e.output.find("usage:"), std::string::npos) << e.output;
    }
}

TEST(Runner, TermAndIntEndAWindowRunLikeClosingIt) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        TempDir dir, data;
        // Offscreen is refused unless asked for; here it is asked for by name. SDL's software
        // renderer and framebuffer: no GL driver whose one-time allocations would trip the
        // leak check.
        std::vector<std::string> env =
            environmentWith({"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software",
                             "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
                             "XDG_DATA_HOME=" + data.path(), leakSuppressions()});
        const std::string script = dir.file("session.script");
        const std::string out = dir.file("game.out");
        pid_t pid = testing_support::spawn(
            {THISGAME_EXE, "--mute", "--log-input", "--record", script}, out, &env);
        ASSERT_GT(pid, 0);
        // At start the run says where its data folder is; the splash shows, then the signal.
        const std::string folder = data.path() + "/thisgame/";
        ASSERT_TRUE(testing_support::waitFor(
            [&] { return readFile(out).find("screen Splash") != std::string::npos; }, 20s))
            << readFile(out);
        EXPECT_NE(readFile(out).find("data folder: " + folder), std::string::npos) << readFile(out);
        kill(pid, signal);
        int status = -1;
        ASSERT_TRUE(
            testing_support::waitFor([&] { return testing_support::exited(pid, &status); }, 10s))
            << "still running after the signal";
        ASSERT_TRUE(WIFEXITED(status)) << readFile(out);
        EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(out);
        // Closed, not abandoned: the last connection going folds the write-ahead log back in.
        EXPECT_TRUE(fs::exists(folder + "settings.sqlite"));
        EXPECT_FALSE(fs::exists(folder + "settings.sqlite-wal")) << "the store was left open";
        std::string recorded = readFile(script);
        EXPECT_NE(recorded.find("launch\n"), std::string::npos) << recorded;
        EXPECT_NE(recorded.find("\nexpect scene Splash\n"), std::string::npos) << recorded;
    }
}

}  // namespace
