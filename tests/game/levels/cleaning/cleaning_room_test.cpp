// The cleaning level from its entry through the room: the set-up and the timed entry, the
// girl's idle loop, the fixed order of every step (nothing can be skipped), the rubbing tools
// (still fingers, the dust at 0.8, a release mid-rub), the misses, and the frame's buttons at
// any step.
#include <cmath>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "game/levels/cleaning/CleaningTables.h"
#include "tests/game/levels/cleaning/CleaningFixture.h"
#include "tests/support/TestSupport.h"

namespace cleaning_test {
namespace {

TEST_F(CleaningTest, SetUpLeavesEveryTaskClosedUntilTheEntryOffersTaskButtonOne) {
    EXPECT_FALSE(level->getProgressBar()->isVisible());
    EXPECT_FLOAT_EQ(progress(), 0);
    for (const char* p : {"bubblesWater", "bubblesCabnet", "dustParticle", "spiderParticle",
                          "bubblesFridge", "bubblesSonge"}) {
        auto* particle = dynamic_cast<engine::ParticleSystem*>(node(std::string("level2/") + p));
        ASSERT_NE(particle, nullptr) << p;
        EXPECT_FALSE(particle->isActive()) << p;
    }
    EXPECT_TRUE(playing(level->getCurtainsTimeline(), "curtainAni", true));
    EXPECT_TRUE(playing(level->getGirlBreathTimeline(), "breathing", true));
    EXPECT_FALSE(level->getGirlTimeline()->isPlaying());
    // The same three nodes carry the dirty and the clean plates.
    for (int k = 0; k < cleaning::kPlates; ++k)
        EXPECT_EQ(level->getPlate(k), level->getCleanPlate(k));

    h.frames(1);
    EXPECT_TRUE(h.audio().wasPlayed(cleaning::kStartSpeech, 0));
    EXPECT_TRUE(playing(level->getButtonTimeline(), "btnsCome", false));
    until(cleaning::kEntryButtonsWait - kFrame);
    EXPECT_FALSE(level->isBasketTaskReady());
    h.tap(at("btns/btn1"));
    EXPECT_FALSE(h.audio().wasPlayed(cleaning::kSelectionSound, 0));
    until(cleaning::kEntryButtonsWait + kFrame);
    EXPECT_TRUE(level->isBasketTaskReady());
    EXPECT_TRUE(playing(level->getButtonTimeline(), "btnAni1", true));
    EXPECT_TRUE(h.audio().wasPlayed(cleaning::kDustBinSpeech, 0));

    // Task button 1: the bar stops bouncing, the basket comes, the first thing is offered 1 s on.
    h.tap(at("btns/btn1"));
    EXPECT_FALSE(level->isBasketTaskReady());
    EXPECT_EQ(level->getButtonTimeline()->getCurrentFrame(), cleaning::kButtonsRestFrame);
    EXPECT_TRUE(playing("basketCome", false));
    ASSERT_TRUE(runUntil([&] { return level->isFloorItemReady(0); }, 1.1));
    EXPECT_TRUE(playing("itemAni1", true));
    for (int i = 0; i < cleaning::kFloorThings; ++i)
        EXPECT_EQ(
            level->getFloorItemHomePos(i),
            level->getLevelNode()->getChildByName("item" + std::to_string(i + 1))->getPosition());
}

// "ani1" plays 2 s after the entry and every 5.333 s after that, whatever the player does.
TEST_F(CleaningTest, TheGirlsIdleLoopKeepsItsBeatThroughPlay) {
    std::vector<double> starts;
    bool was = false;
    auto watch = [&] {
        engine::Timeline* t = level->getGirlTimeline();
        const bool now = t->isPlaying() && t->getAnimationName() == "ani1";
        if (now && !was) starts.push_back(sinceEntry());
        was = now;
    };
    while (sinceEntry() < 13.5) {
        watch();
        h.frames(1);
        if (level->isBasketTaskReady()) {
            h.tap(at("btns/btn1"));
            watch();
        }
        if (level->isFloorItemReady(0)) player.drag(at("level2/item1"), at("level2/basket"));
    }
    ASSERT_EQ(starts.size(), 3u);
    for (int n = 0; n < 3; ++n) EXPECT_NEAR(starts[n], 2.0 + n * 5.333, 2 * kFrame) << n;
}

// Everything the level reacts to, in order: while one step is offered, touching any other does
// nothing at all, so only the frame's next button skips.
TEST_F(CleaningTest, EachStepIsOfferedOnlyAfterTheOneBeforeItAndNoOtherCanBeTaken) {
    const std::vector<Step>& steps = player.steps;
    auto snapshot = [&] {
        std::vector<int> s;
        for (const Step& st : steps) s.push_back(st.ready());
        for (int i = 0; i < 6; ++i) {
            s.push_back(level->isCabinetItemDragging(i));
            if (i < 4)
                s.push_back(level->isFloorItemDragging(i) + 2 * level->isFridgeItemDragging(i));
            if (i < 3) s.push_back(level->isPlateDragging(i) + 2 * level->isCleanPlateDragging(i));
        }
        for (Tool t : {Tool::DustBrush, Tool::Wiper, Tool::SpiderBrush, Tool::Shower, Tool::Towel})
            s.push_back(level->isToolDragging(t));
        s.push_back(static_cast<int>(std::lround(progress() * 1000)));
        return s;
    };
    for (size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE(steps[s].name);
        ASSERT_TRUE(runUntil(steps[s].ready, 12)) << "never offered";
        for (size_t t = s + 1; t < steps.size(); ++t)
            EXPECT_FALSE(steps[t].ready()) << steps[t].name;
        const std::vector<int> before = snapshot();
        const engine::Rect offered = node(steps[s].startPath)->getBoundingBox();
        for (size_t t = 0; t < steps.size(); ++t) {
            const Vec2 from = at(steps[t].startPath);
            // A touch on the offered step's node (the same plate, a thing over it) would take it.
            if (t == s || offered.containsPoint(from)) continue;
            player.drag(from, from + (Vec2{480, 320} - from) * 0.5f, 4);
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(gate());
        steps[s].take();
        ASSERT_FALSE(steps[s].ready()) << "not taken";
    }
    EXPECT_TRUE(runUntil([&] { return h.find("LevelUp") != nullptr; }, 4));
}

TEST_F(CleaningTest, AFingerHeldStillOrAwayFromTheDirtDoesNotAdvanceTheBar) {
    playUntil("btns/btn2");
    const Vec2 dust = at("level2/dust");
    h.down(at("btns/btn2"));
    EXPECT_TRUE(level->isToolDragging(Tool::DustBrush));
    EXPECT_TRUE(node("level2/brushDust")->isVisible());
    EXPECT_FALSE(node("btns/btn2/item")->isVisible());
    h.frames(1);
    h.move(dust);
    EXPECT_FLOAT_EQ(progress(), 0.004f);
    h.frames(60);  // held still: no move events, no progress
    EXPECT_FLOAT_EQ(progress(), 0.004f);
    h.move({480, 560});  // away from the dust: the brush follows, the bar does not
    h.frames(1);
    h.move({500, 560});
    EXPECT_FLOAT_EQ(progress(), 0.004f);
    EXPECT_EQ(node("level2/brushDust")->getPosition(), (Vec2{500, 560}));
    h.move(dust);
    EXPECT_FLOAT_EQ(progress(), 0.008f);
    h.up(dust);
}

// The dust goes once the bar passes 0.8, before its task is complete; the water (like the other
// dirt) only fades, and is gone when its task completes.
TEST_F(CleaningTest, TheDustGoesAtFourFifthsWhileTheOtherDirtFades) {
    playUntil("btns/btn2");
    engine::Node* dust = node("level2/dust");
    h.down(at("btns/btn2"));
    h.frames(1);
    int moves = 0;
    while (progress() <= 0.8f && moves < kMovesToFill) {
        EXPECT_TRUE(dust->isVisible()) << moves;
        rubAt(Harness::pointOf(dust), 1);
        ++moves;
    }
    EXPECT_FALSE(dust->isVisible());
    EXPECT_TRUE(level->isToolReady(Tool::DustBrush));  // not complete yet
    rubAt(Harness::pointOf(dust), kMovesToFill + 1 - moves);
    EXPECT_FALSE(level->isToolReady(Tool::DustBrush));
    EXPECT_EQ(dust->getOpacity(), 0);
    h.up({100, 100});
    // The brush flies back to its button; the wiper is offered 0.4 + 1 s later.
    h.advance(cleaning::kReturnSeconds + kFrame);
    EXPECT_EQ(node("level2/brushDust")->getPosition(), cleaning::kDustBrushBack);
    ASSERT_TRUE(runUntil([&] { return level->isToolReady(Tool::Wiper); }, 1.4));
    EXPECT_TRUE(playing(level->getButtonTimeline(), "btnAni3", true));
    EXPECT_TRUE(node("btns/btn2/item")->isVisible());

    engine::Node* water = node("level2/water");
    h.down(at("btns/btn3"));
    h.frames(1);
    rubAt(Harness::pointOf(water), 225);
    EXPECT_TRUE(water->isVisible());
    EXPECT_EQ(water->getOpacity(), 255 - 225);
    rubAt(Harness::pointOf(water), kMovesToFill + 1 - 225);
    EXPECT_EQ(water->getOpacity(), 0);
    EXPECT_FALSE(level->getProgressBar()->isVisible());
    EXPECT_FLOAT_EQ(progress(), 0);
    h.up({100, 100});
}

TEST_F(CleaningTest, AReleaseMidRubKeepsTheBarStopsSoundAndParticleAndTheNextRubStartsThem) {
    playUntil("btns/btn2");
    auto* particle = dynamic_cast<engine::ParticleSystem*>(node("level2/dustParticle"));
    const Vec2 dust = at("level2/dust");
    h.down(at("btns/btn2"));
    h.frames(1);
    EXPECT_TRUE(hand()->isVisible());
    EXPECT_FALSE(level->isRubSoundOn());
    rubAt(dust, 100);
    EXPECT_TRUE(level->isRubSoundOn());
    EXPECT_TRUE(looping(cleaning::kDustSound));
    EXPECT_TRUE(particle->isActive());
    EXPECT_FALSE(hand()->isVisible());
    const float kept = progress();
    EXPECT_NEAR(kept, 0.4f, 1e-4);

    h.up(dust);
    EXPECT_FALSE(level->isRubSoundOn());
    EXPECT_FALSE(looping(cleaning::kDustSound));
    EXPECT_FALSE(particle->isActive());
    EXPECT_FALSE(gate());
    h.advance(cleaning::kReturnSeconds + kFrame);
    EXPECT_EQ(node("level2/brushDust")->getPosition(), cleaning::kDustBrushBack);
    EXPECT_FALSE(gate());  // back, but the button is not yet
    h.advance(cleaning::kToolReturnWait - cleaning::kReturnSeconds);
    EXPECT_TRUE(gate());
    EXPECT_TRUE(playing(level->getButtonTimeline(), "btnAni2", true));
    EXPECT_FALSE(node("level2/brushDust")->isVisible());
    EXPECT_TRUE(node("btns/btn2/item")->isVisible());
    EXPECT_FLOAT_EQ(progress(), kept);
    EXPECT_TRUE(level->getProgressBar()->isVisible());

    // Taken again: silent at the pick and away from the dust, then on from where it stopped.
    h.mark();
    h.down(at("btns/btn2"));
    h.frames(1);
    h.move({480, 560});
    EXPECT_FALSE(h.audio().wasPlayed(cleaning::kDustSound));
    EXPECT_FALSE(particle->isActive());
    h.move(dust);
    EXPECT_TRUE(looping(cleaning::kDustSound));
    EXPECT_TRUE(particle->isActive());
    EXPECT_FLOAT_EQ(progress(), kept + 0.004f);
    rubAt(dust, kMovesToFill - 100);
    EXPECT_FALSE(level->isToolReady(Tool::DustBrush));
    h.up(dust);
}

// Whatever is let go away from its target flies back in 0.2 s with touches off and is offered
// again: carried things at once, tools 0.2 s after they are back.
TEST_F(CleaningTest, MissesGoBackInAFifthOfASecondWithTheGateClosed) {
    // Carried things go back to where they were taken; tools to their fixed return points.
    constexpr Vec2 kWhereTaken{-1, -1};
    struct Miss {
        const char* step;
        const char* thing;
        Vec2 back;
        double gateOpens;
        const char* animation;  // looped on the level timeline ("" on the button timeline)
    } misses[] = {
        {"floor thing 1", "level2/item1", kWhereTaken, cleaning::kReturnSeconds, "itemAni1"},
        {"btns/btn2", "level2/brushDust", cleaning::kDustBrushBack, cleaning::kToolReturnWait, ""},
        {"fridge thing 1", "level2/frifgeItem1", kWhereTaken, cleaning::kReturnSeconds,
         "fitemAni1"},
        {"towel", "level2/towel", cleaning::kTowelBack, cleaning::kToolReturnWait, "towelAni"},
        {"cabinet thing 2", "level2/cItem2", kWhereTaken, cleaning::kReturnSeconds, "citemAni2"},
        {"sink 1", "level2/plate1", kWhereTaken, cleaning::kReturnSeconds, "plateAni1"},
        {"sponge 1", "level2/sponge", cleaning::kSpongeBack, cleaning::kToolReturnWait,
         "spongeAni1"},
        {"stand 1", "level2/plate1", kWhereTaken, cleaning::kReturnSeconds, "plateAniS1"},
    };
    int next = 0;
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.step);
        const int s = stepNamed(m.step);
        for (; next < s; ++next) ASSERT_NO_FATAL_FAILURE(take(next));
        ASSERT_TRUE(runUntil(player.steps[s].ready, 12));
        engine::Node* thing = node(m.thing);
        const Vec2 home = thing->getPosition();
        const Vec2 away{480, 600};
        h.down(at(player.steps[s].startPath));
        h.frames(1);
        h.move({470, 590});
        h.frames(1);
        h.move(away);
        EXPECT_EQ(thing->getPosition(), away);
        h.up(away);
        EXPECT_FALSE(gate());
        EXPECT_FALSE(hand()->isVisible());
        h.advance(cleaning::kReturnSeconds + kFrame);
        EXPECT_EQ(thing->getPosition(), m.back == kWhereTaken ? home : m.back);
        EXPECT_EQ(gate(), m.gateOpens <= cleaning::kReturnSeconds);
        h.advance(m.gateOpens - cleaning::kReturnSeconds);
        EXPECT_TRUE(gate());
        if (*m.animation)
            EXPECT_TRUE(playing(m.animation, true));
        else
            EXPECT_TRUE(playing(level->getButtonTimeline(), "btnAni2", true));
        EXPECT_TRUE(player.steps[s].ready());
    }
}

TEST_F(CleaningTest, TheTowelLeavesBelowTheScreenWhenDoneAndTheFridgeCloses) {
    playUntil("towel");
    player.rubClean("level2/towel", "level2/dirtFridge");
    EXPECT_EQ(node("level2/dirtFridge")->getOpacity(), 0);
    h.advance(cleaning::kReturnSeconds + kFrame);
    EXPECT_EQ(node("level2/towel")->getPosition(), cleaning::kTowelGone);
    h.advance(0.2);
    EXPECT_TRUE(playing("fridgeClose", false));
    ASSERT_TRUE(runUntil([&] { return level->isCabinetItemReady(0); }, 2.1));
    EXPECT_TRUE(playing("citemAni1", true));
    EXPECT_EQ(node("level2/towel")->getPosition(), cleaning::kTowelGone);
}

// Next leaves for the candy-making level at any step.
TEST_F(CleaningTest, NextLeavesAtAnyStep) {
    struct Reach {
        const char* what;
        std::function<void()> reach;
    } reaches[] = {
        {"during the entry", [&] { until(0.5); }},
        {"while a tool rubs",
         [&] {
             playUntil("btns/btn2");
             h.down(at("btns/btn2"));
             h.frames(1);
             rubAt(at("level2/dust"), 20);
         }},
        {"while a plate is sprayed",
         [&] {
             playUntil("spray 1");
             h.tap(at("level2/cleaner"));
             h.advance(1);
         }},
        {"while a plate is rinsed",
         [&] {
             playUntil("tap 1");
             h.tap(at("level2/dummyTab"));
             h.advance(1);
         }},
    };
    for (const Reach& r : reaches) {
        SCOPED_TRACE(r.what);
        r.reach();
        const Vec2 next = at("next");
        h.down(next, 1);
        h.frames(1);
        h.up(next, 1);
        EXPECT_TRUE(runUntil(
            [&] { return h.screenName() == "GamePlaySceneCandyMaking" && !h.inTransition(); }, 1));
        if (h.isTouchDown(0)) h.up({0, 0});
        h.frames(1);
        enterLevel();
    }
}

TEST_F(CleaningTest, HomeLeadsToTheSelectionAndTheCameraPlaysTheCompletionSound) {
    playUntil("floor thing 1");
    // The level keeps its camera at scale 0, where it takes no touch; shown, it captures.
    level->getCameraButton()->setScale(1);
    auto* burst = level->getExplosionParticle();
    burst->resetSystem();
    h.tap(GamePlaySceneCleaning::kFrame.camera.position);
    EXPECT_TRUE(h.audio().wasPlayed("sounds/camera.mp3", 0));
    EXPECT_TRUE(h.audio().wasPlayed(cleaning::kCompletionSound, 0));
    EXPECT_FALSE(burst->isActive());
    ASSERT_TRUE(runUntil([&] { return gate(); }, 2));  // the capture ends and the gate opens

    h.tap(at("home"));
    EXPECT_EQ(keys::get(keys::HandPointerPosition), 1);
    EXPECT_EQ(level->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(runUntil(
        [&] { return h.screenName() == "GamePlayScenceSelection" && !h.inTransition(); }, 1));
}

}  // namespace
}  // namespace cleaning_test

