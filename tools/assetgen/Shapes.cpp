/*
 * Keeps a name-to-definition table of shapes and turns a picture's spec into a Drawing.
 * Registrations fill the table, and lookups read it by name. Layout first works out the box,
 * shadow and colours, then lets the shape add its layers, then adds the motif and lastly the
 * glyphs, each laid out by a recursive call.
 */
#include "tools/assetgen/Shapes.h"

#include <algorithm>
#include <map>

#include "tools/assetgen/Motifs.h"

namespace assetgen {

namespace {

// Built on first use, because registrations run during static initialisation, whose order across
// source files is unspecified.
std::map<std::string, const ShapeDef*>& registry() {
    static std::map<std::string, const ShapeDef*> shapes;
    return shapes;
}

}  // namespace

ShapeRegistration::ShapeRegistration(const ShapeDef& shape) : def(shape) {
    // A later registration under the same name replaces the earlier one.
    registry()[def.name] = &def;
}

const ShapeDef* findShape(const std::string& name) {
    const auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

std::string shapeNames() {
    std::string names;
    for (const auto& [name, def] : registry()) {
        (void)def;
        names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

// Shapes sit in a box inset from the canvas so the soft shadow (below and slightly spread) and
// the antialiased edge both fit inside the picture.
Drawing layout(const PictureSpec& s) {
    Drawing d;
    const ShapeDef& shape = *s.shape;
    const float mn = static_cast<float>(std::min(s.w, s.h));
    const float m = s.shadow ? std::clamp(mn * 0.07f, 2.0f, 14.0f) : (shape.backdrop ? 0.0f : 1.0f);
    d.bx0 = m;
    d.bx1 = s.w - m;
    // The shadow falls downwards, so the bottom gets the larger margin: a 200x100 picture has m =
    // 7, leaving 4.2 above and 9.8 below.
    d.by0 = s.shadow ? m * 0.6f : m;
    d.by1 = s.h - (s.shadow ? m * 1.4f : m);
    d.shadow = s.shadow;
    d.shadowDy = std::max(1, static_cast<int>(std::lround(m * 0.5f)));
    d.shadowBlur = std::max(0.75f, m * 0.5f);
    d.shadowColour = withAlpha(darken(s.fill, 0.75f), 0.32f * s.fill.a);

    const V2 c{(d.bx0 + d.bx1) / 2, (d.by0 + d.by1) / 2};
    const V2 half{(d.bx1 - d.bx0) / 2, (d.by1 - d.by0) / 2};
    const float hmin = std::min(half.x, half.y);
    // A negative width means automatic: 9% of the smaller half extent, kept within 1.5 to 6
    // pixels.
    const float ow =
        s.outline ? (s.outlineWidth >= 0 ? s.outlineWidth : std::clamp(hmin * 0.09f, 1.5f, 6.0f))
                  : 0.0f;
    Rgba top = s.fill, bottom = s.fill;
    if (s.gradient)
        bottom = *s.gradient;
    else if (!shape.backdrop)
        top = lighten(s.fill, 0.12f), bottom = darken(s.fill, 0.06f);
    const bool sideways = s.direction == Direction::Left || s.direction == Direction::Right;
    const ShapeFrame frame{.spec = s,
                           .c = c,
                           .half = half,
                           .hmin = hmin,
                           .ow = ow,
                           .top = top,
                           .bottom = bottom,
                           .outline = s.outline,
                           .dir = s.direction,
                           .sideways = sideways,
                           .localHalf = sideways ? V2{half.y, half.x} : half};
    // Defaults, set before the shape's layout runs so that it can override them.
    d.textCentre = c;
    d.textRoom = {half.x * 1.64f, half.y * 1.2f};
    shape.layout(frame, d);
    addMotif(s, d);
    for (const PictureSpec& g : s.glyphs) {
        const V2 centre = g.glyphAt ? *g.glyphAt : d.textCentre;
        const V2 corner = centre - V2{g.w / 2.0f, g.h / 2.0f};
        for (Layer& layer : layout(g).layers) {
            // Glyph layers use the glyph's own coordinates, so each sample point is shifted back
            // by the glyph's corner.
            layer.sdf = [corner, sdf = std::move(layer.sdf)](V2 p) { return sdf(p - corner); };
            layer.castsShadow = false;
            d.layers.push_back(std::move(layer));
        }
    }
    return d;
}

std::string variantOf(const PictureSpec& s) {
    if (!s.variant.empty()) return s.variant;
    const char* all = s.shape->variants;
    if (!all) return "";
    const std::string names = all;
    // Without a comma, find gives npos and the whole string is returned.
    return names.substr(0, names.find(','));
}

}  // namespace assetgen
