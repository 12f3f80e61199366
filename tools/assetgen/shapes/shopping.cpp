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
    f.body(d, f.centred([bodyC, bodyH, round](V2 p) { return sdRoundBox(p - bodyC, bodyH, round); }));
    const std::vector<V2> roof = {{-half.x * 0.9f, eave}, {half.x * 0.9f, eave}, {0, -half.y * 0.8f}};
    d.add(f.centred([roof, round](V2 p) { return sdPolygon(roof, p) - round; }),
          lighten(f.top, 0.35f), lighten(fill, 0.2f), f.outline, f.ow);
    const V2 finC{0, -half.y * 0.86f}, finH{half.x * 0.2f, half.y * 0.11f};
    d.add(f.centred([finC, finH, round](V2 p) { return sdRoundBox(p - finC, finH, round); }),
          lighten(f.top, 0.35f), lighten(fill, 0.25f), f.outline, f.ow);
    d.textCentre = f.c + bodyC;
    d.textRoom = {bodyH.x * 1.6f, bodyH.y * 0.9f};
}

void layoutTrolley(const ShapeFrame& f, Drawing& d) {
    // A shopping trolley from the side: a wire basket (a trapezoid crossed by a few wires), the
    // push handle at the back, the frame under it and two wheels.
    const V2 half = f.half;
    const Rgba metal = f.outline ? *f.outline : darken(f.spec.fill, 0.45f);
    const float bar = std::max(1.5f, f.hmin * 0.06f);
    const float rimY = -0.55f * half.y, floorY = 0.3f * half.y;
    const std::vector<V2> basket = {{-0.62f * half.x, rimY},
                                    {0.98f * half.x, rimY},
                                    {0.8f * half.x, floorY},
                                    {-0.42f * half.x, floorY}};
    f.body(d, f.centred([basket](V2 p) { return sdPolygon(basket, p); }));
    auto wire = [&](V2 a, V2 b) {
        d.add(f.centred([a, b, bar](V2 p) { return sdCapsule(p, a, b, bar * 0.35f); }),
              withAlpha(metal, 0.55f), withAlpha(metal, 0.55f), std::nullopt, 0, false);
    };
    // Wires: two across, two down, kept off the basket's middle where a label sits.
    for (float k : {0.2f, 0.8f}) {
        const float y = rimY + (floorY - rimY) * k;
        wire({-0.62f * half.x + 0.2f * half.x * k, y}, {0.98f * half.x - 0.18f * half.x * k, y});
    }
    for (float k : {0.1f, 0.9f})
        wire({-0.62f * half.x + 1.6f * half.x * k, rimY},
             {-0.42f * half.x + 1.22f * half.x * k, floorY});
    auto rod = [&](V2 a, V2 b, float r) {
        d.add(f.centred([a, b, r](V2 p) { return sdCapsule(p, a, b, r); }), metal, metal,
              std::nullopt, 0);
    };
    const V2 hA{-0.62f * half.x, rimY}, hB{-0.92f * half.x, -0.92f * half.y},
        hC{-0.99f * half.x + bar, -0.92f * half.y};
    rod(hA, hB, bar * 0.6f);
    rod(hB, hC, bar);
    const float wheel = std::min(0.16f * half.y, 0.14f * half.x);
    const float axleY = half.y - wheel;
    const V2 fA{-0.42f * half.x, floorY}, fB{-0.36f * half.x, axleY - wheel * 1.3f},
        fC{0.72f * half.x, axleY - wheel * 1.3f}, fD{0.8f * half.x, floorY};
    for (auto [a, b] : {std::pair{fA, fB}, std::pair{fB, fC}, std::pair{fD, fC}})
        rod(a, b, bar * 0.6f);
    for (float x : {-0.3f * half.x, 0.66f * half.x}) {
        const V2 w{x, axleY};
        d.add(f.centred([w, wheel](V2 p) { return length(p - w) - wheel; }), darken(metal, 0.2f),
              darken(metal, 0.35f), darken(metal, 0.5f), std::max(1.0f, f.ow * 0.6f));
    }
    d.textCentre = f.c + V2{0.18f * half.x, (rimY + floorY) / 2};
    d.textRoom = {half.x * 1.15f, (floorY - rimY) * 0.55f};
}

const ShapeRegistration kShapes[] = {
    ShapeRegistration{{.name = "carton", .version = "1", .layout = layoutCarton}},
    ShapeRegistration{{.name = "trolley", .version = "1", .layout = layoutTrolley}},
};

}  // namespace
}  // namespace assetgen
