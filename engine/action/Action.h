#pragma once
// Actions change a node over time. Time is fed in by advance(dt), which returns the part of
// dt the action did not need once it completed, so sequences carry leftover time into the
// next action instead of losing it (the game's waits stay exact over long chains).
#include <functional>
#include <string>
#include <vector>

#include "engine/action/ActionPool.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

// Completion tolerance: a duration d is done on the first step where elapsed >= d - kTimeEpsilon.
inline constexpr double kTimeEpsilon = 1e-6;

class Action : public Ref {
public:
    // Actions come from their own pool (ActionPool.h); delete through a base pointer still
    // hands back the whole object's size, as the destructor is virtual.
    static void* operator new(std::size_t bytes) { return actionPool::allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) {
        actionPool::release(block, bytes);
    }

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Advances by dt and returns the leftover time once done (0 while still running).
    virtual double advance(double dt) = 0;
    // Plain data, not a virtual call: the action manager asks it of every action every frame.
    bool isDone() const { return _done; }
    // A fresh copy that can run on another node.
    virtual Action* clone() const = 0;
    // Duration in seconds; negative for actions without an end.
    virtual double getDuration() const { return 0; }

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    // Ordered to pack: the tag fills the reference count's padding, so a plain action is 32
    // bytes and a composition's parts take fewer cache lines.
    int _tag = -1;
    Node* _target = nullptr;
    bool _done = false;  // set by actions that end; endless ones leave it false

private:
    friend class ActionManager;
    // The frame it was added in, which it sits out; compared for equality only, so the
    // wrap after 2^32 frames does no harm.
    unsigned _addedInFrame = 0;
};

// An action with a duration that maps progress t in [0, 1] onto its target.
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    // Final: a composition holding an interval action steps it by a direct call.
    double advance(double dt) final;
    double getDuration() const override { return _duration; }
    double getElapsed() const { return _elapsed; }
    // Called with the eased or plain progress.
    virtual void update(double t) = 0;

protected:
    void setDuration(double d) {
        _duration = d < 0 ? 0 : d;
        _inverseDuration = _duration > 0 ? 1 / _duration : 0;
    }
    double _duration = 0;
    double _inverseDuration = 0;  // a multiply a frame instead of a divide
    double _elapsed = 0;
};

// ---- instant actions
class CallFunc : public ActionInterval {
public:
    static CallFunc* create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(double) override;
    Action* clone() const override { return create(_fn); }

private:
    std::function<void()> _fn;
    bool _called = false;
};

class Show : public ActionInterval {
public:
    static Show* create();
    void update(double) override;
    Action* clone() const override { return create(); }
};

class Hide : public ActionInterval {
public:
    static Hide* create();
    void update(double) override;
    Action* clone() const override { return create(); }
};

class RemoveSelf : public ActionInterval {
public:
    static RemoveSelf* create();
    void update(double) override;
    Action* clone() const override { return create(); }
};

class Place : public ActionInterval {
public:
    static Place* create(Vec2 position);
    void update(double) override;
    Action* clone() const override { return create(_position); }

private:
    Vec2 _position;
};

// ---- interval actions
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double seconds);
    void update(double) override {}
    Action* clone() const override { return create(_duration); }
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(_duration, _delta); }

protected:
    Vec2 _delta, _start;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(double duration, Vec2 position);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(_duration, _end); }

private:
    Vec2 _end;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(double duration, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(_duration, _delta, _height, _jumps); }

private:
    Vec2 _delta, _start;
    float _height = 0;
    int _jumps = 1;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(double duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(_duration, _endX, _endY); }

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(double duration, float factor) {
        return create(duration, factor, factor);
    }
    static ScaleBy* create(double duration, float fx, float fy);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(_duration, _fx, _fy); }

private:
    float _fx = 1, _fy = 1;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(_duration, _end); }

protected:
    float _start = 0, _end = 0, _delta = 0;
};

class RotateBy : public RotateTo {
public:
    static RotateBy* create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(_duration, _by); }

private:
    float _by = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(_duration, _to); }

