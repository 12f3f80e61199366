// The people of every screen, in parts that the scene files join with bones: a head with a
// face (eyes with a shine, brows, cheeks, a smile) and hair, a torso in clothes, an arm in its
// sleeve and the legs in trousers and shoes. Fill is the skin (head, arm) or the cloth (torso,
// legs); "accent" the second colour: the hair, the clothes' detail (collar, apron, bib,
// buttons), the sleeve, the shoes. "variant" picks the hair style or the clothes.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

float circle(V2 p, V2 c, float r) { return length(p - c) - r; }
float box(V2 p, V2 c, V2 half, float r) { return sdRoundBox(p - c, half, r); }

const Rgba kInk{0.24f, 0.16f, 0.16f, 1};
const Rgba kWhite{1, 1, 1, 1};

// ---- the head ---------------------------------------------------------------------------------
// The head is designed in "face space": the face a circle of radius 0.72 around (0, 0.14), in
// units of the picture's shorter half side. The picture shows it smaller, the face a circle of
// kFace around kFaceAt, which leaves room for long hair below the chin. So the chin lies 0.54
// below the picture's centre and the top of the hair 0.78 above it (0.96 with a bun).
constexpr float kFace = 0.6f;
const V2 kFaceAt{0, -0.06f};
constexpr float kDesignFace = 0.72f;
const V2 kDesignAt{0, 0.14f};
constexpr float kScale = kFace / kDesignFace;

// A distance written in face space, as one in the picture's units.
template <class F>
auto inFace(F fn) {
    return [fn](V2 p) { return fn(kDesignAt + (p - kFaceAt) * (1 / kScale)) * kScale; };
}

// Hair over the top of the head down to a wavy fringe (face space).
float fringe(V2 p, float reach) {
    const float cap = circle(p, kDesignAt + V2{0, -0.04f}, kDesignFace + 0.08f);
    const float edge = p.y - (-0.2f + 0.07f * std::cos(p.x * 9.0f) + reach);
    return std::max(cap, edge);
}

float curls(V2 p) {
    float d = 1e9f;
    for (int i = 0; i < 9; ++i) {
        const float a = kPi * (1.05f + 0.9f * static_cast<float>(i) / 8.0f);
        d = std::min(
            d, circle(p, kDesignAt + V2{std::cos(a), std::sin(a)} * (kDesignFace * 0.92f), 0.24f));
    }
    return std::min(d, fringe(p, -0.08f));
}

