// Pictures that say what a button does without a word, for every screen: a house (home), a
// speaker with and without its waves (sound on, off), a camera, a tick (done, yes), a cross
// (close, no), a circular arrow (again), a play triangle, a padlock (the grown-ups' pages),
// four tiles (more games), a game pad, a trophy, coins, a bank note, a clock face, a drop and a
// row of dots. Most are worn as glyphs on a button ("glyphs" in a manifest); each is drawn in
// its fill, shapes made of several colours take the rest from "accent".
//
// Each is designed in a unit box (-1..1 on the shorter side, y down) around the picture's
// centre, so it keeps its proportions in any size.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

// Signed distances, negative inside and positive outside, are the material of each picture.
// std::min of two distances unites their shapes, and std::max with a negated distance cuts a shape
// out. Points handed over by f.unit are in the unit box, while those from f.centred are in the
// units of f.half.
float circle(V2 p, V2 c, float r) { return length(p - c) - r; }
float box(V2 p, V2 c, V2 half, float r) { return sdRoundBox(p - c, half, r); }
// Taking `round` off the distance grows the polygon by that much and rounds its corners, so a
// picture reaches beyond its listed points. The roof's tip at y = -0.92 with 0.07 ends at -0.99.
float poly(const std::vector<V2>& v, V2 p, float round) { return sdPolygon(v, p) - round; }

void layoutHouse(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 p) {
        const std::vector<V2> roof = {{-0.98f, -0.02f}, {0.0f, -0.92f}, {0.98f, -0.02f}};
        // The walls start at y = -0.02, the roof's own base line, and the roof's rounding overlaps
        // them, so no seam shows.
        const float walls = box(p, {0, 0.46f}, {0.7f, 0.48f}, 0.06f);
        const float chimney = box(p, {0.52f, -0.55f}, {0.12f, 0.25f}, 0.03f);
        // The door runs from y = 0.33 to 0.95 and the walls end at 0.94, so the cut leaves the
        // doorway open at the foot.
        const float door = box(p, {0, 0.64f}, {0.19f, 0.31f}, 0.08f);
        return std::max(std::min({poly(roof, p, 0.07f), walls, chimney}), -door);
    }));
}

// The speaker's box and cone, its mouth at x = 0.
float speakerBody(V2 p) {
    // The cone's narrow end lies on the box's right edge, x = -0.52, and its rounding of 0.05
    // reaches into the box and joins the two.
    const std::vector<V2> cone = {
        {-0.52f, -0.28f}, {-0.02f, -0.72f}, {-0.02f, 0.72f}, {-0.52f, 0.28f}};
    return std::min(box(p, {-0.7f, 0}, {0.18f, 0.28f}, 0.06f), poly(cone, p, 0.05f));
}

void layoutSpeaker(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 q) {
        // Subtracting from the sample point moves the picture the other way, here 0.06 to the
        // right. The body gets 0.05 back below, so it ends up only 0.01 right of where speakerBody
        // draws it.
        const V2 p = q + V2{-0.06f, 0};
        // Both arcs share one centre and open to the right, 0.85 radians (about 49 degrees) to
        // either side of the x axis.
        const float waves = std::min(sdArc(p - V2{0.02f, 0}, 0.4f, 0.09f, -0.85f, 0.85f),
                                     sdArc(p - V2{0.02f, 0}, 0.72f, 0.09f, -0.85f, 0.85f));
        return std::min(speakerBody(p + V2{0.05f, 0}), waves);
    }));
}

void layoutSpeakerOff(const ShapeFrame& f, Drawing& d) {
    // No waves, and a small cross where they were.
    f.body(d, f.unit([](V2 q) {
        // The cross moves right by 0.15 and the body by 0.15 - 0.1 = 0.05, so the second offset
        // sets the gap between them.
        const V2 p = q + V2{-0.15f, 0};
        const float cross = std::min(sdCapsule(p, {0.2f, -0.3f}, {0.72f, 0.3f}, 0.1f),
                                     sdCapsule(p, {0.2f, 0.3f}, {0.72f, -0.3f}, 0.1f));
        return std::min(speakerBody(p + V2{0.1f, 0}), cross);
    }));
}

