// Drawing a busy screen into a 960 x 640 software surface: the headless and screenshot path,
// and a floor for what the window's renderer costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/Pictures.h"
#include "bench/Versus.h"
#include "engine/loop/Director.h"
#include "engine/render/Renderer.h"
#include "engine/render/TransformCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"

using namespace engine;

namespace {

void makeDisc(const std::string& name, int size, SDL_Color c) {
    TextureCache::getInstance().addSurface(name, bench::softDisc(size, c));
}

void makeBackground(const std::string& name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 250, 230, 180, 255));
    TextureCache::getInstance().addSurface(name, s);
}

// A background and N - 1 sprites (a fifth of them turned, a third scaled), four emitters of
// 100 soft dots each and a label, with the emitters full.
struct BusyScreen {
    Scene* scene = nullptr;
    std::vector<Sprite*> sprites;  // the background first
    std::vector<Sprite*> moving;   // the turned or scaled ones
    std::vector<ParticleSystem*> emitters;

    explicit BusyScreen(int count) {
        Director* director = Director::getInstance();
        director->reset();
        makeBackground("bench/bg");
        const SDL_Color colours[] = {
            {255, 90, 90, 255}, {90, 200, 255, 255}, {255, 210, 60, 255}, {120, 220, 120, 255}};
        for (int i = 0; i < 4; ++i)
            makeDisc("bench/disc" + std::to_string(i), 64 + 32 * (i % 3), colours[i]);

        scene = Scene::create();
        director->runWithScene(scene);
        auto* bg = Sprite::create("bench/bg");
        bg->setPosition(480, 320);
        scene->addChild(bg);
        sprites.push_back(bg);
        for (int i = 1; i < count; ++i) {
            auto* s = Sprite::create("bench/disc" + std::to_string(i % 4));
            s->setPosition(static_cast<float>((i * 97) % 960), static_cast<float>((i * 53) % 640));
            if (i % 5 == 0) s->setRotation(static_cast<float>(i * 7 % 360));
            if (i % 3 == 0) s->setScale(0.75f);
            if (i % 5 == 0 || i % 3 == 0) moving.push_back(s);
            scene->addChild(s);
            sprites.push_back(s);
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
            c.startColor[0] = 1, c.startColor[1] = 0.7f, c.startColor[2] = 0.2f,
            c.startColor[3] = 1;
            c.finishColor[3] = 0;
            auto* system = ParticleSystem::createWithConfig(c);
            system->setPosition(160.0f + 213.0f * static_cast<float>(i), 420);
            scene->addChild(system);
            emitters.push_back(system);
        }
        auto* label = Label::create("Well done! 123", "", 48);
        label->setPosition(480, 580);
        scene->addChild(label);
        for (int i = 0; i < 60; ++i) director->tick();  // fill the emitters
    }
    ~BusyScreen() {
        Director::getInstance()->reset();
        TextureCache::getInstance().removeAll();
    }
};

// A 960 x 640 surface and a software renderer drawing into it.
struct Target {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
};

// `animated`: every turned or scaled sprite changes its transform each frame, so none of them
// can be drawn from a ready copy. The turns come round again after 120 frames and the scales
// after 20, and so do the sizes whose copies a scaled sprite keeps.
void renderFrames(benchmark::State& state, bool animated) {
    BusyScreen screen(static_cast<int>(state.range(0)));
    Target target;
    Renderer renderer(target.sdl);
    int frame = 0;
    auto draw = [&] {
        if (animated) {
            ++frame;
            for (Sprite* s : screen.moving) {
                if (s->getRotation() != 0) s->setRotation(s->getRotation() + 3);
                if (s->getScaleX() != 1)
                    s->setScale(0.75f + 0.01f * static_cast<float>(frame % 20));
            }
        }
        renderer.renderFrame(screen.scene, 0);
        benchmark::DoNotOptimize(target.surface->pixels);
    };
    // Uploads and the ready copies are made outside the timing: steady sprites get theirs
    // in the first frames, an animation's in its first round.
    constexpr int kRound = 120;
    for (int i = 0; i < (animated ? kRound : 3); ++i) draw();
    bench::AllocationProbe allocations;
    for (auto _ : state) draw();
    allocations.report(state);
    state.SetItemsProcessed(state.iterations());
}
void BM_RenderFrame(benchmark::State& state) { renderFrames(state, false); }
void BM_RenderFrameAnimated(benchmark::State& state) { renderFrames(state, true); }
BENCHMARK(BM_RenderFrame)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameAnimated)->Arg(200)->Unit(benchmark::kMillisecond);

