#pragma once
// What every level does the same way at the end of a step: the reward (the completion sound and
// the burst of "particles/explosion.plist"), a random cheer; and the characters that the menus
// share with the levels: how each one is set up, and their idle duet.
#include <array>

#include "engine/base/Geometry.h"

namespace engine {
class Action;
class Node;
class ParticleSystem;
class Timeline;
}  // namespace engine
class Music;

namespace frame {

inline constexpr const char* kBurstParticle = "particles/explosion.plist";
inline constexpr engine::Vec2 kBurstPosition{480, 320};
inline constexpr int kBurstZ = 5;
inline constexpr float kBurstScale = 4.5f;
inline constexpr const char* kCompletionSound = "sounds/completion.mp3";
// A cheer is kCheerPrefix + (rand() % kCheerCount) + ".mp3".
inline constexpr const char* kCheerPrefix = "sounds/expressions/";
inline constexpr int kCheerCount = 9;
// The idle duet: after kDuetFirst the first character plays "ani1" and the second "ani2",
// kDuetSecond later the other way round, then a kDuetRest rest, forever.
inline constexpr double kDuetFirst = 1.0, kDuetSecond = 3.333, kDuetRest = 2.333;

// The level's reward burst: named "explosion", stopped, at the centre of `layer`, z 5,
// scale 4.5.
engine::ParticleSystem* addRewardBurst(engine::Node* layer);
// Restarts the burst (null-safe).
void burst(engine::ParticleSystem* particle);
// The reward: "sounds/completion.mp3", then the burst.
void reward(Music& services, engine::ParticleSystem* particle);
// A cheer: one of the nine expression sounds, picked with rand().
void cheer(Music& services);
// Runs the idle duet forever on `host` and returns the running action (to stop it alone). A
// null timeline is skipped, so one character's loop is the duet with the other one null.
engine::Action* runCharacterDuet(engine::Node* host, engine::Timeline* first,
                                 engine::Timeline* second);

// A character of a scene file: its node runs its own file's timeline twice, once for its
// gestures ("ani1", "ani2": idle until played, or showing frame 0 when asked) and once looping
// "breathing". A null node (logged by its look-up) leaves both null.
struct Character {
    engine::Timeline* gestures = nullptr;
    engine::Timeline* breathing = nullptr;
    void setUp(engine::Node* node, const char* file, bool gesturesAtFirstFrame = false);
};

// The two characters of a screen ("char1" and "char2"), set up in that order, and their duet.
struct Characters {
    std::array<Character, 2> characters;

    void setUp(engine::Node* first, engine::Node* second, const char* const (&files)[2],
               bool gesturesAtFirstFrame = false);
    // Null out of range.
    engine::Timeline* gestures(int n) const { return inPair(n) ? characters[n].gestures : nullptr; }
    engine::Timeline* breathing(int n) const {
        return inPair(n) ? characters[n].breathing : nullptr;
    }
    engine::Action* runDuet(engine::Node* host) const {
        return runCharacterDuet(host, characters[0].gestures, characters[1].gestures);
    }

private:
    static bool inPair(int n) { return n == 0 || n == 1; }
};

}  // namespace frame
