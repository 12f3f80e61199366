// Shapes of the dress-up level: the party room's decorations (a wooden floor with a rug,
// curtains on their rod, a pendant lamp, a bunch of balloons) and the candy's parts (the stick,
// a dollop of frosting, sprinkles, three kinds of fruit). The patterned parts take the entry's
// motif; the candy itself uses the common circle, heart and star.
#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

// The smaller of two signed distances describes the union, so a point is inside when it is inside
// either shape. The returned function owns both parts and can be joined again, as layoutBalloons
// does. Neither part may be empty, since both get called.
Sdf unite(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](V2 p) { return std::min(a(p), b(p)); };
}

Rgba edgeOf(const ShapeFrame& f) { return f.outline ? *f.outline : darken(f.spec.fill, 0.35f); }

// An entry without an outline width still gets an edge: 5% of hmin, held between 1.2 and 4 pixels,
// so hmin 50 gives 2.5.
float edgeWidth(const ShapeFrame& f) {
    return f.ow > 0 ? f.ow : std::clamp(f.hmin * 0.05f, 1.2f, 4.0f);
}

// ---- the room ---------------------------------------------------------------------------------

void layoutRug(const ShapeFrame& f, Drawing& d) {
    // A full-bleed wooden floor in boards, with a rug in the entry's colour (and motif) on it.
    const V2 h = f.half;
    const Rgba wood{0.80f, 0.63f, 0.44f, 1}, seam = darken(wood, 0.22f);
    d.add(f.centred([h](V2 p) { return sdRoundBox(p, h, 0); }), lighten(wood, 0.06f),
          darken(wood, 0.08f), std::nullopt, 0, false);
    // Four boards fill the height of 2 * h.y. Rounding u finds the nearest seam, and the board
    // height turns the remainder into pixels: with h.y 100 and y -45, u is 1.1 and the seam 5
    // pixels away. Subtracting 0.7 makes a seam 1.4 pixels wide.
    const float board = h.y / 2;
    d.add(f.centred([h, board](V2 p) {
        const float u = (p.y + h.y) / board;
        return std::fabs(u - std::round(u)) * board - 0.7f;
    }),
          withAlpha(seam, 0.7f), withAlpha(seam, 0.7f), std::nullopt, 0, false);
    const V2 rc{0, h.y * 0.06f}, rh{h.x * 0.8f, h.y * 0.68f};
    const float rr = rh.y * 0.45f;
    const Sdf rug = f.centred([rc, rh, rr](V2 p) { return sdRoundBox(p - rc, rh, rr); });
    d.add(rug, lighten(f.spec.fill, 0.08f), darken(f.spec.fill, 0.08f), edgeOf(f), edgeWidth(f));
    // The index must be taken before the next add, while the rug is the last layer; otherwise the
    // motif would be tied to the stitched border.
    d.motifAt = d.layers.size() - 1;
    // A light border stitched inside the rug's edge.
    const float in = std::max(3.0f, f.hmin * 0.12f);
    // The absolute value keeps only a ring inside the edge. At hmin 100 its middle is 12 pixels in
    // and its half width 2.4, so it covers 9.6 to 14.4 pixels from the edge.
    d.add(f.centred([rc, rh, rr, in](V2 p) {
        return std::fabs(sdRoundBox(p - rc, rh, rr) + in) - std::max(0.8f, in * 0.2f);
    }),
          withAlpha(lighten(f.spec.fill, 0.6f), 0.9f), withAlpha(lighten(f.spec.fill, 0.5f), 0.9f),
          std::nullopt, 0, false);
}

