// Shapes of the candy-making level: the kitchen's tools (pot, stove, knife, chocolate bar,
// bowl, spoon, jar, candy machine, oven, flame), a mint leaf for the green colour's jar, and the
// wrapped candy with its decorations.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

const Rgba kWhite{1, 1, 1, 1};
const Rgba kSteel = fromHsl(210, 0.12f, 0.86f, 1);

// A filled round box in picture coordinates, centred at `c` (relative to the shape's centre).
void box(const ShapeFrame& f, Drawing& d, V2 c, V2 h, float r, Rgba top, Rgba bottom,
         bool outlined = true, bool casts = true) {
    d.add(f.centred([c, h, r](V2 p) { return sdRoundBox(p - c, h, r); }), top, bottom,
          outlined ? f.outline : std::nullopt, outlined ? f.ow : 0, casts);
}

void ellipse(const ShapeFrame& f, Drawing& d, V2 c, V2 radii, Rgba top, Rgba bottom,
             bool outlined = true, bool casts = true) {
    d.add(f.centred([c, radii](V2 p) { return sdEllipse(p - c, radii); }), top, bottom,
          outlined ? f.outline : std::nullopt, outlined ? f.ow : 0, casts);
}

void rod(const ShapeFrame& f, Drawing& d, V2 a, V2 b, float r, Rgba colour, bool outlined = true) {
    d.add(f.centred([a, b, r](V2 p) { return sdCapsule(p, a, b, r); }), colour,
          darken(colour, 0.1f), outlined ? f.outline : std::nullopt, outlined ? f.ow : 0);
}

void layoutPot(const ShapeFrame& f, Drawing& d) {
    // A cooking pot from the front: two side handles, the body, a lighter rim on top.
    const V2 h = f.half;
    const Rgba handle = darken(f.spec.fill, 0.35f);
    for (float s : {-1.0f, 1.0f})
        rod(f, d, {s * 0.7f * h.x, -0.3f * h.y}, {s * 0.93f * h.x, -0.3f * h.y}, h.y * 0.1f,
            handle);
    box(f, d, {0, 0.14f * h.y}, {0.78f * h.x, 0.8f * h.y}, f.hmin * 0.28f, f.top, f.bottom);
    box(f, d, {0, -0.62f * h.y}, {0.84f * h.x, 0.11f * h.y}, h.y * 0.1f, lighten(f.top, 0.2f),
        lighten(f.spec.fill, 0.1f));
    d.textCentre = f.c + V2{0, 0.2f * h.y};
    d.textRoom = {1.2f * h.x, 0.6f * h.y};
}

void layoutStove(const ShapeFrame& f, Drawing& d) {
    // A cooker unit: the cabinet, a dark hob on top with one burner ring, and an oven-like
    // front panel. The label goes on the panel.
    const V2 h = f.half;
    box(f, d, {0, 0.1f * h.y}, {h.x, 0.9f * h.y}, f.hmin * 0.1f, f.top, f.bottom);
    const Rgba hob = fromHsl(220, 0.08f, 0.22f, 1);
    box(f, d, {0, -0.78f * h.y}, {0.97f * h.x, 0.16f * h.y}, h.y * 0.08f, lighten(hob, 0.1f), hob);
    const V2 burner{0, -0.8f * h.y}, radii{0.34f * h.x, 0.09f * h.y};
    const float ring = std::max(2.0f, h.y * 0.035f);
    d.add(f.centred([burner, radii, ring](V2 p) {
        return std::fabs(sdEllipse(p - burner, radii)) - ring;
    }),
          fromHsl(10, 0.7f, 0.45f, 1), fromHsl(10, 0.7f, 0.35f, 1), std::nullopt, 0, false);
    box(f, d, {-0.08f * h.x, 0.2f * h.y}, {0.72f * h.x, 0.42f * h.y}, h.y * 0.1f,
        lighten(f.top, 0.18f), lighten(f.bottom, 0.1f), true, false);
    d.textCentre = f.c + V2{-0.08f * h.x, 0.2f * h.y};
    d.textRoom = {1.2f * h.x, 0.5f * h.y};
}

