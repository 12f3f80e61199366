// Shapes of the cleaning level: the kitchen's fittings (tap, dish rack, tiles, curtain, basket),
// its tools (hand brush, wiper, duster, shower head, spray bottle, sponge, towel), the dirt
// (blots, puddle, spider and its web), the dishes (plate, foam), and the things the child
// tidies away: a teddy bear, a ball, a book, a shoe, a cup, a mug and a tin.
//
// Coordinates are centred on the shape box with y down; sizes are fractions of its half
// extents, so every picture keeps its look at the size its manifest gives it.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

// A plain layer of one colour (no gradient), outlined or not.
void solid(Drawing& d, Sdf sdf, Rgba colour, std::optional<Rgba> outline = std::nullopt,
           float width = 0, bool casts = true) {
    d.add(std::move(sdf), colour, colour, outline, width, casts);
}

// A rod from a to b (centred coordinates) of radius r.
Sdf rodAt(const ShapeFrame& f, V2 a, V2 b, float r) {
    return f.centred([a, b, r](V2 p) { return sdCapsule(p, a, b, r); });
}

Sdf boxAt(const ShapeFrame& f, V2 centre, V2 half, float r) {
    return f.centred([centre, half, r](V2 p) { return sdRoundBox(p - centre, half, r); });
}

Sdf circleAt(const ShapeFrame& f, V2 centre, float r) {
    return f.centred([centre, r](V2 p) { return length(p - centre) - r; });
}

Rgba metalOf(const ShapeFrame& f) { return f.outline ? *f.outline : darken(f.spec.fill, 0.45f); }

// ---- fittings ----------------------------------------------------------------------------------

void layoutFaucet(const ShapeFrame& f, Drawing& d) {
    // A tall kitchen tap: a base plate at the bottom right, the neck rising from it, an arch
    // over to the left and the spout pointing down; a red handle near the top of the neck.
    const V2 h = f.half;
    const float pipe = std::max(3.0f, h.x * 0.1f);
    const float neckX = h.x * 0.68f, spoutX = -h.x * 0.68f;
    const float archY = -h.y + (neckX - spoutX) / 2 + pipe;  // centre of the arch
    const float archR = (neckX - spoutX) / 2;
    const float baseY = h.y - pipe;
    const V2 archC{(neckX + spoutX) / 2, archY};
    auto pipes = [=](V2 p) {
        float d1 = sdCapsule(p, {neckX, baseY}, {neckX, archY}, pipe);
        float d2 = sdCapsule(p, {spoutX, archY}, {spoutX, archY + h.y * 0.28f}, pipe);
        // The arch: a ring of the pipe's thickness, upper half only.
        float ring = std::fabs(length(p - archC) - archR) - pipe;
        float arch = p.y <= archC.y ? ring : 1e9f;
        return std::min({d1, d2, arch});
    };
    f.body(d, f.centred(pipes));
    const Rgba metal = metalOf(f);
    solid(d, boxAt(f, {neckX, h.y - pipe * 0.9f}, {pipe * 3.2f, pipe * 0.9f}, pipe * 0.5f),
          darken(f.spec.fill, 0.15f), metal, std::max(1.0f, f.ow * 0.7f));
    solid(d,
          boxAt(f, {spoutX, archY + h.y * 0.28f + pipe}, {pipe * 1.5f, pipe * 0.7f}, pipe * 0.3f),
          darken(f.spec.fill, 0.2f), metal, std::max(1.0f, f.ow * 0.7f));
    // Shine along the neck.
    solid(d,
          rodAt(f, {neckX - pipe * 0.35f, baseY - pipe * 2}, {neckX - pipe * 0.35f, archY},
                pipe * 0.25f),
          withAlpha({1, 1, 1, 1}, 0.45f), std::nullopt, 0, false);
}

void layoutRack(const ShapeFrame& f, Drawing& d) {
    // A dish rack: a tray at the bottom and a row of upright wires that hold plates on edge.
    const V2 h = f.half;
    const Rgba metal = metalOf(f);
    const float wire = std::max(1.5f, h.y * 0.05f);
    f.body(d, boxAt(f, {0, h.y * 0.78f}, {h.x, h.y * 0.22f}, h.y * 0.1f));
    for (int i = 0; i <= 6; ++i) {
        const float x = -h.x * 0.85f + h.x * 1.7f * static_cast<float>(i) / 6.0f;
        solid(d, rodAt(f, {x, h.y * 0.6f}, {x, -h.y * 0.55f}, wire), metal);
    }
    solid(d, rodAt(f, {-h.x * 0.9f, -h.y * 0.1f}, {h.x * 0.9f, -h.y * 0.1f}, wire), metal);
}

