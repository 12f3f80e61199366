/*
 * Turns finger moves into cleaning progress. tryPick hands the tool to the Carry for one slot,
 * move follows the finger and counts each overlap with that slot's dirt, and release or complete
 * ends the carry. Progress lives in the bar fill's horizontal scale, or in _spareProgress without
 * a fill, so tools given the same fill share one value. That value belongs to no slot, and only
 * completion resets it.
 */
#include "game/levels/kit/Rub.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"

namespace kit {
namespace {

// Opacity one step towards transparent or opaque, held at the ends (an artist's dirt that
// starts fainter than the bar has steps must not wrap round to opaque).
void stepOpacity(engine::Node* node, int by) {
    if (node) node->setOpacity(static_cast<uint8_t>(std::clamp(node->getOpacity() + by, 0, 255)));
}

}  // namespace

Rub::Rub(const RubRow& row)
    : _row(row), _carry(row.carry), _dirt(row.carry.slots > 0 ? row.carry.slots : 0) {}

void Rub::attach(GameplayFrame* level, engine::Timeline* timeline, engine::ParticleSystem* burst,
                 Done onDone) {
    _level = level;
    _burst = burst;
    _onDone = std::move(onDone);
    // Nothing is ever delivered: a Rub has no target, its carry only follows and returns.
    _carry.attach(level, timeline, nullptr);
}

void Rub::setTool(engine::Node* tool, engine::Node* standIn) {
    // Every slot gets the same tool, which is why tool() can read slot 0.
    for (int i = 0; i < static_cast<int>(_dirt.size()); ++i) _carry.setThing(i, tool, standIn);
}

void Rub::setTrigger(engine::Node* trigger) { _trigger = trigger; }

void Rub::setDirt(int i, engine::Node* area, engine::Node* faded, engine::Node* grown) {
    if (i >= 0 && i < static_cast<int>(_dirt.size())) _dirt[i] = {area, faded, grown};
}

void Rub::setParticle(engine::ParticleSystem* particle) { _particle = particle; }

void Rub::setBar(engine::Node* bar, engine::Node* fill) {
    _bar = bar;
    _fill = fill;
}

void Rub::setHome(const engine::Vec2& home) {
    for (int i = 0; i < static_cast<int>(_dirt.size()); ++i) _carry.setHome(i, home);
}

void Rub::setReady(int i, bool ready) { _carry.setReady(i, ready); }

float Rub::progress() const { return _fill ? _fill->getScaleX() : _spareProgress; }

void Rub::setProgress(float progress) {
    if (_fill)
        _fill->setScaleX(progress);
    else
        _spareProgress = progress;
}

bool Rub::tryPick(const engine::Vec2& point) {
    engine::Node* trigger = _trigger ? _trigger : tool();
    if (!screens::touched(trigger, point)) return false;
    // The touch selects only the trigger, not the dirt: with slots 1 and 2 ready, slot 1 is always
    // taken first.
    for (int i = 0; i < static_cast<int>(_dirt.size()); ++i) {
        if (!_carry.isReady(i)) continue;
        _carry.pick(i, point);
        return true;
    }
    return false;
}

bool Rub::move(const engine::Vec2& point) {
    const int i = _carry.current();
    if (!_level || !_carry.isReady(i) || !_carry.isDragging(i)) return false;
    // The tool moves before the overlap test, so the boxes are compared at the finger's new
    // position.
    _carry.move(point);
    engine::Node* tool = _carry.thing(i);
    const Dirt& dirt = _dirt[i];
    if (!tool || !dirt.area || !tool->getBoundingBox().intersectsRect(dirt.area->getBoundingBox()))
        return false;
    _level->hideHand();
    // The flag keeps a loop from being started on every counted move; release and complete clear
    // it so that the next pick starts the sound again.
    if (!_soundOn) {
        _soundOn = true;
        _level->playEffect(_row.sound, true);
    }
    if (_particle && !_particle->isActive()) _particle->resetSystem();
    // Tested before the step is added, so filling the bar does not complete the task by itself.
    // With a step of 0.25 from an empty bar, four counted moves reach 1.0 and the fifth completes.
    if (progress() >= 1.0f) {
        complete(i);
        return true;
    }
    stepOpacity(dirt.faded, -1);
    stepOpacity(dirt.grown, +1);
    setProgress(progress() + _row.step);
    if (_bar) _bar->setVisible(true);
    // The comparison is strict: with hideAbove 0.5 and a step of 0.25, the node is still visible
    // at 0.5 and is hidden at 0.75.
    if (progress() > _row.hideAbove && dirt.faded) dirt.faded->setVisible(false);
    return false;
}

void Rub::complete(int i) {
    const Dirt& dirt = _dirt[i];
    _level->stopAllEffect();
    // Emptied here so that the next task using this bar starts from zero.
    setProgress(0);
    if (_bar) _bar->setVisible(false);
    _soundOn = false;
    if (dirt.faded) {
        // Opacity moves by 1 a step whatever the bar's gain, so the two need not end together: at
        // 0.004 a step, about 250 moves take 255 only down to about 5. The end values are
        // therefore set outright.
        dirt.faded->setOpacity(0);
        if (_row.hideAbove <= 1.0f) dirt.faded->setVisible(false);
    }
    if (dirt.grown) dirt.grown->setOpacity(255);
    if (_particle) _particle->stopSystem();
    frame::reward(*_level, _burst);
    _carry.finish();

    engine::Node* tool = _carry.thing(i);
    engine::Node* standIn = _carry.standIn(i);
    const bool swapBack = _row.carry.show == CarryShow::WhileCarried;
    // Plain pointers: the sequence runs on the tool, a node of the level that owns this Rub.
    tool->runAction(
        engine::Sequence::create(engine::MoveTo::create(_row.doneSeconds, _row.donePoint),
                                 engine::DelayTime::create(_row.doneWait),
                                 engine::CallFunc::create([this, i, tool, standIn, swapBack] {
                                     if (swapBack) {
                                         if (standIn) standIn->setVisible(true);
                                         tool->setVisible(false);
                                     }
                                     if (_onDone) _onDone(i);
                                 })));
}

bool Rub::release() {
    // False means no tool was out, and then sound flag and particle are left alone. Progress is
    // not touched, so a later pick continues from the same level.
    if (!_carry.release()) return false;
    _soundOn = false;
    if (_particle) _particle->stopSystem();
    return true;
}

}  // namespace kit
