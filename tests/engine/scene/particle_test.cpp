/*
 * Loads particle files and checks emission, particle lifetimes, repeatability, positions and the
 * handling of broken files. Most tests build a property list in memory, write it to a temporary
 * directory, put the loaded system in the running scene and advance frames, since particles appear
 * and age only as frames pass. The last tests turn to missing and damaged files, where creation
 * must still return a node that can be added to the scene but stays inactive.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/base/Random.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// A small burst: 40 particles living 0.5 s, flying right at 100 units/s.
std::string plist(const std::string& extra = "") {
    // Extra text goes in at the end of the dictionary, so a key repeated there overrides the one
    // above. Tests that need emission to end by itself append their own duration this way.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>maxParticles</key><real>40</real>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>0.5</real>
  <key>particleLifespanVariance</key><real>0</real>
  <key>angle</key><real>0</real>
  <key>angleVariance</key><real>0</real>
  <key>speed</key><real>100</real>
  <key>speedVariance</key><real>20</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>0</real>
  <key>startParticleSize</key><real>8</real>
  <key>finishParticleSize</key><real>2</real>
  <key>startColorRed</key><real>1</real>
  <key>startColorGreen</key><real>0.5</real>
  <key>startColorBlue</key><real>0</real>
  <key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>emitterType</key><integer>0</integer>
  <key>sourcePositionVariancex</key><real>0</real>
  <key>sourcePositionVariancey</key><real>0</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
)" + extra +
           R"(
</dict>
</plist>
)";
}

}  // namespace

class ParticleTest : public testing_support::EngineTest {
protected:
    // Writes the text to a file, loads it and adds the system to the scene, which then keeps it
    // alive. Calls with the same name overwrite the same file. Position checks further down rely
    // on the start point (480, 320).
    ParticleSystem* load(const std::string& content, const std::string& name = "burst.plist") {
        testing_support::writeFile(dir.file(name), content);
        ParticleSystem* p = ParticleSystem::create(dir.file(name));
        p->setPosition(480, 320);
        scene->addChild(p);
        return p;
    }
    testing_support::TempDir dir;
};

TEST_F(ParticleTest, ValidFileEmitsUpToItsCapacity) {
    ParticleSystem* p = load(plist());
    ASSERT_TRUE(p->isValid());
    EXPECT_TRUE(p->isActive());
    EXPECT_STREQ(p->typeName(), "particle");
    EXPECT_EQ(p->getTotalParticles(), 40);
    EXPECT_TRUE(p->getConfig().additive);
    frames(3);
    EXPECT_GT(p->getParticleCount(), 0);
    // Remembered so that it can be compared after many particles have died and been replaced.
    const ParticleSystem::Particle* storage = p->getParticles();
    frames(60);
    // 40 particles over 0.5 s keeps the pool (nearly) full, never over.
    EXPECT_LE(p->getParticleCount(), 40);
    EXPECT_GE(p->getParticleCount(), 30);
    EXPECT_EQ(p->getParticles(), storage) << "particles must live in a fixed array";

    const auto& q = p->getParticles()[0];
    // Size runs from 8 at birth to 2 at death, so a live particle lies between the two, give or
    // take rounding.
    EXPECT_GT(q.size, 2 - 1e-3);
    EXPECT_LE(q.size, 8 + 1e-3);
    EXPECT_FLOAT_EQ(q.color[0], 1);
    // Flying right from the emitter at 80..120 units a second for at most half a second.
    Vec2 w = p->getParticleWorldPosition(q);
    EXPECT_GE(w.x, 480);
    // The fastest particle covers 120 * 0.5 = 60 units, so the limit is 541 with one unit of
    // slack.
    EXPECT_LE(w.x, 480 + 120 * 0.5f + 1);
    EXPECT_NEAR(w.y, 320, 1e-3);
}

TEST_F(ParticleTest, StopLetsParticlesDieAndResetRestarts) {
    ParticleSystem* p = load(plist());
    frames(10);
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    int before = p->getParticleCount();
    EXPECT_GT(before, 0);
    // A particle born just before the stop still has its full half second to live, so the wait
    // covers a whole lifespan and one frame more.
    frames(framesFor(0.5) + 1);
    EXPECT_EQ(p->getParticleCount(), 0);

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    // A reset begins with an empty pool; new particles come only with the next frames.
    EXPECT_EQ(p->getParticleCount(), 0);
    frames(3);
    EXPECT_GT(p->getParticleCount(), 0);
}

TEST_F(ParticleTest, FiniteDurationStopsByItselfAndAutoRemoves) {
    ParticleSystem* p = load(plist("<key>duration</key><real>0.2</real>"));  // later key wins
    RefPtr<ParticleSystem> keep(p);  // to look at it once the tree has let go
    EXPECT_FLOAT_EQ(p->getDuration(), 0.2f);
    p->setAutoRemoveOnFinish(true);
    // Emission ends after 0.2 s, but the system stays in the tree while its last particles are
    // alive.
    frames(framesFor(0.2) + 1);
    EXPECT_FALSE(p->isActive());
    // The last particles need another 0.5 s to die. Only then may the system remove itself, and
    // the two extra frames allow for rounding and for the removal.
    frames(framesFor(0.5) + 2);
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Emitting: on, with a pool and a rate. An empty config is on yet gives nothing.
TEST_F(ParticleTest, EmittingNeedsEmissionOnAndSomethingToEmit) {
    ParticleSystem* p = load(plist("<key>duration</key><real>0.2</real>"));
    EXPECT_TRUE(p->isEmitting());
    p->stopSystem();
    EXPECT_FALSE(p->isEmitting());
    // A reset also restarts the duration, so emission runs for another 0.2 s from here.
    p->resetSystem();
    EXPECT_TRUE(p->isEmitting());
    frames(framesFor(0.2) + 1);
    EXPECT_FALSE(p->isEmitting());

    ParticleSystem* empty = ParticleSystem::create();
    scene->addChild(empty);
    EXPECT_TRUE(empty->isActive());
    EXPECT_FALSE(empty->isEmitting());
    // Captures the message that the missing file causes.
    testing_support::LogCapture quiet;
    EXPECT_FALSE(ParticleSystem::create(dir.file("missing.plist"))->isEmitting());
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    // Seeds the generator before loading, so that everything random in the system is drawn from
    // the same sequence in each run.
    auto run = [&](unsigned seed) {
        engine::seedRandom(seed);
        ParticleSystem* p = load(plist());
        frames(10);
        // Needs at least one live particle, otherwise the index would be -1; ten frames of
        // emission provide it. One position is enough to compare, as it depends on the random
        // speed drawn for that particle.
        Vec2 last = p->getParticleWorldPosition(p->getParticles()[p->getParticleCount() - 1]);
        // Without this the first system would go on drawing random numbers during the second run
        // and shift its sequence.
        p->removeFromParent();
        return last;
    };
    Vec2 a = run(7), b = run(7);
    EXPECT_EQ(a, b);
}

TEST_F(ParticleTest, FreeParticlesStayBehindAGroupedOnesFollow) {
    for (auto type : {ParticleSystem::PositionType::Free, ParticleSystem::PositionType::Grouped}) {
        ParticleSystem* p = load(plist());
        p->setPositionType(type);
        frames(5);
        ASSERT_GT(p->getParticleCount(), 0);
        p->stopSystem();
        Vec2 before = p->getParticleWorldPosition(p->getParticles()[0]);
        // No frame runs between the two readings, so only the emitter moves. Its shift is (100,
        // 100) - (480, 320) = (-380, -220): a grouped particle takes all of it and a free one
        // none.
        p->setPosition(100, 100);
        Vec2 after = p->getParticleWorldPosition(p->getParticles()[0]);
        if (type == ParticleSystem::PositionType::Free)
            EXPECT_EQ(after, before);
        else
            EXPECT_TRUE(after.fuzzyEquals(before + Vec2(-380, -220), 1e-3f));
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, RemovedAndReAddedSystemKeepsRunning) {
    ParticleSystem* p = load(plist());
    // Holds the system while it has no parent, since removal drops the scene's reference.
    p->retain();
    p->removeFromParent();  // cleanup drops scheduled work
    scene->addChild(p);
    p->release();
    p->resetSystem();
    frames(3);
    // Particles can only appear if entering the scene has scheduled the updates again.
    EXPECT_GT(p->getParticleCount(), 0);
}

TEST_F(ParticleTest, MissingFileGivesAnInactiveNodeAndNamesTheFile) {
    testing_support::LogCapture log;
    ParticleSystem* p = ParticleSystem::create("particles/does-not-exist.plist");
    // Creation gives a node even on failure, so a caller can add it to a scene without a null
    // check.
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isValid());
    EXPECT_FALSE(p->isActive());
    EXPECT_TRUE(log.contains("particles/does-not-exist.plist"));
    scene->addChild(p);
    p->resetSystem();  // a broken system cannot be started
    frames(5);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
}

// Every file of the corpus is broken in one way; each must give an empty, inactive system and a
// log line naming the file and the problem. huge_count is the exception: clamped, it works.
TEST_F(ParticleTest, CorpusOfBadFilesNeverCrashes) {
    // The problem text is only a part of the expected log message, and valid says whether the
    // system should work despite the message.
    const struct {
        const char* file;
        const char* problem;
        bool valid;
    } cases[] = {
        {"truncated.plist", "not valid XML at offset", false},
        {"not_xml.plist", "not valid XML at offset", false},
        {"binary.plist", "not valid XML at offset", false},
        {"empty.plist", "empty", false},
        {"no_dict.plist", "no <plist><dict>", false},
        {"not_particle.plist", "'maxParticles' is missing", false},
        {"wrong_type.plist", "'maxParticles' needs a number, found <string>", false},
        {"bad_number.plist", "'1.2.3' is not a number", false},
        {"not_finite.plist", "is not a number", false},
        {"dangling_key.plist", "'duration' has no value", false},
        {"negative_count.plist", "negative", false},
        {"bad_emitter.plist", "emitterType", false},
        {"texture_number.plist", "'textureFileName' needs a string", false},
        {"huge_count.plist", "clamped to 10000", true},
    };
    for (const auto& c : cases) {
        const std::string path =
            std::string(TEST_SOURCE_DIR) + "/tests/engine/scene/corpus/" + c.file;
        testing_support::LogCapture log;
        ParticleSystem* p = ParticleSystem::create(path);
        ASSERT_NE(p, nullptr) << c.file;
        EXPECT_EQ(p->isValid(), c.valid) << c.file;
        EXPECT_EQ(p->isActive(), c.valid) << c.file;
        EXPECT_TRUE(log.contains(c.file)) << c.file;
        // The first log line is added to help with a failure; the check for an empty log keeps
        // that from indexing an empty list.
        EXPECT_TRUE(log.contains(c.problem))
            << c.file << ": " << (log.lines().empty() ? "" : log.lines()[0]);
        scene->addChild(p);
        frames(3);
        if (c.valid) {
            // The count from the file is replaced by the limit, and the system still emits.
            EXPECT_EQ(p->getTotalParticles(), ParticleSystem::kMaxParticles);
            EXPECT_GT(p->getParticleCount(), 0);
        } else {
            EXPECT_EQ(p->getParticleCount(), 0) << c.file;
        }
        // Leaves the scene empty for the next file.
        p->removeFromParent();
    }
}
