// Shapes of the shopping level: the products, each told by its shape and colour (a gable-top
// carton, a loaf, an apple, a wedge of cheese, eggs in their box, a banana, a carrot, a cereal
// box, a tomato, a fish, a cake), the shopping trolley, the paper bag and the toy car's body.
// Fill is the product's main colour; "accent" a second one (the leaves, the icing, the flakes).
#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

float circle(V2 p, V2 c, float r) { return length(p - c) - r; }
float box(V2 p, V2 c, V2 half, float r) { return sdRoundBox(p - c, half, r); }

// A layer in the box's own proportions: x and y run -1..1 across the shape box.
template <class F>
Sdf inBox(const ShapeFrame& f, F fn) {
    return [c = f.c, h = f.half, fn](V2 p) {
        return fn(V2{(p.x - c.x) / h.x, (p.y - c.y) / h.y}) * std::min(h.x, h.y);
    };
}

void add(const ShapeFrame& f, Drawing& d, Sdf sdf, const Rgba& c, bool outlined = true) {
    d.add(std::move(sdf), lighten(c, 0.12f), darken(c, 0.08f),
          outlined ? f.outline : std::optional<Rgba>{}, outlined ? f.ow : 0);
}

const Rgba kLeaf{0.36f, 0.7f, 0.27f, 1};
const Rgba kStem{0.45f, 0.3f, 0.18f, 1};

void layoutLoaf(const ShapeFrame& f, Drawing& d) {
    // A loaf from the side: a domed crust on a flat bottom, three slashes across the top.
    f.body(d, inBox(f, [](V2 q) {
               return std::min(sdEllipse(q - V2{0, -0.05f}, {0.96f, 0.72f}),
                               box(q, {0, 0.45f}, {0.92f, 0.45f}, 0.3f));
           }));
    const Rgba cut = lighten(f.spec.fill, 0.3f);
    d.add(
        inBox(
            f,
            [](V2 q) {
                float s = 1e9f;
                for (float x : {-0.45f, 0.0f, 0.45f})
                    s = std::min(s, sdCapsule(q, {x - 0.12f, -0.25f}, {x + 0.12f, -0.55f}, 0.07f));
                return s;
            }),
        cut, cut, std::nullopt, 0, false);
}

void layoutApple(const ShapeFrame& f, Drawing& d) {
    const Rgba leaf = f.accentOr(kLeaf);
    add(f, d, f.unit([](V2 p) {
        return sdCapsule(p, {0.02f, -0.45f}, {0.12f, -0.92f}, 0.07f);
    }),
        kStem);
    f.body(d, f.unit([](V2 p) {
        return std::min({circle(p, {-0.32f, 0.1f}, 0.6f), circle(p, {0.32f, 0.1f}, 0.6f),
                         circle(p, {0, 0.28f}, 0.62f)}) -
               0.02f;
    }));
    add(f, d, f.unit([](V2 p) {
        const V2 q = p - V2{0.36f, -0.72f};
        const V2 r{q.x * 0.8f + q.y * 0.6f, -q.x * 0.6f + q.y * 0.8f};
        return sdEllipse(r, {0.28f, 0.12f});
    }),
        leaf);
    d.add(f.unit([](V2 p) {
        return sdEllipse(p - V2{-0.4f, -0.08f}, {0.1f, 0.18f});
    }),
          withAlpha({1, 1, 1, 1}, 0.6f), withAlpha({1, 1, 1, 1}, 0.5f), std::nullopt, 0, false);
}

void layoutTomato(const ShapeFrame& f, Drawing& d) {
    f.body(d, f.unit([](V2 p) { return sdEllipse(p - V2{0, 0.12f}, {0.95f, 0.8f}); }));
    const Rgba leaf = f.accentOr(kLeaf);
    std::vector<V2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * static_cast<float>(i) / 5.0f;
        const float k = i % 2 ? 0.12f : 0.42f;
        star.push_back({k * std::sin(a), -0.58f - 0.55f * k * std::cos(a)});
    }
    add(f, d, f.unit([star](V2 p) {
        return std::min(sdPolygon(star, p), sdCapsule(p, {0, -0.6f}, {0.06f, -0.88f}, 0.06f));
    }),
        leaf);
    d.add(f.unit([](V2 p) {
        return sdEllipse(p - V2{-0.45f, -0.05f}, {0.12f, 0.2f});
    }),
          withAlpha({1, 1, 1, 1}, 0.55f), withAlpha({1, 1, 1, 1}, 0.45f), std::nullopt, 0, false);
}

