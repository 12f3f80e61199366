#pragma once
// The scene-graph node: transform, children, lifecycle, actions and scheduled callbacks.
// The tree owns its nodes: addChild retains, removal releases.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Scene;
class EventListener;
class PhysicsBody;

class Node : public Ref {
public:
    static Node* create() { return makeAutoreleased<Node>(); }
    virtual bool init() { return true; }

    // What the node is, for dumps and the script language ("node", "sprite", "label", ...).
    virtual const char* typeName() const { return "node"; }

    // --- identity
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // --- transform
    const Vec2& getPosition() const { return _position; }
    void setPosition(const Vec2& p) {
        _position = p;
        _transformDirty = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(x, _position.y); }
    void setPositionY(float y) { setPosition(_position.x, y); }
    const Vec2& getAnchorPoint() const { return _anchor; }
    void setAnchorPoint(const Vec2& a) {
        _anchor = a;
        _transformDirty = true;
    }
    const Size& getContentSize() const { return _contentSize; }
    virtual void setContentSize(const Size& s) {
        _contentSize = s;
        _transformDirty = true;
    }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Uniform scale; reading it when the axes differ returns the x scale.
    float getScale() const { return _scaleX; }
    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        _scaleX = sx;
        _scaleY = sy;
        _transformDirty = true;
    }
    void setScaleX(float sx) { setScale(sx, _scaleY); }
    void setScaleY(float sy) { setScale(_scaleX, sy); }
    float getRotation() const { return _rotation; }
    void setRotation(float degrees) {
        _rotation = degrees;
        _transformDirty = true;
    }

    // --- appearance
    bool isVisible() const { return _visible; }
    // Visible together with every ancestor: what a touch on it may reach.
    bool isVisibleToRoot() const;
    virtual void setVisible(bool v) { _visible = v; }
    uint8_t getOpacity() const { return _opacity; }
    virtual void setOpacity(uint8_t o) { _opacity = o; }
    // Opacity multiplied down the tree, as drawn.
    uint8_t getDisplayedOpacity() const;
    const Color3B& getColor() const { return _color; }
    virtual void setColor(const Color3B& c) { _color = c; }

    // --- ordering
    int getLocalZOrder() const { return _localZ; }
    void setLocalZOrder(int z);
    float getGlobalZOrder() const { return _globalZ; }
    void setGlobalZOrder(float z) { _globalZ = z; }
    unsigned getOrderOfArrival() const { return _arrival; }

    // --- hierarchy
    virtual void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, const std::string& name);
    Node* getParent() const { return _parent; }
    // Children in drawing order: local z, then order of arrival.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    // Depth-first search below this node (children in drawing order).
    Node* findDescendant(std::string_view name) const;
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    // The scene this node is attached to, if any.
    Scene* getScene() const;

    // --- geometry
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    // (0, 0, contentSize) through the node-to-parent transform, axis aligned.
    Rect getBoundingBox() const;
    // The bounding box in world (design) coordinates.
    Rect getWorldBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& world) const {
        return getWorldToNodeTransform().apply(world);
    }
    Vec2 convertToWorldSpace(const Vec2& local) const {
        return getNodeToWorldTransform().apply(local);
    }
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;

    // --- lifecycle (overrides call the base)
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and scheduled callbacks and removes scene-graph listeners, recursively.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    // In the order they were run.
    std::vector<Action*> getRunningActions() const;
    // Pauses this node's actions, callbacks and listeners (beside not running).
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    bool isPaused() const { return _paused; }
    // True when actions, callbacks and scene-graph listeners of this node may run.
    bool isActive() const { return _running && !_paused; }

    // --- scheduled callbacks, paused with the node
    using Callback = std::function<void(float)>;
    // interval 0: every frame; repeat < 0: forever, otherwise repeat + 1 calls in total.
    void schedule(Callback callback, float interval, const std::string& key);
    void schedule(Callback callback, float interval, int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(Callback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float) {}

    // --- physics: the node retains its body; null detaches it (defined with the physics world)
    PhysicsBody* getPhysicsBody() const { return _physicsBody; }
    void setPhysicsBody(PhysicsBody* body);

    // --- tree walk
    // Calls fn for this node and every descendant in drawing order; stops at the first true.
    bool walk(const std::function<bool(Node*)>& fn);

    Node();

protected:
    ~Node() override;
    friend class ActionManager;
    friend class Scheduler;

private:
    void sortChildren() const;
    void detachChild(size_t index, bool cleanup);

    // First, the flags and the transform every frame reads or writes for every animated node:
    // they share the object's first cache line with the reference count the action manager
    // touches. The rest are grouped by size so that no padding falls between them.
    bool _running = false;
    bool _paused = false;
    mutable bool _transformDirty = true;
    bool _visible = true;
    Vec2 _position;
    float _scaleX = 1, _scaleY = 1, _rotation = 0;
    uint8_t _opacity = 255;
    Color3B _color;
    int _tag = -1;
    int _localZ = 0;
    float _globalZ = 0;
    unsigned _arrival = 0;
    // Written by the event dispatcher's walk over the running tree (with _eventWalk).
    unsigned _eventOrder = 0;
    mutable bool _childrenDirty = false;
    // Set by onEnterTransitionDidFinish, cleared by onEnter and onExit: a child added before
    // its parent's transition has finished gets that hook from the parent, not twice.
    bool _transitionFinished = false;
    bool _hasScheduled = false;
    bool _hasListeners = false;
    Vec2 _anchor;
    Size _contentSize;
    mutable AffineTransform _transform;
    std::string _name;
    Node* _parent = nullptr;
    mutable std::vector<Node*> _children;
    // Slot in the action manager, owned there; null while the node runs no action.
    void* _actionSlot = nullptr;
    PhysicsBody* _physicsBody = nullptr;
    unsigned long _eventWalk = 0;
    friend class EventDispatcher;
};

}  // namespace engine
