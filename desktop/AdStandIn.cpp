/*
 * Draws placeholder ads and splits the window's output between the game and a strip below it. draw
 * paints the strip on every call, then the interstitial over the game area if the host says it is
 * up; nothing is remembered between calls. Rectangles and text go through the renderer in design
 * units, while discs and bars are turned into pixels by ToPixels and sent to SDL as triangles. The
 * cross is drawn from the same centre and radius that hitsClose tests, so a change to those
 * constants moves both.
 */
#include "desktop/AdStandIn.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/loop/Director.h"
#include "engine/platform/HostActivity.h"
#include "engine/render/Renderer.h"

namespace desktop::ads {

namespace {

using engine::Color4B;
using engine::Rect;
using engine::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;
// Both the upper bound of the segment count and the size of the stack arrays in disc, so the two
// cannot drift apart.
constexpr int kMaxSegments = 256;

// Design units to output pixels over the game area (exact fit, y up).
struct ToPixels {
    Rect area;
    engine::Size design;
    // Design y grows upwards and pixel y downwards, hence the subtraction. With a 960 x 640 design
    // on a 1920 x 1280 area, (900, 580) becomes (1800, 120).
    SDL_FPoint operator()(Vec2 p) const {
        return {area.origin.x + p.x * area.size.width / design.width,
                area.origin.y + (design.height - p.y) * area.size.height / design.height};
    }
    float sx() const { return area.size.width / design.width; }
    float sy() const { return area.size.height / design.height; }
};

// The texture coordinates stay zero because the shapes are drawn without a texture.
SDL_Vertex vertex(SDL_FPoint p, Color4B c) { return {p, {c.r, c.g, c.b, c.a}, {0, 0}}; }

// An ellipse in pixels: a circle of `radius` design units, stretched with the game area.
void disc(SDL_Renderer* sdl, const ToPixels& px, Vec2 center, float radius, Color4B color) {
    SDL_FPoint c = px(center);
    float rx = radius * px.sx(), ry = radius * px.sy();
    // About one segment per two pixels of the larger radius: 160 pixels give 80 segments, 20
    // pixels are raised to 24 and 760 are held at 256.
    int segments = std::clamp(static_cast<int>(std::max(rx, ry) / 2), 24, kMaxSegments);
    // On the stack: the interstitial draws its discs every frame it is up.
    std::array<SDL_Vertex, kMaxSegments + 2> v;
    std::array<int, 3 * kMaxSegments> index;
    int vertices = 0, indices = 0;
    v[vertices++] = vertex(c, color);
    // Runs one step past the last segment to repeat the first rim point, which closes the ring.
    // That makes segments + 2 vertices with the centre.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        v[vertices++] = vertex({c.x + rx * std::cos(a), c.y + ry * std::sin(a)}, color);
        if (i > 0) {
            // Vertex 0 is the centre and rim point i is stored at i + 1, so each triangle joins
            // the centre to the previous and the current rim point.
            index[indices++] = 0;
            index[indices++] = i;
            index[indices++] = i + 1;
        }
    }
    SDL_RenderGeometry(sdl, nullptr, v.data(), vertices, index.data(), indices);
}

// A bar of `length` x `thickness` design units about `center`, turned by `degrees`.
void bar(SDL_Renderer* sdl, const ToPixels& px, Vec2 center, float length, float thickness,
         float degrees, Color4B color) {
    float a = engine::toRadians(degrees);
    // Half-length and half-thickness vectors at right angles. Corners are built in design units
    // and converted one by one, so the bar stretches with the area as the discs do.
    Vec2 along{std::cos(a) * length / 2, std::sin(a) * length / 2};
    Vec2 across{-std::sin(a) * thickness / 2, std::cos(a) * thickness / 2};
    SDL_Vertex v[4] = {
        vertex(px(center - along - across), color), vertex(px(center + along - across), color),
        vertex(px(center + along + across), color), vertex(px(center - along + across), color)};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static const int index[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, nullptr, v, 4, index, 6);
}

void drawBannerStrip(engine::Renderer& r, bool bannerShown, float designWidth) {
    // Design y below 0 is the strip: the overlay keeps the game area's scale.
    r.fillDesignRect({0, -kStripHeight, designWidth, kStripHeight}, {38, 38, 44, 255});
    if (!bannerShown) return;
    // Centred, with 10 units free above and below: on a 960-wide design it spans x 116 to 844 and
    // y -80 to -10.
    Rect band{designWidth / 2 - 364, -kStripHeight + 10, 728, kStripHeight - 20};
    r.fillDesignRect(band, {250, 160, 40, 255});
    // Inset by 3 units on each side, which leaves the orange of the first fill as a border.
    r.fillDesignRect(
        {band.origin.x + 3, band.origin.y + 3, band.size.width - 6, band.size.height - 6},
        {255, 246, 222, 255});
    r.drawText("Advertisement", band.center(), 30, {90, 70, 50, 255}, band.size.width - 40);
}

// A sunny hill under a sky: nothing to read, and the cross to close it.
void drawInterstitial(engine::Renderer& r, const ToPixels& px) {
    SDL_Renderer* sdl = r.sdlRenderer();
    const engine::Size d = px.design;
    // The hills are large discs centred below the game area, for example y -560 with radius 760,
    // topping out at y 200. Without the clip their lower parts would run into the strip.
    SDL_Rect clip{static_cast<int>(std::lround(px.area.origin.x)),
                  static_cast<int>(std::lround(px.area.origin.y)),
                  static_cast<int>(std::lround(px.area.size.width)),
                  static_cast<int>(std::lround(px.area.size.height))};
    SDL_RenderSetClipRect(sdl, &clip);
    r.fillDesignRect({0, 0, d.width, d.height}, {150, 205, 245, 255});
    disc(sdl, px, {d.width * 0.22f, d.height * 0.72f}, 80, {255, 212, 70, 255});
    for (Vec2 puff : {Vec2{600, 500}, Vec2{655, 522}, Vec2{710, 500}})
        disc(sdl, px, puff, 48, {255, 255, 255, 255});
    disc(sdl, px, {d.width * 0.85f, -560}, 760, {92, 170, 84, 255});
    disc(sdl, px, {d.width * 0.3f, -500}, 700, {116, 192, 96, 255});

    disc(sdl, px, kCloseCenter, kCloseRadius + 4, {60, 60, 72, 255});
    disc(sdl, px, kCloseCenter, kCloseRadius, {250, 250, 250, 255});
    for (float turn : {45.0f, -45.0f})
        bar(sdl, px, kCloseCenter, kCloseRadius * 1.2f, 9, turn, {60, 60, 72, 255});
    // The clip belongs to the SDL renderer and would otherwise limit whatever is drawn next.
    SDL_RenderSetClipRect(sdl, nullptr);
}

}  // namespace

Rect gameArea(float width, float height, bool withStrip) {
    if (!withStrip) return {0, 0, width, height};
    engine::Size design = engine::Director::getInstance()->getWinSize();
    // The strip takes its share of the height, 90 of 730 for a 640-high design, so an output 1460
    // high leaves 1280 for the game. Rounding puts the boundary on a whole pixel.
    float gameHeight = std::round(height * design.height / (design.height + kStripHeight));
    return {0, 0, width, gameHeight};
}

void draw(engine::Renderer& r, const engine::DesktopHost& host, const Rect& area) {
    engine::Size design = engine::Director::getInstance()->getWinSize();
    drawBannerStrip(r, host.bannerVisible(), design.width);
    if (host.interstitialVisible()) drawInterstitial(r, ToPixels{area, design});
}

// Measured in design units, so it holds at any window size: (900, 540) is exactly 40 away and
// hits, while (930, 610) is about 42.4 away and misses.
bool hitsClose(Vec2 design) { return design.distance(kCloseCenter) <= kCloseRadius; }

}  // namespace desktop::ads
