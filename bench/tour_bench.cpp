// The headless demo tour beside the same tour without its screenshot lines, each from launch to
// the last file written (BM_DemoTour/vs-no-screenshots).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench/Versus.h"
#include "game/headless/ScriptPlayer.h"

namespace {

// A file that cannot be opened gives an empty string, which the benchmark checks for.
std::string readTour() {
    std::ifstream in(std::string(BENCH_SOURCE_DIR) + "/scripts/demo/tour.script");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Drops the lines that begin with "screenshot "; rfind with position 0 looks at the start of the
// line only, so the word further along does not count.
std::string withoutScreenshots(const std::string& script) {
    std::istringstream in(script);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("screenshot ", 0) != 0) out += line + "\n";
    return out;
}

void BM_DemoTourVersusNoScreenshots(benchmark::State& state) {
    const std::string tour = readTour();
    const std::string plain = withoutScreenshots(tour);
    // If nothing was removed the two scripts are the same and there is nothing to compare.
    if (tour.empty() || tour == plain) {
        state.SkipWithError("the demo tour was not found, or has no screenshots");
        return;
    }
    std::ostringstream sink;
    int failures = 0;
    auto play = [&](const std::string& script) {
        // The player is built, run and destroyed inside the timed lambda, so setup and teardown
        // count for both scripts alike.
        return bench::timed([&] {
            ScriptPlayer::Options o;
            o.harness.assetsDir = BENCH_ASSET_DIR;
            o.out = &sink;
            o.err = &sink;
            ScriptPlayer player(o);
            // Adds 1 for any result but Passed; the total is checked once both sides have run.
            failures += player.play(script, "tour.script") != ScriptPlayer::Passed;
            sink.str({});
        });
    };
    bench::versus(
        state, "no_screenshots", [&] { return play(tour); }, [&] { return play(plain); });
    if (failures) state.SkipWithError("the tour failed");
}
BENCHMARK(BM_DemoTourVersusNoScreenshots)
    ->MinTime(2)
    ->Name("BM_DemoTour/vs-no-screenshots")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
