#pragma once
// What every level does the same way at the end of a step: the reward (the completion sound and
// the burst of "particles/explosion.plist"), a random cheer, and the characters' idle duet that
// the menus share with the levels.
#include "engine/base/Geometry.h"

namespace engine {
class Action;
class Node;
class ParticleSystem;
class Timeline;
}  // namespace engine
class Music;

namespace levels {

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

}  // namespace levels
