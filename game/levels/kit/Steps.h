#pragma once
// Steps: what a level does over time, as data. A level's tables hold lists of kit::Step (play,
// loop or pause an animation, a sound, a wait, stop the sounds, the reward, a cheer, the burst,
// the hint hand, a fade, a cue for the level, the run's end), and the one runner plays a list on
// a node of the level's choice: its entry, what follows a drop or a finished tool, a press's
// work, a done button's finale.
//
// A list runs as one action sequence on its node, so it takes its first step on the next frame
// (as any action run during a frame does), its waits add up, and the instant steps due at the
// same moment run in one frame, in the list's order. A list may begin with steps done at once,
// during the call that runs it (the cheer at the very frame of a drop): they stand before a Then
// step, and only the steps after it make the sequence. A list that ends with Then is done at
// once entirely.
//
// Names: an animation plays on one of the level's timelines (`on`: 0 is the level timeline; a
// level numbers its others and hands them to the runner); a numbered name takes the run's slot
// number (slot + 1), so one list serves every thing of a family. A Call step hands the level
// one of its own cues (an enum of the level's, as an int) with the run's slot or a slot of its
// own: what only the level can do (make a thing ready, put a price on a tag, end the level).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/base/Geometry.h"

namespace engine {
class Action;
class ActionInterval;
class Node;
class ParticleSystem;
class Timeline;
}  // namespace engine
class GameplayFrame;

namespace kit {

inline constexpr int kLevelTimeline = 0;

enum class StepKind : uint8_t {
    Play,         // the animation once, on timeline `on`
    PlayLooped,   // the animation looped
    Pause,        // timeline `on` shows `frame` and stays there
    Sound,        // an effect once
    SoundLooped,  // an effect looped
    Wait,         // `seconds`
    StopSounds,   // every effect
    Reward,       // the completion sound and the level's burst
    Cheer,        // a random expression sound
    Burst,        // the level's burst alone
    Hand,         // the hint hand at `point`
    FadeOut,      // the node running the list fades out over `seconds`
    Call,         // the level's cue `cue`, for `slot` (< 0: the run's slot)
    Done,         // the run's own call-back
    Then,         // the steps before it are done at once, the steps after it run in sequence
};

struct Step {
    StepKind kind;
    const char* name = nullptr;  // the animation, or the sound's file
    bool numbered = false;       // the name takes the slot's number
    double seconds = 0;
    int on = kLevelTimeline;  // the timeline an animation or a pause is for
    int frame = 0;
    engine::Vec2 point = {};
    int cue = 0;
    int slot = -1;
};

// ---- the steps, as the tables write them
constexpr Step play(const char* animation, int on = kLevelTimeline) {
    return {.kind = StepKind::Play, .name = animation, .on = on};
}
constexpr Step loop(const char* animation, int on = kLevelTimeline) {
    return {.kind = StepKind::PlayLooped, .name = animation, .on = on};
}
constexpr Step playNumbered(const char* animation) {
    return {.kind = StepKind::Play, .name = animation, .numbered = true};
}
constexpr Step loopNumbered(const char* animation) {
    return {.kind = StepKind::PlayLooped, .name = animation, .numbered = true};
}
constexpr Step pause(int frame, int on = kLevelTimeline) {
    return {.kind = StepKind::Pause, .on = on, .frame = frame};
}
constexpr Step sound(const char* file) { return {.kind = StepKind::Sound, .name = file}; }
constexpr Step soundLooped(const char* file) {
    return {.kind = StepKind::SoundLooped, .name = file};
}
constexpr Step wait(double seconds) { return {.kind = StepKind::Wait, .seconds = seconds}; }
constexpr Step fadeOut(double seconds) { return {.kind = StepKind::FadeOut, .seconds = seconds}; }
constexpr Step hand(engine::Vec2 point) { return {.kind = StepKind::Hand, .point = point}; }
template <class Cue>
constexpr Step call(Cue cue, int slot = -1) {
    return {.kind = StepKind::Call, .cue = static_cast<int>(cue), .slot = slot};
}
inline constexpr Step kStopSounds{StepKind::StopSounds};
inline constexpr Step kReward{StepKind::Reward};
inline constexpr Step kCheer{StepKind::Cheer};
inline constexpr Step kBurst{StepKind::Burst};
inline constexpr Step kDone{StepKind::Done};
inline constexpr Step kThen{StepKind::Then};

// Two lists as one, for a table that shares a part between lists.
template <size_t N, size_t M>
constexpr std::array<Step, N + M> join(const std::array<Step, N>& first,
                                       const std::array<Step, M>& second) {
    std::array<Step, N + M> joined{};
    for (size_t i = 0; i < N; ++i) joined[i] = first[i];
    for (size_t i = 0; i < M; ++i) joined[N + i] = second[i];
    return joined;
}

// What follows thing i of a family of `slots`: the next thing offered, or after the last one the
// family's end. Either list runs with slot i + 1.
struct FollowUp {
    std::span<const Step> next;
    std::span<const Step> last;
};

// The one runner. A level keeps it as a member, attached at set-up: what it runs runs on the
// level's nodes and goes with them, so its call-backs never outlive it.
class StepRunner {
public:
    static constexpr int kTimelines = 4;
    // A Call step: the level's cue and its slot.
    using Cue = std::function<void(int cue, int slot)>;
    using Done = std::function<void()>;

    // The level (sounds, the hint hand, cheers), its reward burst (may be null) and its cues.
    void attach(GameplayFrame* level, engine::ParticleSystem* burst, Cue onCue = {});
    // Timeline `on` (kLevelTimeline: the level timeline); may be null.
    void setTimeline(int on, engine::Timeline* timeline);
    engine::Timeline* timeline(int on = kLevelTimeline) const;
    GameplayFrame* level() const { return _level; }

    // Runs `steps` on `runner` for `slot`; a Done step calls `done`. Nothing runs without a
    // runner or a level.
    void run(engine::Node* runner, std::span<const Step> steps, int slot = 0, Done done = {}) const;
    // The list over and over on `runner` (Then has no meaning there); the running action, or
    // null when nothing runs.
    engine::Action* runForever(engine::Node* runner, std::span<const Step> steps) const;
    // The follow-up of thing i of a family of `slots`, on `runner`.
    void runFollowUp(engine::Node* runner, const FollowUp& followUp, int i, int slots) const;

private:
    void doNow(const Step& step, int slot, const Done& done) const;
    engine::ActionInterval* sequenceOf(std::span<const Step> steps, int slot,
                                       const Done& done) const;

    GameplayFrame* _level = nullptr;
    engine::ParticleSystem* _burst = nullptr;
    std::array<engine::Timeline*, kTimelines> _timelines{};
    Cue _onCue;
};

}  // namespace kit
