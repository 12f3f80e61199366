/*
 * Keeps the scene tree: ownership of children, their drawing order, cached transforms and the
 * enter and exit hooks. Adding a child or changing its z order just marks the parent's list dirty,
 * and the list is sorted when it is next read in order. Hooks spread from a running parent to its
 * children, and addChild runs them at once for a late arrival. Actions, timed callbacks and
 * listeners live in managers reached through Director, and the node keeps a slot or flag for each
 * so that it calls them when it has something there.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/loop/Director.h"
#include "engine/loop/Scheduler.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// Shared by all nodes, so among siblings the one added later gets the larger number, and re-adding
// a node moves it behind its equals.
unsigned g_arrivalCounter = 0;
const std::string kUpdateKey = "__update";
}  // namespace

Node::Node() = default;

Node::~Node() {
    if (_physicsBody) setPhysicsBody(nullptr);
    for (Node* child : _children) {
        // A child retained elsewhere outlives this node, so its parent pointer is cleared before
        // the release to keep it from dangling. No exit or cleanup hooks run on this path.
        child->_parent = nullptr;
        child->release();
    }
    // The managers refer to this node as a target, so its entries must go before its memory does.
    if (_actionSlot) Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
    if (_hasScheduled) Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    if (_hasListeners)
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned o = _opacity;
    // Each step rounds down: 128 under a parent of 128 gives 128 * 128 / 255 = 64, and a further
    // 128 above that gives 32.
    for (const Node* p = _parent; p; p = p->_parent) o = o * p->_opacity / 255;
    return static_cast<uint8_t>(o);
}

void Node::setLocalZOrder(int z) {
    if (_localZ == z) return;
    _localZ = z;
    if (_parent) _parent->_childrenDirty = true;
}

// Keeps the z order the child already has. A null child passes 0 and is reported by the overload
// below.
void Node::addChild(Node* child) { addChild(child, child ? child->_localZ : 0); }

void Node::addChild(Node* child, int localZ) {
    if (!child) {
        ELOG_ERROR("addChild: null child added to '%s'", _name.c_str());
        return;
    }
    if (child->_parent) {
        ELOG_ERROR("addChild: '%s' already has a parent", child->_name.c_str());
        return;
    }
    // A child that gets this far has no parent, so a match is this node itself or the root of the
    // tree it hangs in.
    for (const Node* n = this; n; n = n->_parent) {
        if (n != child) continue;
        // A node inside its own subtree would make every tree walk endless.
        ELOG_ERROR("addChild: '%s' cannot become a child of itself or of its descendant '%s'",
                   child->_name.c_str(), _name.c_str());
        return;
    }
    // This is the tree's reference; detachChild or the destructor gives it back.
    child->retain();
    child->_parent = this;
    child->_localZ = localZ;
    child->_arrival = ++g_arrivalCounter;
    _children.push_back(child);
    _childrenDirty = true;
    // A child added before the parent runs is entered later by the parent's onEnter.
    if (_running) {
        child->onEnter();
        // Under a parent whose transition has finished, the child's finishes at once; otherwise
        // the parent's own onEnterTransitionDidFinish brings it.
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZ, int tag) {
    // The tag is set before the add because the child's onEnter may run inside it and read the
    // tag.
    if (child) child->_tag = tag;
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (child) child->_name = name;
    addChild(child, localZ);
}

void Node::sortChildren() const {
    if (!_childrenDirty) return;
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        // Ties in z order go to the earlier arrival. Children with (z, arrival) of (0, 5), (-1, 7)
        // and (0, 2) end up as (-1, 7), (0, 2), (0, 5).
        return a->_localZ != b->_localZ ? a->_localZ < b->_localZ : a->_arrival < b->_arrival;
    });
    _childrenDirty = false;
}

// Returns the live vector, not a copy: adding or removing children while iterating over it can
// invalidate the iterators.
const std::vector<Node*>& Node::getChildren() const {
    sortChildren();
    return _children;
}

Node* Node::getChildByName(std::string_view name) const {
    // With duplicate names the first in drawing order wins, that is, the one drawn furthest back.
    for (Node* c : getChildren())
        if (c->_name == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : getChildren())
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::findDescendant(std::string_view name) const {
    for (Node* c : getChildren()) {
        if (c->_name == name) return c;
        // A child's whole subtree is searched before its next sibling, so a deep match under the
        // first child beats a direct second child of the same name.
        if (Node* found = c->findDescendant(name)) return found;
    }
    return nullptr;
}

void Node::detachChild(size_t index, bool cleanupChild) {
    Node* child = _children[index];
    // The hooks may change this node's children (remove a sibling, even the child itself), so
    // the child is held and looked up again afterwards instead of trusting `index`.
    child->retain();
    // The exit hooks and cleanup run while the parent pointer is still set, so they can still
    // reach the parent and the scene.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions and scheduled callbacks, which suits a node that
    // will be added again.
    if (cleanupChild) child->cleanup();
    auto it = std::find(_children.begin(), _children.end(), child);
    // If a hook has already removed the child, the tree's reference is gone too, and just the
    // local one below is left to release.
    if (it != _children.end()) {
        child->_parent = nullptr;
        _children.erase(it);
        child->release();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    auto it = std::find(_children.begin(), _children.end(), child);
    // A null pointer or a node that is not a direct child is ignored without a log.
    if (it == _children.end()) return;
    detachChild(static_cast<size_t>(it - _children.begin()), cleanupChild);
}

void Node::removeChildByName(std::string_view name, bool cleanupChild) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanupChild);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

// Taking the last child each time avoids shifting the rest, and looping until empty also removes
// children that a hook adds on the way.
void Node::removeAllChildren(bool cleanupChild) {
    while (!_children.empty()) detachChild(_children.size() - 1, cleanupChild);
}

void Node::removeFromParentAndCleanup(bool cleanupChild) {
    // Goes through the virtual removeChild, so a parent's override, such as Menu's, sees the
    // removal. The tree's reference may be the last one, so callers must not count on the node
    // afterwards.
    if (_parent) _parent->removeChild(this, cleanupChild);
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // A tree whose root is not a Scene yields null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// The rightmost factor applies first: shift by the anchor, scale, rotate, then move. For size
// 100x40, anchor (0.5, 0.5), scale 2 and position (200, 100), the corner (0, 0) goes to (-50,
// -20), then (-100, -40), then (100, 60). The result is cached until a setter marks it dirty.
AffineTransform Node::getNodeToParentTransform() const {
    if (_transformDirty) {
        Vec2 anchorPx{_anchor.x * _contentSize.width, _anchor.y * _contentSize.height};
        AffineTransform t = AffineTransform::translation(_position.x, _position.y);
        if (_rotation != 0) t = t * AffineTransform::rotationClockwise(_rotation);
        if (_scaleX != 1 || _scaleY != 1) t = t * AffineTransform::scaling(_scaleX, _scaleY);
        if (anchorPx.x != 0 || anchorPx.y != 0)
            t = t * AffineTransform::translation(-anchorPx.x, -anchorPx.y);
        _transform = t;
        _transformDirty = false;
    }
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left so that it applies after the transforms below it.
    // Nothing is cached here, so every call walks up to the root.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, _contentSize.width, _contentSize.height});
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().apply(Rect{0, 0, _contentSize.width, _contentSize.height});
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    Vec2 p = convertToNodeSpace(world);
    // Measures from the anchor instead of the corner: for size 100x40 and anchor (0.5, 0.5), the
    // local point (50, 20) becomes (0, 0).
    return p - Vec2{_anchor.x * _contentSize.width, _anchor.y * _contentSize.height};
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(
        local + Vec2{_anchor.x * _contentSize.width, _anchor.y * _contentSize.height});
}

// Lifecycle hooks walk a copy-free snapshot by index: a hook may add children (they are
// entered by addChild itself) but must not be entered twice.
void Node::onEnter() {
    // Set before the walk so that addChild, called from a child's hook, enters the new node
    // itself; the loop then finds it running and skips it.
    _running = true;
    _transitionFinished = false;
    sortChildren();
    for (size_t i = 0; i < _children.size(); ++i)
        if (!_children[i]->_running) _children[i]->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    sortChildren();
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    sortChildren();
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first so that a child added from an exit hook is not entered under a parent that is
    // leaving.
    _running = false;
    _transitionFinished = false;
    sortChildren();
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i]->_running) _children[i]->onExit();
}

// Does not look at the running flag, so a subtree that never entered a scene is stripped as well.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (_hasListeners)
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) {
        ELOG_ERROR("runAction: null action on '%s'", _name.c_str());
        return nullptr;
    }
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (_actionSlot) Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (_actionSlot) Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (_actionSlot) Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return _actionSlot ? Director::getInstance()->getActionManager()->getActionByTag(tag, this)
                       : nullptr;
}

std::vector<Action*> Node::getRunningActions() const {
    if (!_actionSlot) return {};
    return Director::getInstance()->getActionManager()->getActionsInTarget(this);
}

size_t Node::getNumberOfRunningActions() const {
    return _actionSlot
               ? Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(
                     this)
               : 0;
}

void Node::schedule(Callback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, -1, 0, key);
}

void Node::schedule(Callback callback, float interval, int repeat, float delay,
                    const std::string& key) {
    // Lets the node skip the scheduler while nothing was ever scheduled. Removing a single key
    // leaves it set; unscheduleAllCallbacks clears it.
    _hasScheduled = true;
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat,
                                                      delay, key);
}

void Node::scheduleOnce(Callback callback, float delay, const std::string& key) {
    // A repeat of 0 means one call in total, made after the delay.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (_hasScheduled) Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _hasScheduled && Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (_hasScheduled) Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    _hasScheduled = false;
}

void Node::scheduleUpdate() {
    // The lambda holds a bare this, which relies on the destructor unscheduling everything for
    // this node.
    schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

// The node comes before its children, and true means that fn stopped the walk. The loop runs over
// the live child list, so fn must not add or remove siblings of the node it is given.
bool Node::walk(const std::function<bool(Node*)>& fn) {
    if (fn(this)) return true;
    for (Node* c : getChildren())
        if (c->walk(fn)) return true;
    return false;
}

bool Node::isVisibleToRoot() const {
    // The walk starts at the node itself, so one hidden node anywhere on the way to the root is
    // enough for false.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace engine
