// The cleaning level from the cabinet to its end: the washing cycle of a plate (sink, spray,
// sponge, tap, stand) with its flags and timings, touches during the spray and the rinse, the
// hand at the tap and the level-complete popup.
#include <cmath>

#include "game/levels/cleaning/CleaningTables.h"
#include "game/menus/LevelUp.h"
#include "tests/game/levels/cleaning/CleaningFixture.h"

namespace cleaning_test {
namespace {

// The flags plate k passes through; exactly one is set while the plate waits for the player.
int flagsSet(const GamePlaySceneCleaning* l, int k) {
    return l->isPlateReady(k) + l->isCleanerReady(k) + l->isToolReady(Tool::Sponge, k) +
           l->isTapReady(k) + l->isCleanPlateReady(k);
}

TEST_F(CleaningTest, APlateGoesThroughSinkSpraySpongeTapAndStandOneFlagAtATime) {
    playUntil("sink 1");
    EXPECT_TRUE(playing("plateAni1", true));
    for (int k = 0; k < cleaning::kPlates; ++k)
        EXPECT_EQ(level->getPlateHomePos(k), level->getPlate(k)->getPosition()) << k;
    engine::Node* parent = level->getPlate(0)->getParent();
    EXPECT_EQ(flagsSet(level, 0), 1);

    // Into the sink: nothing waits during the drop's second, then the spray bounces.
    h.mark();
    step("sink 1").take();
    EXPECT_TRUE(h.audio().wasPlayed(cleaning::kSinkSound));
    EXPECT_EQ(flagsSet(level, 0), 0);
    ASSERT_TRUE(runUntil([&] { return level->isCleanerReady(0); }, 1.1));
    EXPECT_TRUE(playing("cleanerAni1", true));
    EXPECT_EQ(flagsSet(level, 0), 1);

    // The spray: 3.333 s with its looped sound and the gate open; touches find nothing ready.
    h.tap(at("level2/cleaner"));
    EXPECT_TRUE(h.audio().wasPlayed(cleaning::kPressSound));
    EXPECT_EQ(level->getCurrentCleaner(), 0);
    const double sprayed = h.time();
    h.frames(1);
    EXPECT_TRUE(playing("cleanerMove1", false));
    EXPECT_TRUE(looping(cleaning::kSpraySound));
    for (const char* p : {"level2/cleaner", "level2/sponge", "level2/dummyTab", "level2/plate1"}) {
        player.drag(at(p), at("level2/plate1"), 3);
        EXPECT_TRUE(gate()) << p;
        EXPECT_EQ(flagsSet(level, 0), 0) << p;
    }
    ASSERT_TRUE(runUntil([&] { return level->isToolReady(Tool::Sponge, 0); }, 3.5));
    EXPECT_NEAR(h.time() - sprayed, cleaning::kSprayWait, 2 * kFrame);
    EXPECT_FALSE(looping(cleaning::kSpraySound));
    EXPECT_TRUE(playing("spongeAni1", true));

    // The sponge scrubs: the dirt fades, the foam grows; done, it goes back to the cabinet and
    // the hand points at the tap until the tap is touched.
    engine::Node* dirt = node("level2/plate1/dirt");
    engine::Node* foam = node("level2/plate1/foam");
    h.down(at("level2/sponge"));
    EXPECT_EQ(level->getCurrentSponge(), 0);
    h.frames(1);
    rubAt(at("level2/plate1"), 100);
    EXPECT_EQ(dirt->getOpacity(), 155);
    EXPECT_EQ(foam->getOpacity(), 100);
    EXPECT_TRUE(looping(cleaning::kRubbingSound));
    rubAt(at("level2/plate1"), kMovesToFill + 1 - 100);
    EXPECT_EQ(dirt->getOpacity(), 0);
    EXPECT_EQ(foam->getOpacity(), 255);
    h.up(at("level2/plate1"));
    EXPECT_EQ(flagsSet(level, 0), 0);
    h.advance(cleaning::kReturnSeconds + kFrame);
    EXPECT_EQ(node("level2/sponge")->getPosition(), cleaning::kSpongeBack);
    ASSERT_TRUE(runUntil([&] { return level->isTapReady(0); }, 1.4));
    EXPECT_TRUE(hand()->isVisible());
    EXPECT_NEAR(hand()->getPositionX(), cleaning::kHandAtTap.x, 0.01);
    EXPECT_NEAR(hand()->getPositionY(), cleaning::kHandAtTap.y - 2.5, 2.6);  // it bobs 5 down
    h.advance(5);
    EXPECT_TRUE(hand()->isVisible());

    // The tap: the foam fades on its own node for 3 s, then 0.333 s more to the clean plate.
    const size_t layerActions = level->getNumberOfRunningActions();
    h.tap(at("level2/dummyTab"));
    EXPECT_FALSE(hand()->isVisible());
    EXPECT_EQ(level->getCurrentTap(), 0);
    const double rinsed = h.time();
    h.frames(1);
    EXPECT_TRUE(playing("tabOn1", false));
    EXPECT_TRUE(looping(cleaning::kTapSound));
    EXPECT_EQ(level->getNumberOfRunningActions(), layerActions) << "the rinse runs on the foam";
    EXPECT_EQ(foam->getNumberOfRunningActions(), 1u);
    h.advance(1.5);
    EXPECT_NEAR(foam->getOpacity(), 127, 12);
    h.tap(at("level2/dummyTab"));
    h.tap(at("level2/cleaner"));
    EXPECT_TRUE(gate());
    EXPECT_EQ(flagsSet(level, 0), 0);
    ASSERT_TRUE(runUntil([&] { return level->isCleanPlateReady(0); }, 2));
    EXPECT_NEAR(h.time() - rinsed, cleaning::kRinseFade + cleaning::kRinseWait, 2 * kFrame);
    EXPECT_EQ(foam->getOpacity(), 0);
    EXPECT_FALSE(looping(cleaning::kTapSound));
    EXPECT_TRUE(playing("plateAniS1", true));
    EXPECT_EQ(level->getCleanPlateHomePos(0), level->getCleanPlate(0)->getPosition());

    // Onto the stand; 1 s later the next dirty plate is offered.
    step("stand 1").take();
    EXPECT_EQ(flagsSet(level, 0), 0);
    ASSERT_TRUE(runUntil([&] { return level->isPlateReady(1); }, 1.1));
    EXPECT_TRUE(playing("plateAni2", true));
    EXPECT_EQ(level->getPlate(0)->getParent(), parent);
}

// A cabinet thing's home is where it stood when the finger took it, recorded anew each time.
TEST_F(CleaningTest, ACabinetThingsHomeIsRecordedAtEachPick) {
    playUntil("cabinet thing 1");
    engine::Node* thing = node("level2/cItem1");
    for (const Vec2 shifted : {Vec2{460, 90}, Vec2{520, 60}}) {
        thing->setPosition(shifted);  // as a scene file might have placed it
        h.down(shifted);
        EXPECT_TRUE(level->isCabinetItemDragging(0));
        EXPECT_EQ(level->getCabinetItemHomePos(0), shifted);
        h.frames(1);
        h.move({480, 600});
        h.up({480, 600});
        h.advance(cleaning::kReturnSeconds / 2);
        // On its way back there (the miss animation then shows it at the timeline's place).
        EXPECT_LT(std::hypot(thing->getPositionX() - shifted.x, thing->getPositionY() - shifted.y),
                  std::hypot(480 - shifted.x, 600 - shifted.y) * 0.6);
        h.advance(cleaning::kReturnSeconds);
        EXPECT_TRUE(level->isCabinetItemReady(0));
        EXPECT_TRUE(gate());
    }
}

TEST_F(CleaningTest, TheThirdPlateOnTheStandEndsTheLevelWithThePopup) {
    playUntil("stand 3");
    h.mark();
    // The drop happens during the move that brings the plate onto the stand.
    const Vec2 from = at("level2/plate3"), to = at("level2/dummyStand");
    double dropped = -1;
    h.down(from);
    h.frames(1);
    for (int s = 1; s <= 10; ++s) {
        h.move(from + (to - from) * (s / 10.f));
        if (dropped < 0 && !level->isCleanPlateReady(2)) dropped = h.time();
        h.frames(1);
    }
    h.up(to);
    ASSERT_GE(dropped, 0);
    ASSERT_TRUE(runUntil([&] { return h.find("LevelUp") != nullptr; }, 3.5));
    EXPECT_NEAR(h.time() - dropped, cleaning::kDropWait + cleaning::kLevelEndWait, 2 * kFrame);
    EXPECT_TRUE(h.audio().wasPlayed(cleaning::kCompletionSound));
    EXPECT_TRUE(h.audio().wasPlayed(kit::kLevelDoneSound));
    for (const char* button : {"home", "next", "camera"})
        EXPECT_EQ(node(std::string("GamePlaySceneCleaning/") + button)->getScale(), 0) << button;
    EXPECT_FALSE(Harness::isShown(node("GamePlaySceneCleaning/soundMenu")));
    auto* popup = dynamic_cast<LevelUp*>(h.find("LevelUp"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), kit::kLevelUpZ);

    // Its replay starts the level again.
    h.advance(1.6);
    h.tap(at("LevelUp/replay"));
    EXPECT_TRUE(runUntil(
        [&] {
            return h.screenName() == "GamePlaySceneCleaning" && !h.inTransition() &&
                   h.screenLayer() != level;
        },
        1));
}

}  // namespace
}  // namespace cleaning_test
