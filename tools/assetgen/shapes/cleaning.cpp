// Shapes of the cleaning level.
#include <algorithm>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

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

const ShapeRegistration kSponge{{.name = "sponge", .version = "1", .layout = layoutSponge}};

}  // namespace
}  // namespace assetgen
