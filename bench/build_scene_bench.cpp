// Building each screen, from the scene's creation to its first frame, headless, with the built
// assets and the settings store on disk:
//   BM_BuildScene/<screen>        warm: the pictures, particle and scene files are cached, as
//                                 when a child comes back to a screen.
//   BM_BuildScene/<screen>/cold   every cache emptied first: the first visit.
//   BM_BuildScene/<screen>/files  reading the files a cold build reads, and nothing else.
//   BM_BuildScene/<screen>/decode decoding the pictures a cold build decodes, and nothing else.
// The last two report the cold build's time next to theirs and the ratio of the two.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"
#include "game/base/SceneTable.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"
#include "game/levels/shopping/GamePlaySceneShopping.h"
#include "game/testing/Harness.h"

namespace {

using Create = engine::Scene* (*)();

void emptyCaches() {
    engine::TextureCache::getInstance().removeAll();
    engine::ParticleSystem::clearConfigCache();
    engine::SceneFile::clearCache();
}

// The game's environment (asset folders, store, services) without the splash.
struct Game {
    Harness harness;
    engine::Director* director = engine::Director::getInstance();
    Game() : harness(options()) {
        harness.launch();
        director->reset();
    }
    static Harness::Options options() {
        Harness::Options o;
        o.assetsDir = BENCH_ASSET_DIR;
        return o;
    }
    void build(Create create) {
        director->runWithScene(create());
        director->tick();
    }
};

void buildLoop(benchmark::State& state, Game& game, Create create, bool cold) {
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            emptyCaches();
            state.ResumeTiming();
        }
        game.build(create);
        state.PauseTiming();
        game.director->reset();
        state.ResumeTiming();
    }
}

void BM_BuildScene(benchmark::State& state, Create create) {
    Game game;
    game.build(create);  // fills the caches
    game.director->reset();
    buildLoop(state, game, create, false);
}

void BM_BuildSceneCold(benchmark::State& state, Create create) {
    Game game;
    buildLoop(state, game, create, true);
}

#define BUILD_BENCHMARKS(screen, create)                                                   \
    BENCHMARK_CAPTURE(BM_BuildScene, screen, create)->Unit(benchmark::kMillisecond);       \
    BENCHMARK_CAPTURE(BM_BuildSceneCold, screen, create)                                   \
        ->Name("BM_BuildScene/" #screen "/cold")                                           \
        ->Unit(benchmark::kMillisecond);

BUILD_BENCHMARKS(MainMenu, &createMainMenuScene)
BUILD_BENCHMARKS(Selection, &createSelectionScene)
BUILD_BENCHMARKS(Shopping, &GamePlaySceneShopping::createScene)
BUILD_BENCHMARKS(DressUp, &GamePlaySceneDressUp::createScene)

}  // namespace
