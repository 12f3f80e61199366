// Shapes of the shopping level: the milk or juice carton and the shopping trolley.
#include <algorithm>
#include <utility>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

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
};

}  // namespace
}  // namespace assetgen
