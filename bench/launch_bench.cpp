// Start-up as whole processes, each beside its floor in the same run (the two alternate, once
// each an iteration; ratio as a counter):
// - BM_LaunchToFirstStill/vs-bare-sdl: `thisgame --headless` launching and saving its first
//   still (the splash), against bench/launch/bare_sdl_still decoding the same pictures,
//   drawing them at the same places and saving the frame as BMP (/vs-bare-sdl) or, with
//   SDL_image, as PNG (/vs-bare-sdl-png).
// - BM_Version/vs-true: `thisgame --version` against /bin/true.
// Each process starts with a fresh writable directory and its output thrown away.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PictureList.h"
#include "bench/Versus.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Seconds from starting `args` to its end; < 0 when it could not start or did not exit 0.
double runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int status = -1;
    double seconds = bench::timed([&] {
        if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0)
            waitpid(pid, &status, 0);
    });
    posix_spawn_file_actions_destroy(&files);
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

fs::path scratch() {
    static const fs::path dir = bench::freshTempDir("launch");
    return dir;
}

// Runs `args`, the untimed set-up `before` first; a run that failed skips the benchmark.
template <class Before>
auto timedRun(benchmark::State& state, std::vector<std::string> args, Before before) {
    return [&state, args = std::move(args), before] {
        before();
        double s = runProcess(args);
        if (s < 0) {
            state.SkipWithError((args[0] + " failed").c_str());
            return 1e-9;
        }
        return s;
    };
}

void BM_LaunchToFirstStill(benchmark::State& state, const char* stillName) {
    const fs::path dir = scratch(), data = dir / "data", script = dir / "first.script";
    std::ofstream(script) << "launch\nscreenshot first.png\n";
    // The splash's pictures, as the first still shows them.
    const fs::path list = dir / "splash-pictures.txt";
    {
        Harness harness(bench::harnessOptions());
        harness.launch();
        if (bench::writePictureList(harness.runningScene(), list.string()) == 0) {
            state.SkipWithError("the first screen showed no pictures");
            return;
        }
    }
    auto fresh = [data] {
        fs::remove_all(data);
        fs::create_directories(data);
    };
    bench::versus(
        state, "bare_sdl",
        timedRun(state,
                 {THISGAME_EXE, "--headless", "--script", script.string(), "--data-dir",
                  data.string(), "--assets", BENCH_ASSET_DIR},
                 fresh),
        timedRun(state, {BARE_STILL_EXE, list.string(), (dir / stillName).string()}, fresh));
    if (!fs::exists(data / "first.png")) state.SkipWithError("thisgame wrote no still");
}
BENCHMARK_CAPTURE(BM_LaunchToFirstStill, vs - bare - sdl, "first.bmp")
    ->Name("BM_LaunchToFirstStill/vs-bare-sdl")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LaunchToFirstStill, vs - bare - sdl - png, "first.png")
    ->Name("BM_LaunchToFirstStill/vs-bare-sdl-png")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_Version(benchmark::State& state) {
    auto nothing = [] {};
    bench::versus(state, "true", timedRun(state, {THISGAME_EXE, "--version"}, nothing),
                  timedRun(state, {"/bin/true"}, nothing));
}
BENCHMARK(BM_Version)->Name("BM_Version/vs-true")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
