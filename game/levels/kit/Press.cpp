/*
 * Turns a touch on one control into a run of the row's steps, once for each ready slot. tryPress
 * tests the slots, press does the work at once and hands the step list to the StepRunner, and the
 * list's Done step comes back through _onDone with the slot number. The ready flag is spent by
 * each press, so the level must set it again for another run.
 */
#include "game/levels/kit/Press.h"

#include "engine/scene/Node.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/GameplayFrame.h"

namespace kit {

Press::Press(const PressRow& row) : _row(row), _slots(row.slots > 0 ? row.slots : 0) {}

void Press::attach(const StepRunner& steps, Done onDone) {
    _steps = &steps;
    _onDone = std::move(onDone);
}

void Press::setPauseTimeline(engine::Timeline* timeline) { _pauseTimeline = timeline; }

void Press::setControl(engine::Node* control) { _control = control; }

void Press::setRunner(int i, engine::Node* runner) {
    if (inRange(i)) _slots[i].runner = runner;
}

void Press::setReady(int i, bool ready) {
    if (inRange(i)) _slots[i].ready = ready;
}

GameplayFrame* Press::level() const { return _steps ? _steps->level() : nullptr; }

bool Press::hits(const engine::Vec2& point) const {
    return screens::touchedFrom(_row.hitInParentSpace ? level() : nullptr, _control, point);
}

bool Press::tryPress(const engine::Vec2& point) {
    bool ran = false;
    for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
        // The loop goes on after a hit, so slots 0 and 2, both ready, both run from one touch, in
        // index order.
        if (!_slots[i].ready || !hits(point)) continue;
        press(i);
        ran = true;
    }
    return ran;
}

engine::Node* Press::runnerOf(int i) const {
    switch (_row.runner) {
        case PressRunner::Control:
            return _control;
        case PressRunner::Node:
            // The index is unchecked here; press tests it first.
            return _slots[i].runner;
        case PressRunner::Level:
            break;
    }
    return level();
}

void Press::press(int i) {
    GameplayFrame* const level = this->level();
    // Before attach there is no level, so the press ends here with the slot still ready.
    if (!inRange(i) || !level) return;
    level->playEffect(_row.sound);
    if (_row.pauseFrame >= 0)
        screens::pauseAt(_pauseTimeline ? _pauseTimeline : _steps->timeline(), _row.pauseFrame);
    level->hideHand();
    // Both fields are set before the run: a Done step placed before a Then calls back inside run,
    // and may make this slot ready again or read current().
    _slots[i].ready = false;
    _current = i;

    // Plain pointer: the sequence runs on the level or on one of its nodes and dies with it,
    // and the Press is a member of the level.
    _steps->run(runnerOf(i), _row.steps, i, [this, i] {
        if (_onDone) _onDone(i);
    });
}

}  // namespace kit