// The same frame as plain SDL blits straight onto the surface, the least a software frame
// can cost: a clear, each sprite's picture at its place (a turned or scaled one from a copy
// made beforehand, as the renderer's ready copies are), and each particle as a scaled, tinted
// blit of a soft dot. Only the label's single small blit is left out.
class BlitFrame {
public:
    BlitFrame(const BusyScreen& screen, SDL_Surface* target) : _target(target) {
        for (Sprite* s : screen.sprites) {
            SDL_Surface* picture = s->getTexture()->getSurface();
            SDL_Surface* shown = picture;
            float w = static_cast<float>(picture->w) * s->getScaleX();
            float h = static_cast<float>(picture->h) * s->getScaleY();
            if (s->getRotation() != 0 || s->getScaleX() != 1) {
                TransformCache::Request r{nullptr,
                                          picture,
                                          {0, 0, picture->w, picture->h},
                                          static_cast<int>(std::lround(w)),
                                          static_cast<int>(std::lround(h)),
                                          s->getRotation(),
                                          0};
                int bw = 0, bh = 0;
                shown = TransformCache::transform(r, &bw, &bh);
                _made.push_back(shown);
            }
            SDL_SetSurfaceBlendMode(
                shown, s == screen.sprites.front() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            Vec2 p = s->getPosition();
            _blits.push_back(
                {shown, SDL_Rect{static_cast<int>(std::floor(p.x - shown->w / 2.0f)),
                                 static_cast<int>(std::floor(640 - p.y - shown->h / 2.0f)),
                                 shown->w, shown->h}});
        }
        _dot = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(_dot, nullptr, SDL_MapRGBA(_dot->format, 255, 255, 255, 200));
        SDL_SetSurfaceBlendMode(_dot, SDL_BLENDMODE_BLEND);
        for (ParticleSystem* e : screen.emitters) {
            for (int i = 0; i < e->getParticleCount(); ++i) {
                const auto& q = e->getParticles()[i];
                Vec2 c = e->getParticleWorldPosition(q);
                int size = static_cast<int>(std::lround(q.size));
                auto channel = [](float v) {
                    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255);
                };
                _dots.push_back({SDL_Rect{static_cast<int>(c.x) - size / 2,
                                          static_cast<int>(640 - c.y) - size / 2, size, size},
                                 {channel(q.color[0]), channel(q.color[1]), channel(q.color[2]),
                                  channel(q.color[3])}});
            }
        }
    }
    ~BlitFrame() {
        for (SDL_Surface* s : _made) SDL_FreeSurface(s);
        SDL_FreeSurface(_dot);
    }
    void draw() {
        SDL_FillRect(_target, nullptr, 0);
        for (auto& [surface, at] : _blits) {
            SDL_Rect to = at;
            SDL_BlitSurface(surface, nullptr, _target, &to);
        }
        for (auto& [at, colour] : _dots) {
            SDL_Rect to = at;
            SDL_SetSurfaceColorMod(_dot, colour.r, colour.g, colour.b);
            SDL_SetSurfaceAlphaMod(_dot, colour.a);
            SDL_BlitScaled(_dot, nullptr, _target, &to);
        }
    }

private:
    SDL_Surface* _target;
    std::vector<std::pair<SDL_Surface*, SDL_Rect>> _blits;
    std::vector<std::pair<SDL_Rect, SDL_Color>> _dots;
    std::vector<SDL_Surface*> _made;
    SDL_Surface* _dot = nullptr;
};

void BM_RenderFrameVersusBlit(benchmark::State& state) {
    BusyScreen screen(static_cast<int>(state.range(0)));
    Target target;
    Renderer renderer(target.sdl);
    for (int i = 0; i < 3; ++i) renderer.renderFrame(screen.scene, 0);
    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    BlitFrame blits(screen, plain);
    blits.draw();
    bench::versus(
        state, "sdl_blit",
        [&] { return bench::timed([&] { renderer.renderFrame(screen.scene, 0); }); },
        [&] { return bench::timed([&] { blits.draw(); }); });
    benchmark::DoNotOptimize(plain->pixels);
    SDL_FreeSurface(plain);
}
BENCHMARK(BM_RenderFrameVersusBlit)
    ->Name("BM_RenderFrame/vs-blit")
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