void layoutKnife(const ShapeFrame& f, Drawing& d) {
    // A kitchen knife lying flat, handle on the left (the fill), steel blade to the right.
    const V2 h = f.half;
    std::vector<V2> blade = {{-0.2f * h.x, -0.5f * h.y},
                             {0.98f * h.x, -0.5f * h.y},
                             {0.62f * h.x, 0.28f * h.y},
                             {0.2f * h.x, 0.55f * h.y},
                             {-0.2f * h.x, 0.55f * h.y}};
    const float round = f.hmin * 0.06f;
    d.add(f.centred([blade, round](V2 p) { return sdPolygon(blade, p) - round; }),
          lighten(kSteel, 0.08f), darken(kSteel, 0.12f), darken(kSteel, 0.45f),
          std::max(1.0f, f.ow * 0.7f));
    box(f, d, {-0.6f * h.x, 0.05f * h.y}, {0.38f * h.x, 0.45f * h.y}, h.y * 0.4f, f.top, f.bottom);
    for (float x : {-0.78f, -0.45f})
        ellipse(f, d, {x * h.x, 0.05f * h.y}, {h.y * 0.13f, h.y * 0.13f}, kSteel, kSteel, false,
                false);
}

void layoutChocolate(const ShapeFrame& f, Drawing& d) {
    // A chocolate bar: the slab and a grid of raised squares, four across and two down.
    const V2 h = f.half;
    box(f, d, {0, 0}, h, f.hmin * 0.12f, f.top, f.bottom);
    const V2 cell{h.x * 0.42f, h.y * 0.72f};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
            const V2 c{(-0.72f + 0.48f * i) * h.x, (-0.44f + 0.88f * j) * h.y};
            box(f, d, c, cell * 0.5f, f.hmin * 0.08f, lighten(f.top, 0.14f),
                lighten(f.bottom, 0.04f), false, false);
        }
}

void layoutBowl(const ShapeFrame& f, Drawing& d) {
    // A mixing bowl heaped with its contents (the outline's pale tone): a rounded basin under a
    // rim, a mound above it. The label goes on the basin.
    const V2 h = f.half;
    const float rimY = -0.3f * h.y;
    const Rgba heap = lighten(f.spec.fill, 0.75f);
    d.add(f.centred([h, rimY](V2 p) {
        return std::max(sdEllipse(p - V2{0, -0.42f * h.y}, {0.62f * h.x, 0.5f * h.y}), p.y - rimY);
    }),
          kWhite, heap, darken(heap, 0.25f), std::max(1.0f, f.ow * 0.6f));
    d.add(f.centred([h, rimY](V2 p) {
        return std::max(sdEllipse(p - V2{0, rimY}, {0.98f * h.x, 1.25f * h.y}), rimY - p.y);
    }),
          f.top, f.bottom, f.outline, f.ow);
    box(f, d, {0, 0.9f * h.y}, {0.4f * h.x, 0.08f * h.y}, h.y * 0.06f, darken(f.top, 0.1f),
        darken(f.bottom, 0.1f));
    box(f, d, {0, rimY}, {0.98f * h.x, 0.09f * h.y}, h.y * 0.09f, lighten(f.top, 0.25f),
        lighten(f.spec.fill, 0.1f));
    d.textCentre = f.c + V2{0, 0.3f * h.y};
    d.textRoom = {1.3f * h.x, 0.5f * h.y};
}

void layoutSpoon(const ShapeFrame& f, Drawing& d) {
    // A wooden spoon as it stands in a pot: the long handle on top, the oval bowl below.
    const V2 h = f.half;
    rod(f, d, {0, -0.92f * h.y}, {0, 0.3f * h.y}, 0.2f * h.x, f.spec.fill);
    ellipse(f, d, {0, 0.62f * h.y}, {0.9f * h.x, 0.36f * h.y}, f.top, f.bottom);
    ellipse(f, d, {0, 0.6f * h.y}, {0.62f * h.x, 0.26f * h.y}, darken(f.top, 0.12f),
            darken(f.bottom, 0.08f), false, false);
}

