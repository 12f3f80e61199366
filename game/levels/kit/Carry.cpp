/*
 * Moves things from their homes to a target under the finger. tryPick() or pick() makes a slot
 * current, move() follows the finger and delivers on contact, and release() sends the thing home;
 * until attach() has given a level, picking, moving and releasing do nothing. Delivery clears a
 * slot's ready flag, so it has to be set again for another pick, whereas a release leaves it as it
 * was. A second job is turning a row into the touch targets a level declares.
 */
#include "game/levels/kit/Carry.h"

#include <algorithm>
#include <string>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/GameplayFrame.h"

namespace kit {
namespace {

std::string animationOf(const char* name, bool numbered, int i) {
    if (!name) return {};
    return numbered ? screens::numbered(name, i + 1) : std::string(name);
}

}  // namespace

std::vector<engine::TouchTarget> touchTargets(const CarryRow& row,
                                              const std::vector<std::string>& paths) {
    std::vector<engine::TouchTarget> out;
    if (paths.empty()) return out;
    for (int i = 0; i < row.slots; ++i) {
        engine::TouchTarget t{.node = paths[std::min<size_t>(i, paths.size() - 1)],
                              .shownByCode = row.show == CarryShow::WhileCarried};
        if (!row.pauseFrames.empty())
            t.frames = {row.pauseFrames[std::min<size_t>(i, row.pauseFrames.size() - 1)]};
        const bool same = std::any_of(out.begin(), out.end(), [&](const engine::TouchTarget& o) {
            return o.node == t.node && o.frames == t.frames;
        });
        if (same) continue;
        // Numbered by slot, not by place in the list: if slots 0 and 1 are alike and slot 2
        // differs, the names end in 1 and 3.
        t.name = std::string(row.name) + " " + std::to_string(i + 1);
        out.push_back(std::move(t));
    }
    if (out.size() == 1) out[0].name = row.name;
    return out;
}

// The row is kept by reference, so it must outlive the Carry. A negative count becomes 0 and not a
// huge size; with no slots the starting index 0 is out of range, so move(), release() and finish()
// return at once.
Carry::Carry(const CarryRow& row) : _row(row), _slots(row.slots > 0 ? row.slots : 0) {}

void Carry::attach(GameplayFrame* level, engine::Timeline* timeline, Dropped onDropped) {
    _level = level;
    _timeline = timeline;
    _onDropped = std::move(onDropped);
}

void Carry::setThing(int i, engine::Node* thing, engine::Node* standIn) {
    if (!inRange(i)) return;
    _slots[i].thing = thing;
    _slots[i].standIn = standIn;
}

void Carry::setTarget(engine::Node* target) { _target = target; }

void Carry::setHome(int i, const engine::Vec2& home) {
    if (inRange(i)) _slots[i].home = home;
}

void Carry::recordHomes() {
    for (Slot& slot : _slots)
        if (slot.thing) slot.home = slot.thing->getPosition();
}

void Carry::setReady(int i, bool ready) {
    if (inRange(i)) _slots[i].ready = ready;
}

bool Carry::tryPick(const engine::Vec2& point) {
    for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
        const Slot& slot = _slots[i];
        if (!slot.ready || !slot.thing) continue;
        engine::Node* hit = _row.hit == CarryHit::StandIn ? slot.standIn : slot.thing;
        // A thing shown only while carried waits as its stand-in: that is what must be on the
        // screen to be taken.
        engine::Node* shown =
            _row.show == CarryShow::WhileCarried && slot.standIn ? slot.standIn : hit;
        if (!screens::takesTouch(shown) ||
            !screens::hitsFrom(_row.hitInParentSpace ? _level : nullptr, hit, point))
            continue;
        pick(i, point);
        return true;
    }
    return false;
}

// The ready flag is not tested here, but move() requires it, so a caller that skips tryPick() has
// to make the slot ready first.
void Carry::pick(int i, const engine::Vec2& point) {
    if (!inRange(i) || !_level) return;
    Slot& slot = _slots[i];
    _level->playEffect(kPickSound);
    // Recorded before the next line can move the thing to the finger, which would otherwise become
    // its home.
    if (_row.recordHomeOnPick && slot.thing) slot.home = slot.thing->getPosition();
    if (_row.placeAtTouch && slot.thing) slot.thing->setPosition(point);
    if (_row.show == CarryShow::WhileCarried) {
        screens::setShown(slot.thing, true);
        screens::setShown(slot.standIn, false);
    }
    if (!_row.pauseFrames.empty()) {
        // One entry a slot, or one for all: a short list repeats its last frame.
        const size_t last = _row.pauseFrames.size() - 1;
        screens::pauseAt(_timeline, _row.pauseFrames[std::min(static_cast<size_t>(i), last)]);
    }
    _current = i;
    slot.dragging = true;
    if (_row.hand) _level->showHandAt(*_row.hand);
}

