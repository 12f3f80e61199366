#pragma once
// What a runner on SDL (the desktop window, the browser page) makes of SDL's mouse, finger and
// key events: the game's touches and key releases, waiting for the next frame.
//   - The mouse's left button is touch 0; the mouse events SDL makes up for a finger are
//     dropped (the finger comes on its own). Each finger takes the lowest free id from 1.
//   - A press somebody else claims (the desktop's ads stand-in) goes there whole: its moves and
//     its release never reach the game.
//   - Points go through the runner's toView as they are queued (the window's game area, the
//     page's design size); a move replaces the move of the same touch queued just before it.
//   - The back key and backspace are the app's keys: a press is handed over at once, the
//     release waits its frame like a touch.
#include <SDL.h>

#include <deque>
#include <functional>
#include <map>
#include <set>

#include "engine/base/Geometry.h"
#include "engine/event/Event.h"

namespace engine {

// SDL's key as the app's key code (the back key, backspace), 0 for any other.
int appKeyCode(SDL_Keycode key);

class SdlPointerInput {
public:
    // A touch or a key release waiting for its frame.
    struct Input {
        bool isKey = false;
        EventTouch::Code code = EventTouch::Code::Began;
        int id = 0;
        Vec2 view;
        int key = 0;
    };
    using ToView = std::function<Vec2(Vec2 windowPoint)>;
    using Claims = std::function<bool(Vec2 windowPoint)>;

    explicit SdlPointerInput(ToView toView) : _toView(std::move(toView)) {}

    // Presses at points `claims` says yes to are not the game's.
    void setClaims(Claims claims) { _claims = std::move(claims); }

    // A mouse or finger event; `window` is the size a finger's 0..1 position spans, in the
    // mouse's units. Anything else is left alone.
    void pointer(const SDL_Event& e, Size window);
    // A key pressed or released: the app's keys only. A press goes to `pressed` at once.
    void key(SDL_Keycode sym, bool isPress, const std::function<void(int code)>& pressed);

    bool empty() const { return _inputs.empty(); }
    // The oldest input waiting (call only when not empty).
    Input pop();
    // Everything waiting and every touch down forgotten (the game started again).
    void clear();

private:
    void queueTouch(EventTouch::Code code, int id, Vec2 windowPoint);
    void mouse(const SDL_Event& e);
    void finger(const SDL_Event& e, Size window);

    ToView _toView;
    Claims _claims;
    std::deque<Input> _inputs;
    bool _mouseDown = false;
    bool _mouseClaimed = false;  // the press went to somebody else, so does the rest of it
    std::map<SDL_FingerID, int> _fingers;
    std::set<SDL_FingerID> _claimedFingers;
};

}  // namespace engine