void layoutJar(const ShapeFrame& f, Drawing& d) {
    // A glass jar of something coloured (the fill): a screw lid, the body with a shine.
    const V2 h = f.half;
    const Rgba lid = f.outline ? lighten(*f.outline, 0.15f) : darken(f.spec.fill, 0.35f);
    box(f, d, {0, 0.14f * h.y}, {0.94f * h.x, 0.84f * h.y}, f.hmin * 0.32f, f.top, f.bottom);
    box(f, d, {0, -0.8f * h.y}, {0.72f * h.x, 0.17f * h.y}, h.y * 0.06f, lighten(lid, 0.12f), lid);
    rod(f, d, {-0.6f * h.x, -0.35f * h.y}, {-0.6f * h.x, 0.45f * h.y}, 0.09f * h.x,
        withAlpha(kWhite, 0.55f), false);
    d.textCentre = f.c + V2{0, 0.2f * h.y};
    d.textRoom = {1.5f * h.x, 0.5f * h.y};
}

void layoutMachine(const ShapeFrame& f, Drawing& d) {
    // The candy machine: a funnel on top, the cabinet with a round window, a chute low on the
    // right, two feet. The label goes under the window.
    const V2 h = f.half;
    const float round = f.hmin * 0.05f;
    const std::vector<V2> funnel = {{-0.8f * h.x, -h.y + round},
                                    {0.8f * h.x, -h.y + round},
                                    {0.3f * h.x, -0.56f * h.y},
                                    {-0.3f * h.x, -0.56f * h.y}};
    d.add(f.centred([funnel, round](V2 p) { return sdPolygon(funnel, p) - round; }), kSteel,
          darken(kSteel, 0.15f), f.outline, f.ow);
    for (float s : {-1.0f, 1.0f})
        box(f, d, {s * 0.6f * h.x, 0.93f * h.y}, {0.16f * h.x, 0.07f * h.y}, h.y * 0.04f,
            darken(f.bottom, 0.3f), darken(f.bottom, 0.4f));
    box(f, d, {0.9f * h.x, 0.66f * h.y}, {0.1f * h.x, 0.08f * h.y}, h.y * 0.04f, kSteel,
        darken(kSteel, 0.2f));
    box(f, d, {0, 0.2f * h.y}, {0.86f * h.x, 0.68f * h.y}, f.hmin * 0.14f, f.top, f.bottom);
    const V2 win{0, -0.02f * h.y};
    const float rw = std::min(0.56f * h.x, 0.3f * h.y);
    d.add(f.centred([win, rw](V2 p) { return length(p - win) - rw; }), kSteel, darken(kSteel, 0.1f),
          f.outline, f.ow);
    d.textCentre = f.c + V2{0, 0.55f * h.y};
    d.textRoom = {1.5f * h.x, 0.25f * h.y};
}

void layoutOven(const ShapeFrame& f, Drawing& d) {
    // An oven: the body on two feet, a control column on the right with two knobs, the door's
    // recess on the left (the door itself is a picture of its own).
    const V2 h = f.half;
    for (float x : {-0.75f, 0.75f})
        box(f, d, {x * h.x, 0.94f * h.y}, {0.1f * h.x, 0.06f * h.y}, h.y * 0.04f,
            darken(f.bottom, 0.35f), darken(f.bottom, 0.45f));
    box(f, d, {0, -0.04f * h.y}, {h.x, 0.92f * h.y}, f.hmin * 0.1f, f.top, f.bottom);
    box(f, d, {-0.16f * h.x, 0.08f * h.y}, {0.72f * h.x, 0.7f * h.y}, f.hmin * 0.08f,
        darken(f.top, 0.25f), darken(f.bottom, 0.3f), false, false);
    box(f, d, {0.8f * h.x, -0.04f * h.y}, {0.14f * h.x, 0.8f * h.y}, f.hmin * 0.06f,
        lighten(f.top, 0.15f), lighten(f.bottom, 0.08f), true, false);
    for (float y : {-0.6f, -0.25f})
        ellipse(f, d, {0.8f * h.x, y * h.y}, {0.09f * h.x, 0.09f * h.x}, darken(f.top, 0.4f),
                darken(f.bottom, 0.45f), false, false);
}

