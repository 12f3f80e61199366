/*
 * Runs the frame loop and owns the current scene, the fade between scenes and the live touches.
 * Scene requests are only recorded; tick() applies them after the updates, so a callback can ask
 * for a new scene while its own is still in use. During a fade both scenes are entered, the
 * incoming one already counts as running, and events stay disabled until the outgoing one is
 * released. Input arrives through the handle functions in view pixels and goes straight to the
 * event dispatcher, while work from other threads is queued for the next tick.
 */
#include "engine/loop/Director.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

Director::Director() = default;

void Director::tick() {
    double dt = _interval;
    ++_frames;
    // The clock moves first, so callbacks in this frame see the new time.
    _time += dt;
    _scheduler.beginFrame();
    _actionManager.beginFrame();
    drainMainThreadQueue();
    _scheduler.update(dt);
    _actionManager.update(dt);
    // Stepped before the pending scene is applied, so a fade that ends in this frame lets a
    // waiting request start in it too.
    stepTransition(dt);
    applyPendingScene();
    if (_renderer) {
        if (Scene* s = getVisibleScene()) _renderer->renderFrame(s, getFadeAlpha());
    }
    // Drained last, so objects autoreleased during the frame survive until it has been rendered.
    AutoreleasePool::instance().drain();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ELOG_ERROR("runWithScene: null scene");
        return;
    }
    if (_running) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    _running = scene;
    _eventDispatcher.setScene(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) { requestScene(scene, 0); }

void Director::replaceSceneWithFade(Scene* scene, double seconds) { requestScene(scene, seconds); }

void Director::requestScene(Scene* scene, double fade) {
    if (!scene) {
        ELOG_ERROR("replaceScene: null scene");
        return;
    }
    if (scene == _running) {
        // Already there (or fading in): leaving and re-entering the same scene would clean it up
        // and leave a dead scene running. The request still wins over any older one.
        ELOG_WARN("replaceScene: '%s' is already the running scene; nothing to change",
                  scene->getName().c_str());
        if (_pending) _pending->release();
        _pending = nullptr;
        _hasPending = false;
        return;
    }
    // The newest request wins; an older one that never started is dropped.
    scene->retain();
    // Released only after the new scene is retained, so asking twice for the same scene cannot
    // destroy it in between.
    if (_pending) _pending->release();
    _pending = scene;
    _pendingFade = fade;
    _hasPending = true;
}

bool Director::isSceneInTransition(const Scene* scene) const {
    return _outgoing && scene && (scene == _outgoing || scene == _running);
}

Scene* Director::getVisibleScene() const {
    if (_outgoing && !_swapped) return _outgoing;
    return _running;
}

