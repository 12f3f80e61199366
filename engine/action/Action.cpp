// The actions, in sections:
//   instant actions
//   interval actions
//   composition
//   eases
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
// Animates a scene node over time: advance adds up the seconds it is fed, turns them into progress
// from 0 to 1 and passes that to update, where a simple action writes one property of the node.
// Start values are read from the node in startWithTarget, so that call must come before update,
// and stop clears the target. Sequence, Spawn, Repeat and EaseAction retain their children and
// call the children's update directly, while RepeatForever uses its child's advance to get the
// leftover time. A call-back may stop the action that is running it, so the compositions look at
// _target again before going on to further children.
template <class T>
T* make() {
    // The new action is autoreleased, so whoever wants to keep it must retain it, as the
    // compositions below do with their children.
    T* a = new T();
    a->autorelease();
    return a;
}
}  // namespace

void Action::startWithTarget(Node* target) { _target = target; }
void Action::stop() { _target = nullptr; }

// Resets the clock as well, so a finished action can be started again. Children driven only
// through update never use their own clock.
void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

// With a duration of 0.05 s and steps of 1/30 s, the second step reaches 0.0667, sends update(1)
// and returns 0.0167 as leftover. A zero-length action completes on its first step.
double ActionInterval::advance(double dt) {
    if (_done) return dt;
    _elapsed += dt;
    bool done = _elapsed >= _duration - kTimeEpsilon;
    double t = done ? 1.0 : (_duration > 0 ? _elapsed * _inverseDuration : 1.0);
    // Stored before update, so if a call-back starts this action again, the cleared flag is not
    // overwritten afterwards.
    _done = done;
    update(t);
    // The tolerance can end an action slightly before its duration, which would make the
    // difference negative without the max.
    return done ? std::max(0.0, _elapsed - _duration) : 0.0;
}

// ---- instant actions

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = make<CallFunc>();
    a->_fn = std::move(fn);
    return a;
}
void CallFunc::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _called = false;
}
// update(1) can arrive many times in one run: a Spawn sends it to an instant child on every step
// until its longest child ends. The flag limits the function to one call per start.
void CallFunc::update(double) {
    if (_called) return;
    // Set before the call, so a function that leads back into this update does not run twice.
    _called = true;
    if (_fn) _fn();
}

Show* Show::create() { return make<Show>(); }
void Show::update(double) {
    if (_target) _target->setVisible(true);
}
Hide* Hide::create() { return make<Hide>(); }
void Hide::update(double) {
    if (_target) _target->setVisible(false);
}
RemoveSelf* RemoveSelf::create() { return make<RemoveSelf>(); }
void RemoveSelf::update(double) {
    if (_target) _target->removeFromParent();
}
Place* Place::create(Vec2 position) {
    auto* a = make<Place>();
    a->_position = position;
    return a;
}
void Place::update(double) {
    if (_target) _target->setPosition(_position);
}

// ---- interval actions

DelayTime* DelayTime::create(double seconds) {
    // The duration alone does the work: update is empty and the time passes in whatever drives the
    // action.
    auto* a = make<DelayTime>();
    a->setDuration(seconds);
    return a;
}

MoveBy* MoveBy::create(double duration, Vec2 delta) {
    auto* a = make<MoveBy>();
    a->setDuration(duration);
    a->_delta = delta;
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
// The position is worked out from the start each time, so rounding does not build up, but a
// position set by other code during the move is overwritten.
void MoveBy::update(double t) {
    if (_target) _target->setPosition(_start + _delta * static_cast<float>(t));
}

MoveTo* MoveTo::create(double duration, Vec2 position) {
    auto* a = make<MoveTo>();
    a->setDuration(duration);
    a->_end = position;
    return a;
}
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs _start, which the base call has just read. From x = 10 to x = 30 the delta is 20, so
    // half-way gives 20. Started again at the end point, the delta is 0 and the node stays put.
    _delta = _end - _start;
}

