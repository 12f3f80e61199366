/*
 * Declares the sounds and the particle file used here as assets and plays them: a stopped burst
 * node is made once by addRewardBurst(), then restarted by burst() or, together with the
 * completion sound, by reward(). Characters each get two timelines on one node, and the duet
 * drives only the gesture ones, so breathing loops on underneath. The functions keep no state;
 * callers hold the returned node, action and timelines.
 */
#include "game/frame/LevelServices.h"

#include <cstdlib>

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Random.h"
#include "engine/scene/ParticleSystem.h"
#include "game/base/Music.h"
#include "game/base/SceneFileParts.h"

namespace frame {
namespace {

engine::AssetDeclaration declaration() {
    engine::AssetDeclaration d{.screen = "LevelServices",
                               .sceneFiles = {},
                               .pictures = {},
                               .particles = {kBurstParticle},
                               .sounds = {kCompletionSound}};
    // Declares numbers 0 to kCheerCount - 1, the same range cheer() draws from, so a cheer it can
    // pick is a declared one.
    for (int n = 0; n < kCheerCount; ++n)
        d.sounds.push_back(screens::numbered(kCheerPrefix, n, ".mp3"));
    return d;
}

const engine::AssetRegistration kAssets{declaration()};

}  // namespace

engine::ParticleSystem* addRewardBurst(engine::Node* layer) {
    engine::ParticleSystem* particle = engine::ParticleSystem::create(kBurstParticle);
    particle->setName("explosion");
    particle->setPosition(kBurstPosition);
    layer->addChild(particle, kBurstZ);
    // Stopped here so that the burst waits for burst(), which resets the system.
    particle->stopSystem();
    particle->setScale(kBurstScale);
    return particle;
}

void burst(engine::ParticleSystem* particle) {
    if (particle) particle->resetSystem();
}

void reward(Music& services, engine::ParticleSystem* particle) {
    services.playEffect(kCompletionSound);
    burst(particle);
}

void cheer(Music& services) {
    // The built string is a temporary that lives until playEffect() returns, so its c_str() is
    // valid for the call but must not be kept beyond it.
    services.playEffect(
        screens::numbered(kCheerPrefix, engine::randomBelow(kCheerCount), ".mp3").c_str());
}

engine::Action* runCharacterDuet(engine::Node* host, engine::Timeline* first,
                                 engine::Timeline* second) {
    using engine::CallFunc;
    using engine::DelayTime;
    // The changes come at 1.0 s and 4.333 s of a 6.666 s cycle. The rest plus the next opening
    // delay is 2.333 + 1.0 = 3.333 s, equal to kDuetSecond, so the swaps stay evenly spaced across
    // repeats. The callbacks hold bare timeline pointers, so stop the action before either
    // timeline goes away.
    return host->runAction(engine::RepeatForever::create(
        engine::Sequence::create(DelayTime::create(kDuetFirst), CallFunc::create([first, second] {
                                     screens::play(first, "ani1", false);
                                     screens::play(second, "ani2", false);
                                 }),
                                 DelayTime::create(kDuetSecond), CallFunc::create([first, second] {
                                     screens::play(first, "ani2", false);
                                     screens::play(second, "ani1", false);
                                 }),
                                 DelayTime::create(kDuetRest))));
}

void Character::setUp(engine::Node* node, const char* file, bool gesturesAtFirstFrame) {
    gestures = gesturesAtFirstFrame ? screens::runTimelinePaused(node, file, 0)
                                    : screens::runTimeline(node, file);
    breathing = screens::runTimeline(node, file);
    screens::play(breathing, "breathing", true);
}

void Characters::setUp(engine::Node* first, engine::Node* second, const char* const (&files)[2],
                       bool gesturesAtFirstFrame) {
    characters[0].setUp(first, files[0], gesturesAtFirstFrame);
    characters[1].setUp(second, files[1], gesturesAtFirstFrame);
}

}  // namespace frame
