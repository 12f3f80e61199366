// Cost of one durable settings write: what a tap that flips a flag pays.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

namespace {

void BM_SettingsSet(benchmark::State& state) {
    char pattern[] = "/tmp/thisgame-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    std::string dir = pattern;
    {
        engine::SettingsStore store;
        if (!store.open(dir)) {
            state.SkipWithError("cannot open the store");
        } else {
            // Alternating values defeat the unchanged-value shortcut: every set is a real write.
            int i = 0;
            for (auto _ : state) {
                bool ok = store.setIntegerForKey("benchKey", i & 1);
                benchmark::DoNotOptimize(ok);
                ++i;
            }
            if (store.getIntegerForKey("benchKey", -1) != ((i - 1) & 1))
                state.SkipWithError("last value not kept");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SettingsSet)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