void layoutCamera(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 p) {
        const float body = std::min(box(p, {0, 0.12f}, {0.95f, 0.6f}, 0.18f),
                                    box(p, {-0.3f, -0.52f}, {0.32f, 0.16f}, 0.08f));
        // The larger circle is cut out of the body and the smaller one put back, which leaves an
        // empty ring 0.46 - 0.3 = 0.16 wide. The lens has to be united after the cut, or the cut
        // would remove it too.
        const float lensGap = circle(p, {0, 0.14f}, 0.46f);
        const float lens = circle(p, {0, 0.14f}, 0.3f);
        const float flash = circle(p, {0.62f, -0.22f}, 0.1f);
        return std::min(std::max({body, -lensGap, -flash}), lens);
    }));
}

void layoutTick(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 p) {
        // Both strokes use the point (-0.24, 0.56), the lowest one as y points down. Move it in
        // both lines or the tick comes apart.
        return std::min(sdCapsule(p, {-0.72f, 0.04f}, {-0.24f, 0.56f}, 0.17f),
                        sdCapsule(p, {-0.24f, 0.56f}, {0.76f, -0.58f}, 0.17f));
    }));
}

void layoutCross(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 p) {
        return std::min(sdCapsule(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.17f),
                        sdCapsule(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.17f));
    }));
}

void layoutReplay(const ShapeFrame& f, Drawing& d) {
    // A ring going round clockwise from the top right, its arrow head at the top left.
    const float a0 = -0.9f, a1 = 4.35f, r = 0.6f;
    f.body(d, f.unit([a0, a1, r](V2 q) {
        // The ring is moved down by 0.08 because the arrow head's outer corner, at about y = -0.88
        // before the shift, stands well above it.
        const V2 p = q - V2{0, 0.08f};
        const V2 end{r * std::cos(a1), r * std::sin(a1)};
        // `along` is the tangent in the direction of growing angle, which is clockwise with y
        // down, and `out` points away from the centre. The head is built from them, so it turns
        // with a1.
        const V2 along{-std::sin(a1), std::cos(a1)}, out{std::cos(a1), std::sin(a1)};
        const std::vector<V2> head = {end + along * 0.38f, end + out * 0.34f, end - out * 0.34f};
        // The ring's angle ends 0.1 radians before a1, about 0.06 units along the curve, while the
        // head's base sits exactly at a1.
        return std::min(sdArc(p, r, 0.15f, a0, a1 - 0.1f), poly(head, p, 0.04f));
    }));
}

void layoutPlay(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 p) {
        // The triangle spans x = -0.5 to 0.82, right of the middle, which brings its centroid to
        // about -0.06 so that it looks centred.
        const std::vector<V2> v = {{-0.5f, -0.78f}, {0.82f, 0}, {-0.5f, 0.78f}};
        return poly(v, p, 0.1f);
    }));
}

void layoutPadlock(const ShapeFrame& f, Drawing& d) {
    const Rgba shackle = f.accentOr(darken(f.spec.fill, 0.25f));
    // With y down, the angles from pi to 2 pi are the upper half circle, whose ends at (±0.4,
    // -0.28) are where the two legs begin. The shackle goes in before the body, whose top is at y
    // = -0.17, so the body covers the ends of the legs at y = 0.
    f.part(d, f.unit([](V2 p) {
        return std::min(sdArc(p - V2{0, -0.28f}, 0.4f, 0.12f, kPi, 2 * kPi),
                        std::min(sdCapsule(p, {-0.4f, -0.28f}, {-0.4f, 0}, 0.12f),
                                 sdCapsule(p, {0.4f, -0.28f}, {0.4f, 0}, 0.12f)));
    }),
           shackle);
    f.body(d, f.unit([](V2 p) {
        const float keyhole =
            std::min(circle(p, {0, 0.3f}, 0.13f), box(p, {0, 0.5f}, {0.05f, 0.17f}, 0.03f));
        return std::max(box(p, {0, 0.38f}, {0.7f, 0.55f}, 0.14f), -keyhole);
    }));
}