void layoutDrapes(const ShapeFrame& f, Drawing& d) {
    // Two drapes hanging from a rod and tied back at half height, under a scalloped valance;
    // the middle stays clear for the window behind.
    const V2 h = f.half;
    // The points describe the left drape; side -1 mirrors them to the right. Mirroring turns the
    // winding round, so the unmirrored list is reversed and both drapes run the same way. Each
    // narrows from 0.59 of h.x at the top to 0.23 at the tie.
    auto drape = [h](float side) {
        std::vector<V2> v = {{-0.99f, -0.84f}, {-0.40f, -0.84f}, {-0.70f, 0.08f},
                             {-0.52f, 0.98f},  {-0.99f, 0.98f},  {-0.93f, 0.08f}};
        for (V2& q : v) q = {q.x * h.x * side, q.y * h.y};
        if (side > 0) std::reverse(v.begin(), v.end());
        return v;
    };
    const float round = f.hmin * 0.03f;
    const std::vector<V2> left = drape(1), right = drape(-1);
    const Sdf drapes = f.centred([left, right, round](V2 p) {
        return std::min(sdPolygon(left, p), sdPolygon(right, p)) - round;
    });
    f.body(d, drapes);
    const float scallop = h.x * 0.1f;
    // A bar with scallops under its lower edge. Rounding u picks the nearest circle, so one
    // distance stands for the whole row: with h.x 100 the radius is 10, and x 37 gives u 1.85 and
    // a centre at 40. The inner max cuts off circles that would stick out past the bar's ends.
    const Sdf valance = f.centred([h, scallop](V2 p) {
        float s = sdRoundBox(p - V2{0, -0.8f * h.y}, {0.99f * h.x, 0.1f * h.y}, 2);
        const float u = p.x / (2 * scallop);
        const V2 c{(std::round(u)) * 2 * scallop, -0.7f * h.y};
        return std::min(s, std::max(length(p - c) - scallop, std::fabs(p.x) - 0.99f * h.x));
    });
    d.add(valance, darken(f.top, 0.06f), darken(f.bottom, 0.1f), f.outline, f.ow);
    d.motifAt = d.layers.size() - 1;
    // The motif area is larger than the valance layer it is tied to, so one pattern runs over
    // drapes and valance together. The folds, ties and rod come later in the layer order.
    d.motifArea = unite(drapes, valance);
    // Folds down each drape, the tie-backs, and the rod with its knobs.
    const Rgba fold = withAlpha(darken(f.spec.fill, 0.3f), 0.55f);
    // Here -1 is the left side, as side multiplies the x position itself; in the drape helper
    // above, 1 is the left.
    for (float side : {-1.0f, 1.0f}) {
        const float w = std::max(0.8f, f.hmin * 0.012f);
        d.add(f.centred([h, side, w](V2 p) {
            const V2 a{side * 0.62f * h.x, -0.6f * h.y}, b{side * 0.84f * h.x, 0.06f * h.y},
                c{side * 0.78f * h.x, 0.92f * h.y};
            return std::min(sdCapsule(p, a, b, w), sdCapsule(p, b, c, w));
        }),
              fold, fold, std::nullopt, 0, false);
        const V2 tie{side * 0.82f * h.x, 0.08f * h.y};
        const Rgba band = shiftHue(lighten(f.spec.fill, 0.25f), 160);
        d.add(f.centred([tie, h](V2 p) {
            return sdEllipse(p - tie, {0.16f * h.x, 0.045f * h.y});
        }),
              band, darken(band, 0.1f), darken(band, 0.4f), std::max(1.0f, f.ow * 0.6f));
    }
    const Rgba wood{0.45f, 0.29f, 0.17f, 1};
    const float rodR = std::max(1.5f, f.hmin * 0.035f);
    d.add(f.centred([h, rodR](V2 p) {
        const float rod =
            sdCapsule(p, {-0.95f * h.x, -0.92f * h.y}, {0.95f * h.x, -0.92f * h.y}, rodR);
        const float knobs = std::min(length(p - V2{-0.95f * h.x, -0.92f * h.y}),
                                     length(p - V2{0.95f * h.x, -0.92f * h.y})) -
                            rodR * 1.9f;
        return std::min(rod, knobs);
    }),
          lighten(wood, 0.15f), wood, darken(wood, 0.3f), 1.2f);
}

