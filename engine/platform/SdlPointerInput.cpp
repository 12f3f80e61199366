/*
 * Turns SDL mouse, finger and key events into one queue that pop() empties oldest first. pointer()
 * sorts events by type into mouse() or finger(), which filter them and pass the rest to
 * queueTouch(), where the point is converted for the game. Whether a press is claimed is asked
 * once, at the press, and remembered until its release. key() puts releases in the same queue, so
 * they keep their order among the touches.
 */
#include "engine/platform/SdlPointerInput.h"

#include "engine/event/Event.h"

namespace engine {

int appKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return static_cast<int>(KeyCode::Back);
        case SDLK_BACKSPACE:
            return static_cast<int>(KeyCode::Backspace);
        default:
            return 0;
    }
}

void SdlPointerInput::pointer(const SDL_Event& e, Size window) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP:
            mouse(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            finger(e, window);
            break;
        default:
            break;
    }
}

void SdlPointerInput::mouse(const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION) {
        // Hovering without the left button held queues nothing, so a Moved for touch 0 comes only
        // after its Began.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown || _mouseClaimed) return;
        queueTouch(EventTouch::Code::Moved, 0,
                   {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const Vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        _mouseDown = true;
        _mouseClaimed = _claims && _claims(at);
        if (!_mouseClaimed) queueTouch(EventTouch::Code::Began, 0, at);
        return;
    }
    // After clear() a button may still be held; its release stops here, so the game gets no Ended
    // for a press it has forgotten.
    if (!_mouseDown) return;
    _mouseDown = false;
    if (_mouseClaimed)
        _mouseClaimed = false;
    else
        queueTouch(EventTouch::Code::Ended, 0, at);
}

void SdlPointerInput::finger(const SDL_Event& e, Size window) {
    // Scaled before the claims check, which takes window points: x 0.25 in a window 800 wide
    // becomes 200.
    const Vec2 at{e.tfinger.x * window.width, e.tfinger.y * window.height};
    const SDL_FingerID fid = e.tfinger.fingerId;
    if (e.type == SDL_FINGERDOWN) {
        if (_claims && _claims(at)) {
            _claimedFingers.insert(fid);
            return;
        }
        int id = 1;
        for (const auto& [other, used] : _fingers)
            if (used == id) ++id;
        _fingers[fid] = id;
        queueTouch(EventTouch::Code::Began, id, at);
        return;
    }
    // erase() returns 1 for a claimed finger, whose release ends here. Its moves stop at the
    // lookup below, as claiming adds nothing to _fingers.
    if (e.type == SDL_FINGERUP && _claimedFingers.erase(fid)) return;
    auto it = _fingers.find(fid);
    if (it == _fingers.end()) return;
    const int id = it->second;
    // Erasing invalidates the iterator, so the id was copied first.
    if (e.type == SDL_FINGERUP) _fingers.erase(it);
    queueTouch(e.type == SDL_FINGERUP ? EventTouch::Code::Ended : EventTouch::Code::Moved, id, at);
}

void SdlPointerInput::queueTouch(EventTouch::Code code, int id, Vec2 windowPoint) {
    const Vec2 view = _toView ? _toView(windowPoint) : windowPoint;
    // Only the newest entry may be overwritten, which keeps the order of events: moves of touches
    // 1, 1, 2 leave two entries, but 1, 2, 1 leave three.
    if (code == EventTouch::Code::Moved && !_inputs.empty()) {
        Input& last = _inputs.back();
        if (!last.isKey && last.code == EventTouch::Code::Moved && last.id == id) {
            last.view = view;
            return;
        }
    }
    Input in;
    in.code = code;
    in.id = id;
    in.view = view;
    _inputs.push_back(in);
}

void SdlPointerInput::key(SDL_Keycode sym, bool isPress, const std::function<void(int)>& pressed) {
    const int code = appKeyCode(sym);
    if (code == 0) return;
    if (isPress) {
        if (pressed) pressed(code);
        return;
    }
    Input in;
    in.isKey = true;
    in.key = code;
    _inputs.push_back(in);
}

SdlPointerInput::Input SdlPointerInput::pop() {
    Input in = _inputs.front();
    _inputs.pop_front();
    return in;
}

void SdlPointerInput::clear() {
    _inputs.clear();
    _mouseDown = _mouseClaimed = false;
    _fingers.clear();
    _claimedFingers.clear();
}

}  // namespace engine