// `n` places in rows of at most three (two rows from four on), filling the box.
std::vector<V2> grid(int n, V2 half, float& r) {
    // An odd count puts the extra place in the first row: n = 5 gives two rows with cols = 3,
    // holding 3 and 2.
    const int rows = n <= 3 ? 1 : 2;
    const int cols = rows == 1 ? n : (n + 1) / 2;
    // The radius is 0.88 of the cell's smaller half side, so neighbours do not touch. A half size
    // of 90 by 40 with n = 5 has cells of 30 by 20 in half size and r = 17.6.
    r = std::min(half.x / static_cast<float>(cols), half.y / static_cast<float>(rows)) * 0.88f;
    std::vector<V2> out;
    for (int i = 0; i < n; ++i) {
        const int row = rows == 1 ? 0 : i / cols;
        const int inRow = row == 0 ? cols : n - cols;
        const int col = i - row * cols;
        // The column is counted from the middle of its own row, but the step comes from `cols`, so
        // a shorter row is centred at the same spacing. With half.x = 90 and cols = 3, a row of
        // three sits at -60, 0 and 60, a row of two at -30 and 30.
        const float cx = (static_cast<float>(col) - (static_cast<float>(inRow) - 1) / 2) * 2 *
                         half.x / static_cast<float>(cols);
        const float cy = (static_cast<float>(row) - (static_cast<float>(rows) - 1) / 2) * 2 *
                         half.y / static_cast<float>(rows);
        out.push_back({cx, cy});
    }
    return out;
}

void layoutDots(const ShapeFrame& f, Drawing& d) {
    float r = 0;
    const std::vector<V2> at = grid(f.spec.count, f.half, r);
    // All dots form one body, unlike the coins, which get a body each.
    f.body(d, f.centred([at, r](V2 p) {
        float best = 1e9f;
        for (const V2& c : at) best = std::min(best, circle(p, c, r));
        return best;
    }));
}

void layoutCoin(const ShapeFrame& f, Drawing& d) {
    // Gold coins (as many as "count"), each with a raised rim and a star.
    float r = 0;
    const std::vector<V2> at = grid(f.spec.count, f.half, r);
    // The rim still has a colour when the spec gives no outline: a darker fill.
    const Rgba rim = f.outline ? *f.outline : darken(f.spec.fill, 0.3f);
    for (const V2& c : at) {
        f.body(d, f.centred([c, r](V2 p) { return circle(p, c, r); }));
        // The absolute value turns the circle's edge into a band, here from 0.69 to 0.79 of r. The
        // star's points reach 0.5 of r and stay clear of it.
        d.add(f.centred([c, r](V2 p) { return std::fabs(circle(p, c, r * 0.74f)) - r * 0.05f; }),
              withAlpha(rim, 0.7f), withAlpha(rim, 0.7f), std::nullopt, 0, false);
        std::vector<V2> star;
        for (int i = 0; i < 10; ++i) {
            const float a = kPi * static_cast<float>(i) / 5.0f;
            // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart.
            // Point 0 has sin 0 and -cos -1, so the star stands on its legs with one tip up.
            const float k = (i % 2 ? 0.22f : 0.5f) * r;
            star.push_back(c + V2{k * std::sin(a), -k * std::cos(a)});
        }
        d.add(f.centred([star](V2 p) { return sdPolygon(star, p); }), lighten(f.spec.fill, 0.45f),
              lighten(f.spec.fill, 0.3f), std::nullopt, 0, false);
    }
}

void layoutBankNote(const ShapeFrame& f, Drawing& d) {
    const V2 h = f.half;
    // The note fills f.half directly instead of the unit box, so it takes on whatever proportions
    // the frame has. The details below are sized from the shorter side and stay undistorted.
    f.body(d, f.centred([h](V2 p) { return sdRoundBox(p, h, std::min(h.x, h.y) * 0.12f); }));
    const Rgba ink = f.accentOr(darken(f.spec.fill, 0.35f));
    const float in = std::min(h.x, h.y) * 0.22f;
    // A thin frame, inset by `in`. The floor of 0.8 on its half width takes over when the shorter
    // half side is under about 30: at 20, `in` is 4.4 and would give only 0.53.
    d.add(f.centred([h, in](V2 p) {
        return std::fabs(sdRoundBox(p, {h.x - in, h.y - in}, in * 0.5f)) -
               std::max(0.8f, in * 0.12f);
    }),
          ink, ink, std::nullopt, 0, false);
    const float r = std::min(h.x, h.y) * 0.42f;
    d.add(f.centred([r](V2 p) { return length(p) - r; }), lighten(f.spec.fill, 0.35f),
          lighten(f.spec.fill, 0.2f), ink, std::max(1.0f, r * 0.12f));
    // The spots keep clear of the middle disc even on a square note: with half sides of 50 the
    // disc ends at 21 and the spots begin at 31 - 6.3 = 24.7.
    for (float side : {-1.0f, 1.0f})
        d.add(f.centred([h, side, r](V2 p) {
            return length(p - V2{side * h.x * 0.62f, 0}) - r * 0.3f;
        }),
              ink, ink, std::nullopt, 0, false);
}

