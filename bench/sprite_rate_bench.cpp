// Sprites within a frame: how many 64 x 64 alpha sprites the engine draws within a 33.3 ms and
// a 16.7 ms frame, beside bare SDL2 drawing the same pictures at the same places through the
// same SDL renderer. /headless draws into a 960 x 640 surface through SDL's software renderer;
// /window into a 960 x 640 window under a virtual X server, through the renderer SDL picks as
// the window runner asks (accelerated when there is one; the label names it), and is skipped
// without Xvfb. Layouts: /aligned, every sprite pixel for pixel; /mixed, a third of them scaled
// to three quarters and a fifth turned.
//
// Bare SDL runs twice: sampling each draw as the engine chose (a nearest and a filtered texture
// of each picture) and at SDL's default (one texture each, nearest: the scale-quality hint's
// default). Counters: sprites_33ms and sprites_16ms for the engine, bare_* at the same
// sampling, bare_default_*, and the ratios (engine / bare) ratio_* and default_ratio_*.
// A frame is drawn, presented and read back (one pixel, so a GPU's queued work is done); the
// time for a count is the median of nine frames, the lower of two rounds.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/Pictures.h"
#include "engine/base/Ref.h"
#include "engine/loop/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/support/Process.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 4;
constexpr int kMostSprites = 1 << 16;

// Sprite i: its picture, centre (design space: origin bottom left), scale and turn.
struct Place {
    int picture;
    float x, y, scale, turn;
};
Place placeOf(int i, bool mixed) {
    Place p{i % kPictures, static_cast<float>(32 + (i * 97) % 896),
            static_cast<float>(32 + (i * 53) % 576), 1, 0};
    if (mixed && i % 3 == 0) p.scale = 0.75f;
    if (mixed && i % 5 == 0) p.turn = static_cast<float>(i * 7 % 360);
    return p;
}

struct Output {
    SDL_Renderer* sdl = nullptr;
    bool software = false;
    std::string name;
};

