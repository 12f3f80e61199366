/*
 * Plays a table of steps on a node. run splits the list at its first Then: doNow performs the
 * earlier steps during the call, and sequenceOf turns the rest into one action sequence whose
 * instant steps call doNow when their turn comes. The level, timelines, burst and cue call-back
 * are read from the runner as each step runs, so attach and setTimeline must come first, and a
 * later change affects sequences already running.
 */
#include "game/levels/kit/Steps.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"

namespace kit {

void StepRunner::attach(GameplayFrame* level, engine::ParticleSystem* burst, Cue onCue) {
    _level = level;
    _burst = burst;
    _onCue = std::move(onCue);
}

void StepRunner::setTimeline(int on, engine::Timeline* timeline) {
    // Valid indices are 0 to 3; others are ignored here and read back as null from timeline().
    if (on >= 0 && on < kTimelines) _timelines[on] = timeline;
}

engine::Timeline* StepRunner::timeline(int on) const {
    return on >= 0 && on < kTimelines ? _timelines[on] : nullptr;
}

void StepRunner::doNow(const Step& step, int slot, const Done& done) const {
    std::string name;
    // Slots count from 0 and names from 1, so slot 0 uses number 1.
    if (step.name) name = step.numbered ? screens::numbered(step.name, slot + 1) : step.name;
    switch (step.kind) {
        case StepKind::Play:
        case StepKind::PlayLooped:
            screens::play(timeline(step.on), name, step.kind == StepKind::PlayLooped);
            break;
        case StepKind::Pause:
            screens::pauseAt(timeline(step.on), step.frame);
            break;
        case StepKind::Sound:
        case StepKind::SoundLooped:
            _level->playEffect(name.c_str(), step.kind == StepKind::SoundLooped);
            break;
        case StepKind::StopSounds:
            _level->stopAllEffect();
            break;
        case StepKind::Reward:
            frame::reward(*_level, _burst);
            break;
        case StepKind::Cheer:
            frame::cheer(*_level);
            break;
        case StepKind::Burst:
            frame::burst(_burst);
            break;
        case StepKind::Hand:
            _level->showHandAt(step.point);
            break;
        case StepKind::Call:
            // A step's own slot wins over the run's: in a run for slot 0, a Call with slot 2
            // reports 2, and one with -1 reports 0.
            if (_onCue) _onCue(step.cue, step.slot >= 0 ? step.slot : slot);
            break;
        case StepKind::Done:
            if (done) done();
            break;
        case StepKind::Wait:
        case StepKind::FadeOut:
            // Both take time: in the part done at once they are a mistake of the table.
            ELOG_ERROR("%s: a step that takes time stands before Then; skipped",
                       _level->frameTable().layerName);
            break;
        case StepKind::Then:
            break;
    }
}

engine::ActionInterval* StepRunner::sequenceOf(std::span<const Step> steps, int slot,
                                               const Done& done) const {
    std::vector<engine::ActionInterval*> actions;
    actions.reserve(steps.size());
    for (const Step& step : steps) {
        switch (step.kind) {
            case StepKind::Wait:
                actions.push_back(engine::DelayTime::create(step.seconds));
                break;
            case StepKind::FadeOut:
                actions.push_back(engine::FadeOut::create(step.seconds));
                break;
            case StepKind::Then:
                // run has already cut the list at its first Then, so a later one is passed over,
                // as is every Then in a runForever list.
                break;
            default:
                // Plain pointer: the runner is a member of the level whose nodes run this.
                actions.push_back(engine::CallFunc::create(
                    [this, step, slot, done] { doNow(step, slot, done); }));
                break;
        }
    }
    // An empty list, or one holding only Then steps, yields null, and the callers then start no
    // action.
    if (actions.empty()) return nullptr;
    return engine::Sequence::create(std::move(actions));
}

void StepRunner::run(engine::Node* runner, std::span<const Step> steps, int slot, Done done) const {
    if (!runner || !_level) return;
    const auto then = std::find_if(steps.begin(), steps.end(),
                                   [](const Step& s) { return s.kind == StepKind::Then; });
    if (then != steps.end()) {
        for (auto step = steps.begin(); step != then; ++step) doNow(*step, slot, done);
        // The extra 1 skips the Then itself. For cheer, Then, wait 0.5, done, the cheer sounds
        // during this call, the span restarts at index 2, and the call-back comes after the wait.
        // Without a Then, the whole list goes into the sequence.
        steps = steps.subspan(static_cast<size_t>(then - steps.begin()) + 1);
    }
    if (engine::ActionInterval* sequence = sequenceOf(steps, slot, done))
        runner->runAction(sequence);
}

engine::Action* StepRunner::runForever(engine::Node* runner, std::span<const Step> steps) const {
    if (!runner || !_level) return nullptr;
    // No slot or call-back is passed in: numbered names use number 1, and a Done step does
    // nothing.
    engine::ActionInterval* sequence = sequenceOf(steps, 0, {});
    return sequence ? runner->runAction(engine::RepeatForever::create(sequence)) : nullptr;
}

void StepRunner::runFollowUp(engine::Node* runner, const FollowUp& followUp, int i,
                             int slots) const {
    // With 3 slots, things 0 and 1 run next for slots 1 and 2, and thing 2 runs last. No call-back
    // is passed, so a Done step in either list has no effect.
    run(runner, i + 1 < slots ? followUp.next : followUp.last, i + 1);
}

}  // namespace kit