void layoutCheese(const ShapeFrame& f, Drawing& d) {
    // A wedge: its rind on top, the cut face with holes below.
    const Rgba face = f.spec.fill;
    f.body(d, inBox(f, [](V2 q) {
               const std::vector<V2> v = {
                   {-0.95f, -0.1f}, {0.95f, -0.75f}, {0.95f, 0.9f}, {-0.95f, 0.9f}};
               return sdPolygon(v, q) - 0.04f;
           }));
    const Rgba top = lighten(face, 0.3f);
    d.add(inBox(f,
                [](V2 q) {
                    const std::vector<V2> v = {
                        {-0.95f, -0.1f}, {0.95f, -0.75f}, {0.95f, -0.45f}, {-0.95f, 0.12f}};
                    return sdPolygon(v, q);
                }),
          top, top, std::nullopt, 0, false);
    const Rgba hole = darken(face, 0.2f);
    d.add(inBox(f,
                [](V2 q) {
                    return std::min({sdEllipse(q - V2{-0.45f, 0.45f}, {0.16f, 0.2f}),
                                     sdEllipse(q - V2{0.2f, 0.2f}, {0.12f, 0.15f}),
                                     sdEllipse(q - V2{0.55f, 0.6f}, {0.18f, 0.2f}),
                                     sdEllipse(q - V2{0.6f, -0.15f}, {0.09f, 0.11f})});
                }),
          hole, hole, std::nullopt, 0, false);
}

void layoutEggs(const ShapeFrame& f, Drawing& d) {
    // Three eggs standing in the bottom of their box (the accent colour, cardboard by default).
    const Rgba tray = f.accentOr(Rgba{0.72f, 0.6f, 0.45f, 1});
    for (float x : {-0.6f, 0.0f, 0.6f})
        f.body(d, inBox(f, [x](V2 q) {
                   const V2 p = q - V2{x, 0.0f};
                   return sdEllipse(p, {0.3f, p.y < 0 ? 0.5f : 0.4f});
               }));
    add(f, d,
        inBox(f,
              [](V2 q) {
                  float s = box(q, {0, 0.68f}, {0.98f, 0.3f}, 0.12f);
                  for (float x : {-0.3f, 0.3f}) s = std::max(s, -circle(q, {x, 0.32f}, 0.14f));
                  return s;
              }),
        tray);
}

void layoutBanana(const ShapeFrame& f, Drawing& d) {
    // A curved banana, its tips brown.
    f.body(d, f.unit([](V2 p) {
        // A crescent: a circle less the same circle raised, tapering to the tips.
        const float outer = circle(p, {0, -0.36f}, 1.0f), inner = circle(p, {0, -0.74f}, 1.0f);
        return std::max(outer, -inner) - 0.03f;
    }));
    add(f, d, f.unit([](V2 p) {
        return std::min(circle(p, {-0.95f, -0.55f}, 0.09f), circle(p, {0.95f, -0.55f}, 0.07f));
    }),
        kStem);
}

void layoutCarrot(const ShapeFrame& f, Drawing& d) {
    // A carrot, its tip down, ridged, with its leaves on top.
    const Rgba leaf = f.accentOr(kLeaf);
    add(f, d, f.unit([](V2 p) {
        return std::min({sdEllipse(p - V2{-0.2f, -0.7f}, {0.12f, 0.3f}),
                         sdEllipse(p - V2{0, -0.75f}, {0.12f, 0.3f}),
                         sdEllipse(p - V2{0.2f, -0.7f}, {0.12f, 0.3f})});
    }),
        leaf);
    f.body(d, f.unit([](V2 p) {
        const std::vector<V2> v = {
            {-0.42f, -0.48f}, {0.42f, -0.48f}, {0.05f, 0.95f}, {-0.05f, 0.95f}};
        return sdPolygon(v, p) - 0.1f;
    }));
    const Rgba ridge = darken(f.spec.fill, 0.2f);
    d.add(f.unit([](V2 p) {
        return std::min({sdCapsule(p, {-0.3f, -0.15f}, {-0.08f, -0.15f}, 0.035f),
                         sdCapsule(p, {0.08f, 0.15f}, {0.24f, 0.15f}, 0.035f),
                         sdCapsule(p, {-0.18f, 0.45f}, {-0.04f, 0.45f}, 0.035f)});
    }),
          ridge, ridge, std::nullopt, 0, false);
}

