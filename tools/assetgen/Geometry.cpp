/*
 * Measures how far a point lies from the edge of a 2D shape: negative inside, zero on the edge,
 * positive outside. The functions keep no state and work around the shape's own origin or the
 * points given. `fitPolygon` prepares an outline that `sdPolygon` can measure, and `toLocal` turns
 * a point so that a shape defined facing up can face another way.
 */
#include "tools/assetgen/Geometry.h"

#include <algorithm>

namespace assetgen {

float sdRoundBox(V2 p, V2 half, float r) {
    // A radius beyond the shorter half side would turn the box inside out; with half (10, 5), r =
    // 8 becomes 5.
    r = std::min({r, half.x, half.y});
    const V2 q{std::fabs(p.x) - half.x + r, std::fabs(p.y) - half.y + r};
    const V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float sdEllipse(V2 p, V2 radii) {
    const V2 q{p.x / radii.x, p.y / radii.y};
    const float k0 = length(q);
    const float k1 = length(V2{p.x / (radii.x * radii.x), p.y / (radii.y * radii.y)});
    // At the centre both lengths are 0 and the quotient below would be 0 / 0.
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0f) / k1;
}

float sdCapsule(V2 p, V2 a, V2 b, float r) {
    const V2 pa = p - a, ba = b - a;
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return length(pa - ba * h) - r;
}

float sdArc(V2 p, float r, float hw, float a0, float a1) {
    // atan2 gives -pi to pi, so the angle is raised by full turns to reach a0: for an arc from 3
    // to 4, -2.5 becomes about 3.78 and is inside.
    float a = std::atan2(p.y, p.x);
    while (a < a0) a += 2 * kPi;
    if (a <= a1) return std::fabs(length(p) - r) - hw;
    const V2 e0{r * std::cos(a0), r * std::sin(a0)}, e1{r * std::cos(a1), r * std::sin(a1)};
    return std::min(length(p - e0), length(p - e1)) - hw;
}

float sdPolygon(const std::vector<V2>& v, V2 p) {
    float d = dot(p - v[0], p - v[0]);
    float sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        // One end of the edge counts and the other does not, so a vertex level with p is not
        // crossed twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

float sdHeartUnit(V2 p) {
    p.x = std::fabs(p.x);
    if (p.y + p.x > 1.0f) return length(p - V2{0.25f, 0.75f}) - std::sqrt(2.0f) / 4.0f;
    const V2 a = p - V2{0.0f, 1.0f};
    const float m = 0.5f * std::max(p.x + p.y, 0.0f);
    const V2 b = p - V2{m, m};
    return std::sqrt(std::min(dot(a, a), dot(b, b))) * (p.x - p.y > 0 ? 1.0f : -1.0f);
}

std::vector<V2> fitPolygon(std::vector<V2> v, V2 half) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const V2& p : v) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // One factor for both axes keeps the proportions: a 4 by 2 outline in half (10, 10) gets
    // min(5, 10) = 5.
    const float k = std::min(2 * half.x / (x1 - x0), 2 * half.y / (y1 - y0));
    const V2 c{(x0 + x1) / 2, (y0 + y1) / 2};
    for (V2& p : v) p = (p - c) * k;
    return v;
}

// Each direction's unit vector lands on (0, -1), as y grows downwards: Right takes (1, 0) there.
V2 toLocal(V2 p, Direction d) {
    switch (d) {
        case Direction::Up:
            return p;
        case Direction::Right:
            return {p.y, -p.x};
        case Direction::Down:
            return {-p.x, -p.y};
        case Direction::Left:
            return {-p.y, p.x};
    }
    return p;
}

}  // namespace assetgen