void layoutHead(const ShapeFrame& f, Drawing& d) {
    const std::string style = variantOf(f.spec);
    const Rgba skin = f.spec.fill, hair = f.accentOr(Rgba{0.42f, 0.26f, 0.16f, 1});
    const std::optional<Rgba> line = f.outline;
    const float ow = f.ow;
    auto add = [&](Sdf sdf, const Rgba& c, bool outlined) {
        d.add(std::move(sdf), lighten(c, 0.1f), darken(c, 0.06f), outlined ? line : std::nullopt,
              outlined ? ow : 0, true);
    };
    auto flat = [&](Sdf sdf, const Rgba& c) {
        d.add(std::move(sdf), c, c, std::nullopt, 0, false);
    };
    // Behind the face: long hair falling to the shoulders, pigtails, a ponytail, the ears.
    if (style == "long")
        add(f.unit([](V2 p) {
            // Rounded over the head, falling to the shoulders in soft ends.
            const float back = sdEllipse(p - V2{0, 0.36f}, {0.8f, 0.62f});
            return std::min(circle(p, {0, -0.08f}, 0.74f), back);
        }),
            hair, true);
    if (style == "pigtails")
        add(f.unit(inFace([](V2 p) {
            return std::min(circle(p, {-0.86f, 0.42f}, 0.27f), circle(p, {0.86f, 0.42f}, 0.27f));
        })),
            hair, true);
    if (style == "ponytail")
        add(f.unit(inFace([](V2 p) {
            return sdEllipse(p - V2{0.78f, 0.2f}, {0.26f, 0.48f});
        })),
            hair, true);
    add(f.unit(inFace([](V2 p) {
        return std::min(circle(p, kDesignAt + V2{-kDesignFace, 0.04f}, 0.15f),
                        circle(p, kDesignAt + V2{kDesignFace, 0.04f}, 0.15f));
    })),
        skin, true);
    add(f.unit([](V2 p) { return circle(p, kFaceAt, kFace); }), skin, true);
    // Cheeks, brows, eyes with their shine, the nose and the smile.
    flat(f.unit(inFace([](V2 p) {
        return std::min(sdEllipse(p - kDesignAt - V2{-0.42f, 0.2f}, {0.13f, 0.08f}),
                        sdEllipse(p - kDesignAt - V2{0.42f, 0.2f}, {0.13f, 0.08f}));
    })),
         withAlpha(Rgba{1, 0.45f, 0.5f, 1}, 0.45f));
    flat(f.unit(inFace([](V2 p) {
        return std::min(sdArc(p - kDesignAt - V2{-0.25f, 0.0f}, 0.2f, 0.022f, -2.3f, -0.85f),
                        sdArc(p - kDesignAt - V2{0.25f, 0.0f}, 0.2f, 0.022f, -2.3f, -0.85f));
    })),
         darken(hair, 0.15f));
    flat(f.unit(inFace([](V2 p) {
        return std::min(sdEllipse(p - kDesignAt - V2{-0.25f, -0.02f}, {0.085f, 0.115f}),
                        sdEllipse(p - kDesignAt - V2{0.25f, -0.02f}, {0.085f, 0.115f}));
    })),
         kInk);
    flat(f.unit(inFace([](V2 p) {
        return std::min(circle(p, kDesignAt + V2{-0.22f, -0.06f}, 0.035f),
                        circle(p, kDesignAt + V2{0.28f, -0.06f}, 0.035f));
    })),
         kWhite);
    flat(f.unit(inFace([](V2 p) {
        return sdEllipse(p - kDesignAt - V2{0, 0.12f}, {0.07f, 0.05f});
    })),
         darken(skin, 0.12f));
    flat(f.unit(inFace([](V2 p) {
        return sdArc(p - kDesignAt - V2{0, 0.12f}, 0.22f, 0.045f, 0.55f, 2.6f);
    })),
         Rgba{0.78f, 0.25f, 0.3f, 1});
    if (style == "moustache")
        add(f.unit(inFace([](V2 p) {
            return std::min(sdEllipse(p - kDesignAt - V2{-0.14f, 0.24f}, {0.16f, 0.07f}),
                            sdEllipse(p - kDesignAt - V2{0.14f, 0.24f}, {0.16f, 0.07f}));
        })),
            hair, false);
    // In front: the hair over the forehead.
    if (style == "curly") {
        add(f.unit(inFace([](V2 p) { return curls(p); })), hair, true);
    } else if (style != "none") {
        add(f.unit(inFace([style](V2 p) {
            float h = fringe(p, style == "moustache" ? -0.12f : 0);
            if (style == "bun") h = std::min(h, circle(p, {0, -0.72f}, 0.22f));
            return h;
        })),
            hair, true);
    }
    d.textCentre = f.c;
}

// ---- the clothes ------------------------------------------------------------------------------

void layoutTorso(const ShapeFrame& f, Drawing& d) {
    // Designed in the box's own proportions: x and y run -1..1 across the box.
    const std::string style = variantOf(f.spec);
    const V2 h = f.half;
    auto inBox = [c = f.c, h](auto fn) {
        return [c, h, fn](V2 p) {
            const V2 q{(p.x - c.x) / h.x, (p.y - c.y) / h.y};
            return fn(q) * std::min(h.x, h.y);
        };
    };
    const Rgba detail = f.accentOr(lighten(f.spec.fill, 0.5f));
    const bool dress = style == "dress";
    f.body(d, inBox([dress](V2 q) {
               const float top = box(q, {0, -0.1f}, {0.92f, 0.9f}, 0.5f);
               if (!dress) return box(q, {0, 0}, {0.96f, 0.98f}, 0.3f);
               const std::vector<V2> skirt = {
                   {-0.7f, 0.1f}, {0.7f, 0.1f}, {1.0f, 0.98f}, {-1.0f, 0.98f}};
               return std::min(top * 0.8f, sdPolygon(skirt, q) - 0.02f);
           }));
    d.motifAt = d.layers.size() - 1;
    auto part = [&](auto fn, const Rgba& c) {
        d.add(inBox(fn), lighten(c, 0.08f), darken(c, 0.06f), f.outline, f.ow * 0.8f, false);
    };
    if (style == "apron") {
        part(
            [](V2 q) {
                return std::min(box(q, {0, 0.35f}, {0.62f, 0.62f}, 0.2f),
                                box(q, {0, -0.45f}, {0.38f, 0.32f}, 0.12f));
            },
            detail);
        part([](V2 q) { return box(q, {0, 0.45f}, {0.3f, 0.16f}, 0.08f); }, lighten(detail, 0.2f));
    } else if (style == "overalls") {
        part(
            [](V2 q) {
                return std::min({box(q, {0, 0.3f}, {0.7f, 0.68f}, 0.12f),
                                 box(q, {-0.5f, -0.6f}, {0.12f, 0.42f}, 0.05f),
                                 box(q, {0.5f, -0.6f}, {0.12f, 0.42f}, 0.05f)});
            },
            detail);
        part(
            [](V2 q) {
                return std::min(circle(q, {-0.5f, -0.25f}, 0.1f), circle(q, {0.5f, -0.25f}, 0.1f));
            },
            lighten(detail, 0.5f));
    } else if (style == "coat") {
        part(
            [](V2 q) {
                float b = 1e9f;
                for (float y : {-0.35f, 0.05f, 0.45f})
                    b = std::min({b, circle(q, {-0.28f, y}, 0.1f), circle(q, {0.28f, y}, 0.1f)});
                return b;
            },
            detail);
    } else if (dress) {
        part([](V2 q) { return box(q, {0, 0.1f}, {0.72f, 0.08f}, 0.05f); }, detail);
    }
    // A collar at the neck.
    part(
        [](V2 q) {
            const std::vector<V2> left = {{-0.42f, -0.98f}, {0.0f, -0.98f}, {-0.05f, -0.62f}};
            const std::vector<V2> right = {{0.42f, -0.98f}, {0.0f, -0.98f}, {0.05f, -0.62f}};
            return std::min(sdPolygon(left, q), sdPolygon(right, q)) - 0.04f;
        },
        style == "tshirt" ? lighten(f.spec.fill, 0.35f) : detail);
}

