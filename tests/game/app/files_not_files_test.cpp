// Every file the game reads, put there as something that is not a file: a FIFO nobody writes,
// a link to /dev/zero, a directory and a dangling link. Each run that reads it (the headless
// game, the window on SDL's offscreen and dummy drivers, the asset check, the script player)
// ends or goes on within a bound with a line naming the file and what it is, and its memory
// stays small: nothing waits on the FIFO or reads the device.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::TempDir;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build runs several times slower and holds shadow memory besides.
constexpr int kSlowdown = 5;
#else
constexpr int kSlowdown = 1;
#endif
constexpr auto kBound = 2s * kSlowdown;
constexpr long kMaxKilobytes = 400L * 1024 * kSlowdown;

// The four things a file's name can be besides a file, and the words the line says.
struct Kind {
    const char* what;
    void (*make)(const std::string& path);
    const char* says;
};
const Kind kKinds[] = {
    {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a FIFO"},
    {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
     "a device"},
    {"directory", [](const std::string& p) { fs::create_directories(p); }, "a directory"},
    {"dangling link", [](const std::string& p) { fs::create_symlink(p + ".gone", p); },
     "a link to nothing"},
};

enum class Run {
    Headless,  // the game for its first seconds: it must end, status 0
    Check,     // --check-assets: it must end, status 1
    Script,    // --headless --script on the file itself: it must end, status 2
    Window,    // the window: the line must come after `screen` shows, and the game go on
};

struct Launch {
    Run run;
    const char* screen = "";  // Window: the screen whose entry reads the file
};

// Where a file lives: the asset folder (copied), the writable folder, or on its own.
enum class Place { Assets, Data, Alone };

struct GameFile {
    const char* name;
    Place place;
    std::vector<Launch> launches;
};

// Our environment plus SDL's drivers that need no display or sound device.
std::vector<std::string> windowEnvironment() {
    std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software",
                                 "SDL_FRAMEBUFFER_ACCELERATION=0", "SDL_AUDIODRIVER=dummy",
                                 std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") +
                                     TEST_SOURCE_DIR + "/tests/desktop/window.lsan.supp"};
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("SDL_", 0) != 0 && entry.rfind("LSAN_OPTIONS=", 0) != 0)
            env.push_back(entry);
    }
    return env;
}

struct Outcome {
    bool ended = false;
    int status = -1;  // exit status, or 128 + signal
    long maxKilobytes = 0;
    std::string output;
};

