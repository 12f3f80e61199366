// Carry on the families the shopping level does not show: a thing whose home is recorded at each
// pick, a tool that stops its sounds and comes back ready only after its return wait, a drop
// whose steps run on the thing itself, and a decoration dropped when its zone holds the finger.
// Shopping's own rows are played through the level in tests/game/levels/shopping.
#include "game/levels/kit/Carry.h"

#include <array>
#include <vector>

#include "tests/game/levels/kit/KitFixture.h"

namespace {

using kit_test::Vec2;

constexpr Vec2 kTargetAt{700, 300};
constexpr Vec2 kHomeAt{100, 100};
constexpr Vec2 kAway{400, 500};  // far from the target and from home
constexpr Vec2 kHand{321, 123};
constexpr std::array<int, 2> kPauses{149, 249};

class CarryTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        buildLevel("level1.csb");
        target = box(kTargetAt, {100, 100});
    }

    // A family of `slots` things at home, slot 0 ready.
    void prepare(kit::Carry& carry, int slots = 1) {
        carry.attach(level, timeline, [this](int i) { dropped.push_back(i); });
        carry.setTarget(target);
        for (int i = 0; i < slots; ++i) things.push_back(box(kHomeAt + Vec2{60.0f * i, 0}));
        for (int i = 0; i < slots; ++i) carry.setThing(i, things[i]);
        carry.recordHomes();
        carry.setReady(0, true);
    }
    engine::Node* target = nullptr;
    std::vector<engine::Node*> things;
    std::vector<int> dropped;
};

TEST_F(CarryTest, AThingWhoseHomeIsRecordedAtEachPickGoesBackToWhereItWasTaken) {
    static constexpr kit::CarryRow kFirstHome{.name = "floor thing", .slots = 2};
    static constexpr kit::CarryRow kPickHome{
        .name = "cabinet thing", .slots = 2, .recordHomeOnPick = true};
    for (const kit::CarryRow* row : {&kFirstHome, &kPickHome}) {
        SCOPED_TRACE(row->name);
        kit::Carry carry(*row);
        things.clear();
        prepare(carry, 2);
        const Vec2 taken{150, 160};  // the scene moved it since its home was first recorded
        things[0]->setPosition(taken);
        ASSERT_TRUE(carry.tryPick(taken));
        EXPECT_TRUE(carry.isDragging(0));
        EXPECT_FALSE(carry.move(kAway));
        EXPECT_EQ(things[0]->getPosition(), kAway);
        EXPECT_TRUE(carry.release());
        advance(row->returnWait + 1.0 / 30);
        EXPECT_EQ(things[0]->getPosition(), row->recordHomeOnPick ? taken : kHomeAt);
        EXPECT_TRUE(carry.isReady(0));
        EXPECT_FALSE(carry.isDragging(0));
    }
}

TEST_F(CarryTest, ATakenThingPausesTheTimelineShowsTheHandAndOnlyAReadyShownSlotIsTaken) {
    static constexpr kit::CarryRow kRow{
        .name = "fridge thing", .slots = 2, .pauseFrames = kPauses, .hand = kHand};
    kit::Carry carry(kRow);
    prepare(carry, 2);
    EXPECT_FALSE(carry.tryPick(things[1]->getPosition()));  // not ready
    carry.setReady(1, true);
    things[1]->setVisible(false);
    EXPECT_FALSE(carry.tryPick(things[1]->getPosition()));  // ready, but hidden
    EXPECT_FALSE(audio->wasPlayed(kit::kPickSound));
    things[1]->setVisible(true);
    ASSERT_TRUE(carry.tryPick(things[1]->getPosition()));
    EXPECT_EQ(carry.current(), 1);
    EXPECT_TRUE(audio->wasPlayed(kit::kPickSound));
    EXPECT_EQ(timeline->getCurrentFrame(), kPauses[1]);
    ASSERT_NE(level->getHandPointer(), nullptr);
    EXPECT_TRUE(level->getHandPointer()->isVisible());
    // Taken at the first move, not before.
    EXPECT_EQ(things[1]->getPosition(), (kHomeAt + Vec2{60, 0}));
}

