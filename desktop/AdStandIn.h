#pragma once
// What the window shows of the phone app's ads with --show-ads. The banner gets a strip of its
// own below the 960 x 640 game area, so it never covers the game; the interstitial is a plain
// picture over the game with a close cross in its top right corner. Without --show-ads the
// window has no strip and draws nothing: the host calls are only logged.
#include "engine/base/Geometry.h"

namespace engine {
class DesktopHost;
class Renderer;
}  // namespace engine

namespace desktop::ads {

// The strip's height in design units: the window is 960 x (640 + this) at start, and the
// strip keeps that share of the window's height when it is resized or fullscreen.
inline constexpr float kStripHeight = 90;
// The close cross, in design units.
inline constexpr engine::Vec2 kCloseCenter{900, 580};
inline constexpr float kCloseRadius = 40;

// The game area of a w x h output (pixels, origin top left): all of it, or the part above the
// strip.
engine::Rect gameArea(float width, float height, bool withStrip);

// Draws the strip (and the banner in it when shown) and the interstitial when up; `area` is
// the game area in output pixels, as the renderer has it.
void draw(engine::Renderer& r, const engine::DesktopHost& host, const engine::Rect& area);

// A design point on the close cross (its edge included).
bool hitsClose(engine::Vec2 design);

}  // namespace desktop::ads
