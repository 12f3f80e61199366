// The asset generator on a game-sized manifest (about 1000 pictures) with two worker threads:
// a cold run draws everything, a warm run finds nothing changed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Mirrors the mix a full game needs: a few dozen full-screen backgrounds and panels, and many
// item pictures, thumbnails, buttons and hands.
const char* kManifest = R"({ "pictures": [
  { "pattern": "bg/bg_%d.png", "from": 1, "to": 30, "size": [960, 640], "shape": "rect",
    "fill": "#bfe3ff", "gradient": "#fff4d6", "label": "background %d" },
  { "pattern": "panels/p_%d.png", "from": 1, "to": 20, "size": [600, 400], "shape": "panel", "label": "Panel %d" },
  { "pattern": "items/item_%d/%d.png", "from": [0, 1], "to": [7, 12], "size": [160, 160], "shape": "roundrect", "label": "%d-%d" },
  { "pattern": "items/item_%d/small/%d.png", "from": [0, 1], "to": [7, 12], "size": [80, 80], "shape": "star" },
  { "pattern": "items/item_%d/extra/%d.png", "from": [0, 1], "to": [7, 12], "size": [120, 120], "shape": "heart" },
  { "pattern": "buttons/b_%d/%d.png", "from": [0, 1], "to": [7, 12], "size": [220, 90], "shape": "button", "label": "Button %d" },
  { "pattern": "hands/h_%d/%d.png", "from": [0, 1], "to": [7, 12], "size": [64, 80], "shape": "hand" },
  { "pattern": "round/c_%d/%d.png", "from": [0, 1], "to": [7, 12], "size": [120, 120], "shape": "circle", "label": "%d" },
  { "pattern": "misc/m_%d/%d.png", "from": [0, 1], "to": [7, 12], "size": [300, 200], "shape": "ellipse" },
  { "pattern": "misc/a_%d/%d.png", "from": [0, 1], "to": [7, 12], "size": [120, 80], "shape": "arrow" },
  { "pattern": "misc/r_%d/%d.png", "from": [0, 1], "to": [7, 12], "size": [100, 100], "shape": "roundrect" }
] })";

// A scratch directory with src for the manifest and out for what the generator writes. Each
// benchmark makes its own, so a cold run cannot find a warm run's output, and the destructor
// removes it all.
struct Workspace {
    fs::path root;
    Workspace() {
        char pattern[] = "/tmp/thisgame-bench-assetgen-XXXXXX";
        // mkdtemp writes the unique suffix into its argument, so the pattern has to be a writable
        // array and not a string literal.
        root = mkdtemp(pattern);
        fs::create_directories(root / "src");
        // The temporary stream closes at the end of this statement, which puts the manifest on
        // disk before another process reads it.
        std::ofstream(root / "src" / "pictures.manifest.json") << kManifest;
    }
    ~Workspace() {
        // The error_code overload reports a failed removal without throwing, as a throw from a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    int generate() const {
        // The paths are quoted for the shell, so spaces in them are harmless. Only stdout is
        // dropped; error messages still show.
        const std::string cmd = "'" + std::string(BENCH_ASSET_DIR) + "/../assetgen' '" +
                                (root / "src").string() + "' '" + (root / "out").string() +
                                "' --jobs 2 >/dev/null";
        return std::system(cmd.c_str());
    }
};

void BM_AssetgenColdRun(benchmark::State& state) {
    Workspace ws;
    for (auto _ : state) {
        state.PauseTiming();
        // Only the output goes, untimed; the manifest stays for the next iteration.
        fs::remove_all(ws.root / "out");
        state.ResumeTiming();
        if (ws.generate() != 0) state.SkipWithError("assetgen failed");
    }
    // 30 backgrounds and 20 panels, then nine patterns of 8 x 12 = 96 pictures each: 50 + 864 =
    // 914.
    state.counters["pictures"] = 50 + 9 * 96;
}
// Wall time, because the work happens in a child process whose CPU time is not counted as this
// one's.
BENCHMARK(BM_AssetgenColdRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AssetgenWarmRun(benchmark::State& state) {
    Workspace ws;
    // This untimed run fills the output folder, so even the first timed iteration is warm.
    if (ws.generate() != 0) state.SkipWithError("assetgen failed");
    for (auto _ : state)
        if (ws.generate() != 0) state.SkipWithError("assetgen failed");
}
BENCHMARK(BM_AssetgenWarmRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