void layoutLamp(const ShapeFrame& f, Drawing& d) {
    // A pendant lamp: the cord from the top, a cap, the shade (the entry's colour and motif)
    // and the warm bulb glowing under it.
    const V2 h = f.half;
    const Rgba warm{1.0f, 0.93f, 0.55f, 1};
    // Layer order makes the lamp: the glow lies behind everything, the cord ends inside the cap,
    // and the bulb precedes the shade, which hides its upper part. With a half size of 100 by 100
    // the bulb runs from y 22 to 62 and the shade ends at 39.
    d.add(f.centred([h](V2 p) {
        return length(p - V2{0, 0.45f * h.y}) - 0.62f * h.x;
    }),
          withAlpha(warm, 0.32f), withAlpha(warm, 0.12f), std::nullopt, 0, false);
    const float cord = std::max(1.0f, f.hmin * 0.03f);
    const Rgba dark{0.25f, 0.22f, 0.24f, 1};
    d.add(f.centred([h, cord](V2 p) {
        return sdCapsule(p, {0, -h.y}, {0, -0.36f * h.y}, cord);
    }),
          dark, dark, std::nullopt, 0);
    d.add(f.centred([h](V2 p) {
        return sdRoundBox(p - V2{0, -0.34f * h.y}, {0.13f * h.x, 0.05f * h.y}, 2);
    }),
          lighten(dark, 0.2f), dark, std::nullopt, 0);
    d.add(f.centred([h](V2 p) {
        return length(p - V2{0, 0.42f * h.y}) - 0.2f * h.x;
    }),
          warm, darken(warm, 0.05f), withAlpha(darken(warm, 0.3f), 0.8f), 1.0f);
    const std::vector<V2> shade = {{-0.33f * h.x, -0.3f * h.y},
                                   {0.33f * h.x, -0.3f * h.y},
                                   {0.96f * h.x, 0.34f * h.y},
                                   {-0.96f * h.x, 0.34f * h.y}};
    const float round = f.hmin * 0.05f;
    f.body(d, f.centred([shade, round](V2 p) { return sdPolygon(shade, p) - round; }));
    d.motifAt = d.layers.size() - 1;
    const float rim = std::max(1.5f, h.y * 0.035f);
    d.add(f.centred([h, rim](V2 p) {
        return sdCapsule(p, {-0.95f * h.x, 0.36f * h.y}, {0.95f * h.x, 0.36f * h.y}, rim);
    }),
          lighten(f.spec.fill, 0.4f), lighten(f.spec.fill, 0.2f), edgeOf(f), 1.0f);
}

