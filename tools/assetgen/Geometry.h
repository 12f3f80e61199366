#pragma once
// Signed distances for building shapes: negative inside, in pixels, on coordinates centred on
// the shape with y down (picture rows).
#include <cmath>
#include <vector>

namespace assetgen {

inline constexpr float kPi = 3.14159265358979f;

struct V2 {
    float x, y;
};
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float length(V2 a) { return std::sqrt(dot(a, a)); }

float sdRoundBox(V2 p, V2 half, float r);
// First-order distance: exact on the curve, good enough for a pixel of antialiasing.
float sdEllipse(V2 p, V2 radii);
float sdCapsule(V2 p, V2 a, V2 b, float r);
float sdPolygon(const std::vector<V2>& v, V2 p);
// A band of half width `hw` along the circle of radius r around the origin, from angle a0 to
// a1 (radians, measured as atan2(y, x) with y down: clockwise on the picture), with round ends.
float sdArc(V2 p, float r, float hw, float a0, float a1);
// Heart with its tip at the origin, lobes up (y up), about 1.21 wide and 1.10 tall.
float sdHeartUnit(V2 p);

// Scales and centres a polygon so its bounds fill the half extents `half` (centred coords).
std::vector<V2> fitPolygon(std::vector<V2> v, V2 half);

// Where an arrow or a hand points; shapes are designed pointing up in their own frame.
enum class Direction { Up, Right, Down, Left };
// Maps picture coordinates to the shape's own frame, whose "up" is the direction asked for.
V2 toLocal(V2 p, Direction d);

}  // namespace assetgen
