// The shopping level from its entry to the last product: the entry sequence, picking,
// carrying, dropping and returning products, the follow-ups and their waits, the characters'
// idle loop, and the frame's home and next buttons at any step.
#include <cmath>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "game/levels/shopping/ShoppingTables.h"
#include "tests/game/levels/shopping/ShoppingFixture.h"
#include "tests/support/TestSupport.h"

namespace shopping_test {
namespace {

constexpr double kFrame = 1.0 / 30;

TEST_F(ShoppingTest, NothingCanBeTakenBeforeTheEntrySequenceOffersTheFirstProduct) {
    h.frames(1);
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kStartSpeech, 0));
    EXPECT_TRUE(playing("charCome", false));
    const Vec2 home = carried(1)->getPosition();

    // A whole drag at 1 s, and a touch just before 3.333 s: nothing is picked up or dropped.
    until(1);
    drag(at("level1/bg/item1"), at("level1/trali"));
    EXPECT_FALSE(level->isItemReady(0));
    until(shopping::kEntryWait - kFrame);
    h.down(at("level1/bg/item1"));
    EXPECT_FALSE(level->isItemReady(0));
    EXPECT_FALSE(level->isItemDragging(0));
    EXPECT_TRUE(Harness::isShown(item(1)));
    EXPECT_FALSE(carried(1)->isVisible());
    EXPECT_EQ(carried(1)->getPosition(), home);
    h.up(at("level1/bg/item1"));
    EXPECT_FALSE(h.audio().wasPlayed(shopping::kSelectionSound, 0));

    until(shopping::kEntryWait + kFrame);
    EXPECT_TRUE(level->isItemReady(0));
    EXPECT_TRUE(playing("itemAni1", false));
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kShopSpeech, 0));
    // Every carried copy's home is where it stood then.
    EXPECT_EQ(level->getItemHomePos(0), home);
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(level->getItemHomePos(k - 1), carried(k)->getPosition()) << k;
}

TEST_F(ShoppingTest, APickedProductFollowsTheFingerWithTheTimelinePausedAndTheHandOnTheTrolley) {
    ASSERT_TRUE(runUntil([&] { return level->isItemReady(0); }, 4));
    const Vec2 p = at("level1/bg/item1") + Vec2{6, -4};
    h.down(p);
    EXPECT_TRUE(level->isItemDragging(0));
    EXPECT_TRUE(carried(1)->isVisible());
    EXPECT_FALSE(item(1)->isVisible());
    EXPECT_FALSE(timeline()->isPlaying());
    EXPECT_EQ(timeline()->getCurrentFrame(), shopping::kItemPauseFrames[0]);
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kSelectionSound, 0));
    engine::Node* hand = level->getHandPointer();
    h.frames(3);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_NEAR(hand->getPositionX(), shopping::kHandAtTrolley.x, 0.01);
    EXPECT_NEAR(hand->getPositionY(), shopping::kHandAtTrolley.y - 2.5, 2.6);  // it bobs 5 down
    h.move({600, 500});
    EXPECT_EQ(carried(1)->getPosition(), (Vec2{600, 500}));
    EXPECT_FALSE(level->getTouchParticle()->isActive());
    h.up({600, 500});
}

