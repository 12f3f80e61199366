/*
 * Checks how a progress bar limits its percentage, which part of it is visible and how progress
 * actions move the value over time. Most tests use a 200 by 20 bar without a sprite, and the last
 * one shows the size coming from a sprite. Actions advance only as frames are run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

class ProgressTest : public testing_support::EngineTest {
protected:
    ProgressBar* makeBar() {
        // The cast gives the null pointer a sprite type. With no sprite to take a size from, the
        // bar needs the one set below.
        ProgressBar* bar = ProgressBar::create(static_cast<Sprite*>(nullptr));
        bar->setContentSize({200, 20});
        scene->addChild(bar);
        return bar;
    }
};

TEST_F(ProgressTest, PercentageIsClamped) {
    ProgressBar* bar = makeBar();
    // NaN has its own row because comparisons with the limits are all false for it; it must end as
    // 0, while infinity ends as 100.
    const struct {
        float in, out;
    } cases[] = {{-5, 0},        {0, 0}, {42.5f, 42.5f}, {100, 100}, {150, 100}, {std::nanf(""), 0},
                 {INFINITY, 100}};
    for (auto c : cases) {
        bar->setPercentage(c.in);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.out) << c.in;
    }
}

TEST_F(ProgressTest, VisibleFractionFollowsMidpointAndChangeRate) {
    ProgressBar* bar = makeBar();
    bar->setType(ProgressBar::Type::Bar);
    // On each axis the visible size is 1 - rate * (1 - percent / 100) and the origin is midpoint *
    // (1 - size). Right to left at 40 gives a width of 0.4 starting at 1 * 0.6. At 0 percent the
    // area shrinks to the midpoint with no size on either axis.
    const struct {
        const char* name;
        Vec2 mid, rate;
        float percent;
        Rect expected;
    } cases[] = {
        {"left to right", {0, 0.5f}, {1, 0}, 40, {0, 0, 0.4f, 1}},
        {"right to left", {1, 0.5f}, {1, 0}, 40, {0.6f, 0, 0.4f, 1}},
        {"bottom up", {0.5f, 0}, {0, 1}, 25, {0, 0, 1, 0.25f}},
        {"from the centre both ways", {0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
        {"full", {0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
        {"empty", {0, 0.5f}, {1, 0}, 0, {0, 0.5f, 0, 0}},
    };
    for (const auto& c : cases) {
        bar->setMidpoint(c.mid);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        Rect r = bar->getVisibleFraction();
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-5) << c.name;
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-5) << c.name;
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5) << c.name;
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5) << c.name;
    }
    // In the bar's own units.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(40);
    // 40 percent of 200 is 80, over the full height of 20.
    EXPECT_EQ(bar->getVisibleRect(), Rect(0, 0, 80, 20));
}

TEST_F(ProgressTest, ProgressToReachesTheTargetWhenTheDurationEnds) {
    ProgressBar* bar = makeBar();
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(1.0, 100));
    const int n = framesFor(1.0);
    // Stops one frame short, where the value must be on its way but not yet there.
    frames(n - 1);
    EXPECT_LT(bar->getPercentage(), 100);
    EXPECT_GT(bar->getPercentage(), 20);
    frames(1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    // Halfway through a second run the value is halfway between.
    bar->runAction(ProgressFromTo::create(1.0, 0, 50));
    frames(framesFor(0.5));
    // The tolerance of 50 / 30, about 1.67, is a thirtieth of the run and allows for frame
    // rounding.
    EXPECT_NEAR(bar->getPercentage(), 25, 50.0 / 30 + 1e-3);
}

TEST_F(ProgressTest, SizeComesFromTheSpriteAndActionsIgnoreOtherNodes) {
    Sprite* picture = Sprite::create();
    picture->setContentSize({120, 30});
    ProgressBar* bar = ProgressBar::create(picture);
    EXPECT_STREQ(bar->typeName(), "progress");
    EXPECT_EQ(bar->getContentSize(), Size(120, 30));
    EXPECT_EQ(bar->getSprite(), picture);
    EXPECT_EQ(picture->getParent(), nullptr);  // held, not drawn as a child
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(ProgressTo::create(0.1, 50));
    frames(5);  // must neither crash nor touch anything
    // The action still runs out and is removed, though its target is not a bar.
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}
