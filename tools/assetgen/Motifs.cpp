/*
 * Paints a repeating pattern over one layer of a finished drawing. addMotif looks up the pattern
 * function by name, picks a tint from the fill, and inserts one new layer whose distance is the
 * overlap of the pattern and the motif area. The pattern functions share one signature and keep no
 * state.
 */
#include "tools/assetgen/Motifs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assetgen/Shapes.h"

namespace assetgen {
namespace {

// Distance to the nearest of a row of bands `period` apart, each `width` wide, along t.
float bands(float t, float period, float width) {
    // A band sits in the middle of its period: with period 10 and width 4, t = 5 gives -2, t = 3
    // gives 0 and t = 0 gives 3.
    const float u = t / period;
    return (std::fabs(u - std::floor(u) - 0.5f) * period) - width / 2;
}

// Each pattern is a signed distance in picture coordinates with cells `period` wide.
float stripes(V2 p, float period) {
    // Diagonal, like a candy cane.
    return bands((p.x + p.y) * 0.7071f, period, period * 0.4f);
}

float dots(V2 p, float period) {
    // Rows offset by half a cell.
    const float row = std::floor(p.y / period);
    const float shift = std::fmod(row, 2.0f) == 0 ? 0 : period / 2;
    // fmod keeps the sign of its dividend, so 1000 periods are added to keep it positive for
    // points left of the centre.
    const V2 cell{std::fmod(p.x + shift + 1000 * period, period) - period / 2,
                  p.y - (row + 0.5f) * period};
    return length(cell) - period * 0.24f;
}

float checks(V2 p, float period) {
    const float u = p.x / period, v = p.y / period;
    const float du = (std::fabs(u - std::floor(u) - 0.5f) - 0.5f) * period;  // to the cell edge
    const float dv = (std::fabs(v - std::floor(v) - 0.5f) - 0.5f) * period;
    // An odd negative sum leaves -1 rather than 1, so the test is against 0 and works on both
    // sides of the origin.
    const bool dark =
        (static_cast<long>(std::floor(u)) + static_cast<long>(std::floor(v))) % 2 == 0;
    const float edge = std::max(du, dv);  // negative inside a cell
    return dark ? edge : -edge;
}

float zigzag(V2 p, float period) {
    const float u = p.x / period;
    const float tooth = std::fabs(u - std::floor(u) - 0.5f) * period;
    return bands(p.y + tooth, period, period * 0.34f);
}

float waves(V2 p, float period) {
    return bands(p.y + std::sin(p.x / period * 2 * kPi) * period * 0.22f, period, period * 0.32f);
}

float hearts(V2 p, float period) {
    const float row = std::floor(p.y / period);
    const float shift = std::fmod(row, 2.0f) == 0 ? 0 : period / 2;
    const float k = period * 0.42f;
    const V2 cell{std::fmod(p.x + shift + 1000 * period, period) - period / 2,
                  p.y - (row + 0.5f) * period};
    // Dividing by k converts pixels to heart units and multiplying by k converts the distance
    // back. The minus turns y upwards, and 0.55, half the heart's height, centres it in the cell.
    return sdHeartUnit({cell.x / k, 0.55f - cell.y / k}) * k;
}

using Pattern = float (*)(V2, float);
struct Motif {
    const char* name;
    Pattern pattern;
};
constexpr std::array<Motif, 6> kMotifs{{{"stripes", stripes},
                                        {"dots", dots},
                                        {"checks", checks},
                                        {"zigzag", zigzag},
                                        {"waves", waves},
                                        {"hearts", hearts}}};

}  // namespace

// Written by hand beside kMotifs, so a new pattern has to be added to both.
const char* motifNames() { return "plain, stripes, dots, checks, zigzag, waves, hearts"; }

bool isMotif(const std::string& name) {
    return name == "plain" || std::any_of(kMotifs.begin(), kMotifs.end(),
                                          [&](const Motif& m) { return name == m.name; });
}

void addMotif(const PictureSpec& s, Drawing& d) {
    // The test for no layers must come before size() - 1 below, which would wrap round.
    if (s.motif.empty() || s.motif == "plain" || d.layers.empty()) return;
    const auto it = std::find_if(kMotifs.begin(), kMotifs.end(),
                                 [&](const Motif& m) { return s.motif == m.name; });
    if (it == kMotifs.end()) return;
    const size_t at = std::min(d.motifAt, d.layers.size() - 1);
    const Sdf area = d.motifArea ? d.motifArea : d.layers[at].sdf;
    // A tint that reads on the fill: darker on light fills, lighter on dark ones.
    const Rgba ink = luminance(s.fill) > 0.55f ? withAlpha(darken(s.fill, 0.28f), 0.85f)
                                               : withAlpha(lighten(s.fill, 0.45f), 0.85f);
    // Without a period from the shape, 18% of the shorter side is used: 100 by 60 gives 10.8,
    // while 20 by 20 gives 3.6 and is raised to 5.
    const float period = d.motifPeriod > 0
                             ? d.motifPeriod
                             : std::max(5.0f, std::min(d.bx1 - d.bx0, d.by1 - d.by0) * 0.18f);
    const float inset = std::max(1.0f, d.layers[at].outlineWidth);
    const Pattern pattern = it->pattern;
    d.layers.insert(d.layers.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                    Layer{[area, pattern, period, inset](V2 p) {
                              return std::max(area(p) + inset, pattern(p, period));
                          },
                          ink, ink, std::nullopt, 0, false});
}

}  // namespace assetgen
