// Shapes every screen uses: plain figures, the pointing hand, buttons and popup panels.
#include <algorithm>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

// Zero radius keeps the corners square. The half size is copied into the lambda, not referenced,
// because the drawing's layers still hold the function after this call returns; the shape
// functions below capture the same way.
void layoutRect(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.centred([half = f.half](V2 p) { return sdRoundBox(p, half, 0); }));
    d.textRoom = {f.half.x * 1.7f, f.half.y * 0.6f};
}

void layoutRoundRect(const ShapeFrame& f, Drawing& d) {
    // A negative radius means the entry gave none; zero is a real choice and gives square corners.
    // With hmin 50 the fallback is 20.
    const float r = f.spec.radius >= 0 ? f.spec.radius : f.hmin * 0.4f;
    f.body(d, f.centred([half = f.half, r](V2 p) { return sdRoundBox(p, half, r); }));
}

void layoutCircle(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.centred([hmin = f.hmin](V2 p) { return length(p) - hmin; }));
    d.textRoom = {f.hmin * 1.45f, f.hmin * 1.0f};
}

void layoutEllipse(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.centred([half = f.half](V2 p) { return sdEllipse(p, half); }));
    d.textRoom = {f.half.x * 1.4f, f.half.y * 1.0f};
}

void layoutStar(const ShapeFrame& f, Drawing& d) {
    const int n = f.spec.points;
    const float inner = n <= 5 ? 0.5f : 0.62f;
    std::vector<V2> v;
    // Even steps land on the outer radius, odd ones on the inner; step 0 gives (0, -1), the top,
    // as y grows downwards. With five points each step turns 36 degrees.
    for (int i = 0; i < 2 * n; ++i) {
        const float a = kPi * static_cast<float>(i) / static_cast<float>(n);
        const float r = i % 2 ? inner : 1.0f;
        v.push_back({r * std::sin(a), -r * std::cos(a)});
    }
    const float round = f.hmin * 0.07f;
    // The polygon is fitted short by the rounding, which the distance function adds back on each
    // side, so the rounded tips stay within the local frame.
    auto poly = fitPolygon(v, {f.localHalf.x - round, f.localHalf.y - round});
    f.body(d, f.pointing([poly, round](V2 p) { return sdPolygon(poly, p) - round; }));
    d.textRoom = {f.hmin * 0.9f, f.hmin * 0.5f};
}

void layoutHeart(const ShapeFrame& f, Drawing& d) {
    const float round = f.hmin * 0.05f;
    // The unit heart is 1.2072 wide and 1.1036 high, and the tighter axis sets the scale. For a
    // local half size of 50 by 50 and hmin 50, 95 pixels remain each way, giving min(78.7, 86.1) =
    // 78.7.
    const float k =
        std::min((f.localHalf.x - round) * 2 / 1.2072f, (f.localHalf.y - round) * 2 / 1.1036f);
    // Centre of the heart's bounds sits 0.5518 above its tip.
    f.body(d, f.pointing([k, round](V2 q) {
        // Dividing by k enters unit space, where y grows upwards from the tip, hence the minus
        // sign. Multiplying by k turns the distance back into pixels.
        return sdHeartUnit({q.x / k, 0.5518f - q.y / k}) * k - round;
    }));
    d.textCentre = f.c + V2{0, -f.half.y * 0.12f};
    d.textRoom = {f.half.x * 1.1f, f.half.y * 0.6f};
}

void layoutArrow(const ShapeFrame& f, Drawing& d) {
    // Drawn pointing up in its own frame: a shaft below a wide head.
    const float round = f.hmin * 0.08f;
    const V2 lh = f.localHalf;
    std::vector<V2> poly = {{-0.22f, 1.0f}, {-0.22f, -0.05f}, {-0.5f, -0.05f}, {0.0f, -1.0f},
                            {0.5f, -0.05f}, {0.22f, -0.05f},  {0.22f, 1.0f}};
    for (V2& p : poly) p = {p.x * 2 * (lh.x - round), p.y * (lh.y - round)};
    poly = fitPolygon(poly, {lh.x - round, lh.y - round});
    f.body(d, f.pointing([poly, round](V2 p) { return sdPolygon(poly, p) - round; }));
    d.textRoom = {f.half.x * 0.9f, f.half.y * 0.5f};
}

void layoutHand(const ShapeFrame& f, Drawing& d) {
    // A pointing hand, index finger up in its own frame. Parts are separate outlined layers so
    // the finger, palm and thumb read as drawn lines, like a cartoon hand.
    const float u = std::min(f.localHalf.x * 2, f.localHalf.y * 2 / 1.22f);
    const V2 o{-0.52f * u, -0.61f * u};  // top-left of the design square
    auto at = [&](float x, float y) { return o + V2{x * u, y * u}; };
    // The finger's top is at 0.17 - 0.155 = 0.015 and the palm's bottom at 0.9 + 0.3 = 1.2, so
    // both stay in the 1.22-high design box. The finger goes in first so that the palm covers its
    // lower end.
    const V2 fa = at(0.40f, 0.17f), fb = at(0.40f, 0.66f);
    f.body(d, f.pointing([fa, fb, u](V2 p) { return sdCapsule(p, fa, fb, 0.155f * u); }));
    const V2 pc = at(0.58f, 0.9f), ph{0.34f * u, 0.3f * u};
    f.body(d, f.pointing([pc, ph, u](V2 p) { return sdRoundBox(p - pc, ph, 0.2f * u); }));
    // Folded fingers lie over the palm's top edge, the thumb across its lower left.
    struct Segment {
        float ax, ay, bx, by, r;
    };
    for (const Segment& g :
         {Segment{0.65f, 0.6f, 0.65f, 0.74f, 0.12f}, Segment{0.8f, 0.64f, 0.8f, 0.77f, 0.105f},
          Segment{0.9f, 0.72f, 0.9f, 0.82f, 0.085f}, Segment{0.21f, 0.98f, 0.42f, 0.83f, 0.1f}}) {
        const V2 a = at(g.ax, g.ay), b = at(g.bx, g.by);
        const float r = g.r * u;
        f.body(d, f.pointing([a, b, r](V2 p) { return sdCapsule(p, a, b, r); }));
    }
    // (0.06, 0.29) is the palm's centre from the frame's middle: 0.58 - 0.52 and 0.9 - 0.61. It is
    // in the hand's own axes, so a sideways hand uses the picture's centre.
    d.textCentre = f.c + (f.sideways ? V2{0, 0} : V2{0.06f * u, 0.29f * u});
    d.textRoom = {0.55f * u, 0.3f * u};
}