JumpBy* JumpBy::create(double duration, Vec2 delta, float height, int jumps) {
    auto* a = make<JumpBy>();
    a->setDuration(duration);
    a->_delta = delta;
    a->_height = height;
    // Zero jumps would keep frac at 0 and flatten the arc.
    a->_jumps = std::max(1, jumps);
    return a;
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
void JumpBy::update(double t) {
    if (!_target) return;
    // frac is the progress within the current jump, and 4 * frac * (1 - frac) peaks at 1 in its
    // middle. With 2 jumps and height 40, t = 0.25 gives frac 0.5 and y = 40, and t = 0.5 gives y
    // = 0. At t = 1 frac is 0, so the node lands exactly on start plus delta.
    double frac = std::fmod(t * _jumps, 1.0);
    float y = static_cast<float>(_height * 4 * frac * (1 - frac));
    _target->setPosition(_start + _delta * static_cast<float>(t) + Vec2{0, y});
}

ScaleTo* ScaleTo::create(double duration, float sx, float sy) {
    auto* a = make<ScaleTo>();
    a->setDuration(duration);
    a->_endX = sx;
    a->_endY = sy;
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}
void ScaleTo::update(double t) {
    if (!_target) return;
    float ft = static_cast<float>(t);
    _target->setScale(_startX + (_endX - _startX) * ft, _startY + (_endY - _startY) * ft);
}

ScaleBy* ScaleBy::create(double duration, float fx, float fy) {
    auto* a = make<ScaleBy>();
    a->setDuration(duration);
    a->_fx = fx;
    a->_fy = fy;
    return a;
}
// The end is derived from the scale at each start, so repeats multiply: a factor of 2 run twice
// from scale 1 ends at 4.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    _endX = _startX * _fx;
    _endY = _startY * _fy;
}

RotateTo* RotateTo::create(double duration, float degrees) {
    auto* a = make<RotateTo>();
    a->setDuration(duration);
    a->_end = degrees;
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // Turn the short way round.
    _delta = std::fmod(_end - _start, 360.0f);
    // fmod leaves a value between -360 and 360 with the sign of the difference, so one correction
    // is enough. From 350 to 10 the difference is -340, which becomes 20, and the node ends at 370
    // rather than 10. Exactly 180 either way is left alone.
    if (_delta > 180) _delta -= 360;
    if (_delta < -180) _delta += 360;
}
void RotateTo::update(double t) {
    if (_target) _target->setRotation(_start + _delta * static_cast<float>(t));
}

RotateBy* RotateBy::create(double duration, float degrees) {
    auto* a = make<RotateBy>();
    a->setDuration(duration);
    a->_by = degrees;
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // Taken as given, without the shortening in RotateTo, so 720 really makes two full turns.
    _delta = _by;
}

FadeTo* FadeTo::create(double duration, uint8_t opacity) {
    auto* a = make<FadeTo>();
    a->setDuration(duration);
    a->_to = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}
void FadeTo::update(double t) {
    // The difference is computed as a signed int, so fading down works: 255 to 0 at t = 0.5 gives
    // 127.5, rounded to 128.
    if (_target) _target->setOpacity(static_cast<uint8_t>(std::lround(_from + (_to - _from) * t)));
}
FadeIn* FadeIn::create(double duration) {
    auto* a = make<FadeIn>();
    a->setDuration(duration);
    a->_to = 255;
    return a;
}
FadeOut* FadeOut::create(double duration) {
    auto* a = make<FadeOut>();
    a->setDuration(duration);
    a->_to = 0;
    return a;
}

TintTo* TintTo::create(double duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = make<TintTo>();
    a->setDuration(duration);
    a->_to = {r, g, b};
    return a;
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}
void TintTo::update(double t) {
    if (!_target) return;
    // Both channels promote to int, so b - a may be negative: 200 to 100 at t = 0.25 gives 175.
    auto mix = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(std::lround(a + (b - a) * t));
    };
    _target->setColor({mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)});
}