void layoutBalloons(const ShapeFrame& f, Drawing& d) {
    // Three balloons in neighbouring hues on strings tied together at the bottom, each with a
    // knot and a shine; the motif runs over all three.
    const V2 h = f.half;
    const V2 tie{0, 0.9f * h.y};
    struct Balloon {
        V2 c;
        float turn;
    };
    const Balloon balloons[] = {{{-0.46f * h.x, -0.5f * h.y}, 50},
                                {{0.46f * h.x, -0.56f * h.y}, -50},
                                {{0.0f, -0.22f * h.y}, 0}};
    const V2 r{0.5f * h.x, 0.32f * h.y};
    const Rgba string{0.45f, 0.45f, 0.5f, 1};
    // The strings are added before the first body, so a balloon covers whatever string passes
    // behind it.
    for (const Balloon& b : balloons) {
        const V2 knot = b.c + V2{0, r.y};
        d.add(f.centred([knot, tie](V2 p) { return sdCapsule(p, knot, tie, 0.8f); }), string,
              string, std::nullopt, 0, false);
    }
    Sdf all;
    for (const Balloon& b : balloons) {
        const Rgba colour = shiftHue(f.spec.fill, b.turn);
        const V2 c = b.c;
        const Sdf body = f.centred([c, r](V2 p) {
            // A little narrower towards the knot.
            const float squeeze = 1 - 0.12f * std::clamp((p.y - c.y) / r.y, 0.0f, 1.0f);
            // Dividing x by squeeze narrows the ellipse: the factor is 1 down to the middle and
            // falls to 0.88 at the bottom. Halfway down it is 0.94, so a point 47 pixels off the
            // axis is tested as if it were 50. The stretch makes the result an approximate
            // distance.
            return sdEllipse({(p.x - c.x) / squeeze, p.y - c.y}, r);
        });
        d.add(body, lighten(colour, 0.12f), darken(colour, 0.1f), darken(colour, 0.35f),
              edgeWidth(f));
        const V2 knot = c + V2{0, r.y};
        const float k = r.x * 0.16f;
        d.add(f.centred([knot, k](V2 p) {
            const std::vector<V2> v = {
                {knot.x, knot.y - k}, {knot.x + k, knot.y + k}, {knot.x - k, knot.y + k}};
            return sdPolygon(v, p);
        }),
              darken(colour, 0.15f), darken(colour, 0.2f), std::nullopt, 0, false);
        // The union starts empty, and an empty function can't be called, so the first body is
        // taken as it is and later ones are joined to it.
        all = all ? unite(all, body) : body;
    }
    // This is the last knot's layer, which comes after all three bodies, while the area holds the
    // bodies alone. The shines have their own loop so that they follow it in the layers.
    d.motifAt = d.layers.size() - 1;
    d.motifArea = all;
    for (const Balloon& b : balloons) {
        const V2 shine = b.c + V2{-0.35f * r.x, -0.4f * r.y};
        d.add(f.centred([shine, r](V2 p) {
            return sdEllipse(p - shine, {0.16f * r.x, 0.24f * r.y});
        }),
              withAlpha({1, 1, 1, 1}, 0.6f), withAlpha({1, 1, 1, 1}, 0.35f), std::nullopt, 0,
              false);
    }
    const float bow = std::max(2.0f, h.x * 0.08f);
    d.add(f.centred([tie, bow](V2 p) {
        return std::min(sdEllipse(p - tie - V2{-bow, 0}, {bow, bow * 0.6f}),
                        sdEllipse(p - tie - V2{bow, 0}, {bow, bow * 0.6f}));
    }),
          shiftHue(f.spec.fill, 180), darken(shiftHue(f.spec.fill, 180), 0.15f), std::nullopt, 0);
}

void layoutBunting(const ShapeFrame& f, Drawing& d) {
    // A garland: a string sagging across the picture with triangular flags in turning hues.
    const V2 h = f.half;
    const float sag = h.y * 0.35f;
    // A parabola with y growing downwards: -0.75 of h.y at both ends and -0.4 in the middle, where
    // the full sag applies.
    auto stringY = [h, sag](float x) { return -0.75f * h.y + sag * (1 - (x / h.x) * (x / h.x)); };
    const float w = std::max(1.0f, f.hmin * 0.04f);
    d.add(f.centred([h, w, stringY](V2 p) {
        return std::fabs(p.y - stringY(std::clamp(p.x, -h.x, h.x))) - w;
    }),
          Rgba{0.45f, 0.4f, 0.45f, 1}, Rgba{0.45f, 0.4f, 0.45f, 1}, std::nullopt, 0, false);
    // At least three flags, so that each of the three hues has one. With h 300 by 60 this gives
    // 300 / 45 = 6.67, cut to 6; centres are 100 apart from x -250, and each flag is 80 wide,
    // leaving gaps of 20.
    const int flags = std::max(3, static_cast<int>(h.x / (h.y * 0.75f)));
    for (int colour = 0; colour < 3; ++colour) {
        std::vector<std::vector<V2>> shapes;
        // Stepping by three gathers the flags of one hue into a single layer, so the layer count
        // doesn't grow with the flags. The upper corners sit on the string, which tilts the flags
        // along the sag.
        for (int i = colour; i < flags; i += 3) {
            const float x = -h.x + (2 * h.x) * (static_cast<float>(i) + 0.5f) / flags;
            const float half = h.x / flags * 0.8f;
            const float y0 = stringY(x);
            shapes.push_back({{x - half, stringY(x - half)},
                              {x + half, stringY(x + half)},
                              {x, y0 + h.y * 1.1f}});
        }
        const Rgba ink = shiftHue(f.spec.fill, 110.0f * static_cast<float>(colour));
        d.add(f.centred([shapes](V2 p) {
            float s = 1e9f;
            for (const auto& tri : shapes) s = std::min(s, sdPolygon(tri, p) - 1.0f);
            return s;
        }),
              lighten(ink, 0.1f), ink, darken(ink, 0.3f), 1.2f);
    }
}

