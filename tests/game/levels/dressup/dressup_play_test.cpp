// The dress-up level played through touches: its setup and entry, drops applied during the
// move, what a decoration changes (category 6's three pictures, the copies in the hand), the
// two done buttons, page wrap, a decoration let go, and the finale with the last level's popup.
#include <algorithm>

#include "tests/game/levels/dressup/DressUpFixture.h"

namespace dressup_test {
namespace {

using namespace dressup;

constexpr double kFrame = 1.0 / 30;

TEST_F(DressUpTest, SetsUpTheRoomTheCatalogueAndTheFrameButtons) {
    EXPECT_EQ(h.settings().getIntegerForKey("handOnScene", 0), 2);
    EXPECT_FALSE(node("level4/doneBtn")->isVisible());
    engine::Node* done2 = node("level4/doneBtn2");
    EXPECT_TRUE(done2->isVisible());
    EXPECT_EQ(done2->getPosition(), kDone2Start);  // below the screen
    EXPECT_FALSE(node("level4/grid")->isVisible());
    EXPECT_FALSE(node("level4/selecItem1")->isVisible());
    EXPECT_EQ(node("level4/selecItem1")->getLocalZOrder(), kChosenZ);
    EXPECT_FALSE(node("level4/bar")->isVisible());
    EXPECT_FALSE(level->getSprinkleLayer()->isVisible());
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(level->getHandItem(k)->isVisible()) << k;
    EXPECT_FALSE(level->getExtraItem()->isVisible());
    for (int c = 0; c < kCategories; ++c) {
        EXPECT_FALSE(catalogue().hand(c)->isVisible()) << c;
        EXPECT_TRUE(catalogue().isPending(c)) << c;
        for (int p = 0; p < kPages; ++p)
            for (int k = 0; k < kSlots; ++k) {
                engine::Sprite* t = catalogue().thumbnail(c, p, k);
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(t->getTag(), p * kSlots + k);
                EXPECT_EQ(t->getPosition(), kItemSlotPos[k]);
                EXPECT_EQ(t->getPictureName(), catalogue().thumbnailPicture(c, p * kSlots + k));
                EXPECT_GT(t->getContentSize().width, 0);  // the picture is there
            }
    }
    // The frame's row: camera usable from the start, next out of the way, more apps at scale 0.
    EXPECT_EQ(level->getCameraButton()->getScale(), 1);
    EXPECT_TRUE(level->getCameraButton()->isVisible());
    EXPECT_EQ(level->getNextButton()->getScale(), 0);
    EXPECT_EQ(level->getMoreAppsButton()->getScale(), 0);
    EXPECT_FALSE(level->getMoreAppsButton()->isVisible());
    EXPECT_FALSE(level->getHandPointer()->isVisible());
    EXPECT_TRUE(playing(level->getCurtainsTimeline(), "curtainAni", true));
    for (int n = 0; n < 2; ++n)
        EXPECT_TRUE(playing(level->getCharBreathTimeline(n), "breathing", true)) << n;
}

TEST_F(DressUpTest, TheEntryBringsTheButtonsAndStartsBothCharacters) {
    EXPECT_TRUE(h.audio().wasPlayed(kStartSound, 0));
    engine::Node* hand = catalogue().hand(2);
    until(0.2);
    EXPECT_NE(hand->getPosition(), catalogue().handHome(2));  // the hands swing
    until(1 - kFrame);
    EXPECT_FALSE(playing(level->getLevelTimeline(), "btnsCome1", false));
    until(1 + kFrame);
    EXPECT_TRUE(playing(level->getLevelTimeline(), "btnsCome1", false));
    EXPECT_TRUE(playing(level->getCharTimeline(0), "ani1", false));
    until(2 + kFrame);  // the second character's loop starts with the buttons
    EXPECT_TRUE(playing(level->getCharTimeline(1), "ani2", false));
    until(1 + 3.333 + kFrame);
    EXPECT_TRUE(playing(level->getCharTimeline(0), "ani2", false));
    until(2 + 3.333 + kFrame);
    EXPECT_TRUE(playing(level->getCharTimeline(1), "ani1", false));
}

TEST_F(DressUpTest, ADropIsAppliedTheMomentItTouchesItsZoneBeforeTheFingerLifts) {
    until(kButtonsIn);
    h.mark();
    decorate(2, 7, /*keepDown=*/true);
    EXPECT_TRUE(h.isTouchDown());
    EXPECT_FALSE(catalogue().isDragging());
    EXPECT_FALSE(catalogue().isPending(2));
    EXPECT_TRUE(node("level4/doneBtn")->isVisible());  // the first room decoration offers it
    EXPECT_TRUE(level->isDoneReady());
    h.advance(0.4 + kFrame);
    EXPECT_EQ(pictureOf(level->getDecorLayer(2)), catalogue().decorationPicture(2, 7));
    EXPECT_TRUE(level->getDecorLayer(2)->isVisible());
    EXPECT_TRUE(h.audio().wasPlayed(kDecoSound));
    EXPECT_FALSE(node("level4/selecItem1")->isVisible());
    EXPECT_EQ(node("level4/selecItem1")->getPosition(), kChosenRest);
    h.advance(0.5);
    EXPECT_TRUE(h.audio().wasPlayed("sounds/completion.mp3"));
    // Lifting the finger now changes nothing.
    h.up(h.touchPoint());
    h.frames(1);
    EXPECT_TRUE(gate());
    EXPECT_EQ(pictureOf(level->getDecorLayer(2)), catalogue().decorationPicture(2, 7));
}

TEST_F(DressUpTest, ADecorationLetGoOutsideItsZoneReturnsIn025sAndAppliesNothing) {
    until(kButtonsIn);
    const std::string before = pictureOf(level->getDecorLayer(1));
    open(1, 4);
    const Vec2 from = at(thumbnail(1, 4));
    h.down(from);
    h.frames(1);
    EXPECT_TRUE(catalogue().hand(1)->isVisible());
    h.move({480, 250});
    h.frames(1);
    h.up({480, 250});
    EXPECT_FALSE(gate());
    EXPECT_FALSE(catalogue().hand(1)->isVisible());
    h.advance(0.25 - kFrame);
    EXPECT_FALSE(gate());
    h.frames(1);
    EXPECT_TRUE(gate());
    EXPECT_FALSE(node("level4/selecItem1")->isVisible());
    EXPECT_EQ(node("level4/selecItem1")->getPosition(), kChosenRest);
    h.advance(1);
    EXPECT_EQ(pictureOf(level->getDecorLayer(1)), before);
    EXPECT_TRUE(catalogue().isPending(1));
    EXPECT_FALSE(node("level4/doneBtn")->isVisible());
    EXPECT_FALSE(node("level4/grid")->isVisible());  // a category button shows it again
    open(1, 4);
    EXPECT_TRUE(node(thumbnail(1, 4))->isVisible());
}

TEST_F(DressUpTest, PagesWrapBothWays) {
    until(kButtonsIn);
    open(3);
    auto shownItems = [&] {
        std::vector<int> items;
        for (int item = 0; item < kItemsPerCategory; ++item)
            if (Harness::isShown(h.find(thumbnail(3, item)))) items.push_back(item);
        return items;
    };
    EXPECT_EQ(shownItems(), (std::vector<int>{0, 1, 2}));
    h.mark();
    h.tap(at("grid/down"));  // from the first page to the last
    EXPECT_EQ(catalogue().currentPage(), kPages - 1);
    EXPECT_EQ(shownItems(), (std::vector<int>{9, 10, 11}));
    EXPECT_FALSE(h.audio().wasPlayed(kSelectionSound));  // page turns are silent here
    h.tap(at("grid/up"));                                // and from the last back to the first
    EXPECT_EQ(catalogue().currentPage(), 0);
    EXPECT_EQ(shownItems(), (std::vector<int>{0, 1, 2}));
    for (int p = 1; p <= kPages; ++p) {
        h.tap(at("grid/up"));
        EXPECT_EQ(catalogue().currentPage(), p % kPages);
    }
}

TEST_F(DressUpTest, CategorySixChangesThreePicturesAndShowsTheSprinkles) {
    toCandy();
    decorateAndSettle(kSprinkledCategory, 10);
    const std::string candy = catalogue().decorationPicture(6, 10);
    const std::string sprinkles = std::string(kSprinklesFolder) + "11.png";
    EXPECT_EQ(pictureOf(level->getDecorLayer(6)), candy);
    EXPECT_EQ(pictureOf(level->getHandItem(2)), candy);
    EXPECT_EQ(pictureOf(level->getSprinkleLayer()), sprinkles);
    EXPECT_EQ(pictureOf(level->getExtraItem()), sprinkles);
    EXPECT_TRUE(level->getSprinkleLayer()->isVisible());
    EXPECT_FALSE(level->getHandItem(2)->isVisible());  // until the finale
    EXPECT_FALSE(level->getExtraItem()->isVisible());
    // Another candy category dresses its copy only.
    decorateAndSettle(7, 3);
    EXPECT_EQ(pictureOf(level->getHandItem(3)), catalogue().decorationPicture(7, 3));
    EXPECT_EQ(pictureOf(level->getSprinkleLayer()), sprinkles);
}

TEST_F(DressUpTest, DoneButton2WaitsBelowTheScreenUntilAllFourCandyCategoriesWereUsed) {
    toCandy();
    engine::Node* done2 = node("level4/doneBtn2");
    for (int c : {4, 5, 6, 5, 4}) {  // three categories, some twice
        decorateAndSettle(c, 1);
        EXPECT_FALSE(level->isDoneReady2());
        EXPECT_EQ(done2->getPosition(), kDone2Start);
    }
    h.mark();
    h.tap(kDone2Start + Vec2{0, 130});  // where it will be: nothing there yet
    EXPECT_FALSE(playing(level->getLevelTimeline(), "btnsGo2", false));
    decorateAndSettle(7, 1);
    EXPECT_TRUE(level->isDoneReady2());
    EXPECT_TRUE(done2->isVisible());
    EXPECT_EQ(done2->getPosition(), kDone2Shown);
}

TEST_F(DressUpTest, TheRoomDoneButtonComesBackAfterwardsButAtScale0OffersNothing) {
    until(kButtonsIn);
    engine::Node* done = node("level4/doneBtn");
    EXPECT_FALSE(done->isVisible());
    decorateAndSettle(3, 0);
    EXPECT_TRUE(done->isVisible());
    const Vec2 where = at("level4/doneBtn");
    h.mark();
    h.tap(where);
    EXPECT_TRUE(h.audio().wasPlayed(kSelectionSound));
    EXPECT_FALSE(done->isVisible());
    EXPECT_EQ(done->getScale(), 0);
    EXPECT_FALSE(level->isDoneReady());
    EXPECT_TRUE(playing(level->getLevelTimeline(), "btnsGo1", false));
    h.advance(1 + kFrame);
    EXPECT_TRUE(playing(level->getLevelTimeline(), "candyCome", false));
    h.advance(1);
    EXPECT_TRUE(h.audio().wasPlayed("sounds/completion.mp3"));
    h.advance(kCandyIn - 2);

    // A later drop, of either group, offers it again: visible, but a point at scale 0.
    decorateAndSettle(5, 2);
    EXPECT_TRUE(level->isDoneReady());
    EXPECT_TRUE(done->isVisible());
    EXPECT_EQ(done->getScale(), 0);
    for (Vec2 p : {where, done->getPosition()}) {  // where it stood, and exactly on its point
        h.mark();
        h.tap(p);
        EXPECT_TRUE(level->isDoneReady());
        EXPECT_FALSE(h.audio().wasPlayed(kSelectionSound));
        EXPECT_FALSE(playing(level->getLevelTimeline(), "btnsGo1", false));
    }
}

TEST_F(DressUpTest, TheHandCopiesAppearAtTheFinaleOnlyAndThePopupHasNoNextLevel) {
    toCandyDone();
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(level->getHandItem(k)->isVisible()) << k;
    h.mark();
    const double pressed = h.time();  // the press is the touch's down, before the tap's frames
    h.tap(at("level4/doneBtn2"));
    auto since = [&] { return h.time() - pressed; };
    engine::Node* done2 = node("level4/doneBtn2");
    EXPECT_FALSE(done2->isVisible());
    EXPECT_EQ(done2->getScale(), 0);
    EXPECT_FALSE(level->isDoneReady2());
    EXPECT_TRUE(playing(level->getLevelTimeline(), "btnsGo2", false));
    while (since() < 1 - kFrame - 1e-9) h.frames(1);
    EXPECT_FALSE(level->getExtraItem()->isVisible());
    h.frames(2);
    EXPECT_TRUE(level->getExtraItem()->isVisible());
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(level->getHandItem(k)->isVisible()) << k;
        EXPECT_EQ(pictureOf(level->getHandItem(k)), catalogue().decorationPicture(4 + k, 4 + k));
    }
    while (since() < 1.3 + kFrame) h.frames(1);
    EXPECT_TRUE(h.audio().wasPlayed(kEatSound));
    EXPECT_TRUE(playing(level->getCharTimeline(1), "ani1", false));
    while (since() < 1.3 + 4 - kFrame - 1e-9) h.frames(1);
    EXPECT_EQ(h.find("LevelUp"), nullptr);
    h.frames(2);
    engine::Node* popup = h.find("LevelUp");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(h.audio().wasPlayed(kFinalisedSound));
    EXPECT_TRUE(h.audio().wasPlayed(kit::kLevelDoneSound));
    EXPECT_FALSE(node("LevelUp/levelUpRoot/next")->isVisible());
    EXPECT_TRUE(node("LevelUp/levelUpRoot/popup/Text1")->isVisible());
    EXPECT_EQ(level->getHomeButton()->getScale(), 0);
    EXPECT_EQ(level->getNextButton()->getScale(), 0);
    EXPECT_EQ(level->getCameraButton()->getScale(), 0);
    EXPECT_FALSE(Harness::isShown(h.find("GamePlaySceneDressUp/soundMenu")));
    // The second character's loop has ended: a loop would have played "ani2" on her again by
    // now (it comes every 6.67 s), and it never does.
    for (int i = Harness::framesFor(8); i > 0; --i) {
        h.frames(1);
        ASSERT_FALSE(playing(level->getCharTimeline(1), "ani2", false));
    }
    // The popup leads on: replay is a new dress-up level.
    h.tap(at("LevelUp/levelUpRoot/replay"));
    EXPECT_TRUE(runUntil(
        [&] {
            return h.screenName() == "GamePlaySceneDressUp" && !h.inTransition() &&
                   h.screenLayer() != level;
        },
        1.5));
}

// The decoration a finger carries is drawn over everything of the stage it passes, and the
// bites of the finale keep the second character's face in sight.
TEST_F(DressUpTest, TheCarriedDecorationIsDrawnOnTopAndTheBiteLeavesTheFaceInSight) {
    engine::Node* stage = node("level4");
    EXPECT_EQ(stage->getChildren().back(), node("level4/selecItem1"));

    toCandyDone();
    h.tap(at("level4/doneBtn2"));
    const std::string bone = "level4/char2/centreBone/rightArmBone/rightArmBone1/rightHandBone/";
    // The candy's middle stays off her round face (its edge may touch her cheek).
    engine::Node* head = node("level4/char2/centreBone/headBone/head");
    float nearest = 1e9f;
    for (int i = Harness::framesFor(1.3 + 100.0 / 60); i > 0; --i) {
        h.frames(1);
        const engine::Rect face = head->getWorldBoundingBox();
        const engine::Rect candy = node(bone + "candyBone/item3")->getWorldBoundingBox();
        nearest =
            std::min(nearest, (candy.center() - face.center()).length() / (face.size.width / 2));
    }
    EXPECT_GT(nearest, 1.2f) << "in face radii";
}

TEST_F(DressUpTest, HomeLeadsToTheSelectionAndRecordsTheHandPosition) {
    until(kButtonsIn);
    h.tap(at("GamePlaySceneDressUp/home"));
    EXPECT_EQ(h.settings().getIntegerForKey("HandPointerPosition", 0), 2);
    EXPECT_TRUE(runUntil(
        [&] { return h.screenName() == "GamePlayScenceSelection" && !h.inTransition(); }, 1));
}

}  // namespace
}  // namespace dressup_test