void layoutCerealBox(const ShapeFrame& f, Drawing& d) {
    // A tall box with a bowl of flakes (the accent colour) on its front.
    f.body(d, inBox(f, [](V2 q) { return box(q, {0, 0}, {0.78f, 0.96f}, 0.06f); }));
    const Rgba bowl{1, 1, 1, 1}, flakes = f.accentOr(Rgba{1, 0.8f, 0.3f, 1});
    add(f, d,
        inBox(f,
              [](V2 q) {
                  float s = 1e9f;
                  for (int i = 0; i < 5; ++i)
                      s = std::min(s, circle(q,
                                             {-0.38f + 0.19f * static_cast<float>(i),
                                              0.05f - 0.08f * static_cast<float>(i % 2)},
                                             0.14f));
                  return s;
              }),
        flakes);
    add(f, d,
        inBox(f,
              [](V2 q) {
                  return std::max(sdEllipse(q - V2{0, 0.12f}, {0.6f, 0.5f}), -(q.y - 0.12f));
              }),
        bowl);
    add(f, d,
        inBox(f,
              [](V2 q) {
                  return box(q, {0, -0.7f}, {0.55f, 0.1f}, 0.05f);
              }),
        lighten(f.spec.fill, 0.45f), false);
}

void layoutFish(const ShapeFrame& f, Drawing& d) {
    // A fish swimming left: body, tail, fin and a big eye.
    f.body(d, f.unit([](V2 p) {
        const std::vector<V2> tail = {{0.55f, 0}, {1.05f, -0.5f}, {1.05f, 0.5f}};
        return std::min(sdEllipse(p - V2{-0.15f, 0}, {0.75f, 0.48f}), sdPolygon(tail, p) - 0.06f);
    }));
    const Rgba fin = f.accentOr(darken(f.spec.fill, 0.2f));
    add(f, d, f.unit([](V2 p) {
        const std::vector<V2> v = {{-0.3f, -0.42f}, {0.1f, -0.72f}, {0.25f, -0.4f}};
        return sdPolygon(v, p) - 0.04f;
    }),
        fin);
    d.add(f.unit([](V2 p) {
        return circle(p, {-0.52f, -0.1f}, 0.13f);
    }),
          Rgba{1, 1, 1, 1}, Rgba{1, 1, 1, 1}, f.outline, f.ow * 0.6f, false);
    const Rgba ink{0.15f, 0.15f, 0.2f, 1};
    d.add(f.unit([](V2 p) {
        return circle(p, {-0.54f, -0.1f}, 0.06f);
    }),
          ink, ink, std::nullopt, 0, false);
    d.add(f.unit([](V2 p) {
        return sdArc(p - V2{0.05f, 0}, 0.3f, 0.03f, -1.0f, 1.0f);
    }),
          fin, fin, std::nullopt, 0, false);
}

void layoutCake(const ShapeFrame& f, Drawing& d) {
    // A round cake from the side: sponge, icing dripping over its top (accent), a cherry.
    const Rgba icing = f.accentOr(Rgba{1, 0.97f, 0.93f, 1});
    f.body(d, inBox(f, [](V2 q) { return box(q, {0, 0.35f}, {0.92f, 0.6f}, 0.15f); }));
    add(f, d,
        inBox(f,
              [](V2 q) {
                  float s = box(q, {0, -0.18f}, {0.95f, 0.14f}, 0.12f);
                  for (float x : {-0.62f, -0.15f, 0.35f, 0.75f})
                      s = std::min(
                          s, sdCapsule(q, {x, -0.1f}, {x, 0.12f + 0.1f * std::cos(x * 7)}, 0.1f));
                  return s;
              }),
        icing);
    add(f, d,
        inBox(f,
              [](V2 q) {
                  return circle(q, {0, -0.6f}, 0.25f);
              }),
        Rgba{0.85f, 0.1f, 0.2f, 1});
    d.add(inBox(f,
                [](V2 q) {
                    return sdCapsule(q, {0.05f, -0.8f}, {0.2f, -1.0f}, 0.04f);
                }),
          kStem, kStem, std::nullopt, 0, false);
}