// Whatever way a product misses the trolley, it flies home with touches off, plays its
// animation once and can be taken again.
TEST_F(ShoppingTest, AProductReleasedAwayFromTheTrolleyReturnsHomeAndStaysReady) {
    ASSERT_TRUE(runUntil([&] { return level->isItemReady(0); }, 4));
    const Vec2 home = level->getItemHomePos(0);
    const Vec2 trolley = at("level1/trali");
    struct Case {
        const char* what;
        std::vector<Vec2> moves;
        Vec2 lift;
    } cases[] = {
        {"a tap lifted over the trolley without a move", {}, trolley},
        {"a drag to the window", {{500, 450}, {700, 500}}, {700, 500}},
        {"a drag that stops short of the trolley", {{300, 420}, {330, 390}}, {330, 390}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.down(at("level1/bg/item1"));
        h.frames(1);
        for (Vec2 m : c.moves) {
            h.move(m);
            h.frames(1);
        }
        h.up(c.lift);
        EXPECT_FALSE(level->isItemDragging(0));
        EXPECT_FALSE(gate());
        EXPECT_FALSE(level->getHandPointer()->isVisible());
        h.advance(shopping::kReturnSeconds + kFrame);
        EXPECT_EQ(carried(1)->getPosition(), home);
        EXPECT_TRUE(playing("itemAni1", false));
        EXPECT_TRUE(Harness::isShown(item(1)));
        EXPECT_FALSE(carried(1)->isVisible());
        EXPECT_TRUE(gate());
        EXPECT_TRUE(level->isItemReady(0));
        EXPECT_FALSE(level->isItemReady(1));
        h.advance(1);
    }
    // And it still goes in.
    takeProduct(1);
}

TEST_F(ShoppingTest, TheDropHappensDuringTheMoveThatMeetsTheTrolley) {
    ASSERT_TRUE(runUntil([&] { return level->isItemReady(0); }, 4));
    const engine::Rect trolley = node("level1/trali")->getBoundingBox();
    const Vec2 from = at("level1/bg/item1");
    const Vec2 to = at("level1/trali");
    h.down(from);
    h.frames(1);
    bool dropped = false;
    double dropAt = 0;
    for (int s = 1; s <= 20 && !dropped; ++s) {
        const Vec2 p = from + (to - from) * (s / 20.0f);
        h.move(p);
        // Dropped exactly when the carried box meets the trolley's.
        const bool meets = carried(1)->getBoundingBox().intersectsRect(trolley);
        dropped = !level->isItemReady(0);
        EXPECT_EQ(dropped, meets) << "step " << s;
        dropAt = h.time();
        h.frames(1);
    }
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(level->isItemDragging(0));
    EXPECT_FALSE(level->getHandPointer()->isVisible());
    EXPECT_TRUE(playing("itemMove1", false));
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kBasketSound, 0));
    // Lifting afterwards sends nothing back.
    h.up(to);
    EXPECT_TRUE(gate());
    untilAfter(dropAt, shopping::kDropWait - kFrame);
    EXPECT_FALSE(level->isItemReady(1));
    h.frames(2);
    EXPECT_TRUE(level->isItemReady(1));
    EXPECT_TRUE(playing("itemAni2", true));
    EXPECT_TRUE(level->getChildByName<engine::ParticleSystem>("explosion")->isActive());
    EXPECT_TRUE(carried(1)->isVisible());
    EXPECT_FALSE(item(1)->isVisible());
}

// How long each follow-up keeps the next step back, measured from the drop.
TEST_F(ShoppingTest, FollowUpsWaitForTheStoreToScrollAndTheCheckoutToArrive) {
    using namespace shopping;
    struct Step {
        int product;                 // 1-based
        const char* firstAnimation;  // played 1 s after the drop
        double nextAfter;            // seconds from the drop until the next step is offered
    } steps[] = {
        {1, "itemAni2", kDropWait},
        {4, "itemAni5", kDropWait},
        {5, "bgMove1", kDropWait + kBgMoveWait},
        {8, "itemAni9", kDropWait},
        {9, "bgMove2", kDropWait + kBgMoveWait},
        {12, nullptr, kDropWait + kCheckoutWait + kBgChangeWait + kBagComeWait},
    };
    auto nextOffered = [&](int product) {
        return product < 12 ? level->isItemReady(product) : level->isScanReady(0);
    };
    int done = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.product);
        for (int k = done + 1; k < s.product; ++k) takeProduct(k);
        ASSERT_TRUE(runUntil([&] { return level->isItemReady(s.product - 1); }, 10));
        const double dropAt =
            dragUntil(at("level1/bg/item" + std::to_string(s.product)), at("level1/trali"),
                      [&] { return !level->isItemReady(s.product - 1); });
        ASSERT_GE(dropAt, 0);
        done = s.product;

        auto reach = [&](double t) { untilAfter(dropAt, t); };
        reach(kDropWait - kFrame);
        EXPECT_FALSE(nextOffered(s.product));
        reach(kDropWait + kFrame);
        if (s.firstAnimation) {
            EXPECT_TRUE(playing(s.firstAnimation, s.product != 5 && s.product != 9));
        }
        if (s.nextAfter > kDropWait) {
            reach(s.nextAfter - kFrame);
            EXPECT_FALSE(nextOffered(s.product));
        }
        reach(s.nextAfter + kFrame);
        EXPECT_TRUE(nextOffered(s.product));
    }
    // At the checkout the hand points at the scanner.
    EXPECT_TRUE(level->getHandPointer()->isVisible());
    EXPECT_NEAR(level->getHandPointer()->getPositionX(), shopping::kHandAtScanner.x, 0.01);
    EXPECT_FALSE(level->isItemReady(11));
}

