/*
 * Keeps one flat list of registered listeners and works out afresh, for each event, which of them
 * hear it and in what order. A dispatch notes the latest serial, collects the listeners of one
 * kind into a sorted list, calls them in turn and releases the list. Touches go through two such
 * rounds: first the one-by-one listeners, which may claim and swallow single touches, then the
 * all-at-once listeners with what is left. Handlers may add or remove listeners meanwhile; the
 * _registered flag and the serials decide who is still called.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAutoreleased<EventListenerTouchOneByOne>();
}
EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return makeAutoreleased<EventListenerTouchAllAtOnce>();
}
EventListenerKeyboard* EventListenerKeyboard::create() {
    return makeAutoreleased<EventListenerKeyboard>();
}
EventListenerAcceleration* EventListenerAcceleration::create(
    std::function<void(Acceleration*, Event*)> cb) {
    auto* l = makeAutoreleased<EventListenerAcceleration>();
    l->onAcceleration = std::move(cb);
    return l;
}
EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    return makeAutoreleased<EventListenerPhysicsContact>();
}

EventDispatcher::~EventDispatcher() {
    for (EventListener* l : _listeners) {
        l->_registered = false;
        l->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        ELOG_ERROR("addEventListener: null node");
        return;
    }
    registerListener(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (priority == 0) {
        ELOG_ERROR("addEventListener: fixed priority 0 is reserved for the scene graph");
        return;
    }
    registerListener(listener, nullptr, priority);
}

void EventDispatcher::registerListener(EventListener* listener, Node* node, int priority) {
    if (!listener) {
        ELOG_ERROR("addEventListener: null listener");
        return;
    }
    if (listener->_registered) {
        ELOG_ERROR("addEventListener: listener already registered");
        return;
    }
    // The dispatcher holds one reference, given back when the listener is removed. The node is
    // kept as a bare pointer, so its listeners must be removed before it goes away.
    listener->retain();
    listener->_registered = true;
    listener->_node = node;
    listener->_fixedPriority = priority;
    listener->_serial = ++_serial;
    // removeEventListener() does not clear this flag, so true means only that the node may have
    // listeners.
    if (node) node->_hasListeners = true;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    // Written before release(), which may destroy the listener. A running dispatch holds its own
    // reference and sees this flag through callable().
    listener->_registered = false;
    listener->release();
}

// node must not be null: it is dereferenced at the end, and null would also match the
// fixed-priority listeners.
void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // Going backwards keeps the indices still to visit valid: with matches at 1 and 3, erasing 3
    // first leaves 1 where it was.
    for (size_t i = _listeners.size(); i-- > 0;) {
        EventListener* l = _listeners[i];
        if (l->_node != node) continue;
        _listeners.erase(_listeners.begin() + static_cast<long>(i));
        l->_registered = false;
        l->release();
    }
    node->_hasListeners = false;
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all;
    // The member list is emptied first, so code run by a release() below finds no half-removed
    // entries in it.
    all.swap(_listeners);
    for (EventListener* l : all) {
        if (l->_node) l->_node->_hasListeners = false;
        l->_registered = false;
        l->release();
    }
}

// A listener collected for this dispatch may be called unless it was removed since, or removed
// and added again (a re-added listener, like a new one, waits for the next event).
bool EventDispatcher::callable(const EventListener* l, unsigned long since) {
    // With since at 7, a listener registered by a handler gets serial 8 and fails the last test.
    return l->_registered && l->_enabled && l->_serial <= since;
}

// A fixed-priority listener needs no node. A scene-graph one is live only if its node is active
// and was stamped by the latest walk, which reaches just the current scene's tree.
bool EventDispatcher::isLive(const EventListener* l) const {
    if (!l->_registered || !l->_enabled) return false;
    if (!l->_node) return true;
    return l->_node->isActive() && l->_node->_eventWalk == _walk;
}

void EventDispatcher::assignTreeOrder() {
    ++_walk;
    // Without a scene the walk number has still moved on but no node is stamped with it, so
    // scene-graph listeners stay silent.
    if (!_scene) return;
    unsigned order = 0;
    // Drawing order: children below zero, the node, then the others.
    struct Walker {
        unsigned long walk;
        unsigned* order;
        void operator()(Node* n) const {
            const auto& children = n->getChildren();
            size_t i = 0;
            // Relies on getChildren() being sorted by local z, since it stops at the first child
            // not below zero. In a scene whose childless children have z -1, 0 and 2, the first
            // gets order 0, the scene 1, the others 2 and 3.
            for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
                (*this)(children[i]);
            n->_eventWalk = walk;
            n->_eventOrder = (*order)++;
            for (; i < children.size(); ++i) (*this)(children[i]);
        }
    };
    Walker{_walk, &order}(_scene);
}

std::vector<EventListener*>& EventDispatcher::collect(EventListener::Kind kind) {
    if (_scratch.size() <= _depth) _scratch.resize(_depth + 1);
    auto& list = _scratch[_depth++];
    list.clear();
    bool anySceneGraph = false;
    for (EventListener* l : _listeners)
        if (l->_kind == kind && l->_node) anySceneGraph = true;
    // The walk visits the whole tree, so it is skipped when no listener of this kind has a node.
    if (anySceneGraph) assignTreeOrder();
    for (EventListener* l : _listeners)
        if (l->_kind == kind && isLive(l)) list.push_back(l);
    auto rank = [](const EventListener* l) {
        return l->_fixedPriority < 0 ? 0 : (l->_fixedPriority == 0 ? 1 : 2);
    };
    // Fixed priorities sort ascending, the older listener first on a tie. Between nodes the order
    // is reversed, since what is drawn last lies on top. Serials differ, so no two listeners
    // compare equal.
    std::sort(list.begin(), list.end(), [&](const EventListener* a, const EventListener* b) {
        int ra = rank(a), rb = rank(b);
        if (ra != rb) return ra < rb;
        if (ra != 1) {
            if (a->_fixedPriority != b->_fixedPriority)
                return a->_fixedPriority < b->_fixedPriority;
            return a->_serial < b->_serial;
        }
        float za = a->_node->getGlobalZOrder(), zb = b->_node->getGlobalZOrder();
        if (za != zb) return za > zb;
        if (a->_node != b->_node) return a->_node->_eventOrder > b->_node->_eventOrder;
        return a->_serial > b->_serial;  // the newer listener on one node goes first
    });
    // A handler may remove a listener in this list, even itself; the extra reference keeps the
    // pointers valid until release().
    for (EventListener* l : list) l->retain();
    return list;
}

// Undoes one collect(), so the two must be paired. clear() keeps the capacity for later
// dispatches.
void EventDispatcher::release(std::vector<EventListener*>& list) {
    for (EventListener* l : list) l->release();
    list.clear();
    --_depth;
}

// A one-by-one listener whose onTouchBegan returned true for an id claims it, and only then gets
// that id's later phases. Ending or cancelling the touch gives the claim up.
void EventDispatcher::dispatchTouch(EventTouch::Code code, const std::vector<Touch*>& touches) {
    if (!_enabled || touches.empty()) return;
    EventTouch event(code, touches);
    // What reaches the all-at-once listeners: the batch itself while no touch of it was
    // swallowed (a frame's usual case, so a touch allocates nothing), else the touches left.
    std::vector<Touch*> left;
    bool partly = false;
    // Taken once for both rounds: an all-at-once listener added by a one-by-one handler is
    // collected below but fails callable().
    const unsigned long since = _serial;
    {
        auto& list = collect(EventListener::Kind::TouchOneByOne);
        for (size_t k = 0; k < touches.size(); ++k) {
            Touch* touch = touches[k];
            bool swallowed = false;
            for (EventListener* base : list) {
                if (!callable(base, since)) continue;
                auto* l = static_cast<EventListenerTouchOneByOne*>(base);
                auto claim = std::find(l->_claimed.begin(), l->_claimed.end(), touch->getId());
                bool claimed = claim != l->_claimed.end();
                if (code == EventTouch::Code::Began) {
                    if (claimed) l->_claimed.erase(claim);  // a stale claim from a lost end
                    if (l->onTouchBegan && l->onTouchBegan(touch, &event)) {
                        // onTouchBegan may have removed this listener; a claim stored then would
                        // outlive its registration.
                        if (l->_registered) l->_claimed.push_back(touch->getId());
                        if (l->_swallow) swallowed = true;
                    }
                } else if (claimed) {
                    // Erased before the handler runs, because a handler that dispatches touches
                    // itself could invalidate the iterator.
                    if (code != EventTouch::Code::Moved) l->_claimed.erase(claim);
                    const auto& handler = code == EventTouch::Code::Moved   ? l->onTouchMoved
                                          : code == EventTouch::Code::Ended ? l->onTouchEnded
                                                                            : l->onTouchCancelled;
                    if (handler) handler(touch, &event);
                    if (l->_swallow) swallowed = true;
                }
                if (swallowed || event.isStopped() || !_enabled) break;
            }
            if (swallowed && !partly) {
                // The first swallowed touch: those before it are copied. Of A, B and C with B
                // swallowed, left becomes A here and then A, C; with A swallowed it starts empty.
                partly = true;
                left.assign(touches.begin(), touches.begin() + static_cast<std::ptrdiff_t>(k));
            } else if (!swallowed && partly) {
                left.push_back(touch);
            }
        }
        release(list);
    }
    const std::vector<Touch*>& unswallowed = partly ? left : touches;
    if (unswallowed.empty() || event.isStopped() || !_enabled) return;
    auto& list = collect(EventListener::Kind::TouchAllAtOnce);
    for (EventListener* base : list) {
        if (!callable(base, since)) continue;
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
        const auto& handler = code == EventTouch::Code::Began   ? l->onTouchesBegan
                              : code == EventTouch::Code::Moved ? l->onTouchesMoved
                              : code == EventTouch::Code::Ended ? l->onTouchesEnded
                                                                : l->onTouchesCancelled;
        // Handlers get the remaining touches, while event.getTouches() still refers to the full
        // batch.
        if (handler) handler(unswallowed, &event);
        if (event.isStopped()) break;
    }
    release(list);
}

void EventDispatcher::dispatchKeyboard(int keyCode, bool pressed) {
    if (!_enabled) return;
    EventKeyboard event(keyCode, pressed);
    const unsigned long since = _serial;
    auto& list = collect(EventListener::Kind::Keyboard);
    for (EventListener* base : list) {
        if (!callable(base, since)) continue;
        // The cast relies on collect() returning one kind only, which each listener class fixes in
        // its constructor.
        auto* l = static_cast<EventListenerKeyboard*>(base);
        const auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (handler) handler(keyCode, &event);
        if (event.isStopped()) break;
    }
    release(list);
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acc) {
    if (!_enabled) return;
    EventAcceleration event(acc);
    Acceleration copy = acc;
    const unsigned long since = _serial;
    auto& list = collect(EventListener::Kind::Acceleration);
    for (EventListener* base : list) {
        if (!callable(base, since)) continue;
        auto* l = static_cast<EventListenerAcceleration*>(base);
        // The listeners share one writable copy, so a change by one is seen by the next; the event
        // keeps the original values.
        if (l->onAcceleration) l->onAcceleration(&copy, &event);
        if (event.isStopped()) break;
    }
    release(list);
}

bool EventDispatcher::dispatchPhysicsContact(PhysicsContact& contact, bool begin) {
    bool accepted = true;
    const unsigned long since = _serial;
    auto& list = collect(EventListener::Kind::PhysicsContact);
    for (EventListener* base : list) {
        if (!callable(base, since)) continue;
        auto* l = static_cast<EventListenerPhysicsContact*>(base);
        // The handler stands left of && so that it runs even after an earlier rejection. One false
        // is enough to reject; with no handler set the contact stays accepted.
        if (begin && l->onContactBegin) accepted = l->onContactBegin(contact) && accepted;
        if (!begin && l->onContactSeparate) l->onContactSeparate(contact);
    }
    release(list);
    return accepted;
}

}  // namespace engine