void layoutShoppingBag(const ShapeFrame& f, Drawing& d) {
    // A paper bag with a folded top edge and two rope handles.
    const Rgba handle = f.accentOr(darken(f.spec.fill, 0.3f));
    d.add(inBox(f,
                [](V2 q) {
                    return std::min(
                        sdArc(q - V2{-0.32f, -0.48f}, 0.28f, 0.06f, kPi * 1.05f, kPi * 1.95f),
                        sdArc(q - V2{0.32f, -0.48f}, 0.28f, 0.06f, kPi * 1.05f, kPi * 1.95f));
                }),
          handle, handle, f.outline, f.ow * 0.6f);
    f.body(d, inBox(f, [](V2 q) {
               const std::vector<V2> v = {
                   {-0.88f, -0.5f}, {0.88f, -0.5f}, {0.96f, 0.96f}, {-0.96f, 0.96f}};
               return sdPolygon(v, q) - 0.03f;
           }));
    const Rgba fold = lighten(f.spec.fill, 0.18f);
    d.add(inBox(f,
                [](V2 q) {
                    return box(q, {0, -0.42f}, {0.88f, 0.09f}, 0.02f);
                }),
          fold, fold, f.outline, f.ow * 0.6f, false);
}

void layoutCar(const ShapeFrame& f, Drawing& d) {
    // A toy car's body from the side: the cabin with two windows (accent) on a long body, a
    // headlight; the wheels are separate pictures.
    const Rgba glass = f.accentOr(Rgba{0.8f, 0.92f, 1, 1});
    f.body(
        d, inBox(f, [](V2 q) {
            const std::vector<V2> cabin = {
                {-0.5f, -0.05f}, {-0.32f, -0.9f}, {0.3f, -0.9f}, {0.55f, -0.05f}};
            return std::min(box(q, {0, 0.4f}, {0.98f, 0.5f}, 0.35f), sdPolygon(cabin, q) - 0.06f);
        }));
    add(f, d,
        inBox(f,
              [](V2 q) {
                  const std::vector<V2> a = {
                      {-0.4f, -0.12f}, {-0.26f, -0.75f}, {-0.04f, -0.75f}, {-0.04f, -0.12f}};
                  const std::vector<V2> b = {
                      {0.06f, -0.12f}, {0.06f, -0.75f}, {0.26f, -0.75f}, {0.42f, -0.12f}};
                  return std::min(sdPolygon(a, q), sdPolygon(b, q)) - 0.03f;
              }),
        glass);
    add(f, d,
        inBox(f,
              [](V2 q) {
                  return sdEllipse(q - V2{0.88f, 0.25f}, {0.07f, 0.14f});
              }),
        Rgba{1, 0.9f, 0.4f, 1}, false);
}

void layoutCarton(const ShapeFrame& f, Drawing& d) {
    // A gable-top carton seen from the front: the box, its roof in a lighter shade and the
    // sealed fin on the ridge. The label goes on the box.
    const V2 half = f.half;
    const Rgba fill = f.spec.fill;
    const float round = f.hmin * 0.05f;
    const float eave = -0.28f * half.y;  // where the roof meets the box (y down)
    const V2 bodyC{0, (eave + half.y) / 2}, bodyH{half.x * 0.9f, (half.y - eave) / 2};
    f.body(d,
           f.centred([bodyC, bodyH, round](V2 p) { return sdRoundBox(p - bodyC, bodyH, round); }));
    const std::vector<V2> roof = {
        {-half.x * 0.9f, eave}, {half.x * 0.9f, eave}, {0, -half.y * 0.8f}};
    d.add(f.centred([roof, round](V2 p) { return sdPolygon(roof, p) - round; }),
          lighten(f.top, 0.35f), lighten(fill, 0.2f), f.outline, f.ow);
    const V2 finC{0, -half.y * 0.86f}, finH{half.x * 0.2f, half.y * 0.11f};
    d.add(f.centred([finC, finH, round](V2 p) { return sdRoundBox(p - finC, finH, round); }),
          lighten(f.top, 0.35f), lighten(fill, 0.25f), f.outline, f.ow);
    d.textCentre = f.c + bodyC;
    d.textRoom = {bodyH.x * 1.6f, bodyH.y * 0.9f};
}