// The characters' idle loop, sampled every frame, is the same whether the player plays or not.
TEST_F(ShoppingTest, TheCharactersIdleLoopNeverDependsOnPlay) {
    struct Sample {
        double frame[4];
        bool playing[4];
    };
    auto sample = [&] {
        Sample s{};
        engine::Timeline* t[4] = {level->getCharTimeline(0), level->getCharTimeline(1),
                                  level->getCharBreathTimeline(0), level->getCharBreathTimeline(1)};
        for (int i = 0; i < 4; ++i) {
            s.frame[i] = t[i]->getCurrentFramePosition();
            s.playing[i] = t[i]->isPlaying();
        }
        return s;
    };
    const double span = 30;
    std::vector<Sample> idle;
    while (sinceEntry() < span) {
        idle.push_back(sample());
        h.frames(1);
    }
    const engine::AnimationInfo ani1 = level->getCharTimeline(0)->getAnimationInfo("ani1");

    h.relaunch();
    h.frames(2);
    enterLevel();
    std::vector<Sample> played;
    int product = 1;
    bool missNext = true;
    while (sinceEntry() < span) {
        played.push_back(sample());
        if (product <= 12 && level->isItemReady(product - 1) &&
            !level->isItemDragging(product - 1) && gate()) {
            // Every other attempt misses, to mix returns and drops in.
            const Vec2 from = at("level1/bg/item" + std::to_string(product));
            const Vec2 to = missNext ? Vec2{700, 520} : at("level1/trali");
            h.down(from);
            for (int i = 1; i <= 4; ++i) {
                h.frames(1);
                played.push_back(sample());
                h.move(from + (to - from) * (i / 4.0f));
            }
            h.up(to);
            if (!missNext) ++product;
            missNext = !missNext;
        }
        h.frames(1);
    }
    EXPECT_GT(product, 6);
    ASSERT_GE(played.size(), idle.size());
    for (size_t f = 0; f < idle.size(); ++f)
        for (int i = 0; i < 4; ++i) {
            ASSERT_NEAR(played[f].frame[i], idle[f].frame[i], 1e-6)
                << "frame " << f << " timeline " << i;
            ASSERT_EQ(played[f].playing[i], idle[f].playing[i])
                << "frame " << f << " timeline " << i;
        }
    // The rhythm itself: ani1 on the first character 1 s after the first product and every
    // 6.666 s after that; breathing always on.
    for (double start : {shopping::kEntryWait + 1, shopping::kEntryWait + 1 + 6.666,
                         shopping::kEntryWait + 1 + 13.332}) {
        const auto f = static_cast<size_t>(std::llround((start + kFrame) * 30));
        ASSERT_LT(f, idle.size());
        EXPECT_TRUE(idle[f].playing[0]) << start;
        EXPECT_NEAR(idle[f].frame[0], ani1.from + 2, 2.5) << start;
        EXPECT_TRUE(idle[f].playing[2]);
    }
}

TEST_F(ShoppingTest, HomeGoesToTheSelectionAndStoresHandPointerPosition4) {
    takeProduct(1);
    h.tap(at("home"));
    EXPECT_EQ(keys::get(keys::HandPointerPosition), 4);
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kSelectionSound, 0));
    // The level's sequences (the dropped product's follow-up, the idle loop) stopped with it.
    EXPECT_EQ(level->getNumberOfRunningActions(), 0u);
    ASSERT_TRUE(runUntil(
        [&] { return h.screenName() == "GamePlayScenceSelection" && !h.inTransition(); }, 1));
}

// Next leaves for the cleaning level whatever the level is doing.
TEST_F(ShoppingTest, NextLeavesForTheCleaningLevelAtAnyStep) {
    struct Step {
        const char* what;
        std::function<void()> reach;
    } steps[] = {
        {"during the entry", [&] { until(1); }},
        {"while a product is carried",
         [&] {
             ASSERT_TRUE(runUntil([&] { return level->isItemReady(0); }, 4));
             h.down(at("level1/bg/item1"));
             h.frames(1);
         }},
        {"while the store scrolls",
         [&] {
             takeProducts(5);
             h.advance(2);
         }},
        {"during a scan",
         [&] {
             toCheckout();
             h.tap(at("level1/scanner"));
             h.advance(1);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.reach();
        const Vec2 next = at("next");
        h.down(next, 1);
        h.frames(1);
        h.up(next, 1);
        ASSERT_TRUE(runUntil(
            [&] { return h.screenName() == "GamePlaySceneCleaning" && !h.inTransition(); }, 1));
        if (h.isTouchDown(0)) h.up({0, 0});
        h.frames(1);
        enterLevel();
    }
}

// An artist's broken level file: the level logs it and stays empty, and its buttons still lead out.
TEST_F(ShoppingTest, ABrokenSceneFileLeavesAnEmptyLevelWhoseButtonsStillWork) {
    const ReplacedAsset broken("level1.csb", "{\"format\": 1, \"root\": {\"children\": [");
    testing_support::LogCapture log;
    enterLevel();
    EXPECT_TRUE(log.contains("level1.csb")) << "no log line names the file";
    EXPECT_EQ(level->getLevelTimeline(), nullptr);
    h.advance(4);
    drag({90, 415}, {430, 235});
    EXPECT_FALSE(level->isItemDragging(0));  // no product to take, and no crash reaching for one
    h.tap(at("next"));
    EXPECT_TRUE(runUntil(
        [&] { return h.screenName() == "GamePlaySceneCleaning" && !h.inTransition(); }, 1));
}

}  // namespace
}  // namespace shopping_test
