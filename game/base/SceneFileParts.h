#pragma once
// Small null-safe helpers every screen uses on its scene files: a broken or missing asset has
// already been logged by the loader (or is logged here, naming the screen and the file), and
// the screen goes on without the part.
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class ParticleSystem;
class Sprite;
class Timeline;
}  // namespace engine

namespace screens {

inline constexpr engine::Size kDesignSize{960, 640};

// A composed name: "itemAni" + 3 is "itemAni3", "price/price" + 1 + ".png" is "price/price1.png".
std::string numbered(std::string_view prefix, int n, std::string_view suffix = {});

// The tree of `file`. When it does not load: a log line naming the screen and the file, and an
// empty node named `emptyName` of `emptySize` instead, so the screen still stands (and its
// buttons still lead out) without the part.
engine::Node* loadOrEmpty(const char* file, const char* screen, const char* emptyName,
                          const engine::Size& emptySize = {});

// The node at `path` below `root` (findNodeByPath rules), or null with a log line naming the
// screen and the file.
engine::Node* childOf(engine::Node* root, std::string_view path, const char* screen,
                      const char* file);
// The same node as a sprite; null (logged) when it is missing or not a sprite.
engine::Sprite* spriteOf(engine::Node* root, std::string_view path, const char* screen,
                         const char* file);
// The same node as a particle system, stopped; null (logged) when missing or not one.
engine::ParticleSystem* stoppedParticleOf(engine::Node* root, std::string_view path,
                                          const char* screen, const char* file);

// Loads the file's timeline and runs it on `node`; null (logged) when either is missing.
engine::Timeline* runTimeline(engine::Node* node, const char* file);
// The same, then shows `frame` and stays there.
engine::Timeline* runTimelinePaused(engine::Node* node, const char* file, int frame = 0);
// The node's bounding box (in its parent's space) holds the point; false for null. What a drop
// zone is tested with: a zone is never touched and may be an invisible node. A hit is told to
// engine::HitTrace (the window's recorder names the node).
bool hits(const engine::Node* node, const engine::Vec2& point);
// The same for a point in `layer`'s space and a node deeper in the tree: the point is taken into
// the node's parent's space first (null layer: as hits()).
bool hitsFrom(const engine::Node* layer, const engine::Node* node, const engine::Vec2& point);

// The rule for every button and thing a child touches: it takes a touch only when its box on the
// screen has an area and it and every ancestor are shown. A box of no area (a node at scale 0 is a
// single point) would still contain its own point, one pixel a mouse finds easily.
bool takesTouch(const engine::Node* node);
// hits() / hitsFrom() for a node that takes touches.
bool touched(const engine::Node* node, const engine::Vec2& point);
bool touchedFrom(const engine::Node* layer, const engine::Node* node, const engine::Vec2& point);
// Shows or hides the node when it exists.
void setShown(engine::Node* node, bool shown);
// Plays the named animation when the timeline exists.
void play(engine::Timeline* timeline, const std::string& animation, bool loop);
// Shows `frame` and stays there when the timeline exists.
void pauseAt(engine::Timeline* timeline, int frame);

}  // namespace screens
