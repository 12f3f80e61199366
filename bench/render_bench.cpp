// Drawing a busy screen into a 960 x 640 software surface: the headless and screenshot path,
// and a floor for what the window's renderer costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

using namespace engine;

namespace {

// A round picture with soft edges, as the game's pictures have transparent borders.
void makeDisc(const std::string& name, int size, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float a = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * size / 4, 0.0f, 1.0f);
            row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, static_cast<Uint8>(a * 255));
        }
    }
    TextureCache::getInstance().addSurface(name, s);
}

void makeBackground(const std::string& name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 250, 230, 180, 255));
    TextureCache::getInstance().addSurface(name, s);
}

// A background and N - 1 sprites (a fifth of them turned, a third scaled), four emitters of
// 100 soft dots each and a label, drawn as one frame. `animated`: every turned or scaled
// sprite changes its transform each frame, so none of them can be drawn from a ready copy.
void renderFrames(benchmark::State& state, bool animated) {
    const int sprites = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    director->reset();
    makeBackground("bench/bg");
    const SDL_Color colours[] = {
        {255, 90, 90, 255}, {90, 200, 255, 255}, {255, 210, 60, 255}, {120, 220, 120, 255}};
    for (int i = 0; i < 4; ++i)
        makeDisc("bench/disc" + std::to_string(i), 64 + 32 * (i % 3), colours[i]);

    Scene* scene = Scene::create();
    director->runWithScene(scene);
    auto* bg = Sprite::create("bench/bg");
    bg->setPosition(480, 320);
    scene->addChild(bg);
    std::vector<Sprite*> moving;
    for (int i = 1; i < sprites; ++i) {
        auto* s = Sprite::create("bench/disc" + std::to_string(i % 4));
        s->setPosition(static_cast<float>((i * 97) % 960), static_cast<float>((i * 53) % 640));
        if (i % 5 == 0) s->setRotation(static_cast<float>(i * 7 % 360));
        if (i % 3 == 0) s->setScale(0.75f);
        if (i % 5 == 0 || i % 3 == 0) moving.push_back(s);
        scene->addChild(s);
    }
    for (int i = 0; i < 4; ++i) {
        ParticleConfig c;
        c.maxParticles = 100;
        c.lifespan = 1.5f;
        c.speed = 90;
        c.angleVariance = 180;
        c.startSize = 24;
        c.finishSize = 6;
        c.gravity = {0, -60};
        c.startColor[0] = 1, c.startColor[1] = 0.7f, c.startColor[2] = 0.2f, c.startColor[3] = 1;
        c.finishColor[3] = 0;
        auto* system = ParticleSystem::createWithConfig(c);
        system->setPosition(160.0f + 213.0f * static_cast<float>(i), 420);
        scene->addChild(system);
    }
    auto* label = Label::create("Well done! 123", "", 48);
    label->setPosition(480, 580);
    scene->addChild(label);
    for (int i = 0; i < 60; ++i) director->tick();  // fill the emitters

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        Renderer renderer(sdl);
        // Uploads and the ready copies of steady sprites are made outside the timing.
        for (int i = 0; i < 3; ++i) renderer.renderFrame(scene, 0);
        int frame = 0;
        bench::AllocationProbe allocations;
        for (auto _ : state) {
            if (animated) {
                ++frame;
                for (Sprite* s : moving) {
                    if (s->getRotation() != 0) s->setRotation(s->getRotation() + 3);
                    if (s->getScaleX() != 1)
                        s->setScale(0.75f + 0.01f * static_cast<float>(frame % 20));
                }
            }
            renderer.renderFrame(scene, 0);
            benchmark::DoNotOptimize(surface->pixels);
        }
        allocations.report(state);
    }
    state.SetItemsProcessed(state.iterations());
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    director->reset();
    TextureCache::getInstance().removeAll();
}
void BM_RenderFrame(benchmark::State& state) { renderFrames(state, false); }
void BM_RenderFrameAnimated(benchmark::State& state) { renderFrames(state, true); }
BENCHMARK(BM_RenderFrame)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameAnimated)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
