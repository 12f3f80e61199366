/*
 * Converts colours between hex text, float RGBA and HSL, and derives new ones by blending or
 * turning the hue. Channels nominally run from 0 to 1, but only toHex clamps them, so results in
 * between may stray outside. Lightening and darkening go through mix, and shiftHue rebuilds its
 * result with fromHsl.
 */
#include "tools/assetgen/Colour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

std::optional<Rgba> parseHex(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts opaque, so the seven-character form, which never writes the fourth slot, yields
    // 1.
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char ch = text[k];
            int digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                return std::nullopt;
            value = value * 16 + digit;
        }
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

std::string toHex(const Rgba& c) {
    // Holds '#', eight digits and the terminator; clamping in byte keeps each channel to two
    // digits.
    char buffer[10];
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b),
                  byte(c.a));
    return buffer;
}

// t is not limited: values outside 0 to 1 extrapolate past a or b.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// Passing c.a in the target keeps alpha unchanged.
Rgba lighten(const Rgba& c, float k) { return mix(c, {1, 1, 1, c.a}, k); }
Rgba darken(const Rgba& c, float k) { return mix(c, {0, 0, 0, c.a}, k); }
Rgba withAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}
float luminance(const Rgba& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Rgba fromHsl(float h, float s, float l, float a) {
    // Wraps negative angles too: -30 becomes 330.
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f);
    const float c = (1 - std::fabs(2 * l - 1)) * s;
    const float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
    const float m = l - c / 2;
    float r = 0, g = 0, b = 0;
    if (h < 60)
        r = c, g = x;
    else if (h < 120)
        r = x, g = c;
    else if (h < 180)
        g = c, b = x;
    else if (h < 240)
        g = x, b = c;
    else if (h < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m, a};
}

Rgba shiftHue(const Rgba& c, float degrees) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float l = (mx + mn) / 2, d = mx - mn;
    if (d < 1e-5f) return c;  // grey has no hue to turn
    // For channels within 0 to 1, the grey check above also keeps this divisor from being zero.
    const float s = d / (1 - std::fabs(2 * l - 1));
    float h;
    // Adding 6 keeps the hue non-negative when blue exceeds green: (1, 0, 0.5) gives 5.5, so 330
    // degrees.
    if (mx == c.r)
        h = 60 * std::fmod((c.g - c.b) / d + 6, 6.0f);
    else if (mx == c.g)
        h = 60 * ((c.b - c.r) / d + 2);
    else
        h = 60 * ((c.r - c.g) / d + 4);
    return fromHsl(h + degrees, std::min(s, 1.0f), l, c.a);
}

}  // namespace assetgen
