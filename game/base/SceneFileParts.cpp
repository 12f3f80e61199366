/*
 * Lets a screen build itself from scene files and test touches even when parts are absent. Lookups
 * go from loadOrEmpty through childOf to the typed finders, and whatever they return, null
 * included, can be passed on to the timeline, touch and visibility helpers. Touch tests come in
 * two layers: hits and hitsFrom are pure geometry, while touched and touchedFrom first ask
 * takesTouch whether the node may be touched.
 */
#include "game/base/SceneFileParts.h"

#include "engine/base/Log.h"
#include "engine/event/HitTrace.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"

namespace screens {

std::string numbered(std::string_view prefix, int n, std::string_view suffix) {
    std::string name(prefix);
    name += std::to_string(n);
    name += suffix;
    return name;
}

engine::Node* loadOrEmpty(const char* file, const char* screen, const char* emptyName,
                          const engine::Size& emptySize) {
    if (engine::Node* root = engine::SceneFile::loadNode(file)) return root;
    ELOG_ERROR("%s: %s did not load; that part of the screen stays empty", screen, file);
    engine::Node* empty = engine::Node::create();
    empty->setName(emptyName);
    empty->setContentSize(emptySize);
    return empty;
}

// A null root takes the same path as a missing node, so the log line appears in both cases.
engine::Node* childOf(engine::Node* root, std::string_view path, const char* screen,
                      const char* file) {
    engine::Node* node = root ? engine::findNodeByPath(root, path) : nullptr;
    // The path is a string_view and need not end in a zero byte, hence the explicit length in the
    // format.
    if (!node)
        ELOG_ERROR("%s: %s has no node \"%.*s\"", screen, file, static_cast<int>(path.size()),
                   path.data());
    return node;
}

namespace {
template <class Kind>
Kind* kindOf(engine::Node* root, std::string_view path, const char* screen, const char* file,
             const char* kind) {
    engine::Node* node = childOf(root, path, screen, file);
    auto* typed = dynamic_cast<Kind*>(node);
    // Logs only a node of the wrong type; a missing one was already logged by childOf, so each
    // failure gives one line.
    if (node && !typed)
        ELOG_ERROR("%s: \"%.*s\" in %s is not a %s", screen, static_cast<int>(path.size()),
                   path.data(), file, kind);
    return typed;
}
}  // namespace

engine::Sprite* spriteOf(engine::Node* root, std::string_view path, const char* screen,
                         const char* file) {
    return kindOf<engine::Sprite>(root, path, screen, file, "sprite");
}

engine::ParticleSystem* stoppedParticleOf(engine::Node* root, std::string_view path,
                                          const char* screen, const char* file) {
    auto* particle = kindOf<engine::ParticleSystem>(root, path, screen, file, "particle system");
    if (particle) particle->stopSystem();
    return particle;
}

engine::Timeline* runTimeline(engine::Node* node, const char* file) {
    // The node is checked before the file is loaded, so no timeline is created that nothing would
    // run.
    if (!node) return nullptr;
    engine::Timeline* timeline = engine::SceneFile::loadTimeline(file);
    if (timeline) node->runAction(timeline);
    return timeline;
}

engine::Timeline* runTimelinePaused(engine::Node* node, const char* file, int frame) {
    engine::Timeline* timeline = runTimeline(node, file);
    // The pause must follow runTimeline, which both creates the timeline and starts it on the
    // node; pauseAt accepts the null that a failed load gives.
    pauseAt(timeline, frame);
    return timeline;
}

void play(engine::Timeline* timeline, const std::string& animation, bool loop) {
    if (timeline) timeline->play(animation, loop);
}

void pauseAt(engine::Timeline* timeline, int frame) {
    if (timeline) timeline->gotoFrameAndPause(frame);
}

// The point must be in the space of the node's parent, because that is where getBoundingBox
// measures. Visibility plays no part here.
bool hits(const engine::Node* node, const engine::Vec2& point) {
    const bool hit = node && node->getBoundingBox().containsPoint(point);
    if (hit) engine::HitTrace::hit(node);
    return hit;
}

bool hitsFrom(const engine::Node* layer, const engine::Node* node, const engine::Vec2& point) {
    if (!node) return false;
    if (!layer || !node->getParent()) return hits(node, point);
    // Goes through world space: with an unscaled layer at the origin and the node's parent at
    // (100, 50), the point (130, 70) becomes (30, 20) before the box test. A node without a parent
    // has no such space, so its point is used as given.
    return hits(node, node->getParent()->convertToNodeSpace(layer->convertToWorldSpace(point)));
}

bool takesTouch(const engine::Node* node) {
    if (!node || !node->isVisibleToRoot()) return false;
    // On the screen: a node inside a parent at scale 0 is a single point too.
    const engine::Rect box = node->getWorldBoundingBox();
    return box.size.width > 0 && box.size.height > 0;
}

bool touched(const engine::Node* node, const engine::Vec2& point) {
    // takesTouch comes first so that a hidden or zero-area node is not reported to HitTrace as
    // hit.
    return takesTouch(node) && hits(node, point);
}

bool touchedFrom(const engine::Node* layer, const engine::Node* node, const engine::Vec2& point) {
    return takesTouch(node) && hitsFrom(layer, node, point);
}

void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

}  // namespace screens
