// Building each screen (BM_BuildScene/<screen>), from the scene's creation to its first
// frame, headless, with the built assets and the settings store on disk. Each build starts
// with an empty picture cache, as it does in play (every gameplay scene purges it), and the
// scene files already parsed.
#include <benchmark/benchmark.h>

#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"
#include "game/base/SceneTable.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"
#include "game/levels/shopping/GamePlaySceneShopping.h"
#include "game/testing/Harness.h"

namespace {

void BM_BuildScene(benchmark::State& state, engine::Scene* (*create)()) {
    Harness::Options options;
    options.assetsDir = BENCH_ASSET_DIR;
    Harness harness(options);
    harness.launch();  // the game's environment: asset folders, store, services
    engine::Director* director = engine::Director::getInstance();
    director->reset();  // without the splash
    for (auto _ : state) {
        director->runWithScene(create());
        director->tick();
        state.PauseTiming();
        director->reset();
        engine::TextureCache::getInstance().removeAll();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_BuildScene, MainMenu, &createMainMenuScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildScene, Selection, &createSelectionScene)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildScene, Shopping, &GamePlaySceneShopping::createScene)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildScene, DressUp, &GamePlaySceneDressUp::createScene)
    ->Unit(benchmark::kMillisecond);

}  // namespace