Blink* Blink::create(double duration, int blinks) {
    auto* a = make<Blink>();
    a->setDuration(duration);
    // At least one blink, as update divides by this count.
    a->_blinks = std::max(1, blinks);
    return a;
}
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}
void Blink::stop() {
    // Must come before the base stop, which clears _target. A blink cut short while hidden
    // therefore leaves the node as it was found.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}
void Blink::update(double t) {
    if (!_target) return;
    if (t >= 1) {
        _target->setVisible(_originalVisible);
        return;
    }
    double slice = 1.0 / _blinks;
    // Each slice is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5, so the node is hidden up to t = 0.25 and shown from there until 0.5.
    _target->setVisible(std::fmod(t, slice) > slice / 2);
}

// ---- composition

Sequence* Sequence::create(std::vector<ActionInterval*> actions) {
    auto* a = make<Sequence>();
    a->_steps.reserve(actions.size());
    double end = 0;
    for (ActionInterval* child : actions) {
        if (!child) continue;
        child->retain();
        double length = child->getDuration();
        // Durations 1, 0 and 2 give begins 0, 1 and 1 and a total of 3. An inverse length of 0
        // marks an instant step.
        a->_steps.push_back({child, end, length > 0 ? 1.0 / length : 0.0});
        end += length;
    }
    a->setDuration(end);
    return a;
}
Sequence::~Sequence() {
    for (const Step& s : _steps) s.action->release();
}
Action* Sequence::clone() const {
    std::vector<ActionInterval*> copies;
    for (const Step& s : _steps) copies.push_back(static_cast<ActionInterval*>(s.action->clone()));
    return create(copies);
}
// The last step has no successor, so its _nextBegin is infinite and only t = 1 ends it. The index
// must be valid, which is why callers check for an empty list first.
void Sequence::enter(unsigned index) {
    _current = index;
    _now = _steps[index];
    _nextBegin = index + 1 < _steps.size() ? _steps[index + 1].begin - kTimeEpsilon
                                           : std::numeric_limits<double>::infinity();
}
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Only selects the first step. Its startWithTarget waits for the first update, so its start
    // values are read then.
    if (!_steps.empty()) enter(0);
    _started = false;
}
void Sequence::stop() {
    // Only the current step can be running: earlier ones were stopped when they were passed, and
    // later ones have not been started.
    if (_started && _current < _steps.size()) _steps[_current].action->stop();
    _started = false;
    ActionInterval::stop();
}
// The clamp matters because a step may be entered up to kTimeEpsilon before its begin, which would
// give slightly negative progress.
inline double Sequence::progressInStep(double now) const {
    return _now.inverseLength == 0 ? 1.0
                                   : std::clamp((now - _now.begin) * _now.inverseLength, 0.0, 1.0);
}
void Sequence::update(double t) {
    // Most frames stay within the running step: no call-backs, no bookkeeping, and the step's
    // update is a tail call.
    if (_started && t < 1 && t * _duration < _nextBegin)
        return _now.action->update(progressInStep(t * _duration));
    updateAcrossSteps(t);
}
void Sequence::updateAcrossSteps(double t) {
    if (_steps.empty() || !_target) return;
    Node* target = _target;
    if (!_started) {
        _started = true;
        _now.action->startWithTarget(target);
    }
    double now = t * _duration;
    // Finish every action whose end we have passed, starting the next: instant actions
    // (call-backs) between them run in this same step.
    while ((t >= 1 || now >= _nextBegin) && _current + 1 < _steps.size()) {
        // With durations 1, 0 and 2 and now = 1.02, the first step gets its final 1.0, the instant
        // one starts and runs in the next pass, and the third starts and gets 0.02 / 2 = 0.01
        // below.
        _now.action->update(1.0);
        if (!_target) return;  // a call-back stopped us
        // Stopped before the next step starts, so what stop restores, such as Blink's visibility,
        // is in place when the next step reads the node.
        _now.action->stop();
        enter(_current + 1);
        _now.action->startWithTarget(target);
    }
    _now.action->update(t >= 1 ? 1.0 : progressInStep(now));
}

Spawn* Spawn::create(std::vector<ActionInterval*> actions) {
    auto* a = make<Spawn>();
    a->_actions.reserve(actions.size());
    double longest = 0;
    for (ActionInterval* child : actions) {
        if (!child) continue;
        child->retain();
        longest = std::max(longest, child->getDuration());
        a->_actions.push_back(child);
    }
    a->setDuration(longest);
    return a;
}
Spawn::~Spawn() {
    for (auto* c : _actions) c->release();
}
Action* Spawn::clone() const {
    std::vector<ActionInterval*> copies;
    for (auto* c : _actions) copies.push_back(static_cast<ActionInterval*>(c->clone()));
    return create(copies);
}
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto* c : _actions) c->startWithTarget(target);
}
void Spawn::stop() {
    for (auto* c : _actions) c->stop();
    ActionInterval::stop();
}
void Spawn::update(double t) {
    double now = t * _duration;
    for (auto* c : _actions) {
        // Checked for each child, since the one just updated may have run a call-back that stopped
        // the whole group.
        if (!_target) return;
        double d = c->getDuration();
        // Children shorter than the group are held at 1.0 once their time is over: beside a 3 s
        // child, a 1 s child gets 1.0 at every step from 1 s on.
        c->update((t >= 1 || d <= 0) ? 1.0 : std::min(1.0, now / d));
    }
}