// ---- the candy ---------------------------------------------------------------------------------

void layoutStick(const ShapeFrame& f, Drawing& d) {
    // An upright stick with round ends, as thin as a stick whatever the picture's aspect.
    const V2 h = f.half;
    // The smaller limit wins: a half size of 20 by 100 gives 16, one of 100 by 100 gives 20. The
    // capsule's end points are then pulled in by r, so the round caps end exactly at the picture's
    // top and bottom.
    const float r = std::min(h.x * 0.8f, h.y * 0.2f);
    f.body(d, f.centred([h, r](V2 p) { return sdCapsule(p, {0, -h.y + r}, {0, h.y - r}, r); }));
    d.motifPeriod = r * 1.4f;
    d.add(f.centred([h, r](V2 p) {
        return sdCapsule(p, {-0.4f * r, -h.y + 1.5f * r}, {-0.4f * r, h.y - 1.5f * r}, r * 0.18f);
    }),
          withAlpha({1, 1, 1, 1}, 0.45f), withAlpha({1, 1, 1, 1}, 0.3f), std::nullopt, 0, false);
}

// The dollop's size: the entry's radius (pixels), else most of the picture.
float extentOf(const ShapeFrame& f, float share) {
    return f.spec.radius >= 0 ? f.spec.radius : f.hmin * share;
}

void layoutTopping(const ShapeFrame& f, Drawing& d) {
    // A swirl of frosting: a few round puffs piled up to a tip, with a shine.
    const float R = extentOf(f, 0.95f);
    struct Puff {
        V2 c;
        float r;
    };
    // Centres and radii are fractions of R. The pile reaches 0.9 up and down and 0.94 to the
    // sides, so it stays within R on each axis, and neighbouring puffs overlap, which leaves no
    // gaps.
    const Puff puffs[] = {{{0, 0.28f}, 0.62f},
                          {{-0.52f, 0.42f}, 0.42f},
                          {{0.52f, 0.42f}, 0.42f},
                          {{0, -0.28f}, 0.45f},
                          {{0, -0.66f}, 0.24f}};
    const Sdf body = f.centred([puffs, R](V2 p) {
        float s = 1e9f;
        for (const Puff& q : puffs) s = std::min(s, length(p - q.c * R) - q.r * R);
        return s;
    });
    f.body(d, body);
    d.motifPeriod = R * 0.3f;
    const Rgba line = withAlpha(darken(f.spec.fill, 0.25f), 0.7f);
    d.add(f.centred([R](V2 p) {
        return std::min(std::fabs(length(p - V2{0, 0.28f * R}) - 0.42f * R),
                        std::fabs(length(p - V2{0, -0.28f * R}) - 0.27f * R)) -
               std::max(0.6f, R * 0.025f);
    }),
          line, line, std::nullopt, 0, false);
    d.add(f.centred([R](V2 p) {
        return sdEllipse(p - V2{-0.22f * R, 0.12f * R}, {0.14f * R, 0.09f * R});
    }),
          withAlpha({1, 1, 1, 1}, 0.55f), withAlpha({1, 1, 1, 1}, 0.35f), std::nullopt, 0, false);
}