void layoutTiles(const ShapeFrame& f, Drawing& d) {
    // Square tiles with light grout, for a wall or a floor (a full-bleed backdrop).
    const V2 h = f.half;
    f.body(d, f.centred([h](V2 p) { return sdRoundBox(p, h, 0); }));
    const float size = std::max(6.0f, f.hmin * 0.5f);
    const float grout = std::max(1.0f, size * 0.06f);
    const Rgba line = withAlpha(lighten(f.spec.fill, 0.55f), 0.9f);
    d.add(f.centred([h, size, grout](V2 p) {
        const float gx = std::fabs(std::fmod(p.x + h.x + size * 10, size) - size / 2);
        const float gy = std::fabs(std::fmod(p.y + h.y + size * 10, size) - size / 2);
        return std::max(size / 2 - std::max(gx, gy) - grout / 2, sdRoundBox(p, h, 0));
    }),
          line, line, std::nullopt, 0, false);
}

void layoutCurtain(const ShapeFrame& f, Drawing& d) {
    // Gathered fabric hanging from the top: folds as darker stripes, a scalloped hem.
    const V2 h = f.half;
    const float scallop = h.x * 0.22f;
    auto cloth = [h, scallop](V2 p) {
        float body = sdRoundBox(p - V2{0, -scallop * 0.5f}, {h.x, h.y - scallop * 0.5f}, 2);
        // Round hems along the bottom edge.
        float hem = 1e9f;
        for (float x = -h.x + scallop; x < h.x; x += scallop * 2)
            hem = std::min(hem, length(p - V2{x, h.y - scallop}) - scallop);
        return std::min(body, hem);
    };
    f.body(d, f.centred(cloth));
    const Rgba fold = withAlpha(darken(f.spec.fill, 0.18f), 0.8f);
    for (float k : {-0.5f, 0.0f, 0.5f}) {
        d.add(f.centred([h, k, cloth](V2 p) {
            return std::max(std::fabs(p.x - k * h.x) - h.x * 0.07f, cloth(p) + 1);
        }),
              fold, fold, std::nullopt, 0, false);
    }
}

void layoutBasket(const ShapeFrame& f, Drawing& d) {
    // A woven basket: a handle arching over a body wider at the top, woven bands across it.
    const V2 h = f.half;
    const float rimY = -h.y * 0.2f;
    const std::vector<V2> body = {
        {-h.x, rimY}, {h.x, rimY}, {h.x * 0.78f, h.y}, {-h.x * 0.78f, h.y}};
    const float handle = std::max(2.0f, h.y * 0.08f);
    const V2 hc{0, rimY};
    const float hr = h.x * 0.62f;
    const Rgba dark = darken(f.spec.fill, 0.3f);
    d.add(f.centred([hc, hr, handle](V2 p) {
        float ring = std::fabs(length(p - hc) - hr) - handle;
        return p.y <= hc.y ? ring : 1e9f;
    }),
          f.top, dark, f.outline, f.ow);
    f.body(d, f.centred([body](V2 p) { return sdPolygon(body, p) - 2; }));
    const Rgba band = withAlpha(dark, 0.55f);
    for (float k : {0.3f, 0.55f, 0.8f}) {
        const float y = rimY + (h.y - rimY) * k;
        d.add(f.centred([body, y, h](V2 p) {
            return std::max(std::fabs(p.y - y) - h.y * 0.045f, sdPolygon(body, p) + 1);
        }),
              band, band, std::nullopt, 0, false);
    }
    solid(d, boxAt(f, {0, rimY}, {h.x, h.y * 0.07f}, h.y * 0.05f), darken(f.spec.fill, 0.12f),
          f.outline, f.ow);
    d.textCentre = f.c + V2{0, (rimY + h.y) / 2};
    d.textRoom = {h.x * 1.3f, (h.y - rimY) * 0.6f};
}

// ---- tools -------------------------------------------------------------------------------------

void layoutHandBrush(const ShapeFrame& f, Drawing& d) {
    // A hand brush from the side: a wooden back with a handle to the right, bristles below.
    const V2 h = f.half;
    const Rgba wood = f.spec.fill;
    const Rgba bristle = lighten(f.spec.fill, 0.45f);
    const V2 backC{-h.x * 0.3f, -h.y * 0.25f}, backH{h.x * 0.68f, h.y * 0.28f};
    for (int i = 0; i < 11; ++i) {
        const float x = backC.x - backH.x * 0.9f + backH.x * 1.8f * static_cast<float>(i) / 10;
        solid(d,
              rodAt(f, {x, backC.y}, {x + h.x * 0.02f, h.y * 0.85f}, std::max(1.5f, h.x * 0.04f)),
              bristle, darken(bristle, 0.25f), std::max(1.0f, f.ow * 0.5f));
    }
    d.add(boxAt(f, backC, backH, backH.y * 0.6f), lighten(wood, 0.1f), darken(wood, 0.1f),
          f.outline, f.ow);
    d.add(rodAt(f, {backC.x + backH.x * 0.8f, backC.y}, {h.x * 0.92f, -h.y * 0.62f}, h.y * 0.16f),
          lighten(wood, 0.1f), darken(wood, 0.1f), f.outline, f.ow);
}