void layoutApps(const ShapeFrame& f, Drawing& d) {
    // Four tiles, the two on one diagonal in the accent colour.
    const Rgba other = f.accentOr(f.spec.fill);
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row, so 0 and 3 are top left and bottom right, the
        // pair that keeps the fill. Tiles reach from 0.1 to 0.9 on each axis, leaving a gap of
        // 0.2.
        const V2 c{i % 2 ? 0.5f : -0.5f, i / 2 ? 0.5f : -0.5f};
        f.part(d, f.unit([c](V2 p) {
            return box(p, c, {0.4f, 0.4f}, 0.14f);
        }),
               i == 0 || i == 3 ? f.spec.fill : other);
    }
}

void layoutGamePad(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 p) {
        // A rounded bar and two circles for the grips merge into one outline. The grips reach down
        // to y = 0.58, below the bar's 0.31.
        const float body =
            std::min({box(p, {0, -0.05f}, {0.68f, 0.36f}, 0.3f), circle(p, {-0.58f, 0.22f}, 0.36f),
                      circle(p, {0.58f, 0.22f}, 0.36f)});
        return body;
    }));
    const Rgba keys = f.accentOr(darken(f.spec.fill, 0.45f));
    // The keys are laid over the body in their own colour, not cut out of it, so they must be
    // added after it.
    d.add(f.unit([](V2 p) {
        const float cross = std::min(box(p, {-0.52f, 0.02f}, {0.2f, 0.07f}, 0.03f),
                                     box(p, {-0.52f, 0.02f}, {0.07f, 0.2f}, 0.03f));
        return std::min(
            {cross, circle(p, {0.42f, -0.06f}, 0.09f), circle(p, {0.62f, 0.12f}, 0.09f)});
    }),
          keys, keys, std::nullopt, 0, false);
}

void layoutTrophy(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 p) {
        const std::vector<V2> cup = {{-0.62f, -0.9f}, {0.62f, -0.9f},  {0.55f, -0.45f},
                                     {0.26f, -0.1f},  {-0.26f, -0.1f}, {-0.55f, -0.45f}};
        // Each handle is a full ring centred close to the cup's side. Its inner part disappears in
        // the cup, and only the outer loop shows.
        const float handles = std::min(std::fabs(circle(p, {-0.58f, -0.55f}, 0.26f)) - 0.07f,
                                       std::fabs(circle(p, {0.58f, -0.55f}, 0.26f)) - 0.07f);
        // The stem overlaps the cup and the plate, but the plate and the base only meet, both at y
        // = 0.6. Moving or shrinking either one opens a gap.
        return std::min({poly(cup, p, 0.06f), handles, box(p, {0, 0.2f}, {0.1f, 0.3f}, 0.02f),
                         box(p, {0, 0.52f}, {0.3f, 0.08f}, 0.03f),
                         box(p, {0, 0.76f}, {0.46f, 0.16f}, 0.05f)});
    }));
    const Rgba star = f.accentOr(lighten(f.spec.fill, 0.5f));
    std::vector<V2> s;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * static_cast<float>(i) / 5.0f;
        const float k = i % 2 ? 0.12f : 0.27f;
        // The star is centred at y = -0.52 in the cup, with its upper tip at -0.79.
        s.push_back(V2{k * std::sin(a), -0.52f - k * std::cos(a)});
    }
    d.add(f.unit([s](V2 p) { return sdPolygon(s, p); }), star, star, std::nullopt, 0, false);
}

