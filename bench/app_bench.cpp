// Start-up cost: from the native start-up hook to the splash's first frame, headless, with the
// settings store on disk and the built assets (scene file, pictures) loaded for real.
#include <benchmark/benchmark.h>

#include "game/headless/Harness.h"

namespace {

void BM_LaunchToFirstFrame(benchmark::State& state) {
    Harness::Options options;
    options.assetsDir = BENCH_ASSET_DIR;
    Harness harness(options);  // one writable directory: later launches find the store there
    for (auto _ : state) {
        harness.launch();
        harness.frames(1);
        state.PauseTiming();
        harness.shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