void layoutWiper(const ShapeFrame& f, Drawing& d) {
    // A floor wiper: a long handle down to a wide head with a dark rubber blade.
    const V2 h = f.half;
    const float stick = std::max(2.5f, h.x * 0.07f);
    solid(d, rodAt(f, {h.x * 0.35f, -h.y * 0.95f}, {0, h.y * 0.55f}, stick),
          lighten(metalOf(f), 0.3f), metalOf(f), std::max(1.0f, f.ow * 0.6f));
    f.body(d, boxAt(f, {0, h.y * 0.66f}, {h.x, h.y * 0.14f}, h.y * 0.06f));
    solid(d, boxAt(f, {0, h.y * 0.88f}, {h.x * 0.96f, h.y * 0.07f}, h.y * 0.04f),
          {0.2f, 0.2f, 0.24f, 1});
}

void layoutDuster(const ShapeFrame& f, Drawing& d) {
    // A long-handled duster: a fluffy head of feathers at the top of a thin handle.
    const V2 h = f.half;
    const float stick = std::max(2.0f, h.x * 0.12f);
    solid(d, rodAt(f, {0, -h.y * 0.35f}, {0, h.y * 0.97f}, stick), {0.55f, 0.36f, 0.2f, 1},
          Rgba{0.35f, 0.22f, 0.12f, 1}, std::max(1.0f, f.ow * 0.6f));
    const float r = h.x * 0.42f;
    auto fluff = [h, r](V2 p) {
        float m = 1e9f;
        for (auto [x, y] : std::array<std::pair<float, float>, 7>{{{0, -0.78f},
                                                                   {-0.5f, -0.62f},
                                                                   {0.5f, -0.62f},
                                                                   {-0.55f, -0.38f},
                                                                   {0.55f, -0.38f},
                                                                   {0, -0.48f},
                                                                   {0, -0.28f}}})
            m = std::min(m, length(p - V2{x * h.x, y * h.y}) - r);
        return m;
    };
    f.body(d, f.centred(fluff));
}

void layoutShowerHead(const ShapeFrame& f, Drawing& d) {
    // A hand shower: a round head with spray holes, its handle, and the hose curling away.
    const V2 h = f.half;
    const Rgba metal = metalOf(f);
    const float hose = std::max(2.5f, h.x * 0.08f);
    const V2 hc{0, h.y * 0.55f};
    const float hr = h.x * 0.55f;
    d.add(f.centred([hc, hr, hose](V2 p) {
        float ring = std::fabs(length(p - hc) - hr) - hose;
        return p.y >= hc.y ? ring : 1e9f;
    }),
          lighten(metal, 0.4f), metal, metal, 1);
    solid(d, rodAt(f, {-hr, hc.y}, {-h.x * 0.3f, -h.y * 0.1f}, h.x * 0.13f),
          lighten(f.spec.fill, 0.1f), f.outline, f.ow);
    const V2 headC{-h.x * 0.25f, -h.y * 0.52f};
    const float headR = std::min(h.x * 0.62f, h.y * 0.44f);
    f.body(d, circleAt(f, headC, headR));
    solid(d, circleAt(f, headC, headR * 0.72f), lighten(metal, 0.5f), std::nullopt, 0, false);
    for (int i = 0; i < 7; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 7;
        const V2 c = headC + V2{std::cos(a), std::sin(a)} * (headR * 0.42f);
        solid(d, circleAt(f, c, headR * 0.09f), darken(metal, 0.2f), std::nullopt, 0, false);
    }
    solid(d, circleAt(f, headC, headR * 0.09f), darken(metal, 0.2f), std::nullopt, 0, false);
}

