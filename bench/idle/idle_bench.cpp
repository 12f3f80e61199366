// What the window costs while nobody plays: the window runner on the main menu under a virtual
// X server, next to a bare SDL loop (bare_sdl_loop) drawing the menu's pictures at 30 frames a
// second. Each benchmark starts its program, waits until it shows the menu, lets it settle,
// and reads the program's CPU time over kMeasureSeconds of wall time.
//
// Counters: cpu_percent (of one core) for the program, xserver_cpu_percent for the X server
// over the same time (its share of presenting the frames). SDL_RENDER_DRIVER, when set,
// picks the renderer for both programs alike.
//
//   build/bench/idle_bench        (needs Xvfb; takes about half a minute)
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PictureList.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/headless/Harness.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testing_support;

constexpr double kMeasureSeconds = 10;
constexpr auto kSettle = 2s;

// utime + stime of a process, in seconds; < 0 when it cannot be read.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int field = 3; field < 14; ++field) fields >> skip;
    double utime = 0, stime = 0;
    if (!(fields >> utime >> stime)) return -1;
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One X server for the whole run, and the programs' environment pointing at it.
VirtualDisplay* display(const fs::path& scratch) {
    static VirtualDisplay server;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (onPath("Xvfb") && server.start((scratch / "xvfb.log").string())) {
            setenv("DISPLAY", server.name().c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            setenv("SDL_AUDIODRIVER", "dummy", 1);
        }
    }
    return server.pid() > 0 ? &server : nullptr;
}

fs::path scratchDir() {
    static const fs::path dir = bench::freshTempDir("idle");
    return dir;
}

// Starts `args`, waits for `readyLine` in its output, settles, then measures it.
void measureIdle(benchmark::State& state, const std::vector<std::string>& args,
                 const std::string& readyLine) {
    fs::path scratch = scratchDir();
    VirtualDisplay* x = display(scratch);
    if (!x) {
        state.SkipWithError("no virtual X server (Xvfb) would start");
        return;
    }
    for (auto _ : state) {
        std::string out = (scratch / "program.out").string();
        pid_t pid = spawn(args, out);
        if (pid < 0 ||
            !waitFor([&] { return readAll(out).find(readyLine) != std::string::npos; }, 30s)) {
            stop(pid);
            state.SkipWithError(("never printed \"" + readyLine + "\"").c_str());
            return;
        }
        std::this_thread::sleep_for(kSettle);
        double cpu0 = cpuSeconds(pid), x0 = cpuSeconds(x->pid());
        auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        double cpu1 = cpuSeconds(pid), x1 = cpuSeconds(x->pid());
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        stop(pid);
        // Which renderer SDL chose, from the program's own line about it.
        std::istringstream printed(readAll(out));
        for (std::string line; std::getline(printed, line);)
            if (size_t at = line.find("SDL's ");
                at != std::string::npos && line.find(" renderer", at) != std::string::npos)
                state.SetLabel(line.substr(at));
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100 * (cpu1 - cpu0) / wall;
        state.counters["xserver_cpu_percent"] = 100 * (x1 - x0) / wall;
    }
}

void BM_IdleCpu_WindowOnMainMenu(benchmark::State& state) {
    fs::path data = scratchDir() / "window-data";
    fs::remove_all(data);
    measureIdle(state,
                {THISGAME_EXE, "--mute", "--log-input", "--data-dir", data.string(), "--assets",
                 BENCH_ASSET_DIR},
                "screen MainMenu");
}

// Every picture the main menu shows, as the bare loop's list: the menu reached headless.
int writeMainMenuPictures(const fs::path& listFile) {
    engine::setMinimumLogLevel(engine::LogLevel::Warning);
    Harness::Options options;
    options.assetsDir = BENCH_ASSET_DIR;
    Harness harness(options);
    harness.launch();
    harness.advance(5);
    if (harness.screenName() != "MainMenu") return 0;
    return bench::writePictureList(harness.runningScene(), listFile.string());
}

void BM_IdleCpu_BareSdlLoop(benchmark::State& state) {
    fs::path list = scratchDir() / "main-menu-pictures.txt";
    if (writeMainMenuPictures(list) == 0) {
        state.SkipWithError("the main menu showed no pictures");
        return;
    }
    measureIdle(state, {BARE_LOOP_EXE, list.string()}, "ready");
}

BENCHMARK(BM_IdleCpu_WindowOnMainMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleCpu_BareSdlLoop)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