TEST_F(CarryTest, AToolLetGoStopsItsSoundsAndIsReadyAgainOnlyAfterItsReturnWait) {
    static constexpr kit::CarryRow kTool{.name = "milk",
                                         .slots = 1,
                                         .hand = kHand,
                                         .returnSeconds = 0.2,
                                         .returnWait = 0.4,
                                         .returnStopsSounds = true,
                                         .returnAnimation = "tagAni",
                                         .returnLooped = true};
    kit::Carry carry(kTool);
    prepare(carry);
    level->playEffect("sounds/level1/while-check.mp3", true);
    ASSERT_TRUE(carry.tryPick(kHomeAt));
    carry.move(kAway);
    ASSERT_TRUE(carry.release());
    EXPECT_TRUE(audio->loopingEffects().empty());
    EXPECT_FALSE(level->getHandPointer()->isVisible());
    EXPECT_FALSE(gate());
    advance(0.2 + 1.0 / 30);
    EXPECT_EQ(things[0]->getPosition(), kHomeAt);
    EXPECT_FALSE(gate());  // home, but not back yet
    advance(0.2);
    EXPECT_TRUE(gate());
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(timeline->isLooping());
    EXPECT_EQ(timeline->getStartFrame(), timeline->getAnimationInfo("tagAni").from);
    EXPECT_FALSE(carry.release());  // nothing is carried any more
}

TEST_F(CarryTest, ADropWhoseStepsRunOnTheThingOutlivesTheLayersActions) {
    static constexpr kit::CarryRow kOnLayer{.name = "on the layer",
                                            .slots = 1,
                                            .dropSound = "sounds/level3/pouring-milk.mp3",
                                            .dropSoundLooped = true,
                                            .dropWait = 1.0};
    static constexpr kit::CarryRow kOnThing{.name = "on the thing",
                                            .slots = 1,
                                            .dropSound = "sounds/level3/pouring-milk.mp3",
                                            .dropSoundLooped = true,
                                            .dropWait = 1.0,
                                            .dropOnThing = true};
    for (const kit::CarryRow* row : {&kOnLayer, &kOnThing}) {
        SCOPED_TRACE(row->name);
        kit::Carry carry(*row);
        things.clear();
        dropped.clear();
        prepare(carry);
        ASSERT_TRUE(carry.tryPick(kHomeAt));
        EXPECT_TRUE(carry.move(kTargetAt + Vec2{-60, 0}));  // the boxes meet
        EXPECT_FALSE(carry.isReady(0));
        EXPECT_FALSE(carry.isDragging(0));
        frames(1);
        EXPECT_EQ(audio->loopingEffects().size(), 1u);
        level->stopAllActions();  // what home and next do before they leave
        advance(row->dropWait + 1.0 / 30);
        EXPECT_EQ(dropped, row->dropOnThing ? std::vector<int>{0} : std::vector<int>{});
        level->stopAllEffect();
    }
}

TEST_F(CarryTest, ADecorationIsDeliveredTheMomentItsZoneHoldsTheFinger) {
    static constexpr kit::CarryRow kDecoration{.name = "decoration",
                                               .slots = 1,
                                               .show = kit::CarryShow::WhileCarried,
                                               .drop = kit::CarryDrop::TargetHoldsFinger,
                                               .returnSeconds = 0.25,
                                               .returnWait = 0.25,
                                               .returnStopsSounds = true};
    kit::Carry carry(kDecoration);
    prepare(carry);
    things[0]->setVisible(false);
    carry.pick(0, kHomeAt);  // chosen from a thumbnail: no hit test
    EXPECT_TRUE(things[0]->isVisible());
    // The boxes meet, but the finger is outside the zone: not yet.
    EXPECT_FALSE(carry.move(kTargetAt + Vec2{-65, 0}));
    EXPECT_TRUE(dropped.empty());
    EXPECT_TRUE(carry.move(kTargetAt + Vec2{-45, 0}));
    EXPECT_EQ(dropped, std::vector<int>{0});  // during the move itself: no animation, no wait

    // Chosen again and let go outside: back in 0.25 s, and hidden.
    carry.setReady(0, true);
    carry.pick(0, kAway);
    carry.move(kAway);
    ASSERT_TRUE(carry.release());
    advance(0.25);
    EXPECT_TRUE(gate());
    EXPECT_FALSE(things[0]->isVisible());
    EXPECT_EQ(things[0]->getPosition(), kHomeAt);
}

}  // namespace
