// Building each screen, from the scene's creation to its first frame, headless, with the built
// assets and the settings store on disk:
//   BM_BuildScene/<screen>        warm: the pictures, particle and scene files are cached, as
//                                 when a child comes back to a screen.
//   BM_BuildScene/<screen>/cold   every cache emptied first: the first visit.
//   BM_BuildScene/<screen>/vs-files        the warm build beside reading, and nothing else,
//                                          the files a cold build reads.
//   BM_BuildScene/<screen>/cold/vs-decode  the cold build beside decoding, and nothing else,
//                                          the pictures it decodes.
// The pairs report the baseline's time and the ratio as counters.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Versus.h"
#include "engine/loop/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"
#include "game/base/SceneTable.h"
#include "game/headless/Harness.h"
#include "game/levels/candy/GamePlaySceneCandyMaking.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"
#include "game/levels/shopping/GamePlaySceneShopping.h"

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
    Game() : harness(bench::harnessOptions()) {
        harness.launch();
        director->reset();
    }
    void build(Create create) {
        director->runWithScene(create());
        director->tick();
    }
};

// The files and pictures a cold build reads and decodes, found from what it left in the
// caches.
struct BuildInputs {
    std::vector<std::string> files, pictures;
    BuildInputs(Game& game, Create create) {
        emptyCaches();
        game.build(create);
        game.director->reset();
        pictures = engine::TextureCache::getInstance().getFilePaths();
        files = pictures;
        for (auto& f : engine::SceneFile::cachedFilePaths()) files.push_back(f);
        for (auto& f : engine::ParticleSystem::cachedConfigPaths()) files.push_back(f);
    }
    size_t read() const {
        size_t bytes = 0;
        for (const std::string& f : files)
            bytes += engine::FileUtils::getInstance().getDataFromFile(f).size();
        return bytes;
    }
    // With the picture cache's own decoder.
    void decode() const {
        std::string problem;
        for (const std::string& p : pictures)
            SDL_FreeSurface(engine::TextureCache::decodeFile(p, problem));
    }
};

// One timed build; the scene is torn down untimed.
double timedBuild(Game& game, Create create, bool cold) {
    if (cold) emptyCaches();
    double seconds = bench::timed([&] { game.build(create); });
    game.director->reset();
    return seconds;
}

void BM_BuildSceneVersusFiles(benchmark::State& state, Create create) {
    Game game;
    BuildInputs inputs(game, create);
    game.build(create);  // fills the caches
    game.director->reset();
    state.counters["files"] = static_cast<double>(inputs.files.size());
    bench::versus(
        state, "read_files", [&] { return timedBuild(game, create, false); },
        [&] { return bench::timed([&] { benchmark::DoNotOptimize(inputs.read()); }); });
}

void BM_BuildSceneColdVersusDecode(benchmark::State& state, Create create) {
    Game game;
    BuildInputs inputs(game, create);
    state.counters["pictures"] = static_cast<double>(inputs.pictures.size());
    bench::versus(
        state, "decode_pictures", [&] { return timedBuild(game, create, true); },
        [&] { return bench::timed([&] { inputs.decode(); }); });
}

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

#define BUILD_BENCHMARKS(screen, create)                                             \
    BENCHMARK_CAPTURE(BM_BuildScene, screen, create)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_BuildSceneCold, screen, create)                             \
        ->Name("BM_BuildScene/" #screen "/cold")                                     \
        ->Unit(benchmark::kMillisecond);                                             \
    BENCHMARK_CAPTURE(BM_BuildSceneVersusFiles, screen, create)                      \
        ->Name("BM_BuildScene/" #screen "/vs-files")                                 \
        ->UseManualTime()                                                            \
        ->Unit(benchmark::kMillisecond);                                             \
    BENCHMARK_CAPTURE(BM_BuildSceneColdVersusDecode, screen, create)                 \
        ->Name("BM_BuildScene/" #screen "/cold/vs-decode")                           \
        ->UseManualTime()                                                            \
        ->Unit(benchmark::kMillisecond);

BUILD_BENCHMARKS(MainMenu, &createMainMenuScene)
BUILD_BENCHMARKS(Selection, &createSelectionScene)
BUILD_BENCHMARKS(Shopping, &GamePlaySceneShopping::createScene)
BUILD_BENCHMARKS(CandyMaking, &GamePlaySceneCandyMaking::createScene)
BUILD_BENCHMARKS(DressUp, &GamePlaySceneDressUp::createScene)

}  // namespace