void layoutTrolley(const ShapeFrame& f, Drawing& d) {
    // A shopping trolley from the side: a deep wire basket (a trapezoid behind a grid of wires,
    // a metal rim on top), the push handle at the back, the frame under it and two wheels. The
    // basket is deep enough for a pile of shopping: things dropped in stand inside its outline.
    const V2 half = f.half;
    const Rgba metal = f.outline ? *f.outline : darken(f.spec.fill, 0.45f);
    const float bar = std::max(1.5f, f.hmin * 0.05f);
    const float rimY = -0.63f * half.y, floorY = 0.56f * half.y;
    const float rimL = -0.66f * half.x, rimR = 0.98f * half.x;
    const float floorL = -0.5f * half.x, floorR = 0.86f * half.x;
    const std::vector<V2> basket = {{rimL, rimY}, {rimR, rimY}, {floorR, floorY}, {floorL, floorY}};
    d.add(f.centred([basket](V2 p) { return sdPolygon(basket, p); }), f.top, f.bottom, std::nullopt,
          0);
    auto rod = [&](V2 a, V2 b, float r, Rgba colour, bool casts = true) {
        d.add(f.centred([a, b, r](V2 p) { return sdCapsule(p, a, b, r); }), colour, colour,
              std::nullopt, 0, casts);
    };
    // The wire grid: three across, four down, then the basket's own edges in metal.
    const Rgba wire = withAlpha(metal, 0.5f);
    for (float k : {0.25f, 0.5f, 0.75f}) {
        const float y = rimY + (floorY - rimY) * k;
        rod({rimL + (floorL - rimL) * k, y}, {rimR + (floorR - rimR) * k, y}, bar * 0.35f, wire,
            false);
    }
    for (float k : {0.2f, 0.4f, 0.6f, 0.8f})
        rod({rimL + (rimR - rimL) * k, rimY}, {floorL + (floorR - floorL) * k, floorY}, bar * 0.35f,
            wire, false);
    rod({rimL, rimY}, {rimR, rimY}, bar * 0.8f, metal);
    rod({floorL, floorY}, {floorR, floorY}, bar * 0.6f, metal);
    rod({rimL, rimY}, {floorL, floorY}, bar * 0.6f, metal);
    rod({rimR, rimY}, {floorR, floorY}, bar * 0.6f, metal);
    // The handle rises from the back of the rim; the grip is a thicker bar.
    const V2 hB{-0.93f * half.x, -0.93f * half.y}, hC{-0.99f * half.x + bar, -0.93f * half.y};
    rod({rimL, rimY}, hB, bar * 0.6f, metal);
    rod(hB, hC, bar, metal);
    const float wheel = std::min(0.17f * half.y, 0.12f * half.x);
    const float axleY = half.y - wheel;
    const V2 fB{floorL + 0.06f * half.x, axleY - wheel * 1.2f},
        fC{floorR - 0.08f * half.x, axleY - wheel * 1.2f};
    rod({floorL, floorY}, fB, bar * 0.6f, metal);
    rod(fB, fC, bar * 0.6f, metal);
    rod({floorR, floorY}, fC, bar * 0.6f, metal);
    for (float x : {fB.x + wheel * 0.6f, fC.x - wheel * 0.6f}) {
        const V2 w{x, axleY};
        d.add(f.centred([w, wheel](V2 p) { return length(p - w) - wheel; }), darken(metal, 0.2f),
              darken(metal, 0.35f), darken(metal, 0.5f), std::max(1.0f, f.ow * 0.6f));
    }
    d.textCentre = f.c + V2{(floorL + floorR) / 2, floorY - (floorY - rimY) * 0.25f};
    d.textRoom = {(floorR - floorL) * 0.8f, (floorY - rimY) * 0.35f};
}

const ShapeRegistration kShapes[] = {
    ShapeRegistration{{.name = "carton", .version = "1", .layout = layoutCarton}},
    ShapeRegistration{{.name = "trolley", .version = "2", .layout = layoutTrolley}},
    ShapeRegistration{{.name = "loaf", .version = "1", .layout = layoutLoaf}},
    ShapeRegistration{{.name = "apple", .version = "1", .layout = layoutApple}},
    ShapeRegistration{{.name = "tomato", .version = "1", .layout = layoutTomato}},
    ShapeRegistration{{.name = "cheese", .version = "1", .layout = layoutCheese}},
    ShapeRegistration{{.name = "eggs", .version = "1", .layout = layoutEggs}},
    ShapeRegistration{{.name = "banana", .version = "1", .layout = layoutBanana}},
    ShapeRegistration{{.name = "carrot", .version = "1", .layout = layoutCarrot}},
    ShapeRegistration{{.name = "cereal", .version = "1", .layout = layoutCerealBox}},
    ShapeRegistration{{.name = "fish", .version = "1", .layout = layoutFish}},
    ShapeRegistration{{.name = "cake", .version = "1", .layout = layoutCake}},
    ShapeRegistration{{.name = "shoppingbag", .version = "1", .layout = layoutShoppingBag}},
    ShapeRegistration{{.name = "car", .version = "1", .layout = layoutCar}},
};

}  // namespace
}  // namespace assetgen