void layoutSprayBottle(const ShapeFrame& f, Drawing& d) {
    // A trigger spray bottle: the bottle, the trigger head on its neck with the nozzle to the
    // left, the trigger below it. The label goes on the bottle.
    const V2 h = f.half;
    const V2 bottleC{h.x * 0.1f, h.y * 0.3f}, bottleH{h.x * 0.62f, h.y * 0.68f};
    f.body(d, boxAt(f, bottleC, bottleH, bottleH.x * 0.35f));
    const Rgba head = {0.96f, 0.96f, 0.98f, 1};
    const Rgba grey = {0.45f, 0.47f, 0.52f, 1};
    solid(d, boxAt(f, {h.x * 0.1f, -h.y * 0.44f}, {h.x * 0.22f, h.y * 0.08f}, 2), head, grey,
          std::max(1.0f, f.ow * 0.6f));
    solid(d, boxAt(f, {-h.x * 0.05f, -h.y * 0.72f}, {h.x * 0.55f, h.y * 0.17f}, h.y * 0.08f), head,
          grey, std::max(1.0f, f.ow * 0.6f));
    solid(d, boxAt(f, {-h.x * 0.78f, -h.y * 0.75f}, {h.x * 0.2f, h.y * 0.06f}, 2), grey);
    solid(d, rodAt(f, {-h.x * 0.25f, -h.y * 0.55f}, {-h.x * 0.4f, -h.y * 0.3f}, h.x * 0.08f), head,
          grey, std::max(1.0f, f.ow * 0.6f));
    d.textCentre = f.c + bottleC;
    d.textRoom = {bottleH.x * 1.5f, bottleH.y * 0.6f};
}

void layoutSponge(const ShapeFrame& f, Drawing& d) {
    // A kitchen sponge: a soft block with a green scouring layer on top and a scatter of pores.
    // The label goes on the block below the scourer.
    const V2 half = f.half;
    const Rgba fill = f.spec.fill;
    const float r = f.spec.radius >= 0 ? f.spec.radius : f.hmin * 0.25f;
    f.body(d, f.centred([half, r](V2 p) { return sdRoundBox(p, half, r); }));
    const float pad = half.y * 0.38f;
    const V2 padC{0, -half.y + pad}, padH{half.x, pad};
    const Rgba scour = fromHsl(130, 0.55f, 0.42f, fill.a);
    d.add(f.centred([padC, padH, r](V2 p) {
        return std::max(sdRoundBox(p - padC, padH, r), sdRoundBox(p, {padH.x, padH.x * 4}, r));
    }),
          lighten(scour, 0.1f), darken(scour, 0.1f), f.outline, f.ow);
    const float pore = f.hmin * 0.07f;
    for (V2 at : {V2{-0.7f, 0.05f}, V2{-0.35f, 0.72f}, V2{0.05f, 0.3f}, V2{0.45f, 0.78f},
                  V2{0.72f, 0.12f}, V2{-0.78f, 0.6f}, V2{0.8f, 0.55f}}) {
        const V2 q{at.x * half.x, at.y * half.y};
        d.add(f.centred([q, pore](V2 p) {
            return sdEllipse(p - q, {pore * 1.3f, pore});
        }),
              darken(fill, 0.22f), darken(fill, 0.28f), std::nullopt, 0, false);
    }
    d.textCentre = f.c + V2{0, pad * 0.8f};
    d.textRoom = {half.x * 1.4f, (half.y - pad) * 0.8f};
}

void layoutTowel(const ShapeFrame& f, Drawing& d) {
    // A folded towel: a soft block with two stripes near one end and a fringe.
    const V2 h = f.half;
    f.body(d, boxAt(f, {0, 0}, {h.x, h.y * 0.85f}, h.y * 0.3f));
    const Rgba stripe = withAlpha(lighten(f.spec.fill, 0.6f), 0.95f);
    for (float x : {h.x * 0.45f, h.x * 0.62f})
        d.add(f.centred([x, h](V2 p) {
            return std::max(std::fabs(p.x - x) - h.x * 0.05f,
                            sdRoundBox(p, {h.x, h.y * 0.85f}, h.y * 0.3f) + 1);
        }),
              stripe, stripe, std::nullopt, 0, false);
    const Rgba fold = withAlpha(darken(f.spec.fill, 0.2f), 0.7f);
    d.add(f.centred([h](V2 p) {
        return std::fabs(p.y) - h.y * 0.04f + std::max(0.f, std::fabs(p.x) - h.x * 0.9f);
    }),
          fold, fold, std::nullopt, 0, false);
}

// ---- dirt --------------------------------------------------------------------------------------

// Blob centres and sizes (fractions of the half extents) for the splotchy shapes.
constexpr std::array<std::array<float, 3>, 9> kBlots{{{-0.55f, 0.15f, 0.38f},
                                                      {-0.1f, -0.25f, 0.42f},
                                                      {0.4f, 0.1f, 0.45f},
                                                      {0.05f, 0.4f, 0.35f},
                                                      {0.7f, -0.4f, 0.22f},
                                                      {-0.75f, -0.5f, 0.2f},
                                                      {-0.35f, 0.6f, 0.2f},
                                                      {0.75f, 0.55f, 0.18f},
                                                      {0.2f, -0.65f, 0.2f}}};

