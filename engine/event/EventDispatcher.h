#pragma once
// Delivers input to listeners in priority order: fixed priorities below zero first, then
// scene-graph listeners with the topmost node first (global z, then drawing order), then fixed
// priorities above zero. Listeners removed during a dispatch are not called again in it;
// listeners added during a dispatch take part from the next event.
#include <vector>

#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

namespace engine {

class Node;
class Scene;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (that rank belongs to the scene graph).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    size_t getListenerCount() const { return _listeners.size(); }

    // Off during scene transitions: every event is dropped.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // The scene whose tree orders scene-graph listeners.
    void setScene(Scene* scene) { _scene = scene; }

    void dispatchTouch(EventTouch::Code code, const std::vector<Touch*>& touches);
    void dispatchKeyboard(int keyCode, bool pressed);
    void dispatchAcceleration(const Acceleration& acc);
    // Begin returns false when a listener rejects the contact.
    bool dispatchPhysicsContact(PhysicsContact& contact, bool begin);

private:
    // node null: fixed priority.
    void registerListener(EventListener* listener, Node* node, int priority);
    // Fills the depth's scratch list with the live listeners of a kind, in priority order,
    // each retained until release().
    std::vector<EventListener*>& collect(EventListener::Kind kind);
    void release(std::vector<EventListener*>& list);
    bool isLive(const EventListener* l) const;
    static bool callable(const EventListener* l, unsigned long since);
    void assignTreeOrder();

    std::vector<EventListener*> _listeners;
    std::vector<std::vector<EventListener*>> _scratch;
    size_t _depth = 0;
    bool _enabled = true;
    Scene* _scene = nullptr;
    unsigned long _serial = 0;
    unsigned long _walk = 0;
};

}  // namespace engine
