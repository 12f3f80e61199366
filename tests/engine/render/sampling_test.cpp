// Sampling chosen per draw through a GPU renderer (a window under a virtual X server, on SDL's
// accelerated renderer): a screen drawn the fast way, with the nearest texel wherever a picture
// lands pixel for pixel, is the same picture as the same screen with every picture filtered,
// both at the design size and on a window scaled up, a picture drawn both ways in one frame
// too; and the pictures that land pixel for pixel are the ones sampled nearest. Skipped, with the
// reason, without Xvfb or without an accelerated renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
// The GL driver's one-time allocations live as long as the process and are never freed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\nleak:libGL.so\nleak:_dri.so\nleak:libLLVM\nleak:libdbus-1.so\n"
           "leak:libX11.so\nleak:libxcb.so\n";
}
// Mesa unloads its driver when the last context goes, and the leak check could then no longer
// tell whose those allocations were: the driver is kept loaded.
void keepGlDriverLoaded() {
    for (const char* driver : {"swrast_dri.so", "kms_swrast_dri.so"})  // Debian's folder
        dlopen((std::string("/usr/lib/x86_64-linux-gnu/dri/") + driver).c_str(),
               RTLD_LAZY | RTLD_NODELETE);
}
#else
void keepGlDriverLoaded() {}
#endif

namespace {

namespace fs = std::filesystem;
using namespace engine;

// A picture whose every texel differs from its neighbours (so a filtered sample between two
// shows), with a soft transparent rim.
void makePattern(const std::string& name, int side, int seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < side; ++x) {
            int rim = std::min({x, y, side - 1 - x, side - 1 - y});
            auto a = static_cast<Uint8>(std::min(255, 40 + rim * 60));
            row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>((x * 37 + seed * 50) & 255),
                                 static_cast<Uint8>((y * 23 + (x & 1) * 128) & 255),
                                 static_cast<Uint8>(((x ^ y) * 16 + seed * 30) & 255), a);
        }
    }
    TextureCache::getInstance().addSurface(name, s);
}

struct Case {
    const char* picture;
    int side;
    Vec2 at;
    float scale, turn;
    bool flip;
    // At the design size: the picture's upload samples the nearest texel (its first draw lands
    // pixel for pixel).
    bool nearestUpload;
};

// All but the last sprite have a picture of their own, so its upload's sampling tells that
// sprite's. The last shows the first one's picture again, scaled: drawn both ways in a frame.
const Case kCases[] = {
    {"aligned", 64, {100, 100}, 1, 0, false, true},
    {"flipped", 64, {250, 100}, 1, 0, true, true},
    {"half-pixel", 63, {400, 100}, 1, 0, false, false},  // its corners fall on half pixels
    {"scaled", 48, {550, 100}, 1.5f, 0, false, false},
    {"doubled", 32, {700, 100}, 2, 0, false, false},
    {"turned", 64, {850, 100}, 1, 30, false, false},
    {"backdrop", 96, {480, 400}, 1, 0, false, true},
    {"aligned", 64, {100, 400}, 1.5f, 0, false, true},
};

class Sampling : public testing_support::EngineTest {
protected:
    void SetUp() override {
        if (!testing_support::onPath("Xvfb")) GTEST_SKIP() << "Xvfb not installed";
        if (!_xvfb.start((fs::path(_dir.path()) / "xvfb.log").string()))
            GTEST_SKIP() << "no X server (Xvfb) would start";
        setenv("DISPLAY", _xvfb.name().c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_RENDER_DRIVER");
        keepGlDriverLoaded();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        EngineTest::SetUp();
        int seed = 0;
        std::set<std::string> made;
        for (const Case& c : kCases) {
            if (made.insert(c.picture).second) makePattern(c.picture, c.side, ++seed);
            Sprite* s = Sprite::create(c.picture);
            s->setPosition(c.at);
            s->setScale(c.scale);
            s->setRotation(c.turn);
            s->setFlippedX(c.flip);
            scene->addChild(s);
            _sprites.push_back(s);
        }
    }
    void TearDown() override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            EngineTest::TearDown();
            TextureCache::getInstance().removeAll();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    // A window of w x h pixels and its accelerated renderer; null (skipping) without one.
    SDL_Renderer* open(int w, int h) {
        _window = SDL_CreateWindow("sampling", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (!_window) return nullptr;
        SDL_Renderer* sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
        SDL_RendererInfo info{};
        if (sdl && SDL_GetRendererInfo(sdl, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE)) {
            _rendererName = info.name;
            return sdl;
        }
        if (sdl) SDL_DestroyRenderer(sdl);
        return nullptr;
    }
    void close(SDL_Renderer* sdl) {
        SDL_DestroyRenderer(sdl);
        SDL_DestroyWindow(_window);
        _window = nullptr;
    }

    // The frame `sampling` draws, as RGBA bytes; with `modes` the sampling each sprite's upload
    // was left with.
    std::vector<Uint8> draw(SDL_Renderer* sdl, Renderer::Sampling sampling,
                            std::vector<SDL_ScaleMode>* modes = nullptr) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        std::vector<Uint8> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        Renderer renderer(sdl, false, sampling);
        renderer.renderFrame(scene, 0);
        EXPECT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4),
                  0)
            << SDL_GetError();
        for (Sprite* s : _sprites) {
            SDL_ScaleMode mode = SDL_ScaleModeBest;
            SDL_Texture* upload = renderer.uploadedCopy(s->getTexture());
            if (upload) SDL_GetTextureScaleMode(upload, &mode);
            if (modes) modes->push_back(mode);
        }
        return pixels;
    }

    testing_support::TempDir _dir;
    testing_support::VirtualDisplay _xvfb;
    SDL_Window* _window = nullptr;
    std::string _rendererName;
    std::vector<Sprite*> _sprites;
};

TEST_F(Sampling, FastLooksAsFilteredEverywhereAtTheDesignSizeAndScaledUp) {
    struct Screen {
        int w, h;
        bool designSize;
    };
    for (const Screen& screen : {Screen{960, 640, true}, Screen{1200, 800, false}}) {
        SCOPED_TRACE(std::to_string(screen.w) + " x " + std::to_string(screen.h));
        SDL_Renderer* sdl = open(screen.w, screen.h);
        if (!sdl) GTEST_SKIP() << "no accelerated renderer in the window";
        SCOPED_TRACE("SDL's " + _rendererName + " renderer");
        std::vector<SDL_ScaleMode> modes;
        const std::vector<Uint8> fast = draw(sdl, Renderer::Sampling::Fast, &modes);
        const std::vector<Uint8> filtered = draw(sdl, Renderer::Sampling::Smooth);
        close(sdl);

        ASSERT_EQ(fast.size(), filtered.size());
        size_t differing = 0;
        int worst = 0;
        for (size_t i = 0; i < fast.size(); ++i) {
            int d = std::abs(int{fast[i]} - int{filtered[i]});
            differing += d > 1;
            worst = std::max(worst, d);
        }
        EXPECT_EQ(differing, 0u) << "worst channel difference " << worst;
        for (size_t i = 0; i < std::size(kCases); ++i) {
            bool nearest = screen.designSize && kCases[i].nearestUpload;
            EXPECT_EQ(modes[i], nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear)
                << kCases[i].picture;
        }
    }
}

}  // namespace
