#pragma once
// What a shape is made of, and how a screen's or level's source adds its own shapes.
//
// A shape's layout fills a Drawing with layers: each layer is a signed-distance function in
// picture coordinates, filled with a vertical gradient over the shape box, optionally outlined.
// Layers are painted in order; those that cast a shadow make up the soft drop shadow. The
// layout also says where the label goes and how much room it has.
//
// To add shapes, write tools/assetgen/shapes/<screen>.cpp with one ShapeRegistration per shape;
// the build picks the file up, and manifests can name the shapes at once:
//
//   void layoutPan(const ShapeFrame& f, Drawing& d) {
//       f.body(d, f.centred([half = f.half](V2 p) { return sdEllipse(p, half); }));
//   }
//   const ShapeRegistration kPan{{.name = "pan", .version = "1", .layout = layoutPan}};
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/Colour.h"
#include "tools/assetgen/Geometry.h"
#include "tools/assetgen/Pictures.h"

namespace assetgen {

using Sdf = std::function<float(V2)>;

struct Layer {
    Sdf sdf;
    Rgba top, bottom;  // vertical gradient over the shape box
    std::optional<Rgba> outline;
    float outlineWidth = 0;
    bool castsShadow = true;
};

struct Drawing {
    float bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // shape box
    std::vector<Layer> layers;
    bool shadow = false;
    int shadowDy = 0;
    float shadowBlur = 0;
    Rgba shadowColour;
    V2 textCentre{0, 0};
    V2 textRoom{0, 0};
    // Where a motif goes: above layer `motifAt`, clipped to `motifArea` (that layer's own shape
    // when unset), in cells `motifPeriod` wide (0: to suit the picture).
    size_t motifAt = 0;
    Sdf motifArea;
    float motifPeriod = 0;

    void add(Sdf sdf, Rgba top, Rgba bottom, std::optional<Rgba> outline, float width,
             bool casts = true) {
        layers.push_back({std::move(sdf), top, bottom, outline, width, casts});
    }
};

// The box a shape fills and the colours it is painted with, worked out from the entry.
struct ShapeFrame {
    const PictureSpec& spec;
    V2 c;                         // centre of the shape box, in picture coordinates
    V2 half;                      // half extents of the box
    float hmin;                   // the smaller half extent
    float ow;                     // outline width (0 without an outline)
    Rgba top, bottom;             // the fill's gradient
    std::optional<Rgba> outline;  // the entry's outline colour
    Direction dir;
    bool sideways;  // pointing left or right
    V2 localHalf;   // half extents in the shape's own (pointing up) frame

    // Wraps a distance written around the box centre as one in picture coordinates.
    template <class F>
    Sdf centred(F f) const {
        return [c = c, f](V2 p) { return f(p - c); };
    }
    // The same, in the shape's own frame (for shapes that take a "direction").
    template <class F>
    Sdf pointing(F f) const {
        return [c = c, dir = dir, f](V2 p) { return f(toLocal(p - c, dir)); };
    }
    // The same, designed in units of the shorter half side around the box centre (the box is
    // then -1..1 across its shorter side), scaled back to pixels.
    template <class F>
    Sdf unit(F f) const {
        return [c = c, u = hmin, f](V2 p) { return f((p - c) * (1 / u)) * u; };
    }
    // The main body layer: the fill's gradient and the entry's outline.
    void body(Drawing& d, Sdf sdf) const { d.add(std::move(sdf), top, bottom, outline, ow); }
    // A layer in one colour (shaded a little), with the entry's outline.
    void part(Drawing& d, Sdf sdf, const Rgba& colour, bool outlined = true) const {
        d.add(std::move(sdf), lighten(colour, 0.1f), darken(colour, 0.06f),
              outlined ? outline : std::optional<Rgba>{}, outlined ? ow : 0);
    }
    // The entry's accent colour, or `fallback`.
    Rgba accentOr(const Rgba& fallback) const { return spec.accent ? *spec.accent : fallback; }
};

struct ShapeDef {
    const char* name;
    const char* version;  // bump when the layout changes, so its pictures are redrawn
    void (*layout)(const ShapeFrame& frame, Drawing& d);
    // A full-bleed backdrop (rect): no outline, shadow, shading or margin unless asked for.
    bool backdrop = false;
    Direction defaultDirection = Direction::Up;
    // The looks the "variant" key may name, comma-separated, the default first; null: none.
    const char* variants = nullptr;
};

// Registers a shape from a static object in its screen's source; the object keeps the
// definition the registry points to.
struct ShapeRegistration {
    explicit ShapeRegistration(const ShapeDef& shape);
    ShapeRegistration(const ShapeRegistration&) = delete;
    ShapeRegistration& operator=(const ShapeRegistration&) = delete;
    const ShapeDef def;
};

const ShapeDef* findShape(const std::string& name);
// Every shape name, in alphabetical order, for messages.
std::string shapeNames();

// Lays out the picture's layers, text place and shadow, its glyphs' layers last.
Drawing layout(const PictureSpec& s);

// The spec's variant, or the shape's default one ("" for shapes without variants).
std::string variantOf(const PictureSpec& s);

}  // namespace assetgen
