#pragma once
// The Director owns the frame: the virtual clock, the running scene and scene changes, the
// scheduler, the action manager and the event dispatcher. One frame of tick():
//   main-thread queue -> scheduler and actions -> transition step -> pending scene change
//   -> render -> autorelease pool drained.
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/Geometry.h"
#include "engine/event/EventDispatcher.h"
#include "engine/loop/Scheduler.h"

namespace engine {

class Scene;
class Touch;

// Draws a frame; implemented by the renderer, absent in plain tests.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // fade: opacity of the black cover in [0, 1].
    virtual void renderFrame(Scene* scene, float fade) = 0;
};

class Director {
public:
    static Director* getInstance();

    Scheduler* getScheduler() { return &_scheduler; }
    ActionManager* getActionManager() { return &_actionManager; }
    EventDispatcher* getEventDispatcher() { return &_eventDispatcher; }

    // --- time
    double getAnimationInterval() const { return _interval; }
    void setAnimationInterval(double seconds) { _interval = seconds > 0 ? seconds : 1.0 / 30; }
    // Runs one frame of getAnimationInterval() seconds.
    void tick();
    double getTime() const { return _time; }
    unsigned long getTotalFrames() const { return _frames; }
    // Background: the runner stops calling tick() while the animation is stopped.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // Asks the runner to end the process loop.
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }

    // --- scenes
    // The first scene starts at once, without a transition.
    void runWithScene(Scene* scene);
    // Applied at the end of the current frame's update.
    void replaceScene(Scene* scene);
    // Replaces with a fade through black of the given length (the game uses 0.5 s).
    void replaceSceneWithFade(Scene* scene, double seconds = 0.5);
    // The scene the game runs: during a fade, the incoming one.
    Scene* getRunningScene() const { return _running; }
    bool isInTransition() const { return _outgoing != nullptr; }
    bool isSceneInTransition(const Scene* scene) const;
    // What a frame shows now and the black cover over it.
    Scene* getVisibleScene() const;
    float getFadeAlpha() const;

    // --- view
    void setDesignResolutionSize(float width, float height);
    Size getWinSize() const { return _design; }
    Size getVisibleSize() const { return _design; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    // The window or surface size in pixels.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return _frame; }
    // View pixels (origin top left) to design space (origin bottom left), exact fit: each
    // axis stretched on its own.
    Vec2 convertToGL(const Vec2& view) const;
    Vec2 convertToUI(const Vec2& gl) const;

    // --- input, in view pixels
    void handleTouch(EventTouch::Code code, int id, const Vec2& viewPoint);
    void handleKey(int keyCode, bool pressed);
    void handleAcceleration(const Acceleration& acc);

    // --- threads: run fn on the main thread at the start of the next frame.
    void runOnMainThread(std::function<void()> fn);

    void setRenderer(FrameRenderer* renderer) { _renderer = renderer; }
    FrameRenderer* getRenderer() const { return _renderer; }

    // Ends every scene and drops all actions, call-backs, listeners and queued work: the
    // state of a fresh process (the harness relaunches with it).
    void reset();

private:
    Director();
    void requestScene(Scene* scene, double fade);
    void stepTransition(double dt);
    void applyPendingScene();
    void finishTransition();
    void drainMainThreadQueue();

    Scheduler _scheduler;
    ActionManager _actionManager;
    EventDispatcher _eventDispatcher;
    double _interval = 1.0 / 30;
    double _time = 0;
    unsigned long _frames = 0;
    bool _animating = true;
    bool _endRequested = false;

    Scene* _running = nullptr;
    Scene* _outgoing = nullptr;
    Scene* _pending = nullptr;
    double _pendingFade = 0;
    bool _hasPending = false;
    double _fadeDuration = 0, _fadeElapsed = 0;
    bool _swapped = false;

    Size _design{960, 640};
    Size _frame{960, 640};
    std::map<int, Touch*> _touches;
    std::vector<Touch*> _touchBatch;  // reused by handleTouch, so a move allocates nothing

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue, _draining;
    FrameRenderer* _renderer = nullptr;
};

}  // namespace engine
