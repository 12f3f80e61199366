#include "game/levels/kit/Press.h"

#include <string>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"

namespace kit {

Press::Press(const PressRow& row) : _row(row), _slots(row.slots > 0 ? row.slots : 0) {}

void Press::attach(GameplayFrame* level, engine::Timeline* timeline, engine::ParticleSystem* burst,
                   Done onDone) {
    _level = level;
    _timeline = timeline;
    _burst = burst;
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

bool Press::hits(const engine::Vec2& point) const {
    return screens::touchedFrom(_row.hitInParentSpace ? _level : nullptr, _control, point);
}

bool Press::tryPress(const engine::Vec2& point) {
    bool ran = false;
    for (int i = 0; i < static_cast<int>(_slots.size()); ++i) {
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
            return _slots[i].runner;
        case PressRunner::Level:
            break;
    }
    return _level;
}

void Press::press(int i) {
    if (!inRange(i) || !_level) return;
    _level->playEffect(_row.sound);
    if (_row.pauseFrame >= 0)
        screens::pauseAt(_pauseTimeline ? _pauseTimeline : _timeline, _row.pauseFrame);
    _level->hideHand();
    _slots[i].ready = false;
    _current = i;

    // Plain pointer: the sequence runs on the level or on one of its nodes and dies with it,
    // and the Press is a member of the level.
    runSteps(runnerOf(i), _row.steps, _level, _timeline, _burst, i, [this, i] {
        if (_onDone) _onDone(i);
    });
}

void runSteps(engine::Node* runner, std::span<const PressStep> steps, GameplayFrame* level,
              engine::Timeline* timeline, engine::ParticleSystem* burst, int slot,
              std::function<void()> done) {
    if (!runner || !level) return;
    std::vector<engine::ActionInterval*> actions;
    actions.reserve(steps.size());
    for (const PressStep& step : steps) {
        using Kind = PressStepKind;
        switch (step.kind) {
            case Kind::Wait:
                actions.push_back(engine::DelayTime::create(step.seconds));
                continue;
            case Kind::FadeOut:
                actions.push_back(engine::FadeOut::create(step.seconds));
                continue;
            case Kind::Done:
                actions.push_back(engine::CallFunc::create(done));
                continue;
            default:
                break;
        }
        std::string name;
        if (step.name) name = step.numbered ? screens::numbered(step.name, slot + 1) : step.name;
        actions.push_back(engine::CallFunc::create([step, name, level, timeline, burst] {
            switch (step.kind) {
                case Kind::Play:
                case Kind::PlayLooped:
                    screens::play(timeline, name, step.kind == Kind::PlayLooped);
                    break;
                case Kind::Sound:
                case Kind::SoundLooped:
                    level->playEffect(name.c_str(), step.kind == Kind::SoundLooped);
                    break;
                case Kind::StopSounds:
                    level->stopAllEffect();
                    break;
                case Kind::Reward:
                    levels::reward(*level, burst);
                    break;
                case Kind::Cheer:
                    levels::cheer(*level);
                    break;
                case Kind::Wait:
                case Kind::FadeOut:
                case Kind::Done:
                    break;
            }
        }));
    }
    if (!actions.empty()) runner->runAction(engine::Sequence::create(std::move(actions)));
}

}  // namespace kit