void layoutBlots(const ShapeFrame& f, Drawing& d) {
    // Dirt: a cluster of uneven blots, darker in their middles. No outline of its own.
    const V2 h = f.half;
    auto blot = [h](V2 p, float grow) {
        float m = 1e9f;
        for (const auto& b : kBlots) {
            const V2 c{b[0] * h.x * 0.75f, b[1] * h.y * 0.7f};
            const V2 r{b[2] * h.x * grow, b[2] * h.y * 1.1f * grow};
            m = std::min(m, sdEllipse(p - c, r));
        }
        return m;
    };
    d.add(f.centred([blot](V2 p) { return blot(p, 1.0f); }), f.top, f.bottom, std::nullopt, 0);
    const Rgba core = darken(f.spec.fill, 0.25f);
    d.add(f.centred([blot](V2 p) { return blot(p, 0.55f); }), core, core, std::nullopt, 0, false);
}

void layoutPuddle(const ShapeFrame& f, Drawing& d) {
    // Spilt water: a flat, rounded puddle with a light shine and a drop beside it.
    const V2 h = f.half;
    auto pool = [h](V2 p) {
        float a = sdEllipse(p - V2{-h.x * 0.2f, 0}, {h.x * 0.75f, h.y * 0.7f});
        float b = sdEllipse(p - V2{h.x * 0.35f, h.y * 0.15f}, {h.x * 0.55f, h.y * 0.6f});
        return std::min(a, b);
    };
    f.body(d, f.centred(pool));
    solid(d, f.centred([h](V2 p) {
        return sdEllipse(p - V2{h.x * 0.85f, -h.y * 0.55f}, {h.x * 0.1f, h.y * 0.3f});
    }),
          lighten(f.spec.fill, 0.1f), f.outline, f.ow * 0.7f);
    solid(d, f.centred([h](V2 p) {
        return sdEllipse(p - V2{-h.x * 0.35f, -h.y * 0.25f}, {h.x * 0.3f, h.y * 0.12f});
    }),
          withAlpha({1, 1, 1, 1}, 0.6f), std::nullopt, 0, false);
}

void layoutSpider(const ShapeFrame& f, Drawing& d) {
    // A friendly spider: eight bent legs around a round body, a head with two big eyes.
    const V2 h = f.half;
    const float leg = std::max(1.5f, f.hmin * 0.07f);
    const Rgba dark = darken(f.spec.fill, 0.2f);
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i) {
            const float y = -h.y * 0.3f + h.y * 0.22f * static_cast<float>(i);
            const V2 hip{side * h.x * 0.2f, y};
            const V2 knee{side * h.x * 0.62f, y - h.y * 0.35f};
            const V2 foot{side * h.x * 0.95f, y + h.y * 0.25f};
            solid(d, rodAt(f, hip, knee, leg), dark);
            solid(d, rodAt(f, knee, foot, leg), dark);
        }
    f.body(d, f.centred([h](V2 p) {
        return sdEllipse(p - V2{0, h.y * 0.15f}, {h.x * 0.34f, h.y * 0.45f});
    }));
    f.body(d, circleAt(f, {0, -h.y * 0.45f}, h.y * 0.28f));
    for (int side : {-1, 1}) {
        const V2 eye{side * h.y * 0.12f, -h.y * 0.5f};
        solid(d, circleAt(f, eye, h.y * 0.11f), {1, 1, 1, 1}, std::nullopt, 0, false);
        solid(d, circleAt(f, eye + V2{0, h.y * 0.03f}, h.y * 0.05f), {0.1f, 0.1f, 0.1f, 1},
              std::nullopt, 0, false);
    }
}

void layoutWeb(const ShapeFrame& f, Drawing& d) {
    // A cobweb: spokes from the centre and rings of straight threads between them.
    const V2 h = f.half;
    const float thread = std::max(0.8f, f.hmin * 0.015f);
    const Rgba silk = f.spec.fill;
    constexpr int kSpokes = 8;
    std::vector<V2> tips;
    for (int i = 0; i < kSpokes; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSpokes + 0.2f;
        tips.push_back({std::cos(a) * h.x, std::sin(a) * h.y});
    }
    for (const V2& t : tips) solid(d, rodAt(f, {0, 0}, t, thread), silk, std::nullopt, 0, false);
    for (float k : {0.3f, 0.55f, 0.8f})
        for (int i = 0; i < kSpokes; ++i)
            solid(d, rodAt(f, tips[i] * k, tips[(i + 1) % kSpokes] * k, thread), silk, std::nullopt,
                  0, false);
}

// ---- dishes ------------------------------------------------------------------------------------