// Runs the game; with `waitFor` set, stops it once that text and `line` are both in its output
// (or the bound after `waitFor` passes), else waits for its end up to the bound.
Outcome launch(const std::vector<std::string>& args, const std::string& out,
               const std::vector<std::string>* env, const std::string& waitFor,
               const std::string& line) {
    Outcome o;
    pid_t pid = testing_support::spawn(args, out, env);
    if (pid < 0) return o;
    int status = 0;
    rusage usage{};
    auto reaped = [&] { return ::wait4(pid, &status, WNOHANG, &usage) == pid; };
    auto deadline = std::chrono::steady_clock::now() + kBound;
    if (!waitFor.empty()) {
        // The splash and the menu take their real seconds in the window; the bound starts
        // when the screen that reads the file is there.
        deadline = std::chrono::steady_clock::now() + 30s;
        bool seen = false;
        while (!o.ended && std::chrono::steady_clock::now() < deadline) {
            std::string now = readFile(out);
            if (!seen && now.find(waitFor) != std::string::npos) {
                seen = true;
                deadline = std::chrono::steady_clock::now() + kBound;
            }
            if (seen && now.find(line) != std::string::npos) break;
            o.ended = reaped();
            std::this_thread::sleep_for(20ms);
        }
        if (!o.ended) {
            ::kill(pid, SIGTERM);
            while (!reaped()) std::this_thread::sleep_for(20ms);
        }
    } else {
        while (!(o.ended = reaped()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        if (!o.ended) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
        }
    }
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.maxKilobytes = usage.ru_maxrss;
    o.output = readFile(out);
    return o;
}

// The output has a line naming `name` and saying `says`.
bool saysIt(const std::string& output, const std::string& name, const std::string& says) {
    for (size_t at = 0, end; at < output.size(); at = end + 1) {
        end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(at, end - at);
        if (line.find(name) != std::string::npos && line.find(says) != std::string::npos)
            return true;
    }
    return false;
}

TEST(FilesThatAreNotFiles, EveryReadEndsOrGoesOnAtOnceNamingTheFile) {
    const GameFile files[] = {
        {"deployment.json", Place::Assets, {{Run::Headless}, {Run::Check}}},
        {"settings.sqlite", Place::Data, {{Run::Headless}}},
        // Read as the splash hands over to the menu.
        {"host-device-id", Place::Data, {{Run::Window, "screen MainMenu"}}},
        {"promotion/loadingSc.csb", Place::Assets, {{Run::Headless}, {Run::Check}}},
        {"promotion/loadingSc/bg.png", Place::Assets, {{Run::Headless}, {Run::Check}}},
        {"sounds/welcome.mp3", Place::Assets, {{Run::Check}, {Run::Window, "screen MainMenu"}}},
        {"play.script", Place::Alone, {{Run::Script}}},
    };
    const std::vector<std::string> windowEnv = windowEnvironment();
    // The four kinds of a file run side by side: the window's cases wait for its splash.
    for (const GameFile& f : files) {
        std::vector<std::thread> runs;
        for (const Kind& kind : kKinds)
            runs.emplace_back([&f, &kind, &windowEnv] {
                SCOPED_TRACE(std::string(f.name) + " as a " + kind.what);
                TempDir dir;
                const std::string assets = dir.file("assets"), data = dir.file("data");
                fs::create_directories(data);
                if (f.place == Place::Assets)
                    fs::copy(TEST_ASSET_DIR, assets, fs::copy_options::recursive);
                const std::string path = (f.place == Place::Assets ? assets
                                          : f.place == Place::Data ? data
                                                                   : dir.path()) +
                                         "/" + f.name;
                fs::remove_all(path);
                kind.make(path);
                const std::string assetsDir = f.place == Place::Assets ? assets : TEST_ASSET_DIR;
                for (const Launch& l : f.launches) {
                    std::vector<std::string> args{THISGAME_EXE};
                    const std::vector<std::string>* env = nullptr;
                    int expected = 0;
                    switch (l.run) {
                        case Run::Headless:
                            args.insert(args.end(),
                                        {"--headless", "--assets", assetsDir, "--data-dir", data});
                            break;
                        case Run::Check:
                            args.insert(args.end(), {"--check-assets", assetsDir});
                            expected = 1;
                            break;
                        case Run::Script:
                            args.insert(args.end(), {"--headless", "--script", path});
                            expected = 2;
                            break;
                        case Run::Window:
                            args.insert(args.end(),
                                        {"--log-input", "--assets", assetsDir, "--data-dir", data});
                            env = &windowEnv;
                            break;
                    }
                    const auto started = std::chrono::steady_clock::now();
                    Outcome o = launch(args, dir.file("out.txt"), env, l.screen, kind.says);
                    const auto took = std::chrono::steady_clock::now() - started;
                    SCOPED_TRACE(args[1] + "\n" + o.output.substr(0, 3000));
                    if (l.run == Run::Window) {
                        EXPECT_FALSE(o.ended) << "the window should still be running";
                    } else {
                        EXPECT_TRUE(o.ended) << "still running after the bound";
                        EXPECT_LT(took, kBound);
                        EXPECT_EQ(o.status, expected);
                    }
                    EXPECT_TRUE(saysIt(o.output, fs::path(f.name).filename().string(), kind.says))
                        << "no line names the file and says '" << kind.says << "'";
                    EXPECT_LT(o.maxKilobytes, kMaxKilobytes);
                }
            });
        for (std::thread& t : runs) t.join();
    }
}

}  // namespace