float Director::getFadeAlpha() const {
    if (!_outgoing || _fadeDuration <= 0) return 0;
    double half = _fadeDuration / 2;
    // Rises to 1 at the midpoint and falls back: a 1 s fade gives 0.5 at 0.25 s, 1 at 0.5 s and
    // 0.5 at 0.75 s. The visible scene changes at the peak.
    double a = _fadeElapsed < half ? _fadeElapsed / half : 1 - (_fadeElapsed - half) / half;
    return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

void Director::stepTransition(double dt) {
    if (!_outgoing) return;
    _fadeElapsed += dt;
    // The epsilon keeps rounding in the summed steps from delaying the swap or the end by a frame.
    // One long step can trigger both.
    if (!_swapped && _fadeElapsed >= _fadeDuration / 2 - kTimeEpsilon) _swapped = true;
    if (_fadeElapsed >= _fadeDuration - kTimeEpsilon) finishTransition();
}

void Director::finishTransition() {
    Scene* old = _outgoing;
    // Cleared before the callbacks, so they no longer see a transition in progress.
    _outgoing = nullptr;
    old->onExit();
    old->cleanup();
    old->release();
    _eventDispatcher.setEnabled(true);
    _running->onEnterTransitionDidFinish();
}

void Director::applyPendingScene() {
    // A request made during a fade waits here until the outgoing scene is gone.
    if (!_hasPending || _outgoing) return;
    Scene* incoming = _pending;
    double fade = _pendingFade;
    // Cleared before any scene callback runs, so a request made from onEnter() is kept for a later
    // tick.
    _pending = nullptr;
    _hasPending = false;
    if (!_running) {
        // With nothing to fade from, the fade time is ignored. runWithScene() takes its own
        // reference, so the pending one is dropped afterwards.
        runWithScene(incoming);
        incoming->release();
        return;
    }
    Scene* old = _running;
    _running = incoming;  // the pending reference moves to _running
    _eventDispatcher.setScene(incoming);
    if (fade > 0) {
        // _outgoing takes over the old scene's reference; finishTransition() exits, cleans up and
        // releases it.
        _outgoing = old;
        _fadeDuration = fade;
        _fadeElapsed = 0;
        _swapped = false;
        _eventDispatcher.setEnabled(false);
        old->onExitTransitionDidStart();
        incoming->onEnter();
        return;
    }
    // Without a fade the old scene is completely torn down before the new one enters.
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
    old->release();
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::setDesignResolutionSize(float width, float height) {
    // Sizes of zero or less are ignored because the coordinate conversions divide by them.
    if (width > 0 && height > 0) _design = {width, height};
}

void Director::setFrameSize(float width, float height) {
    if (width > 0 && height > 0) _frame = {width, height};
}

Vec2 Director::convertToGL(const Vec2& view) const {
    float sx = _design.width / _frame.width, sy = _design.height / _frame.height;
    // Scales and flips y: with a 960x640 design and a 1920x1280 frame, view (480, 320) becomes
    // (240, 480). convertToUI() is the inverse.
    return {view.x * sx, _design.height - view.y * sy};
}

Vec2 Director::convertToUI(const Vec2& gl) const {
    float sx = _frame.width / _design.width, sy = _frame.height / _design.height;
    return {gl.x * sx, (_design.height - gl.y) * sy};
}

void Director::handleTouch(EventTouch::Code code, int id, const Vec2& viewPoint) {
    Touch* touch = nullptr;
    auto it = _touches.find(id);
    if (code == EventTouch::Code::Began) {
        if (it != _touches.end()) {
            // A began without an end: the old touch is cancelled first.
            handleTouch(EventTouch::Code::Cancelled, id, it->second->getLocationInView());
        }
        touch = new Touch();
        // The map owns the reference the touch was created with.
        _touches[id] = touch;
    } else {
        if (it == _touches.end()) return;  // moves and ends of unknown touches are noise
        touch = it->second;
    }
    touch->setTouchInfo(id, viewPoint);
    // A second reference covers the dispatch, since a handler may cancel this touch or call
    // reset() and drop the map's.
    touch->retain();
    // Taken out while in use: a handler that feeds another touch in gets a batch of its own.
    std::vector<Touch*> batch;
    batch.swap(_touchBatch);
    batch.assign(1, touch);
    _eventDispatcher.dispatchTouch(code, batch);
    batch.clear();
    // Giving the emptied vector back keeps its capacity for the next touch.
    _touchBatch.swap(batch);
    if (code == EventTouch::Code::Ended || code == EventTouch::Code::Cancelled) {
        // Looked up afresh because a handler may have changed the map; an entry now holding a
        // different touch under this id must stay.
        auto found = _touches.find(id);
        if (found != _touches.end() && found->second == touch) {
            _touches.erase(found);
            touch->release();
        }
    }
    touch->release();
}

void Director::handleKey(int keyCode, bool pressed) {
    _eventDispatcher.dispatchKeyboard(keyCode, pressed);
}

void Director::handleAcceleration(const Acceleration& acc) {
    _eventDispatcher.dispatchAcceleration(acc);
}

void Director::runOnMainThread(std::function<void()> fn) {
    std::lock_guard lock(_queueMutex);
    _queue.push_back(std::move(fn));
}

void Director::drainMainThreadQueue() {
    {
        std::lock_guard lock(_queueMutex);
        if (_queue.empty()) return;
        // Swapped out so the functions run without the lock; one that queues more work does not
        // deadlock, and that work runs in the next tick.
        _draining.swap(_queue);
    }
    for (auto& fn : _draining) fn();
    _draining.clear();
}

void Director::reset() {
    if (_outgoing) {
        Scene* old = _outgoing;
        _outgoing = nullptr;
        // onExitTransitionDidStart() is not repeated here, as this scene received it when the fade
        // began.
        old->onExit();
        old->cleanup();
        old->release();
    }
    if (_running) {
        Scene* s = _running;
        _running = nullptr;
        s->onExitTransitionDidStart();
        s->onExit();
        s->cleanup();
        s->release();
    }
    // Dropped after the exits, so a scene requested by their callbacks goes too.
    if (_pending) _pending->release();
    _pending = nullptr;
    _hasPending = false;
    for (auto& [id, touch] : _touches) touch->release();
    _touches.clear();
    _eventDispatcher.setScene(nullptr);
    _eventDispatcher.removeAllEventListeners();
    _eventDispatcher.setEnabled(true);
    _scheduler.unscheduleAll();
    _actionManager.removeAll();
    {
        std::lock_guard lock(_queueMutex);
        // Queued functions are discarded without being run.
        _queue.clear();
    }
    // Drained after the teardown, so objects autoreleased by the exit callbacks are let go as
    // well.
    AutoreleasePool::instance().drain();
    _time = 0;
    _frames = 0;
    _interval = 1.0 / 30;
    _animating = true;
    _endRequested = false;
    _design = {960, 640};
    _frame = {960, 640};
    _renderer = nullptr;
}

}  // namespace engine
