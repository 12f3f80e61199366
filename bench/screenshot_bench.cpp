// Screenshots of the shopping level, headless with the built assets:
//   BM_Screenshot/vs-memcpy         what the frame loop pays for a capture (drawing the screen
//                                   and handing the picture to the writer's thread) beside a
//                                   memcpy of the 960 x 640 frame;
//   BM_Screenshot/encode/vs-memcpy  what the writer's thread then pays to encode it as PNG.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Versus.h"
#include "engine/asset/PngWriter.h"
#include "engine/loop/Director.h"
#include "engine/platform/SdlScreenCapture.h"
#include "engine/render/StillRenderer.h"
#include "game/headless/Harness.h"
#include "game/levels/shopping/GamePlaySceneShopping.h"

namespace {

// The shopping level a second in, and a frame-sized buffer to copy.
struct ShoppingScreen {
    Harness harness{bench::harnessOptions()};
    engine::Director* director = engine::Director::getInstance();
    std::vector<uint8_t> from = std::vector<uint8_t>(960 * 640 * 4, 7), to = from;
    bool ready = false;  // false: the level did not build (the benchmark is skipped)
    explicit ShoppingScreen(benchmark::State& state) {
        ready = bench::enterLevel<GamePlaySceneShopping>(harness, state) != nullptr;
        if (ready)
            for (int i = 0; i < 30; ++i) director->tick();
    }
    double copyFrame() {
        return bench::timed([&] {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::DoNotOptimize(to.data());
        });
    }
};

void BM_ScreenshotVersusMemcpy(benchmark::State& state) {
    ShoppingScreen screen(state);
    if (!screen.ready) return;
    engine::SdlScreenCapture capture;
    int delivered = 0;
    auto once = [&] {
        double s = bench::timed([&] {
            capture.captureScreen([&](bool ok, const std::string&) { delivered += ok; },
                                  "bench.png");
        });
        // Untimed: the writer finishes and the next frame delivers, so captures never pile up.
        engine::SdlScreenCapture::waitForWrites();
        screen.director->tick();
        return s;
    };
    once();  // the still renderer's uploads
    bench::versus(state, "memcpy", once, [&] { return screen.copyFrame(); });
    if (delivered < static_cast<int>(state.iterations())) state.SkipWithError("a capture failed");
}
BENCHMARK(BM_ScreenshotVersusMemcpy)
    ->Name("BM_Screenshot/vs-memcpy")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ScreenshotEncodeVersusMemcpy(benchmark::State& state) {
    ShoppingScreen screen(state);
    if (!screen.ready) return;
    engine::StillRenderer still;
    SDL_Surface* frame = still.render(screen.director->getVisibleScene(), 0, 960, 640);
    if (!frame) {
        state.SkipWithError("nothing drawn");
        return;
    }
    std::vector<uint8_t> png;
    bench::versus(
        state, "memcpy", [&] { return bench::timed([&] { engine::encodePng(frame, png); }); },
        [&] { return screen.copyFrame(); });
    state.counters["png_bytes"] = static_cast<double>(png.size());
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_ScreenshotEncodeVersusMemcpy)
    ->Name("BM_Screenshot/encode/vs-memcpy")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