namespace cleaning_test {
namespace {

// An artist's broken level file: the level logs it and stays empty, touches and rubs reach for
// nothing without a crash, and its buttons still lead out.
TEST_F(CleaningTest, ABrokenSceneFileLeavesAnEmptyLevelWhoseButtonsStillWork) {
    const ReplacedAsset broken("level2.csb", "{\"format\": 1, \"root\": {\"children\": [");
    testing_support::LogCapture log;
    enterLevel();
    EXPECT_TRUE(log.contains("level2.csb")) << "no log line names the file";
    EXPECT_EQ(level->getLevelTimeline(), nullptr);
    h.advance(2);
    EXPECT_TRUE(level->isBasketTaskReady());  // offered on time, with nothing to touch
    for (const Vec2 p : {Vec2{60, 530}, Vec2{60, 430}, Vec2{797, 92}, Vec2{592, 314},
                         Vec2{624, 474}, Vec2{183, 413}})
        drag(p, p + Vec2{30, 20});
    h.down({60, 430});
    rubAt({797, 92}, 30);
    h.up({797, 92});
    EXPECT_FALSE(level->isFloorItemReady(0));
    EXPECT_TRUE(gate());
    h.tap(at("home"));
    EXPECT_TRUE(runUntil(
        [&] { return h.screenName() == "GamePlayScenceSelection" && !h.inTransition(); }, 1));
}

}  // namespace
}  // namespace cleaning_test
