#pragma once
// Colours as straight-alpha floats, and the few operations the shapes and the manifests need.
#include <optional>
#include <string>

namespace assetgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; nothing for anything else.
std::optional<Rgba> parseHex(const std::string& text);
std::string toHex(const Rgba& c);

Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba lighten(const Rgba& c, float k);
Rgba darken(const Rgba& c, float k);
Rgba withAlpha(Rgba c, float a);
float luminance(const Rgba& c);
Rgba fromHsl(float h, float s, float l, float a);
Rgba shiftHue(const Rgba& c, float degrees);

}  // namespace assetgen