void layoutArm(const ShapeFrame& f, Drawing& d) {
    // An arm hanging down: the sleeve at the top, the hand at the bottom.
    const V2 h = f.half;
    const float r = h.x;
    const V2 a{0, -h.y + r}, b{0, h.y - r};
    f.body(d, f.centred([a, b, r](V2 p) { return sdCapsule(p, a, b, r); }));
    if (f.spec.accent) {
        const float cuff = -h.y + 2.6f * r;
        d.add(f.centred([a, cuff, r](V2 p) {
            return std::min(sdCapsule(p, a, {0, cuff - r}, r),
                            box(p, {0, (a.y + cuff) / 2}, {r, (cuff - a.y) / 2}, 0));
        }),
              lighten(*f.spec.accent, 0.08f), darken(*f.spec.accent, 0.06f), f.outline, f.ow,
              false);
    }
}

void layoutLegs(const ShapeFrame& f, Drawing& d) {
    // Two legs apart in trousers (or tights), shoes pointing outwards.
    const V2 h = f.half;
    const float legW = h.x * 0.38f, gap = h.x * 0.1f, shoeH = std::min(h.y * 0.16f, h.x * 0.32f);
    const float legBottom = h.y - shoeH;
    f.body(d, f.centred([h, legW, gap, legBottom](V2 p) {
        const float top = box(p, {0, -h.y * 0.7f}, {gap + 2 * legW, h.y * 0.3f}, legW * 0.4f);
        const float l = box(p, {-(gap + legW), (legBottom - h.y) / 2},
                            {legW, (legBottom + h.y) / 2}, legW * 0.3f);
        const float r =
            box(p, {gap + legW, (legBottom - h.y) / 2}, {legW, (legBottom + h.y) / 2}, legW * 0.3f);
        return std::min({top, l, r});
    }));
    const Rgba shoe = f.accentOr(Rgba{0.3f, 0.22f, 0.2f, 1});
    d.add(f.centred([h, legW, gap, shoeH](V2 p) {
        const float y = h.y - shoeH;
        return std::min(sdEllipse(p - V2{-(gap + legW * 1.25f), y}, {legW * 1.3f, shoeH}),
                        sdEllipse(p - V2{gap + legW * 1.25f, y}, {legW * 1.3f, shoeH}));
    }),
          lighten(shoe, 0.15f), shoe, f.outline, f.ow, true);
}

const ShapeRegistration kShapes[] = {
    ShapeRegistration{{.name = "head",
                       .version = "3",
                       .layout = layoutHead,
                       .variants = "short,long,bun,pigtails,ponytail,curly,moustache,none"}},
    ShapeRegistration{{.name = "torso",
                       .version = "1",
                       .layout = layoutTorso,
                       .variants = "tshirt,dress,apron,overalls,coat"}},
    ShapeRegistration{{.name = "arm", .version = "1", .layout = layoutArm}},
    ShapeRegistration{{.name = "legs", .version = "1", .layout = layoutLegs}},
};

}  // namespace
}  // namespace assetgen