void layoutClock(const ShapeFrame& f, Drawing& d) {
    // A round face with twelve marks and two hands, its rim in the outline colour.
    const float r = 0.94f;
    const Rgba rim = f.outline ? *f.outline : darken(f.spec.fill, 0.3f);
    // The face is added with its rim given here, so there is a rim even without an outline colour.
    // Its width is a tenth of f.hmin but at least 2.
    d.add(f.unit([r](V2 p) { return length(p) - r; }), f.top, f.bottom, rim,
          std::max(2.0f, f.hmin * 0.1f));
    const Rgba ink = f.accentOr(Rgba{0.3f, 0.25f, 0.3f, 1});
    d.add(f.unit([](V2 p) {
        float marks = 1e9f;
        for (int i = 0; i < 12; ++i) {
            const float a = kPi * static_cast<float>(i) / 6.0f;
            // Angle 0 points straight up and grows clockwise, 30 degrees a mark. Every third mark,
            // at 12, 3, 6 and 9, is longer and thicker.
            const V2 dir{std::sin(a), -std::cos(a)};
            marks = std::min(marks, sdCapsule(p, dir * 0.62f, dir * (i % 3 ? 0.68f : 0.72f),
                                              i % 3 ? 0.035f : 0.06f));
        }
        // The long hand points to 12, the shorter and thicker one between 3 and 4. The disc of 0.1
        // below covers their joint.
        const float hands = std::min(sdCapsule(p, {0, 0}, {0, -0.55f}, 0.06f),
                                     sdCapsule(p, {0, 0}, {0.36f, 0.12f}, 0.075f));
        return std::min({marks, hands, length(p) - 0.1f});
    }),
          ink, ink, std::nullopt, 0, false);
}

void layoutDrop(const ShapeFrame& f, Drawing& d) {
    // A drop of milk or water: round at the bottom, pointed at the top, with a shine.
    f.body(d, f.unit([](V2 p) {
        // The triangle's base corners match the circle: at y = 0.1 the circle is sqrt(0.36 - 0.04)
        // = 0.57 wide to each side, and the corners are at 0.55 plus 0.02 of rounding. Change one
        // and a step appears in the outline.
        const std::vector<V2> tip = {{0, -0.95f}, {0.55f, 0.1f}, {-0.55f, 0.1f}};
        return std::min(circle(p, {0, 0.3f}, 0.6f), poly(tip, p, 0.02f));
    }));
    d.add(f.unit([](V2 p) {
        return sdCapsule(p, {-0.28f, 0.12f}, {-0.22f, 0.42f}, 0.08f);
    }),
          withAlpha({1, 1, 1, 1}, 0.7f), withAlpha({1, 1, 1, 1}, 0.7f), std::nullopt, 0, false);
}

// The layout functions are local to this file, so this table is what makes them available by name.
// A new picture needs an entry here as well as its function.
const ShapeRegistration kShapes[] = {
    ShapeRegistration{{.name = "house", .version = "1", .layout = layoutHouse}},
    ShapeRegistration{{.name = "speaker", .version = "1", .layout = layoutSpeaker}},
    ShapeRegistration{{.name = "speakerOff", .version = "1", .layout = layoutSpeakerOff}},
    ShapeRegistration{{.name = "camera", .version = "1", .layout = layoutCamera}},
    ShapeRegistration{{.name = "tick", .version = "1", .layout = layoutTick}},
    ShapeRegistration{{.name = "cross", .version = "1", .layout = layoutCross}},
    ShapeRegistration{{.name = "replay", .version = "1", .layout = layoutReplay}},
    ShapeRegistration{{.name = "play", .version = "1", .layout = layoutPlay}},
    ShapeRegistration{{.name = "padlock", .version = "1", .layout = layoutPadlock}},
    ShapeRegistration{{.name = "dots", .version = "1", .layout = layoutDots}},
    ShapeRegistration{{.name = "coin", .version = "1", .layout = layoutCoin}},
    ShapeRegistration{{.name = "banknote", .version = "1", .layout = layoutBankNote}},
    ShapeRegistration{{.name = "apps", .version = "1", .layout = layoutApps}},
    ShapeRegistration{{.name = "gamepad", .version = "1", .layout = layoutGamePad}},
    ShapeRegistration{{.name = "trophy", .version = "1", .layout = layoutTrophy}},
    ShapeRegistration{{.name = "clock", .version = "1", .layout = layoutClock}},
    ShapeRegistration{{.name = "drop", .version = "1", .layout = layoutDrop}},
};

}  // namespace
}  // namespace assetgen
