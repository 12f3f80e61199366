// The candy's decoration and the level's end: categories opened from their buttons, decorations
// dragged onto the candy, the one candy picture they all replace, the done button once every
// category was used, and the finish with the level-complete popup. The panel and the buttons are
// brought on by the level's own "btnsCome", as the oven's step ends; the cooking before it is in
// candy_cooking_test.cpp.
#include "engine/event/Event.h"
#include "engine/scene/ParticleSystem.h"
#include "game/frame/LevelServices.h"
#include "tests/game/levels/candy/CandyFixture.h"

namespace candy_test {
namespace {

using namespace candy;

class CandyDecorationTest : public CandyTest {
protected:
    void SetUp() override {
        CandyTest::SetUp();
        bringDecoration();
    }
    engine::Node* done() { return level->getDoneButton(); }
    std::string candyPicture() { return pictureOf(level->getCandy(0)); }
};

TEST_F(CandyDecorationTest, DecoratingACategoryTwiceReplacesItsPictureAndDoneWaitsForAllFour) {
    struct Step {
        int category, item;
        bool doneAfter;
    } steps[] = {{0, 1, false}, {0, 3, false}, {2, 0, false},
                 {1, 2, false}, {2, 2, false}, {3, 1, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE("category " + std::to_string(s.category) + " item " + std::to_string(s.item));
        ASSERT_TRUE(decorate(s.category, s.item));
        EXPECT_EQ(candyPicture(), decoration(s.category, s.item));
        EXPECT_EQ(level->isDoneReady(), s.doneAfter);
        // The button is visible from the start, but at scale 0 it shows nothing.
        EXPECT_EQ(done()->getScale(), s.doneAfter ? 1 : 0);
    }
    // Later decorations keep the done button on offer.
    ASSERT_TRUE(decorate(0, 0));
    EXPECT_TRUE(level->isDoneReady());
    EXPECT_EQ(candyPicture(), decoration(0, 0));
}

// All four categories put their picture on the one candy: whatever was dropped last is all it
// shows, and every slot is that one node.
TEST_F(CandyDecorationTest, TheCandyShowsOnlyTheLastDecoration) {
    for (int c = 1; c < kCategories; ++c) EXPECT_EQ(level->getCandy(c), level->getCandy(0));
    for (int c : {3, 1, 0, 2}) {
        ASSERT_TRUE(decorate(c, c));
        EXPECT_EQ(candyPicture(), decoration(c, c));
    }
    EXPECT_EQ(candyPicture(), decoration(2, 2));
}

TEST_F(CandyDecorationTest,
       APickIsAppliedAtItsDropThenRewardedAndTheGridClosesUntilAButtonOpensIt) {
    engine::Node* grid = node(path("grid"));
    // A category button opens the grid on its own thumbnails and does not claim the touch.
    h.down(categoryButton(1));
    h.move({300, 300});
    EXPECT_NE(level->getTouchParticle()->getPosition(), (Vec2{300, 300}));
    h.up({300, 300});
    h.frames(1);
    EXPECT_TRUE(grid->isVisible());
    for (int c = 0; c < kCategories; ++c)
        for (int k = 0; k < kSlotsPerPage; ++k)
            EXPECT_EQ(level->catalogue().thumbnail(c, 0, k)->isVisible(), c == 1) << c << k;

    // Picked: the copy under the finger, the hand on the candy, the grid closed at once.
    h.mark();
    h.down(thumbnail(1, 2));
    EXPECT_TRUE(level->catalogue().isDragging());
    EXPECT_TRUE(level->getDecorHand(1)->isVisible());
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(pictureOf(node(path("selecItem"))), "level3/item_1/small/3.png");
    h.frames(1);
    // Let go away from the candy: back in 0.25 s with touches off, nothing applied.
    const std::string before = candyPicture();
    h.move({700, 520});
    h.up({700, 520});
    EXPECT_FALSE(gate());
    EXPECT_FALSE(level->getDecorHand(1)->isVisible());
    h.advance(kDecorateRow.returnSeconds + kFrame);
    EXPECT_TRUE(gate());
    EXPECT_FALSE(node(path("selecItem"))->isVisible());
    EXPECT_EQ(node(path("selecItem"))->getPosition(), kChosenRest);
    EXPECT_EQ(candyPicture(), before);
    EXPECT_FALSE(grid->isVisible());

    // Dropped the moment the finger is over the candy, before it lifts; 0.4 s later the candy
    // shows it, 0.5 s after that the reward and a cheer.
    h.tap(categoryButton(1));
    EXPECT_TRUE(grid->isVisible());
    h.down(thumbnail(1, 2));
    h.frames(1);
    h.move(point("rect"));
    EXPECT_FALSE(level->catalogue().isDragging());
    EXPECT_FALSE(level->catalogue().isPending(1));
    EXPECT_FALSE(level->getDecorHand(1)->isVisible());
    h.mark();
    h.advance(kDecorateRow.settleSeconds + kFrame);
    h.up(point("rect"));
    EXPECT_EQ(candyPicture(), decoration(1, 2));
    EXPECT_FALSE(node(path("selecItem"))->isVisible());
    EXPECT_FALSE(h.audio().wasPlayed(frame::kCompletionSound));
    h.advance(kDecorateRow.rewardWait + kFrame);
    EXPECT_TRUE(h.audio().wasPlayed(frame::kCompletionSound));
    EXPECT_TRUE(level->getExplosion()->isActive());
}

// Before any category button every thumbnail shows, the last category's on top: a touch on one
// takes the topping it shows.
TEST_F(CandyDecorationTest, TheFirstPickBeforeAnyCategoryButtonTakesTheThumbnailOnTop) {
    const int top = kCategories - 1;
    ASSERT_TRUE(Harness::isShown(level->catalogue().thumbnail(top, 0, 1)));
    const double dropped = dragUntil(thumbnail(top, 1), point("rect"),
                                     [&] { return !level->catalogue().isDragging(); });
    ASSERT_GE(dropped, 0);
    h.advance(kDecorateRow.settleSeconds + kFrame);
    EXPECT_EQ(candyPicture(), decoration(top, 1));
}

// Once done is pressed the catalogue takes no more touches: a category button still on its way
// out, a pick and a drop in the second after, and a tap on the done button's point bring neither
// the done button nor a second popup.
TEST_F(CandyDecorationTest, DoneThenADropAndATapOnItsPointShowOnePopup) {
    for (int c = 0; c < kCategories; ++c) ASSERT_TRUE(decorate(c, 0));
    h.advance(1);
    ASSERT_TRUE(level->isDoneReady());
    const Vec2 doneAt = Harness::pointOf(done());
    h.tap(doneAt);
    h.tap(categoryButton(1));
    EXPECT_FALSE(Harness::isShown(node(path("grid"))));
    drag(thumbnail(1, 2), point("rect"));
    EXPECT_FALSE(level->isDoneReady());
    EXPECT_EQ(done()->getScale(), 0);
    h.tap(doneAt);
    h.advance(kFinishWait + kPopupWait + 1);
    int popups = 0;
    for (engine::Node* child : level->getChildren()) popups += child->getName() == "LevelUp";
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(effectsNamed(kLevelDoneSound), 1);
}

// The popup is part of the level below the exit dialog: while the dialog is open its buttons
// lead nowhere and click nothing.
TEST_F(CandyDecorationTest, UnderTheOpenExitDialogThePopupLeadsNowhere) {
    for (int c = 0; c < kCategories; ++c) ASSERT_TRUE(decorate(c, 0));
    h.advance(1);
    h.tap(Harness::pointOf(done()));
    h.advance(kFinishWait + kPopupWait + 1.6);
    ASSERT_NE(h.find("LevelUp"), nullptr);
    h.key(static_cast<int>(engine::KeyCode::Back));
    h.frames(1);
    h.mark();
    for (const char* button : {"LevelUp/next", "LevelUp/replay", "LevelUp/home"}) h.tap(at(button));
    h.advance(1);
    EXPECT_EQ(h.screenName(), "GamePlaySceneCandyMaking");
    EXPECT_FALSE(h.inTransition());
    EXPECT_FALSE(h.audio().wasPlayed(kSelectionSound));
}

TEST_F(CandyDecorationTest, DoneSendsTheButtonsAwayRewardsAndShowsThePopupLeadingToDressUp) {
    for (int c = 0; c < kCategories; ++c) ASSERT_TRUE(decorate(c, 0));
    h.advance(1);
    ASSERT_TRUE(level->isDoneReady());
    h.mark();
    const Vec2 doneAt = Harness::pointOf(done());
    h.down(doneAt);
    const double pressed = h.time();
    EXPECT_TRUE(h.audio().wasPlayed(kSelectionSound));
    EXPECT_FALSE(level->isDoneReady());
    EXPECT_EQ(done()->getScale(), 0);
    EXPECT_FALSE(done()->isVisible());
    EXPECT_FALSE(node(path("grid"))->isVisible());
    h.up(doneAt);
    h.frames(1);
    EXPECT_TRUE(playing("btnsGo", false));

    // A second touch on its point does nothing more.
    h.tap(done()->getPosition());
    auto upTo = [&](double t) { untilAfter(pressed, t); };
    upTo(kFinishWait - kFrame);
    EXPECT_FALSE(h.audio().wasPlayed(frame::kCompletionSound));
    upTo(kFinishWait + kFrame);
    EXPECT_TRUE(h.audio().wasPlayed(frame::kCompletionSound));
    upTo(kFinishWait + kPopupWait - kFrame);
    EXPECT_EQ(h.find("LevelUp"), nullptr);
    upTo(kFinishWait + kPopupWait + kFrame);
    EXPECT_NE(h.find("LevelUp"), nullptr);
    EXPECT_TRUE(h.audio().wasPlayed(kLevelDoneSound));
    EXPECT_EQ(effectsNamed(kLevelDoneSound), 1);
    for (engine::Node* button : {static_cast<engine::Node*>(level->getHomeButton()),
                                 static_cast<engine::Node*>(level->getNextButton()),
                                 static_cast<engine::Node*>(level->getCameraButton())})
        EXPECT_EQ(button->getScale(), 0);
    EXPECT_FALSE(Harness::isShown(node("soundMenu")));

    h.advance(1.6);
    h.tap(at("LevelUp/next"));
    EXPECT_TRUE(
        runUntil([&] { return h.screenName() == "GamePlaySceneDressUp" && !h.inTransition(); }, 1));
}

}  // namespace
}  // namespace candy_test
