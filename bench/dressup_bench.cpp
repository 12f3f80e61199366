// One frame of the dress-up level with a decoration being dragged across the room, headless
// with the built assets: the finger moves every frame (the copy follows it and its drop is
// tested), while the hands swing, the curtains sway and both characters breathe and gesture.
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/BenchSupport.h"
#include "engine/loop/Director.h"
#include "engine/scene/Scene.h"
#include "game/headless/Harness.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"

namespace {

void BM_PlayDressUpFrame(benchmark::State& state) {
    Harness harness(bench::harnessOptions());
    auto* level = bench::enterLevel<GamePlaySceneDressUp>(harness, state);
    if (!level) return;
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < 75; ++i) director->tick();  // the buttons come in
    engine::Node* button = harness.find("buttonGrid/btn2");
    if (!button) {
        state.SkipWithError("no category button");
        return;
    }
    harness.tap(Harness::pointOf(button));
    engine::Node* thumbnail = harness.find("grid/item1_1");
    if (!thumbnail || !Harness::isShown(thumbnail)) {
        state.SkipWithError("the grid did not open");
        return;
    }
    // Picked, and carried back and forth over the floor, clear of the curtains' zone.
    const engine::Vec2 a{300, 250}, b{700, 260};
    harness.down(Harness::pointOf(thumbnail));
    director->tick();
    for (int i = 0; i < 60; ++i) {
        harness.move(i % 2 ? a : b);
        director->tick();
    }
    if (!level->catalogue().isDragging()) {
        state.SkipWithError("the decoration is not carried");
        return;
    }
    bool there = false;
    bench::AllocationProbe allocations;
    for (auto _ : state) {
        harness.move(there ? a : b);
        there = !there;
        director->tick();
    }
    allocations.report(state);
    if (!level->catalogue().isDragging()) state.SkipWithError("the drag ended during the run");
}
BENCHMARK(BM_PlayDressUpFrame)->Name("BM_PlayFrame/DressUp")->Unit(benchmark::kMicrosecond);

}  // namespace