Repeat* Repeat::create(ActionInterval* action, unsigned times) {
    auto* a = make<Repeat>();
    if (action) action->retain();
    a->_inner = action;
    // A count of 0 still plays the action once.
    a->_times = std::max(1u, times);
    a->setDuration(action ? action->getDuration() * a->_times : 0);
    return a;
}
Repeat::~Repeat() {
    if (_inner) _inner->release();
}
Action* Repeat::clone() const {
    return create(_inner ? static_cast<ActionInterval*>(_inner->clone()) : nullptr, _times);
}
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _cycle = 0;
    if (_inner) _inner->startWithTarget(target);
}
void Repeat::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}
// Three rounds of a 1 s action at t = 0.5 give cycles = 1.5: the first round is finished and
// stopped, the second is started and gets 0.5. One long step may finish several rounds.
void Repeat::update(double t) {
    if (!_inner || !_target) return;
    Node* target = _target;
    double cycles = t * _times;
    // The last round is kept out of the loop, so it is never restarted and gets its final 1.0 from
    // the line after the loop.
    while (_cycle + 1 < _times && cycles >= _cycle + 1 - kTimeEpsilon) {
        _inner->update(1.0);
        if (!_target) return;
        _inner->stop();
        ++_cycle;
        // Starting again reads the node afresh, so a repeated MoveBy carries on from where the
        // last round ended.
        _inner->startWithTarget(target);
    }
    _inner->update(t >= 1 ? 1.0 : std::clamp(cycles - _cycle, 0.0, 1.0));
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* a = make<RepeatForever>();
    if (action) action->retain();
    a->_inner = action;
    return a;
}
RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}
Action* RepeatForever::clone() const {
    return create(_inner ? static_cast<ActionInterval*>(_inner->clone()) : nullptr);
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}
void RepeatForever::stop() {
    if (_inner) _inner->stop();
    Action::stop();
}
// Gives back no leftover and never sets _done, so the action runs until it is stopped.
double RepeatForever::advance(double dt) {
    if (!_inner || !_target) return 0;
    double left = _inner->advance(dt);
    // The target is checked because a call-back in the body may have stopped this action.
    if (_target && _inner->isDone()) restart(left);
    return 0;
}
void RepeatForever::restart(double left) {
    // With a 0.02 s body and 0.05 s left, one round uses 0.02 and leaves 0.03, the next leaves
    // 0.01, and the third is still running when the time is used up, which ends the loop.
    while (_target && _inner->isDone()) {
        Node* target = _target;
        _inner->stop();
        _inner->startWithTarget(target);
        // A zero-length body would spin: it runs once a step.
        if (_inner->getDuration() <= kTimeEpsilon || left <= 0) break;
        left = _inner->advance(left);
    }
}

// ---- eases

