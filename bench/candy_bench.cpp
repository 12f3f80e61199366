// One frame of the candy-making level in the middle of a drag (the milk carried towards the
// pot, the finger moving every frame) with the characters' gestures and breathing and the
// decoration hand's swing running; it reports its heap allocations. (BM_BuildScene/CandyMaking
// is with the other screens' builds in build_scene_bench.cpp.)
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"
#include "bench/BenchSupport.h"
#include "engine/loop/Director.h"
#include "engine/scene/Scene.h"
#include "game/headless/Harness.h"
#include "game/levels/candy/GamePlaySceneCandyMaking.h"

namespace {

void BM_PlayCandyFrame(benchmark::State& state) {
    Harness harness(bench::harnessOptions());
    auto* level = bench::enterLevel<GamePlaySceneCandyMaking>(harness, state);
    if (!level) return;
    engine::Director* director = engine::Director::getInstance();
    const bool ready = bench::tickUntil([&] { return level->milkReady(); }, 150);
    engine::Node* milk = harness.find("level3/milk");
    if (!milk || !ready) {
        state.SkipWithError("the level never offered the milk");
        return;
    }
    // The milk taken and carried up, short of the pot; the finger then sways between two
    // points that keep it there.
    const engine::Vec2 from = Harness::pointOf(milk);
    const engine::Vec2 a{from.x + 60, from.y + 120}, b{from.x + 90, from.y + 140};
    harness.down(from);
    director->tick();
    for (int s = 0; s < 60; ++s) {
        harness.move(s % 2 ? a : b);
        director->tick();
    }
    if (!level->milkDragging()) {
        state.SkipWithError("the milk is not carried");
        return;
    }
    bench::AllocationProbe allocations;
    bool odd = false;
    for (auto _ : state) {
        harness.move((odd = !odd) ? a : b);
        director->tick();
    }
    allocations.report(state);
    if (!level->milkDragging()) state.SkipWithError("the milk was dropped during the run");
    harness.up(a);
}
BENCHMARK(BM_PlayCandyFrame)->Name("BM_PlayFrame/CandyMaking")->Unit(benchmark::kMicrosecond);

}  // namespace