void layoutSprinkles(const ShapeFrame& f, Drawing& d) {
    // Short sprinkles in three hues scattered in a ring, leaving the middle for the frosting;
    // the same places for every entry, so only the colours tell them apart.
    const float R = extentOf(f, 0.9f);
    const float len = std::max(2.0f, R * 0.09f), thick = std::max(1.0f, R * 0.03f);
    for (int colour = 0; colour < 3; ++colour) {
        std::vector<std::pair<V2, V2>> bits;
        // No random source is involved: k alone fixes angle, distance and tilt. Stepping by three
        // deals the 36 sprinkles out as 12 to each hue.
        for (int k = colour; k < 36; k += 3) {
            const float a = static_cast<float>(k) * 2.39996f;  // the golden angle
            // The fractional part spreads the distance over 0.5 to 0.95 R; for k 1, u is 0.618 and
            // the distance 0.778 R. Half length and thickness add 0.12 R, so the ring ends within
            // 1.07 R unless the minimum sizes above apply.
            const float u = std::fmod(static_cast<float>(k) * 0.618034f, 1.0f);
            const float dist = R * (0.5f + 0.45f * u);
            const V2 c{std::cos(a) * dist, std::sin(a) * dist};
            const float t = static_cast<float>(k) * 1.3f;
            const V2 half{std::cos(t) * len, std::sin(t) * len};
            bits.push_back({c - half, c + half});
        }
        const Rgba ink = shiftHue(f.spec.fill, 120.0f * static_cast<float>(colour));
        d.add(f.centred([bits, thick](V2 p) {
            float s = 1e9f;
            for (const auto& [a, b] : bits) s = std::min(s, sdCapsule(p, a, b, thick));
            return s;
        }),
              lighten(ink, 0.1f), ink, darken(ink, 0.3f), std::min(1.0f, thick * 0.5f));
    }
}

// Draws the stems, then a leaf over them beside the top point. Call it before adding the fruit:
// the stems may run to the fruit's centre, and the later fruit layers hide their lower ends.
void leafAndStem(const ShapeFrame& f, Drawing& d, V2 top, std::vector<std::pair<V2, V2>> stems) {
    const Rgba green{0.33f, 0.62f, 0.24f, 1};
    const float w = std::max(1.0f, f.hmin * 0.045f);
    d.add(f.centred([stems, w](V2 p) {
        float s = 1e9f;
        for (const auto& [a, b] : stems) s = std::min(s, sdCapsule(p, a, b, w));
        return s;
    }),
          darken(green, 0.1f), darken(green, 0.2f), std::nullopt, 0);
    const V2 leaf = top + V2{f.hmin * 0.28f, f.hmin * 0.02f};
    d.add(f.centred([leaf, u = f.hmin](V2 p) {
        const V2 q = p - leaf;
        // 0.8 squared plus 0.6 squared is 1, so this is a pure turn that keeps the leaf's size;
        // new values must keep that sum.
        const float c = 0.8f, s = 0.6f;  // turned up a little
        return sdEllipse({q.x * c + q.y * s, -q.x * s + q.y * c}, {u * 0.26f, u * 0.11f});
    }),
          lighten(green, 0.15f), green, darken(green, 0.35f), 1.0f);
}

void layoutCherries(const ShapeFrame& f, Drawing& d) {
    const float u = f.hmin;
    // The centres are about 0.74 u apart and the radii 0.42 u, so the cherries overlap and the
    // second covers part of the first.
    const V2 a{-0.38f * u, 0.42f * u}, b{0.36f * u, 0.5f * u}, top{0.02f * u, -0.82f * u};
    leafAndStem(f, d, top, {{a, top}, {b, top}});
    const float r = 0.42f * u;
    for (V2 c : {a, b}) {
        f.body(d, f.centred([c, r](V2 p) { return length(p - c) - r; }));
        const V2 shine = c + V2{-0.35f * r, -0.35f * r};
        d.add(f.centred([shine, r](V2 p) { return length(p - shine) - 0.16f * r; }),
              withAlpha({1, 1, 1, 1}, 0.65f), withAlpha({1, 1, 1, 1}, 0.65f), std::nullopt, 0,
              false);
    }
}