// The two boxes are compared as they stand, with no conversion between parents. That case relies
// on move() having ruled out a null thing.
bool Carry::reached(const Slot& slot, const engine::Vec2& point) const {
    if (!_target) return false;
    if (_row.drop == CarryDrop::TargetHoldsFinger) return screens::hits(_target, point);
    return slot.thing->getBoundingBox().intersectsRect(_target->getBoundingBox());
}

bool Carry::move(const engine::Vec2& point) {
    if (!inRange(_current) || !_level) return false;
    Slot& slot = _slots[_current];
    if (!slot.ready || !slot.dragging || !slot.thing) return false;
    slot.thing->setPosition(point);
    if (engine::ParticleSystem* particle = _level->getTouchParticle()) particle->stopSystem();
    if (!reached(slot, point)) return false;
    // Only a row that shows the hint hand hides it: a decoration leaves the level's step hand
    // alone.
    if (_row.hand) _level->hideHand();
    // Both flags drop before deliver(), which may run the level's call-back at once; a call-back
    // that makes the slot ready again would otherwise be undone. They also keep later moves of
    // this touch, and its release, from acting on the slot.
    slot.dragging = false;
    slot.ready = false;
    deliver(_current);
    return true;
}

void Carry::deliver(int i) {
    const std::string animation = animationOf(_row.dropAnimation, _row.dropNumbered, i);
    const char* sound = _row.dropSound;
    if (animation.empty() && !sound && _row.dropWait <= 0) {
        if (_onDropped) _onDropped(i);
        return;
    }
    // Once there is an animation, a sound or a wait, the call-back comes from the sequence and not
    // from inside move(), even with a dropWait of 0.
    engine::Node* runner = _row.dropOnThing && _slots[i].thing ? _slots[i].thing : _level;
    GameplayFrame* level = _level;
    engine::Timeline* timeline = _timeline;
    const bool looped = _row.dropSoundLooped;
    // Plain pointers are safe here: the sequence runs on the level or on one of its nodes and
    // dies with it, and the Carry is a member of the level.
    runner->runAction(engine::Sequence::create(
        engine::CallFunc::create([level, timeline, animation, sound, looped] {
            if (!animation.empty()) screens::play(timeline, animation, false);
            if (sound) level->playEffect(sound, looped);
        }),
        engine::DelayTime::create(_row.dropWait), engine::CallFunc::create([this, i] {
            if (_onDropped) _onDropped(i);
        })));
}

void Carry::finish() {
    if (!inRange(_current)) return;
    _slots[_current].dragging = false;
    _slots[_current].ready = false;
}

bool Carry::release() {
    if (!inRange(_current) || !_level) return false;
    Slot& slot = _slots[_current];
    if (!slot.dragging) return false;
    slot.dragging = false;
    _level->disableSceneTouch();
    if (_row.returnStopsSounds) _level->stopAllEffect();
    if (_row.hand) _level->hideHand();
    if (slot.thing) slot.thing->runAction(engine::MoveTo::create(_row.returnSeconds, slot.home));
    const std::string animation = animationOf(_row.returnAnimation, _row.returnNumbered, _current);
    GameplayFrame* level = _level;
    engine::Timeline* timeline = _timeline;
    // The wait is counted apart from the flight: with returnSeconds 0.2 and returnWait 0.4 touches
    // come back 0.2 s after the thing is home, while a returnWait below returnSeconds would open
    // the gate in mid-flight.
    _level->runAction(engine::Sequence::create(
        engine::DelayTime::create(_row.returnWait),
        engine::CallFunc::create([level, timeline, animation, loop = _row.returnLooped,
                                  swap = _row.show == CarryShow::WhileCarried, thing = slot.thing,
                                  standIn = slot.standIn] {
            if (!animation.empty()) screens::play(timeline, animation, loop);
            if (swap) {
                screens::setShown(standIn, true);
                screens::setShown(thing, false);
            }
            level->reopenSceneTouch();
        })));
    return true;
}

}  // namespace kit