void layoutButton(const ShapeFrame& f, Drawing& d) {
    // A rim in a deeper shade under a raised face, with a soft gloss on its upper half.
    const PictureSpec& s = f.spec;
    const V2 half = f.half;
    const float r = s.radius >= 0 ? s.radius : f.hmin * 0.6f;
    const float lip = std::max(2.0f, half.y * 0.16f);
    const Rgba rim = darken(s.fill, 0.28f);
    d.add(f.centred([half, r](V2 p) { return sdRoundBox(p, half, r); }), rim, darken(rim, 0.1f),
          f.outline, f.ow);
    const float inset = f.ow;
    // The face is shortened by half the lip and raised by the same amount, so the extra rim shows
    // below only. With half.y 50 and ow 2 the lip is 8 and the face runs from -48 to 40, leaving 2
    // pixels above and 10 below.
    const V2 fh{half.x - inset, half.y - inset - lip / 2};
    const V2 fc = f.c + V2{0, -lip / 2};
    const float fr = std::max(0.0f, r - inset);
    // fc already includes f.c, so this function takes picture coordinates directly; wrapping it in
    // centred would apply the offset twice.
    d.add([fc, fh, fr](V2 p) { return sdRoundBox(p - fc, fh, fr); }, lighten(f.top, 0.05f),
          s.gradient ? f.bottom : s.fill, std::nullopt, 0, false);
    const V2 gh{fh.x - fh.y * 0.25f, fh.y * 0.42f};
    const V2 gc = fc + V2{0, -fh.y * 0.45f};
    d.add([gc, gh, fr](V2 p) { return sdRoundBox(p - gc, gh, fr * 0.8f); },
          withAlpha({1, 1, 1, 1}, 0.34f), withAlpha({1, 1, 1, 1}, 0.06f), std::nullopt, 0, false);
    d.textCentre = fc;
    d.textRoom = {fh.x * 1.6f, fh.y * 1.15f};
}

void layoutPanel(const ShapeFrame& f, Drawing& d) {
    // A thick soft border around the content area, with a thin light line inside it.
    const PictureSpec& s = f.spec;
    const V2 half = f.half;
    const float r = s.radius >= 0 ? s.radius : std::max(6.0f, f.hmin * 0.12f);
    const float border = std::clamp(f.hmin * 0.06f, 3.0f, 18.0f);
    const Rgba frame = s.outline ? *s.outline : darken(s.fill, 0.3f);
    d.add(f.centred([half, r](V2 p) { return sdRoundBox(p, half, r); }), lighten(frame, 0.08f),
          darken(frame, 0.08f), darken(frame, 0.3f), std::max(1.0f, f.ow * 0.5f));
    const V2 ih{half.x - border, half.y - border};
    const float ir = std::max(0.0f, r - border);
    d.add(f.centred([ih, ir](V2 p) { return sdRoundBox(p, ih, ir); }), f.top, f.bottom,
          std::nullopt, 0, false);
    const float line = std::max(1.0f, border * 0.18f);
    d.add(f.centred([ih, ir, border, line](V2 p) {
        return std::fabs(sdRoundBox(p, ih, ir) + border * 0.45f) - line / 2;
    }),
          withAlpha({1, 1, 1, 1}, 0.45f), withAlpha({1, 1, 1, 1}, 0.25f), std::nullopt, 0, false);
    d.textRoom = {ih.x * 1.6f, ih.y * 0.5f};
}

// Designated initialisers must follow the order in which the members are declared. The arrow's
// geometry points up, so its Right default counts on the frame to turn it.
const ShapeRegistration kShapes[] = {
    ShapeRegistration{{.name = "rect", .version = "1", .layout = layoutRect, .backdrop = true}},
    ShapeRegistration{{.name = "roundrect", .version = "1", .layout = layoutRoundRect}},
    ShapeRegistration{{.name = "circle", .version = "1", .layout = layoutCircle}},
    ShapeRegistration{{.name = "ellipse", .version = "1", .layout = layoutEllipse}},
    ShapeRegistration{{.name = "star", .version = "1", .layout = layoutStar}},
    ShapeRegistration{{.name = "heart", .version = "1", .layout = layoutHeart}},
    ShapeRegistration{{.name = "arrow",
                       .version = "1",
                       .layout = layoutArrow,
                       .defaultDirection = Direction::Right}},
    ShapeRegistration{{.name = "hand", .version = "1", .layout = layoutHand}},
    ShapeRegistration{{.name = "button", .version = "1", .layout = layoutButton}},
    ShapeRegistration{{.name = "panel", .version = "1", .layout = layoutPanel}},
};

}  // namespace
}  // namespace assetgen