void layoutStrawberry(const ShapeFrame& f, Drawing& d) {
    const float u = f.hmin;
    // The body: a heart, its notch under the green top.
    const float k = u * 1.55f;
    f.body(d, f.centred([k, u](V2 q) {
        return sdHeartUnit({q.x / k, 0.5518f - (q.y - 0.08f * u) / k}) * k;
    }));
    const Rgba seed{1.0f, 0.92f, 0.55f, 1};
    const float s = std::max(1.0f, u * 0.045f);
    d.add(f.centred([u, s](V2 p) {
        float best = 1e9f;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // Odd rows shift by 0.15, half the 0.3 spacing, so the seeds stand in a staggered
                // grid: row 0 starts at x -0.45 u and row 1 at -0.3 u.
                const V2 c{
                    (-0.45f + 0.3f * static_cast<float>(j) + 0.15f * static_cast<float>(i % 2)) * u,
                    (-0.15f + 0.25f * static_cast<float>(i)) * u};
                best = std::min(best, sdEllipse(p - c, {s, s * 1.5f}));
            }
        return best;
    }),
          seed, seed, std::nullopt, 0, false);
    const Rgba green{0.33f, 0.62f, 0.24f, 1};
    std::vector<V2> calyx;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between the radii 0.42 and 0.16, giving five
        // pointed leaves. The 0.45 factor flattens the star, so its top point is at -0.42 - 0.189
        // = -0.609 u.
        const float a = kPi * static_cast<float>(i) / 5.0f;
        const float rr = (i % 2 ? 0.16f : 0.42f) * u;
        calyx.push_back({std::sin(a) * rr, -0.42f * u - std::cos(a) * rr * 0.45f});
    }
    d.add(f.centred([calyx](V2 p) { return sdPolygon(calyx, p); }), lighten(green, 0.1f), green,
          darken(green, 0.35f), 1.0f);
}

void layoutCitrus(const ShapeFrame& f, Drawing& d) {
    // A round slice: the rind, the pale pith and eight segments.
    const float r = f.hmin * 0.95f;
    f.body(d, f.centred([r](V2 p) { return length(p) - r; }));
    const Rgba pith = lighten(f.spec.fill, 0.7f);
    d.add(f.centred([r](V2 p) { return length(p) - r * 0.82f; }), pith, pith, std::nullopt, 0,
          false);
    d.add(f.centred([r](V2 p) {
        // The circle is folded into eight equal wedges, so one test serves them all. Adding 10 pi,
        // exactly 40 wedges, makes the angle positive without moving the pattern; fmod would
        // return a negative rest for a negative angle.
        const float a = std::atan2(p.y, p.x);
        const float seg = 2 * kPi / 8;
        const float m = std::fabs(std::fmod(a + 10 * kPi, seg) - seg / 2);  // from the middle
        // The distance to the nearest dividing line between wedges. The clamp stops rounding from
        // turning the angle slightly negative.
        const float gap = length(p) * std::sin(std::max(0.0f, seg / 2 - m));
        // The largest term wins, so a point must pass all three limits: within 0.74 r, more than
        // 0.05 r from a dividing line, and beyond 0.08 r from the middle. With r 100, a point 50
        // out along a wedge's middle has gap 19.1 and gets max(-24, -14.1, -42) = -14.1, inside.
        return std::max(length(p) - r * 0.74f, std::max(-gap + r * 0.05f, r * 0.08f - length(p)));
    }),
          lighten(f.spec.fill, 0.2f), f.spec.fill, std::nullopt, 0, false);
}

// The anonymous namespace keeps this array apart from the kShapes in common.cpp. The rug alone is
// marked as a backdrop here; its floor fills the whole frame.
const ShapeRegistration kShapes[] = {
    ShapeRegistration{{.name = "rug", .version = "1", .layout = layoutRug, .backdrop = true}},
    ShapeRegistration{{.name = "drapes", .version = "1", .layout = layoutDrapes}},
    ShapeRegistration{{.name = "lamp", .version = "1", .layout = layoutLamp}},
    ShapeRegistration{{.name = "balloons", .version = "1", .layout = layoutBalloons}},
    ShapeRegistration{{.name = "bunting", .version = "1", .layout = layoutBunting}},
    ShapeRegistration{{.name = "stick", .version = "1", .layout = layoutStick}},
    ShapeRegistration{{.name = "topping", .version = "1", .layout = layoutTopping}},
    ShapeRegistration{{.name = "sprinkles", .version = "1", .layout = layoutSprinkles}},
    ShapeRegistration{{.name = "cherries", .version = "1", .layout = layoutCherries}},
    ShapeRegistration{{.name = "strawberry", .version = "1", .layout = layoutStrawberry}},
    ShapeRegistration{{.name = "citrus", .version = "1", .layout = layoutCitrus}},
};

}  // namespace
}  // namespace assetgen