void layoutPlate(const ShapeFrame& f, Drawing& d) {
    // A plate from above: a rim in the fill and a slightly deeper well inside it.
    f.body(d, circleAt(f, {0, 0}, f.hmin));
    const Rgba well = darken(f.spec.fill, 0.06f);
    d.add(circleAt(f, {0, 0}, f.hmin * 0.66f), well, lighten(well, 0.05f),
          withAlpha(darken(f.spec.fill, 0.18f), 0.8f), std::max(1.0f, f.ow * 0.6f), false);
    solid(d, f.centred([r = f.hmin](V2 p) {
        return std::max(std::fabs(length(p) - r * 0.84f) - r * 0.035f, p.x + p.y * 0.3f);
    }),
          withAlpha({1, 1, 1, 1}, 0.7f), std::nullopt, 0, false);
}

void layoutFoam(const ShapeFrame& f, Drawing& d) {
    // Soap foam: a heap of bubbles, each with a shine.
    const V2 h = f.half;
    constexpr std::array<std::array<float, 3>, 10> kBubbles{{{0, 0, 0.42f},
                                                             {-0.5f, 0.15f, 0.32f},
                                                             {0.5f, 0.1f, 0.34f},
                                                             {-0.2f, -0.45f, 0.3f},
                                                             {0.3f, -0.45f, 0.28f},
                                                             {-0.6f, -0.35f, 0.2f},
                                                             {0.7f, -0.35f, 0.2f},
                                                             {0.1f, 0.55f, 0.3f},
                                                             {-0.55f, 0.6f, 0.2f},
                                                             {0.6f, 0.6f, 0.22f}}};
    const Rgba rim = f.outline ? *f.outline : darken(f.spec.fill, 0.2f);
    for (const auto& b : kBubbles) {
        const V2 c{b[0] * h.x, b[1] * h.y};
        const float r = b[2] * f.hmin;
        d.add(circleAt(f, c, r), f.top, f.bottom, rim, std::max(1.0f, f.ow * 0.5f));
        solid(d, circleAt(f, c + V2{-r * 0.35f, -r * 0.35f}, r * 0.22f),
              withAlpha({1, 1, 1, 1}, 0.9f), std::nullopt, 0, false);
    }
}

// ---- things to tidy away ----------------------------------------------------------------------

float circle(V2 p, V2 c, float r) { return length(p - c) - r; }
float box(V2 p, V2 c, V2 half, float r) { return sdRoundBox(p - c, half, r); }

void shaded(const ShapeFrame& f, Drawing& d, Sdf sdf, const Rgba& c, bool outlined = true) {
    d.add(std::move(sdf), lighten(c, 0.12f), darken(c, 0.08f),
          outlined ? f.outline : std::optional<Rgba>{}, outlined ? f.ow : 0);
}

void layoutTeddy(const ShapeFrame& f, Drawing& d) {
    // A sitting teddy bear: ears, head, body, paws, a paler muzzle and tummy, a face.
    const Rgba fur = f.spec.fill, pale = lighten(fur, 0.45f), ink{0.2f, 0.13f, 0.1f, 1};
    shaded(f, d, f.unit([](V2 p) {
        return std::min({circle(p, {-0.42f, -0.78f}, 0.18f), circle(p, {0.42f, -0.78f}, 0.18f),
                         sdEllipse(p - V2{0, 0.45f}, {0.56f, 0.5f}),
                         circle(p, {-0.55f, 0.82f}, 0.2f), circle(p, {0.55f, 0.82f}, 0.2f),
                         circle(p, {-0.62f, 0.3f}, 0.17f), circle(p, {0.62f, 0.3f}, 0.17f)});
    }),
           fur);
    shaded(f, d, f.unit([](V2 p) { return sdEllipse(p - V2{0, -0.42f}, {0.5f, 0.44f}); }), fur);
    d.add(f.unit([](V2 p) {
        return std::min({sdEllipse(p - V2{0, -0.26f}, {0.22f, 0.16f}),
                         sdEllipse(p - V2{0, 0.5f}, {0.3f, 0.3f}),
                         circle(p, {-0.42f, -0.78f}, 0.08f), circle(p, {0.42f, -0.78f}, 0.08f)});
    }),
          pale, pale, std::nullopt, 0, false);
    d.add(f.unit([](V2 p) {
        return std::min({circle(p, {-0.2f, -0.5f}, 0.06f), circle(p, {0.2f, -0.5f}, 0.06f),
                         sdEllipse(p - V2{0, -0.3f}, {0.08f, 0.055f}),
                         sdArc(p - V2{0, -0.3f}, 0.1f, 0.025f, 0.6f, 2.5f)});
    }),
          ink, ink, std::nullopt, 0, false);
}

