/*
 * Plays key-framed tracks on the nodes below a target. Being run on a target resolves each track's
 * node path and retains the node; stopping, restarting or destroying the timeline releases them.
 * The play and goto calls set a frame range and show its first frame, and each advance turns
 * elapsed seconds into a fractional frame that is applied to every bound track. Playback may be
 * requested before the timeline has a target, since the position is remembered and shown once
 * binding is done.
 */
#include "engine/timeline/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/SceneFile.h"

namespace engine {
namespace {

const char* propertyName(TrackProperty p) {
    switch (p) {
        case TrackProperty::Position:
            return "position";
        case TrackProperty::Scale:
            return "scale";
        case TrackProperty::Rotation:
            return "rotation";
        case TrackProperty::Opacity:
            return "opacity";
        case TrackProperty::Visible:
            return "visible";
        case TrackProperty::Picture:
            return "picture";
    }
    return "?";
}

// Index of the last key at or before `frame`, -1 when the frame comes before every key. The
// previous answer is tried first: playing moves forward a segment at a time.
int findSegment(const std::vector<TrackKey>& keys, double frame, int hint) {
    const int n = static_cast<int>(keys.size());
    // Index -1 stands for the stretch before the first key and n - 1 for the open end after the
    // last. With keys at 0, 50 and 100, frame 50 gives 1. When keys share a frame, the last of
    // them wins.
    auto fits = [&](int i) {
        if (i < -1 || i >= n) return false;
        if (i >= 0 && keys[i].frame > frame) return false;
        return i + 1 >= n || frame < keys[i + 1].frame;
    };
    if (fits(hint)) return hint;
    if (fits(hint + 1)) return hint + 1;
    auto it = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](double f, const TrackKey& k) { return f < k.frame; });
    return static_cast<int>(it - keys.begin()) - 1;
}

// Rounds, then clamps before the cast, because 260 would otherwise wrap round to 4.
uint8_t toOpacity(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Rotation and opacity use x alone; visible and picture ignore x and y and read the key itself.
void setValue(Node* node, Sprite* sprite, TrackProperty p, float x, float y, const TrackKey& key) {
    switch (p) {
        case TrackProperty::Position:
            node->setPosition(x, y);
            break;
        case TrackProperty::Scale:
            node->setScale(x, y);
            break;
        case TrackProperty::Rotation:
            node->setRotation(x);
            break;
        case TrackProperty::Opacity:
            node->setOpacity(toOpacity(x));
            break;
        case TrackProperty::Visible:
            node->setVisible(key.visible);
            break;
        case TrackProperty::Picture:
            if (sprite->getPictureName() != key.picture) sprite->setTexture(key.picture);
            break;
    }
}

}  // namespace

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    if (!data) return nullptr;
    auto* t = new Timeline();
    t->_data = std::move(data);
    t->autorelease();
    return t;
}

Timeline::~Timeline() { unbind(); }

// The copy shares the track data but starts idle, without the play head, range or last-frame
// call-back.
Action* Timeline::clone() const { return create(_data); }

void Timeline::startWithTarget(Node* target) {
    unbind();
    Action::startWithTarget(target);
    bind();
    // A play or seek asked for before the timeline was run shows up now.
    if (_positioned) apply(true);
}

void Timeline::stop() {
    unbind();
    Action::stop();
}

void Timeline::bind() {
    if (!_target) return;
    _bindings.reserve(_data->tracks.size());
    for (const TrackData& track : _data->tracks) {
        Node* node = findNodeByPath(_target, track.nodePath);
        if (!node) {
            ELOG_WARN("timeline %s: %s track %s: no node '%s' under '%s'; track skipped",
                      _data->file.c_str(), propertyName(track.property), track.pointer.c_str(),
                      track.nodePath.c_str(), _target->getName().c_str());
            continue;
        }
        Sprite* sprite = nullptr;
        if (track.property == TrackProperty::Picture) {
            sprite = dynamic_cast<Sprite*>(node);
            if (!sprite) {
                ELOG_WARN(
                    "timeline %s: track %s: '%s' is a %s, not a sprite; picture track skipped",
                    _data->file.c_str(), track.pointer.c_str(), track.nodePath.c_str(),
                    node->typeName());
                continue;
            }
        }
        // Keeps the node alive until unbind, even if it is removed from the tree meanwhile.
        node->retain();
        // The track pointer stays valid because _data owns the tracks. Segment -2 is never
        // returned by findSegment, so it differs from any real segment.
        _bindings.push_back({&track, node, sprite, -2});
    }
}

void Timeline::unbind() {
    // Released after the vector is cleared: a release may destroy a node whose destructor
    // reaches back into the action manager.
    std::vector<Binding> old;
    // This also leaves _bindings empty, so a repeated unbind, as in stop followed by destruction,
    // releases nothing twice.
    old.swap(_bindings);
    for (Binding& b : old) b.node->release();
}

int Timeline::clampFrame(int frame, const char* what) const {
    int clamped = std::clamp(frame, 0, _data->duration);
    if (clamped != frame)
        ELOG_WARN("timeline %s: %s frame %d outside 0..%d, using %d", _data->file.c_str(), what,
                  frame, _data->duration, clamped);
    return clamped;
}

