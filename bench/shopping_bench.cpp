// One frame of the shopping level in the middle of play, headless with the built assets, with
// the characters' idle and breathing loops, the car, the waiting product's loop and the hint
// hand all running; BM_PlayFrame/Shopping/render draws each frame too, into a 960 x 640
// software surface. Both count the heap allocations a frame makes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "bench/BenchSupport.h"
#include "engine/loop/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "game/headless/Harness.h"
#include "game/levels/shopping/GamePlaySceneShopping.h"

namespace {

void playShopping(benchmark::State& state, bool render) {
    Harness harness(bench::harnessOptions());
    auto* level = bench::enterLevel<GamePlaySceneShopping>(harness, state);
    if (!level) return;
    engine::Director* director = engine::Director::getInstance();
    // Two products into the trolley; the third waits on its shelf, bouncing in a loop.
    for (int k = 1; k <= 2; ++k) {
        const bool ready = bench::tickUntil([&] { return level->isItemReady(k - 1); });
        engine::Node* item = harness.find("level1/bg/item" + std::to_string(k));
        engine::Node* trolley = harness.find("level1/trali");
        if (!item || !trolley || !ready) {
            state.SkipWithError("the level did not offer its products");
            return;
        }
        bench::drag(harness, Harness::pointOf(item), Harness::pointOf(trolley));
    }
    if (!bench::tickUntil([&] { return level->isItemReady(2); })) {
        state.SkipWithError("the third product was never offered");
        return;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    if (render) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!sdl) {
            state.SkipWithError("no software renderer");
            SDL_FreeSurface(surface);
            return;
        }
        renderer = std::make_unique<engine::Renderer>(sdl);
        director->setRenderer(renderer.get());
    }
    // Uploads, first sightings and the copies of looping poses settle.
    for (int i = 0; i < 600; ++i) director->tick();
    bench::AllocationProbe allocations;
    for (auto _ : state) director->tick();
    allocations.report(state);
    state.counters["time"] = director->getTime();
    director->setRenderer(nullptr);
    renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

void BM_PlayShoppingFrame(benchmark::State& state) { playShopping(state, false); }
void BM_PlayShoppingFrameRendered(benchmark::State& state) { playShopping(state, true); }
BENCHMARK(BM_PlayShoppingFrame)->Name("BM_PlayFrame/Shopping")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayShoppingFrameRendered)
    ->Name("BM_PlayFrame/Shopping/render")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