void layoutBall(const ShapeFrame& f, Drawing& d) {
    // A ball with a band round its middle (accent) and a shine.
    f.body(d, f.unit([](V2 p) { return length(p) - 0.95f; }));
    const Rgba band = f.accentOr(Rgba{1, 1, 1, 1});
    d.add(f.unit([](V2 p) {
        return std::max(length(p) - 0.9f, std::fabs(p.y + 0.25f * p.x * p.x - 0.1f) - 0.2f);
    }),
          band, band, std::nullopt, 0, false);
    d.add(f.unit([](V2 p) {
        return sdEllipse(p - V2{-0.4f, -0.45f}, {0.16f, 0.1f});
    }),
          withAlpha({1, 1, 1, 1}, 0.7f), withAlpha({1, 1, 1, 1}, 0.6f), std::nullopt, 0, false);
}

void layoutBook(const ShapeFrame& f, Drawing& d) {
    // A closed book: pages showing at the edge, the cover (fill) with its spine and a picture
    // block (accent) on the front.
    const V2 h = f.half;
    auto in = [c = f.c, h](auto fn) {
        return [c, h, fn](V2 p) {
            return fn(V2{(p.x - c.x) / h.x, (p.y - c.y) / h.y}) * std::min(h.x, h.y);
        };
    };
    shaded(f, d, in([](V2 q) {
               return box(q, {0.06f, 0.06f}, {0.9f, 0.9f}, 0.08f);
           }),
           Rgba{1, 0.98f, 0.92f, 1});
    f.body(d, in([](V2 q) { return box(q, {-0.04f, -0.04f}, {0.9f, 0.9f}, 0.1f); }));
    const Rgba spine = darken(f.spec.fill, 0.25f), art = f.accentOr(lighten(f.spec.fill, 0.5f));
    d.add(in([](V2 q) {
              return box(q, {-0.82f, -0.04f}, {0.1f, 0.9f}, 0.06f);
          }),
          spine, spine, std::nullopt, 0, false);
    d.add(in([](V2 q) {
              std::vector<V2> star;
              for (int i = 0; i < 10; ++i) {
                  const float a = kPi * static_cast<float>(i) / 5.0f;
                  const float k = i % 2 ? 0.2f : 0.45f;
                  star.push_back({0.08f + k * std::sin(a), -0.1f - k * std::cos(a)});
              }
              return sdPolygon(star, q);
          }),
          art, art, std::nullopt, 0, false);
}

void layoutShoe(const ShapeFrame& f, Drawing& d) {
    // A trainer from the side, toe to the right: a white sole, the upper, a toe cap, laces.
    const Rgba sole{0.98f, 0.98f, 0.98f, 1}, lace = f.accentOr(Rgba{1, 1, 1, 1});
    f.body(d, f.unit([](V2 p) {
        return std::min(box(p, {-0.35f, -0.05f}, {0.5f, 0.5f}, 0.3f),
                        sdEllipse(p - V2{0.3f, 0.2f}, {0.65f, 0.32f}));
    }));
    shaded(f, d, f.unit([](V2 p) { return box(p, {0.05f, 0.55f}, {0.95f, 0.14f}, 0.12f); }), sole);
    d.add(f.unit([](V2 p) {
        return std::min({sdCapsule(p, {-0.2f, -0.25f}, {0.1f, -0.05f}, 0.05f),
                         sdCapsule(p, {-0.05f, -0.35f}, {0.25f, -0.12f}, 0.05f),
                         sdCapsule(p, {0.12f, -0.1f}, {0.38f, 0.05f}, 0.05f)});
    }),
          lace, lace, std::nullopt, 0, false);
}

// A cup or mug body: a tapered (cup) or straight (mug) beaker with a ring handle on the right.
void beaker(const ShapeFrame& f, Drawing& d, bool mug) {
    const Rgba decor = f.accentOr(lighten(f.spec.fill, 0.5f));
    shaded(f, d, f.unit([mug](V2 p) {
        return mug ? std::fabs(circle(p, {0.58f, 0.0f}, 0.3f)) - 0.1f
                   : std::fabs(circle(p, {0.62f, -0.1f}, 0.24f)) - 0.09f;
    }),
           darken(f.spec.fill, 0.1f));
    f.body(d, f.unit([mug](V2 p) {
        if (mug) return box(p, {-0.12f, 0.05f}, {0.62f, 0.82f}, 0.16f);
        const std::vector<V2> v = {
            {-0.8f, -0.62f}, {0.62f, -0.62f}, {0.42f, 0.52f}, {-0.6f, 0.52f}};
        return sdPolygon(v, p) - 0.08f;
    }));
    if (mug) {
        d.add(f.unit([](V2 p) {
            return sdHeartUnit({(p.x + 0.12f) / 0.45f, 0.55f - (p.y - 0.22f) / 0.45f}) * 0.45f;
        }),
              decor, decor, std::nullopt, 0, false);
    } else {
        shaded(f, d, f.unit([](V2 p) {
            return sdEllipse(p - V2{-0.08f, 0.7f}, {0.92f, 0.16f});
        }),
               decor);
        d.add(f.unit([](V2 p) {
            const std::vector<V2> v = {
                {-0.8f, -0.62f}, {0.62f, -0.62f}, {0.42f, 0.52f}, {-0.6f, 0.52f}};
            return std::max(sdPolygon(v, p) - 0.02f, std::fabs(p.y + 0.15f) - 0.07f);
        }),
              withAlpha(decor, 0.9f), withAlpha(decor, 0.9f), std::nullopt, 0, false);
    }
}