double applyEase(EaseType type, double t) {
    using std::numbers::pi;
    // Expects t from 0 to 1. The Back and Elastic curves leave that range on the way, so results
    // below 0 or above 1 are normal.
    switch (type) {
        case EaseType::Linear:
            return t;
        case EaseType::SineIn:
            return 1 - std::cos(t * pi / 2);
        case EaseType::SineOut:
            return std::sin(t * pi / 2);
        case EaseType::SineInOut:
            return -0.5 * (std::cos(pi * t) - 1);
        case EaseType::QuadIn:
            return t * t;
        case EaseType::QuadOut:
            return -t * (t - 2);
        case EaseType::QuadInOut:
            // The halves meet at 0.5: 2 * 0.25 on the left and -1 + 3 * 0.5 on the right.
            return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case EaseType::CubicIn:
            return t * t * t;
        case EaseType::CubicOut: {
            double u = t - 1;
            return u * u * u + 1;
        }
        case EaseType::CubicInOut: {
            if (t < 0.5) return 4 * t * t * t;
            double u = 2 * t - 2;
            return 0.5 * u * u * u + 1;
        }
        case EaseType::ExponentialIn:
            // At t = 1 this gives 0.999, so a caller needing an exact end must supply it, as
            // EaseAction does.
            return t == 0 ? 0 : std::pow(2, 10 * (t - 1)) - 0.001;
        case EaseType::ExponentialOut:
            // The formula alone would stop at about 0.999, hence the separate case for 1.
            return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
        case EaseType::ExponentialInOut:
            if (t == 0 || t == 1) return t;
            return t < 0.5 ? 0.5 * std::pow(2, 10 * (2 * t - 1))
                           : 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
        case EaseType::BackIn: {
            const double s = 1.70158;
            // Dips below 0 first: t = 0.5 gives about -0.088. BackOut mirrors this and reaches
            // about 1.088 at the same point.
            return t * t * ((s + 1) * t - s);
        }
        case EaseType::BackOut: {
            const double s = 1.70158;
            double u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case EaseType::BackInOut: {
            const double s = 1.70158 * 1.525;
            double u = t * 2;
            if (u < 1) return 0.5 * u * u * ((s + 1) * u - s);
            u -= 2;
            return 0.5 * (u * u * ((s + 1) * u + s) + 2);
        }
        case EaseType::ElasticOut:
            if (t == 0 || t == 1) return t;
            // A sine that dies away around 1: t = 0.1 gives 0.5 * 0.5 + 1 = 1.25.
            return std::pow(2, -10 * t) * std::sin((t - 0.075) * (2 * pi) / 0.3) + 1;
        case EaseType::BounceOut: {
            // Four parabolas joined where they touch 1. Each later one is shifted to its own
            // middle, where it dips to 0.75, 0.9375 and then 0.984375.
            if (t < 1 / 2.75) return 7.5625 * t * t;
            if (t < 2 / 2.75) {
                t -= 1.5 / 2.75;
                return 7.5625 * t * t + 0.75;
            }
            if (t < 2.5 / 2.75) {
                t -= 2.25 / 2.75;
                return 7.5625 * t * t + 0.9375;
            }
            t -= 2.625 / 2.75;
            return 7.5625 * t * t + 0.984375;
        }
    }
    return t;
}

// The match is exact, including case, and out is left untouched when the name is unknown.
bool easeFromName(const std::string& name, EaseType& out) {
    static const std::pair<const char*, EaseType> names[] = {
        {"linear", EaseType::Linear},
        {"sineIn", EaseType::SineIn},
        {"sineOut", EaseType::SineOut},
        {"sineInOut", EaseType::SineInOut},
        {"quadIn", EaseType::QuadIn},
        {"quadOut", EaseType::QuadOut},
        {"quadInOut", EaseType::QuadInOut},
        {"cubicIn", EaseType::CubicIn},
        {"cubicOut", EaseType::CubicOut},
        {"cubicInOut", EaseType::CubicInOut},
        {"expoIn", EaseType::ExponentialIn},
        {"expoOut", EaseType::ExponentialOut},
        {"expoInOut", EaseType::ExponentialInOut},
        {"backIn", EaseType::BackIn},
        {"backOut", EaseType::BackOut},
        {"backInOut", EaseType::BackInOut},
        {"elasticOut", EaseType::ElasticOut},
        {"bounceOut", EaseType::BounceOut},
    };
    for (const auto& [n, t] : names)
        if (name == n) {
            out = t;
            return true;
        }
    return false;
}

EaseAction* EaseAction::create(EaseType type, ActionInterval* inner) {
    auto* a = make<EaseAction>();
    if (inner) inner->retain();
    a->_inner = inner;
    a->_type = type;
    // Takes the inner action's duration, so easing changes the pace within that time but not its
    // length.
    a->setDuration(inner ? inner->getDuration() : 0);
    return a;
}
EaseAction::~EaseAction() {
    if (_inner) _inner->release();
}
Action* EaseAction::clone() const {
    return create(_type, _inner ? static_cast<ActionInterval*>(_inner->clone()) : nullptr);
}
void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}
void EaseAction::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}
void EaseAction::update(double t) {
    // The end bypasses the curve, so the inner action finishes on exactly 1.0 whatever rounding
    // the formula has. Before that, values outside 0 to 1 are passed on unclamped, which lets a
    // move overshoot its end.
    if (_inner) _inner->update(t >= 1 ? 1.0 : applyEase(_type, t));
}

}  // namespace engine