void layoutFlame(const ShapeFrame& f, Drawing& d) {
    // A gas flame: a teardrop, a paler core inside.
    const V2 h = f.half;
    auto drop = [](V2 p, V2 half) {
        const V2 c{0, half.y - half.x};
        const float round = length(p - c) - half.x;
        const std::vector<V2> cone = {{-half.x * 0.97f, c.y}, {0, -half.y}, {half.x * 0.97f, c.y}};
        return std::min(round, sdPolygon(cone, p));
    };
    d.add(f.centred([drop, h](V2 p) { return drop(p, h); }), f.top, f.bottom, std::nullopt, 0);
    const V2 core{0, 0.3f * h.y};
    d.add(f.centred([drop, h, core](V2 p) { return drop(p - core, h * 0.5f); }),
          lighten(f.top, 0.6f), lighten(f.bottom, 0.5f), std::nullopt, 0, false);
}

// ---- the candy: a round sweet in a wrapper twisted at both ends, and its decorations
enum class CandyStyle { Plain, Swirl, Sprinkles, Topping };

void layoutCandy(const ShapeFrame& f, Drawing& d, CandyStyle style) {
    const V2 h = f.half;
    const Rgba fill = f.spec.fill;
    const float round = f.hmin * 0.06f;
    const Rgba wrap = lighten(fill, 0.35f);
    for (float s : {-1.0f, 1.0f}) {
        const std::vector<V2> twist = {{s * 0.4f * h.x, 0},
                                       {s * (h.x - round), -0.62f * h.y},
                                       {s * (h.x - round), 0.62f * h.y}};
        d.add(f.centred([twist, round](V2 p) { return sdPolygon(twist, p) - round; }), wrap,
              darken(wrap, 0.1f), f.outline, f.ow);
    }
    const V2 body{0.52f * h.x, 0.9f * h.y};
    auto inBody = [body](V2 p) { return sdEllipse(p, body); };
    f.body(d, f.centred(inBody));
    switch (style) {
        case CandyStyle::Plain:
            break;
        case CandyStyle::Swirl: {
            // Slanted bands of a paler shade across the body.
            const float period = h.x * 0.3f, width = period * 0.45f;
            d.add(f.centred([inBody, period, width](V2 p) {
                const float u = p.x + p.y * 0.7f;
                const float band =
                    std::fabs(u - period * std::floor(u / period) - period / 2) - width / 2;
                return std::max(inBody(p), band);
            }),
                  withAlpha(kWhite, 0.75f), withAlpha(kWhite, 0.55f), std::nullopt, 0, false);
            break;
        }
        case CandyStyle::Sprinkles: {
            const float dot = f.hmin * 0.08f;
            const V2 at[] = {{-0.3f, -0.5f},  {0.05f, -0.62f}, {0.3f, -0.3f}, {-0.38f, 0.05f},
                             {-0.05f, -0.1f}, {0.34f, 0.2f},   {-0.2f, 0.5f}, {0.12f, 0.45f}};
            for (int i = 0; i < 8; ++i) {
                const V2 c{at[i].x * h.x, at[i].y * h.y};
                const float a = 0.6f * static_cast<float>(i);
                const V2 along{std::cos(a) * dot * 1.4f, std::sin(a) * dot * 1.4f};
                const Rgba colour = fromHsl(45.0f * static_cast<float>(i), 0.8f, 0.62f, 1);
                d.add(f.centred([c, along, dot](V2 p) {
                    return sdCapsule(p - c, along * -1.0f, along, dot * 0.6f);
                }),
                      colour, darken(colour, 0.1f), std::nullopt, 0, false);
            }
            break;
        }
        case CandyStyle::Topping: {
            // A star (its points from the entry) sitting on top of the candy.
            const int n = f.spec.points;
            std::vector<V2> v;
            for (int i = 0; i < 2 * n; ++i) {
                const float a = kPi * static_cast<float>(i) / static_cast<float>(n);
                const float r = i % 2 ? 0.5f : 1.0f;
                v.push_back({r * std::sin(a), -r * std::cos(a)});
            }
            const float size = std::min(0.36f * h.x, 0.42f * h.y);
            v = fitPolygon(v, {size, size});
            const V2 c{0, -0.1f * h.y};
            const Rgba topping = f.outline ? lighten(*f.outline, 0.35f) : lighten(fill, 0.5f);
            d.add(f.centred([v, c](V2 p) { return sdPolygon(v, p - c); }), lighten(topping, 0.2f),
                  topping, darken(topping, 0.35f), std::max(1.0f, f.ow * 0.7f));
            break;
        }
    }
    // A shine on the upper left.
    d.add(f.centred([body](V2 p) {
        return sdEllipse(p - V2{-0.22f * body.x * 2, -0.5f * body.y},
                         {body.x * 0.22f, body.y * 0.14f});
    }),
          withAlpha(kWhite, 0.7f), withAlpha(kWhite, 0.5f), std::nullopt, 0, false);
    d.textRoom = {body.x * 1.4f, body.y * 0.6f};
}

