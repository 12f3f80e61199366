#pragma once
// What the benchmarks share: a scratch directory, a harness on the built assets, and a level
// entered straight (without the splash) with the game's environment set up around it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/loop/Director.h"
#include "engine/scene/Scene.h"
#include "game/headless/Harness.h"

namespace bench {

// A fresh directory /tmp/thisgame-NAME-XXXXXX (/tmp when none can be made), left behind.
inline std::filesystem::path freshTempDir(const std::string& name) {
    std::string pattern = "/tmp/thisgame-" + name + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? made : "/tmp";
}

inline Harness::Options harnessOptions() {
    Harness::Options options;
    options.assetsDir = BENCH_ASSET_DIR;
    return options;
}

// Launches the game in `harness` (asset folders, store, services), drops the splash and runs
// Level's scene. The level's layer, or null with the benchmark skipped when it did not build.
template <class Level>
Level* enterLevel(Harness& harness, benchmark::State& state) {
    harness.launch();
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->runWithScene(Level::createScene());
    auto* level = dynamic_cast<Level*>(harness.screenLayer());
    if (!level) state.SkipWithError("the level did not build");
    return level;
}

// Ticks until `ready` holds, at most `frames` frames; whether it holds.
template <class Ready>
bool tickUntil(Ready ready, int frames = 300) {
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < frames && !ready(); ++i) director->tick();
    return ready();
}

// A finger taken from `from` to `to` in eight moves, a frame before each, then lifted.
inline void drag(Harness& harness, engine::Vec2 from, engine::Vec2 to) {
    engine::Director* director = engine::Director::getInstance();
    harness.down(from);
    for (int s = 1; s <= 8; ++s) {
        director->tick();
        harness.move(from + (to - from) * (s / 8.0f));
    }
    harness.up(to);
}

}  // namespace bench