protected:
    uint8_t _from = 255, _to = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);
    Action* clone() const override { return create(_duration); }
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);
    Action* clone() const override { return create(_duration); }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(double duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(_duration, _to.r, _to.g, _to.b); }

private:
    Color3B _from, _to;
};

class Blink : public ActionInterval {
public:
    static Blink* create(double duration, int blinks);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Action* clone() const override { return create(_duration, _blinks); }

private:
    int _blinks = 1;
    bool _originalVisible = true;
};

// Steps a sprite through pictures, each shown for `delay` seconds.
class Animate : public ActionInterval {
public:
    static Animate* create(std::vector<std::string> pictures, double delayPerFrame,
                           bool restoreOriginal = false);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Action* clone() const override { return create(_pictures, _delay, _restore); }

private:
    std::vector<std::string> _pictures;
    double _delay = 0;
    bool _restore = false;
    int _shown = -1;
    std::string _original;
};

// ---- composition (of finite actions)
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::vector<ActionInterval*> actions);
    template <class... A>
    static Sequence* create(A*... actions) {
        return create(std::vector<ActionInterval*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Action* clone() const override;

protected:
    ~Sequence() override;

private:
    // One block for the children and their times, so a step touches one array.
    struct Step {
        ActionInterval* action;
        double begin;          // within the sequence; a step ends where the next begins
        double inverseLength;  // 1 / duration; 0 for an instant action
    };
    // Makes `index` the running step and keeps a copy of it beside the other members, so a
    // frame that stays within one step reads this object only, not the array.
    void enter(unsigned index);
    // Starting the first step and crossing into later ones; update does the rest inline.
    void updateAcrossSteps(double t);
    // The running step's own progress at `now` seconds into the sequence (1 for an instant).
    double progressInStep(double now) const;
    actionPool::Vector<Step> _steps;
    Step _now{nullptr, 0, 0};
    double _nextBegin = 0;  // where the step after this one begins, less the tolerance
    unsigned _current = 0;
    bool _started = false;
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::vector<ActionInterval*> actions);
    template <class... A>
    static Spawn* create(A*... actions) {
        return create(std::vector<ActionInterval*>{actions...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Action* clone() const override;

protected:
    ~Spawn() override;

private:
    actionPool::Vector<ActionInterval*> _actions;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(ActionInterval* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Action* clone() const override;

protected:
    ~Repeat() override;

private:
    ActionInterval* _inner = nullptr;
    unsigned _times = 1, _cycle = 0;
};

// Restarts its action whenever it completes, carrying the leftover time so the period holds.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double dt) override;
    double getDuration() const override { return -1; }
    Action* clone() const override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ~RepeatForever() override;

private:
    // The body ended: starts it again as often as the leftover time covers. Apart from
    // advance, which most frames leave at once.
    void restart(double left);
    ActionInterval* _inner = nullptr;
};

// ---- eases: reshape the progress of an interval action
enum class EaseType {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticOut,
    BounceOut
};
double applyEase(EaseType type, double t);
// Parses names such as "sineInOut" or "cubicIn"; returns false for unknown names.
bool easeFromName(const std::string& name, EaseType& out);

class EaseAction : public ActionInterval {
public:
    static EaseAction* create(EaseType type, ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Action* clone() const override;

protected:
    ~EaseAction() override;

private:
    EaseType _type = EaseType::Linear;
    ActionInterval* _inner = nullptr;
};

// Shorthands in the style the game code reads best.
inline EaseAction* EaseExponentialInOut(ActionInterval* a) {
    return EaseAction::create(EaseType::ExponentialInOut, a);
}
inline EaseAction* EaseCubicInOut(ActionInterval* a) {
    return EaseAction::create(EaseType::CubicInOut, a);
}
inline EaseAction* EaseSineIn(ActionInterval* a) { return EaseAction::create(EaseType::SineIn, a); }
inline EaseAction* EaseSineOut(ActionInterval* a) {
    return EaseAction::create(EaseType::SineOut, a);
}
inline EaseAction* EaseSineInOut(ActionInterval* a) {
    return EaseAction::create(EaseType::SineInOut, a);
}

}  // namespace engine