void Timeline::startPlay(int start, int end, bool loop) {
    _start = start;
    _end = end;
    _loop = loop;
    _elapsed = 0;
    _frame = start;
    _playing = true;
    _finished = false;
    _positioned = true;
    _animation.clear();
    apply(true);
}

void Timeline::play(const std::string& animationName, bool loop) {
    const AnimationInfo* info = _data->findAnimation(animationName);
    // An unknown name leaves the current playback running untouched.
    if (!info) {
        ELOG_ERROR("timeline %s: no animation named '%s'", _data->file.c_str(),
                   animationName.c_str());
        return;
    }
    startPlay(info->from, info->to, loop);
    // Must follow startPlay, which clears the name.
    _animation = animationName;
}

void Timeline::gotoFrameAndPlay(int frame) {
    startPlay(clampFrame(frame, "start"), _data->duration, false);
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    int s = clampFrame(startFrame, "start"), e = clampFrame(endFrame, "end");
    // Compared after clamping: with a duration of 400, 500 to 450 becomes 400 to 400 and is
    // accepted as a zero-length range.
    if (s > e) {
        ELOG_ERROR("timeline %s: cannot play from frame %d back to frame %d", _data->file.c_str(),
                   startFrame, endFrame);
        return;
    }
    startPlay(s, e, loop);
}

void Timeline::gotoFrameAndPause(int frame) {
    // The range still reaches the end of the timeline, so resume continues from this frame.
    startPlay(clampFrame(frame, "pause"), _data->duration, false);
    _playing = false;
}

void Timeline::pause() { _playing = false; }

void Timeline::resume() {
    // A one-shot range already at its end stays there; a loop can resume from any frame.
    if (!_positioned || (!_loop && _frame >= _end)) return;
    _playing = true;
}

int Timeline::getCurrentFrame() const { return static_cast<int>(std::floor(_frame)); }

AnimationInfo Timeline::getAnimationInfo(const std::string& name) const {
    if (const AnimationInfo* info = _data->findAnimation(name)) return *info;
    ELOG_WARN("timeline %s: no animation named '%s'", _data->file.c_str(), name.c_str());
    return {};
}

double Timeline::advance(double dt) {
    if (!_playing || !_target) return 0;
    const double fps = _data->fps;
    // In seconds: frames 0 to 100 at 60 fps last about 1.67.
    const double length = (_end - _start) / fps;
    _elapsed += dt;
    if (_loop) {
        // A zero-length loop would never leave the subtraction below, so it just holds its start
        // frame.
        if (length <= kTimeEpsilon) {
            _elapsed = 0;
        } else {
            // Subtracting whole periods keeps the leftover, so the cycle never drifts.
            while (_elapsed >= length - kTimeEpsilon) _elapsed -= length;
        }
        // A period ended up to kTimeEpsilon early leaves _elapsed slightly negative, hence the
        // max.
        _frame = std::clamp(_start + std::max(0.0, _elapsed) * fps, double(_start), double(_end));
        apply(false);
        return 0;
    }
    if (_elapsed >= length - kTimeEpsilon) {
        // The finished state is complete before the call-back runs, so the call-back can start a
        // new range without having it overwritten.
        _frame = _end;
        _playing = false;
        _finished = true;
        apply(false);
        if (_lastFrameFn) {
            // A copy: the call-back may replace itself while it runs.
            auto fn = _lastFrameFn;
            fn();
        }
        return 0;
    }
    _frame = _start + _elapsed * fps;
    apply(false);
    return 0;
}

void Timeline::apply(bool force) {
    // Summed frame times land a hair off whole frames; the play head is on a key when it is
    // within the clock's tolerance of it, as durations complete.
    const double whole = std::round(_frame);
    // The tolerance is in seconds, so multiplying by fps converts it to frames.
    if (std::abs(_frame - whole) <= kTimeEpsilon * _data->fps) _frame = whole;
    for (Binding& b : _bindings) applyTrack(b, force);
}

// Changing segments are written on every call. Constant ones are written only on entry or when
// forced, so a value set elsewhere lasts until the next key.
void Timeline::applyTrack(Binding& b, bool force) {
    const auto& keys = b.track->keys;
    const TrackProperty p = b.track->property;
    const int seg = findSegment(keys, _frame, b.segment);
    const bool entered = force || seg != b.segment;
    b.segment = seg;
    const int last = static_cast<int>(keys.size()) - 1;
    if (isInterpolated(p) && seg >= 0 && seg < last && keys[seg].changesToNext) {
        const TrackKey& k0 = keys[seg];
        const TrackKey& k1 = keys[seg + 1];
        // findSegment guarantees that k1 lies after the play head, so the divisor is above zero.
        // With scale 1 at frame 0 and 1.1 at 50, frame 25 without easing gives 1.05.
        double t = (_frame - k0.frame) / double(k1.frame - k0.frame);
        t = applyEase(k0.ease, std::clamp(t, 0.0, 1.0));
        const float ft = static_cast<float>(t);
        setValue(b.node, b.sprite, p, k0.x + (k1.x - k0.x) * ft, k0.y + (k1.y - k0.y) * ft, k0);
        return;
    }
    if (!entered) return;
    // Before the first key, seg is -1 and the first key's value is shown. Past the last key its
    // exact value is written once and holds.
    const TrackKey& k = keys[std::max(seg, 0)];
    setValue(b.node, b.sprite, p, k.x, k.y, k);
}

}  // namespace engine