// One frame of n sprites, presented and read back; milliseconds.
double frameMs(const Output& out, const std::function<void()>& draw) {
    auto start = std::chrono::steady_clock::now();
    draw();
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(out.sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// A way of drawing n sprites: the engine, or bare SDL.
class Side {
public:
    virtual ~Side() = default;
    virtual void draw(int n) = 0;

    // Frame time for n sprites: the median of nine frames, the lower of two such rounds (a
    // busy machine only ever makes a round slower).
    double measure(const Output& out, int n) {
        if (auto it = _measured.find(n); it != _measured.end()) return it->second;
        double best = 1e30;
        for (int round = 0; round < 2; ++round) {
            std::array<double, 9> times{};
            for (int i = 0; i < 3; ++i) frameMs(out, [&] { draw(n); });
            for (double& t : times) t = frameMs(out, [&] { draw(n); });
            std::nth_element(times.begin(), times.begin() + 4, times.end());
            best = std::min(best, times[4]);
        }
        return _measured[n] = best;
    }
    // The most sprites drawn within budgetMs (to a hundredth).
    int within(const Output& out, double budgetMs) {
        int lo = 0, hi = 64;
        while (hi < kMostSprites && measure(out, hi) <= budgetMs) {
            lo = hi;
            hi *= 2;
        }
        while (hi - lo > std::max(4, lo / 100)) {
            int mid = (lo + hi) / 2;
            (measure(out, mid) <= budgetMs ? lo : hi) = mid;
        }
        return lo;
    }

private:
    std::map<int, double> _measured;
};

class EngineSide : public Side {
public:
    EngineSide(const Output& out, bool mixed) : _mixed(mixed), _renderer(out.sdl, true) {
        _scene = Scene::create();
    }
    void draw(int n) override {
        if (n != _shown) show(n);
        _renderer.renderFrame(_scene.get(), 0);
    }

private:
    void show(int n) {
        while (static_cast<int>(_sprites.size()) < n) {
            const int i = static_cast<int>(_sprites.size());
            const Place p = placeOf(i, _mixed);
            Sprite* s = Sprite::create("bench/rate" + std::to_string(p.picture));
            s->setPosition(p.x, p.y);
            s->setScale(p.scale);
            s->setRotation(p.turn);
            _sprites.emplace_back(s);
        }
        _scene->removeAllChildren();
        for (int i = 0; i < n; ++i) _scene->addChild(_sprites[static_cast<size_t>(i)].get());
        _shown = n;
    }

    bool _mixed;
    Renderer _renderer;
    RefPtr<Scene> _scene;
    std::vector<RefPtr<Sprite>> _sprites;
    int _shown = -1;
};

class BareSide : public Side {
public:
    // `asEngine`: each draw sampled as the engine samples it, else SDL's default for all.
    BareSide(const Output& out, const std::vector<SDL_Surface*>& pictures, bool mixed,
             bool asEngine)
        : _out(out) {
        for (SDL_Surface* picture : pictures) {
            SDL_Texture* nearest = SDL_CreateTextureFromSurface(out.sdl, picture);
            SDL_Texture* filtered = nearest;
            if (asEngine) {
                SDL_SetTextureScaleMode(nearest, SDL_ScaleModeNearest);
                if (!out.software) {
                    filtered = SDL_CreateTextureFromSurface(out.sdl, picture);
                    SDL_SetTextureScaleMode(filtered, SDL_ScaleModeLinear);
                    _made.push_back(filtered);
                }
            }
            _made.push_back(nearest);
            _nearest.push_back(nearest);
            _filtered.push_back(filtered);
        }
        for (SDL_Texture* t : _made) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        _draws.reserve(kMostSprites);
        for (int i = 0; i < kMostSprites; ++i) {
            const Place p = placeOf(i, mixed);
            const float side = 64 * p.scale;
            const bool pixelForPixel = p.scale == 1 && p.turn == 0;
            auto k = static_cast<size_t>(p.picture);
            _draws.push_back({pixelForPixel ? _nearest[k] : _filtered[k],
                              {p.x - side / 2, 640 - p.y - side / 2, side, side},
                              p.turn});
        }
    }
    ~BareSide() override {
        for (SDL_Texture* t : _made) SDL_DestroyTexture(t);
    }
    void draw(int n) override {
        SDL_SetRenderDrawColor(_out.sdl, 0, 0, 0, 255);
        SDL_RenderClear(_out.sdl);
        for (int i = 0; i < n; ++i) {
            const Draw& d = _draws[static_cast<size_t>(i)];
            if (d.turn == 0)
                SDL_RenderCopyF(_out.sdl, d.texture, nullptr, &d.rect);
            else
                SDL_RenderCopyExF(_out.sdl, d.texture, nullptr, &d.rect, d.turn, nullptr,
                                  SDL_FLIP_NONE);
        }
        SDL_RenderPresent(_out.sdl);
    }

private:
    struct Draw {
        SDL_Texture* texture;
        SDL_FRect rect;
        double turn;
    };
    Output _out;
    std::vector<SDL_Texture*> _made, _nearest, _filtered;
    std::vector<Draw> _draws;
};

void measureRates(benchmark::State& state, const Output& out, bool mixed) {
    const SDL_Color colours[kPictures] = {
        {255, 90, 90, 255}, {90, 200, 255, 255}, {255, 210, 60, 255}, {120, 220, 120, 255}};
    std::vector<SDL_Surface*> pictures;
    for (int i = 0; i < kPictures; ++i) {
        SDL_Surface* s = bench::softDisc(64, colours[i]);
        pictures.push_back(s);
        TextureCache::getInstance().addSurface("bench/rate" + std::to_string(i),
                                               SDL_DuplicateSurface(s));
    }
    for (auto _ : state) {
        EngineSide engineSide(out, mixed);
        BareSide same(out, pictures, mixed, true), plain(out, pictures, mixed, false);
        for (double budget : {100.0 / 3, 50.0 / 3}) {
            const std::string ms = budget > 20 ? "33ms" : "16ms";
            const double engine = engineSide.within(out, budget);
            const double bare = same.within(out, budget);
            const double byDefault = plain.within(out, budget);
            state.counters["sprites_" + ms] = engine;
            state.counters["bare_" + ms] = bare;
            state.counters["bare_default_" + ms] = byDefault;
            state.counters["ratio_" + ms] = bare > 0 ? engine / bare : 0;
            state.counters["default_ratio_" + ms] = byDefault > 0 ? engine / byDefault : 0;
        }
    }
    state.SetLabel("SDL's " + out.name + " renderer");
    for (SDL_Surface* s : pictures) SDL_FreeSurface(s);
    TextureCache::getInstance().removeAll();
}

void BM_SpriteRateHeadless(benchmark::State& state, bool mixed) {
    Director::getInstance()->reset();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 640, 32, SDL_PIXELFORMAT_RGBA32);
    Output out{SDL_CreateSoftwareRenderer(surface), true, "software"};
    measureRates(state, out, mixed);
    SDL_DestroyRenderer(out.sdl);
    SDL_FreeSurface(surface);
}

void BM_SpriteRateWindow(benchmark::State& state, bool mixed) {
    static testing_support::VirtualDisplay xvfb;
    if (xvfb.pid() <= 0) {
        if (!testing_support::onPath("Xvfb") ||
            !xvfb.start((fs::temp_directory_path() / "thisgame-sprite-rate-xvfb.log").string())) {
            state.SkipWithError("no virtual X server (Xvfb) would start");
            return;
        }
        setenv("DISPLAY", xvfb.name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Director::getInstance()->reset();
    SDL_Window* window = SDL_CreateWindow("sprite rate", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 960, 640, SDL_WINDOW_SHOWN);
    // As the window runner makes its renderer: accelerated when there is one.
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info{};
    if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0) {
        state.SkipWithError(SDL_GetError());
    } else {
        measureRates(state, {sdl, (info.flags & SDL_RENDERER_SOFTWARE) != 0, info.name}, mixed);
    }
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
}

BENCHMARK_CAPTURE(BM_SpriteRateHeadless, aligned, false)
    ->Name("BM_SpriteRate/headless/aligned")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SpriteRateHeadless, mixed, true)
    ->Name("BM_SpriteRate/headless/mixed")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SpriteRateWindow, aligned, false)
    ->Name("BM_SpriteRate/window/aligned")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_SpriteRateWindow, mixed, true)
    ->Name("BM_SpriteRate/window/mixed")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
