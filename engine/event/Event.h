#pragma once
// Input events: touches, keys, acceleration and physics contacts.
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// The app's own key numbers.
enum class KeyCode : int { None = 0, Back = 6, Backspace = 7, Enter = 35, Space = 59 };

class Touch : public Ref {
public:
    int getId() const { return _id; }
    // View pixels, origin top left.
    Vec2 getLocationInView() const { return _view; }
    Vec2 getPreviousLocationInView() const { return _previousView; }
    Vec2 getStartLocationInView() const { return _startView; }
    // Design space, origin bottom left.
    Vec2 getLocation() const;
    Vec2 getPreviousLocation() const;
    Vec2 getStartLocation() const;
    Vec2 getDelta() const { return getLocation() - getPreviousLocation(); }

    void setTouchInfo(int id, Vec2 view) {
        _id = id;
        _previousView = _started ? _view : view;
        if (!_started) _startView = view;
        _started = true;
        _view = view;
    }

private:
    int _id = 0;
    Vec2 _view, _previousView, _startView;
    bool _started = false;
};

class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration, PhysicsContact, Custom };
    explicit Event(Type t) : _type(t) {}
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    bool _stopped = false;
};

class EventTouch : public Event {
public:
    enum class Code { Began, Moved, Ended, Cancelled };
    // The event lives only while it is dispatched, so it refers to the dispatcher's touches
    // rather than copying them (a touch then costs no allocation).
    EventTouch(Code code, const std::vector<Touch*>& touches)
        : Event(Type::Touch), _code(code), _touches(&touches) {}
    Code getEventCode() const { return _code; }
    const std::vector<Touch*>& getTouches() const { return *_touches; }

private:
    Code _code;
    const std::vector<Touch*>* _touches;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(int keyCode, bool pressed)
        : Event(Type::Keyboard), _key(keyCode), _pressed(pressed) {}
    int getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    int _key;
    bool _pressed;
};

struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(Acceleration a) : Event(Type::Acceleration), _acc(a) {}
    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

}  // namespace engine