void layoutCup(const ShapeFrame& f, Drawing& d) { beaker(f, d, false); }
void layoutMug(const ShapeFrame& f, Drawing& d) { beaker(f, d, true); }

void layoutTin(const ShapeFrame& f, Drawing& d) {
    // A tin can: metal rims top and bottom, a label band (fill) with a picture circle (accent).
    const V2 h = f.half;
    const Rgba metal = fromHsl(210, 0.1f, 0.78f, 1), art = f.accentOr(Rgba{1, 1, 1, 1});
    auto in = [c = f.c, h](auto fn) {
        return [c, h, fn](V2 p) {
            return fn(V2{(p.x - c.x) / h.x, (p.y - c.y) / h.y}) * std::min(h.x, h.y);
        };
    };
    shaded(f, d, in([](V2 q) {
               return std::min({box(q, {0, 0}, {0.82f, 0.88f}, 0.08f),
                                sdEllipse(q - V2{0, -0.86f}, {0.82f, 0.12f}),
                                sdEllipse(q - V2{0, 0.86f}, {0.82f, 0.12f})});
           }),
           metal);
    f.body(d, in([](V2 q) { return box(q, {0, 0}, {0.82f, 0.6f}, 0.02f); }));
    d.add(in([](V2 q) {
              return sdEllipse(q, {0.34f, 0.3f});
          }),
          art, art, f.outline, f.ow * 0.6f, false);
}

const ShapeRegistration kShapes[] = {
    ShapeRegistration{{.name = "faucet", .version = "1", .layout = layoutFaucet}},
    ShapeRegistration{{.name = "rack", .version = "1", .layout = layoutRack}},
    ShapeRegistration{{.name = "tiles", .version = "1", .layout = layoutTiles, .backdrop = true}},
    ShapeRegistration{{.name = "curtain", .version = "1", .layout = layoutCurtain}},
    ShapeRegistration{{.name = "basket", .version = "1", .layout = layoutBasket}},
    ShapeRegistration{{.name = "handbrush", .version = "1", .layout = layoutHandBrush}},
    ShapeRegistration{{.name = "wiper", .version = "1", .layout = layoutWiper}},
    ShapeRegistration{{.name = "duster", .version = "1", .layout = layoutDuster}},
    ShapeRegistration{{.name = "showerhead", .version = "1", .layout = layoutShowerHead}},
    ShapeRegistration{{.name = "spraybottle", .version = "1", .layout = layoutSprayBottle}},
    ShapeRegistration{{.name = "sponge", .version = "1", .layout = layoutSponge}},
    ShapeRegistration{{.name = "towel", .version = "1", .layout = layoutTowel}},
    ShapeRegistration{{.name = "blots", .version = "1", .layout = layoutBlots}},
    ShapeRegistration{{.name = "puddle", .version = "1", .layout = layoutPuddle}},
    ShapeRegistration{{.name = "spider", .version = "1", .layout = layoutSpider}},
    ShapeRegistration{{.name = "web", .version = "1", .layout = layoutWeb}},
    ShapeRegistration{{.name = "plate", .version = "1", .layout = layoutPlate}},
    ShapeRegistration{{.name = "foam", .version = "1", .layout = layoutFoam}},
    ShapeRegistration{{.name = "teddy", .version = "1", .layout = layoutTeddy}},
    ShapeRegistration{{.name = "ball", .version = "1", .layout = layoutBall}},
    ShapeRegistration{{.name = "book", .version = "1", .layout = layoutBook}},
    ShapeRegistration{{.name = "shoe", .version = "1", .layout = layoutShoe}},
    ShapeRegistration{{.name = "cup", .version = "1", .layout = layoutCup}},
    ShapeRegistration{{.name = "mug", .version = "1", .layout = layoutMug}},
    ShapeRegistration{{.name = "tin", .version = "1", .layout = layoutTin}},
};

}  // namespace
}  // namespace assetgen