void layoutLeaf(const ShapeFrame& f, Drawing& d) {
    // A leaf pointing up and to the right, with its middle vein.
    f.body(d, f.unit([](V2 p) {
        const V2 q{(p.x + p.y) * 0.7071f, (p.y - p.x) * 0.7071f};
        return std::max(length(q - V2{0.55f, 0}) - 0.95f, length(q + V2{0.55f, 0}) - 0.95f);
    }));
    const Rgba vein = lighten(f.spec.fill, 0.4f);
    d.add(f.unit([](V2 p) {
        return sdCapsule(p, {-0.55f, 0.55f}, {0.5f, -0.5f}, 0.05f);
    }),
          vein, vein, std::nullopt, 0, false);
}

const ShapeRegistration kShapes[] = {
    ShapeRegistration{{.name = "leaf", .version = "1", .layout = layoutLeaf}},
    ShapeRegistration{{.name = "pot", .version = "1", .layout = layoutPot}},
    ShapeRegistration{{.name = "stove", .version = "1", .layout = layoutStove}},
    ShapeRegistration{{.name = "knife", .version = "1", .layout = layoutKnife}},
    ShapeRegistration{{.name = "chocolate", .version = "1", .layout = layoutChocolate}},
    ShapeRegistration{{.name = "bowl", .version = "1", .layout = layoutBowl}},
    ShapeRegistration{{.name = "spoon", .version = "2", .layout = layoutSpoon}},
    ShapeRegistration{{.name = "jar", .version = "1", .layout = layoutJar}},
    ShapeRegistration{{.name = "machine", .version = "1", .layout = layoutMachine}},
    ShapeRegistration{{.name = "oven", .version = "1", .layout = layoutOven}},
    ShapeRegistration{{.name = "flame", .version = "1", .layout = layoutFlame}},
    ShapeRegistration{
        {.name = "candy",
         .version = "1",
         .layout = [](const ShapeFrame& f, Drawing& d) { layoutCandy(f, d, CandyStyle::Plain); }}},
    ShapeRegistration{
        {.name = "candySwirl",
         .version = "1",
         .layout = [](const ShapeFrame& f, Drawing& d) { layoutCandy(f, d, CandyStyle::Swirl); }}},
    ShapeRegistration{{.name = "candySprinkles",
                       .version = "1",
                       .layout = [](const ShapeFrame& f,
                                    Drawing& d) { layoutCandy(f, d, CandyStyle::Sprinkles); }}},
    ShapeRegistration{{.name = "candyTopping",
                       .version = "1",
                       .layout = [](const ShapeFrame& f,
                                    Drawing& d) { layoutCandy(f, d, CandyStyle::Topping); }}},
};

}  // namespace
}  // namespace assetgen
