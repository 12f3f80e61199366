/*
 * Holds the handler functions for each kind of input together with the bookkeeping the dispatcher
 * needs to order and skip listeners. Client code creates a listener, sets its public handlers and
 * registers it; the dispatcher, as a friend, fills in the private fields and picks the handler
 * that fits the event. A handler left unset is skipped.
 */
#pragma once
// Listeners registered with the EventDispatcher. A listener either follows a node (scene-graph
// priority: paused while the node is not running, removed at its cleanup) or has a fixed
// priority.
#include <functional>
#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/Event.h"

namespace engine {

class Node;
class PhysicsContact;

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, Acceleration, PhysicsContact };
    Kind getKind() const { return _kind; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool e) { _enabled = e; }
    Node* getSceneGraphNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Kind k) : _kind(k) {}

private:
    friend class EventDispatcher;
    Kind _kind;
    bool _enabled = true;
    bool _registered = false;
    // Not retained; null for fixed priority. It keeps its last value after removal, so it means
    // something only while _registered is true.
    Node* _node = nullptr;
    int _fixedPriority = 0;
    // Grows with each registration; breaks ties in the order and holds back listeners added during
    // a dispatch.
    unsigned long _serial = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Return true to claim the touch; without a claim the three handlers below are not called for
    // it.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}

private:
    // Friendship with the base class is not inherited, and the dispatcher needs both fields below.
    friend class EventDispatcher;
    bool _swallow = false;
    std::vector<int> _claimed;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> callback);
    // Both pointers refer to locals of the dispatch, so they must not be kept after the call.
    std::function<void(Acceleration*, Event*)> onAcceleration;
    EventListenerAcceleration() : EventListener(Kind::Acceleration) {}
};

class EventListenerPhysicsContact : public EventListener {
public:
    static EventListenerPhysicsContact* create();
    // Returning false rejects the contact; the other listeners are still asked.
    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<void(PhysicsContact&)> onContactSeparate;
    EventListenerPhysicsContact() : EventListener(Kind::PhysicsContact) {}
};

}  // namespace engine
