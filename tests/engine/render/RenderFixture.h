/*
 * Gives render tests an in-memory picture to draw into and read back. SetUp builds a 960 x 640
 * target on top of the engine fixture; a test then registers pictures, adds sprites to the scene,
 * calls render() and reads colors with at().
 */
#pragma once
// A software surface with a Renderer over it, pictures made in code, and pixel reads in design
// coordinates.
#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

// The channels are int, not Uint8, so that tests can add and subtract them without wrapping.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// Coordinates are clamped to the surface, so a point on or past an edge reads the nearest pixel.
// Assumes 4 bytes per pixel, as in the surfaces made here; rows are pitch bytes apart.
inline Rgba pixelAt(SDL_Surface* s, int x, int y) {
    x = std::clamp(x, 0, s->w - 1);
    y = std::clamp(y, 0, s->h - 1);
    Uint32 v = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        makeTarget(960, 640);
    }
    void TearDown() override {
        // Goes from user to used: the Renderer draws through sdl, and sdl draws into surface.
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        sdl = nullptr;
        surface = nullptr;
        EngineTest::TearDown();
        engine::TextureCache::getInstance().removeAll();
    }

    void makeTarget(int w, int h) {
        // May be called again within a test for another size, so the old target is released first,
        // in the same order as in TearDown.
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<engine::Renderer>(sdl);
    }

    // Registers a w x h picture of one color; `corner` paints its top-left quadrant.
    static void makePicture(const std::string& name, int w, int h, SDL_Color fill,
                            SDL_Color corner = {0, 0, 0, 0}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
        // Alpha 0, the default, means no marked corner.
        if (corner.a) {
            SDL_Rect q{0, 0, w / 2, h / 2};
            SDL_FillRect(s, &q, SDL_MapRGBA(s->format, corner.r, corner.g, corner.b, corner.a));
        }
        engine::TextureCache::getInstance().addSurface(name, s);
    }

    engine::Sprite* addSprite(engine::Node* parent, const std::string& picture, float x, float y) {
        auto* s = engine::Sprite::create(picture);
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    }

    void render(float fade = 0) { renderer->renderFrame(scene, fade); }

    // The pixel under a design-space point.
    Rgba at(float x, float y) const {
        // Design y grows upwards and rows grow downwards. On a 480 x 640 target, (580, 320) is
        // pixel (290, 320); y = 0 gives row 640, which pixelAt clamps to 639.
        return pixelAt(surface, static_cast<int>(x * surface->w / 960.0f),
                       static_cast<int>((640 - y) * surface->h / 640.0f));
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

inline constexpr Rgba kBlack{0, 0, 0, 255};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};

}  // namespace testing_support
