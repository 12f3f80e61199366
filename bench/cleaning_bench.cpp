// The cleaning level: building it (BM_BuildScene/Cleaning, from the scene's creation to its
// first frame, each build with an empty picture cache as in play), and one frame of it in the
// middle of a rub (BM_PlayFrame/Cleaning): the dust brush carried over the dust, a move event
// each frame, with the girl's idle and breathing loops, the curtains, the bouncing hint hand
// and the dust particle running. The frame counts the heap allocations it makes.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocCounter.h"
#include "bench/BenchSupport.h"
#include "engine/loop/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"
#include "game/headless/Harness.h"
#include "game/levels/cleaning/GamePlaySceneCleaning.h"

namespace {

using engine::Vec2;

void BM_BuildCleaning(benchmark::State& state) {
    Harness harness(bench::harnessOptions());
    harness.launch();  // the game's environment: asset folders, store, services
    engine::Director* director = engine::Director::getInstance();
    director->reset();  // without the splash
    for (auto _ : state) {
        director->runWithScene(GamePlaySceneCleaning::createScene());
        director->tick();
        state.PauseTiming();
        director->reset();
        engine::TextureCache::getInstance().removeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildCleaning)->Name("BM_BuildScene/Cleaning")->Unit(benchmark::kMillisecond);

void BM_PlayCleaningFrame(benchmark::State& state) {
    Harness harness(bench::harnessOptions());
    auto* level = bench::enterLevel<GamePlaySceneCleaning>(harness, state);
    if (!level) return;
    engine::Director* director = engine::Director::getInstance();
    director->tick();
    auto at = [&](const std::string& path) {
        engine::Node* n = harness.find(path);
        return n ? Harness::pointOf(n) : Vec2{-1, -1};
    };
    auto drag = [&](Vec2 from, Vec2 to) {
        bench::drag(harness, from, to);
        director->tick();
    };
    // The basket task and the four floor things, then the dust brush is taken from its button.
    if (!bench::tickUntil([&] { return level->isBasketTaskReady(); })) {
        state.SkipWithError("task button 1 was never offered");
        return;
    }
    harness.down(at("btns/btn1"));
    director->tick();
    harness.up(at("btns/btn1"));
    for (int k = 1; k <= 4; ++k) {
        if (!bench::tickUntil([&] { return level->isFloorItemReady(k - 1); })) {
            state.SkipWithError("the floor things were not offered");
            return;
        }
        drag(at("level2/item" + std::to_string(k)), at("level2/basket"));
    }
    using Tool = GamePlaySceneCleaning::Tool;
    if (!bench::tickUntil([&] { return level->isToolReady(Tool::DustBrush); })) {
        state.SkipWithError("the dust brush was never offered");
        return;
    }
    const Vec2 dust = at("level2/dust");
    harness.down(at("btns/btn2"));
    director->tick();
    engine::Node* fill = level->getProgressFill();
    // The bar is held between 0.2 and 0.6 so that every frame stays mid-rub; the moves
    // alternate 6 units either side of the dust as a rubbing finger does.
    int n = 0;
    auto rubFrame = [&] {
        harness.move(dust + Vec2{(n++ % 2) ? 6.f : -6.f, 0});
        if (fill->getScaleX() > 0.6f) fill->setScaleX(0.2f);
        director->tick();
    };
    for (int i = 0; i < 120; ++i) rubFrame();  // settle: the sound and particle are on
    if (!level->isToolDragging(Tool::DustBrush) || !level->isRubSoundOn()) {
        state.SkipWithError("the dust brush is not rubbing");
        return;
    }
    bench::AllocationProbe allocations;
    for (auto _ : state) rubFrame();
    allocations.report(state);
    state.counters["progress"] = fill->getScaleX();
    harness.up(dust);
}
BENCHMARK(BM_PlayCleaningFrame)->Name("BM_PlayFrame/Cleaning")->Unit(benchmark::kMicrosecond);

}  // namespace
