// The shopping level from the checkout to its end: the scanner, the price tag and its pictures,
// the payment, the level-complete popup and its replay.

#include "engine/platform/FileUtils.h"
#include "engine/scene/Menu.h"
#include "engine/timeline/SceneFile.h"
#include "game/levels/shopping/ShoppingTables.h"
#include "game/menus/LevelUp.h"
#include "tests/game/levels/shopping/ShoppingFixture.h"
#include "tests/support/TestSupport.h"

namespace shopping_test {
namespace {

// Plays the end of the shopping level through touches on a headless app and reads the outcome from
// the level's queries, node pictures, the timeline and the audio log. Products go through the
// checkout one at a time: a scan readies the tag, and bagging the tag readies the next scan. After
// the twelfth tag comes the payment, and after that the popup. The scan and bagTag helpers count
// products from 1, while the level's queries count from 0. Timed steps are checked about a frame
// on either side of the moment they are due, which is what kFrame is for.
constexpr double kFrame = 1.0 / 30;

// The press sound counts the accepted taps: it stays at 1 through the ignored ones and reaches 2
// only with the second scan, which also shows that ignored taps leave no lasting lock.
TEST_F(ShoppingTest, TheScannerDoesNothingWhileAScanRunsOrBeforeTheTagIsInTheBag) {
    toCheckout();
    const Vec2 scanner = at("level1/scanner");
    h.tap(scanner);
    EXPECT_EQ(effectsNamed(shopping::kPressButtonSound), 1);
    EXPECT_FALSE(level->isScanReady(0));
    EXPECT_EQ(level->getScanIndex(), 0);
    EXPECT_FALSE(level->getHandPointer()->isVisible());
    EXPECT_TRUE(playing("scannerOn", false));
    EXPECT_EQ(h.audio().loopingEffects().size(), 1u);

    // Mid-scan and with the tag waiting: taps on the scanner change nothing.
    h.advance(1);
    // The beam runs for 2 seconds, so one second in, this tap lands in the middle of it.
    h.tap(scanner);
    ASSERT_TRUE(runUntil([&] { return level->isTagReady(0); }, 6));
    h.tap(scanner);
    EXPECT_EQ(effectsNamed(shopping::kPressButtonSound), 1);
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(level->isScanReady(i)) << i;
    EXPECT_TRUE(level->isTagReady(0));

    bagTag(1);
    h.tap(scanner);  // the bag is still away
    EXPECT_EQ(effectsNamed(shopping::kPressButtonSound), 1);
    scan(2);
    EXPECT_EQ(effectsNamed(shopping::kPressButtonSound), 2);
    EXPECT_EQ(level->getScanIndex(), 1);
}

TEST_F(ShoppingTest, AScanShowsThePriceAfter2SecondsAndReadiesTheTag5Point333SecondsIn) {
    using namespace shopping;
    toCheckout();
    h.tap(at("level1/scanner"));
    const double pressed = h.time() - 2 * kFrame;  // the tap's touch went down two frames ago
    auto reach = [&](double t) { untilAfter(pressed, t); };
    const double priceAt = kScanBeamWait;
    // The four waits run one after another, so the tag is ready at their sum, 5.333 seconds after
    // the press, while the price appears at the end of the first.
    const double tagReadyAt = kScanBeamWait + kScanPriceWait + kScanTagComeWait + kScanTagReadyWait;
    reach(priceAt - kFrame);
    EXPECT_EQ(pictureOf(node("level1/price")), "level1/priceScreen.png");
    EXPECT_EQ(h.audio().loopingEffects().size(), 1u);
    reach(priceAt + kFrame);
    EXPECT_EQ(pictureOf(node("level1/price")), "price/price1.png");
    EXPECT_EQ(pictureOf(node("level1/tag/price_0")), "price/price1.png");
    // The scan's looping sound has to end with the beam, or it would play on under the rest of the
    // checkout.
    EXPECT_TRUE(h.audio().loopingEffects().empty());
    reach(tagReadyAt - kFrame);
    EXPECT_FALSE(level->isTagReady(0));
    reach(tagReadyAt + kFrame);
    EXPECT_TRUE(level->isTagReady(0));
    EXPECT_TRUE(playing("tagAni", true));
}

TEST_F(ShoppingTest, PricesAndTheProductAtTheScannerFollowTheScansInOrder) {
    toCheckout();
    EXPECT_EQ(pictureOf(node("level1/bag/itemScan")), "itemScan/item0.png");
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        scan(k);
        const std::string price = "price/price" + std::to_string(k) + ".png";
        EXPECT_EQ(pictureOf(node("level1/price")), price);
        EXPECT_EQ(pictureOf(node("level1/tag/price_0")), price);
        bagTag(k);
        if (k < 12) {
            // k counts from 1, but isScanReady counts from 0, so the same number names the next
            // product: once tag 1 is bagged, index 1 is the second product, pictured by item1.png.
            // After tag 12 there is no index 12 to wait for.
            ASSERT_TRUE(runUntil([&] { return level->isScanReady(k); }, 6));
            EXPECT_EQ(pictureOf(node("level1/bag/itemScan")),
                      "itemScan/item" + std::to_string(k) + ".png");
        }
    }
    // The twelfth tag leads to the payment, not to another product.
    ASSERT_TRUE(runUntil([&] { return level->isMoneyReady(); }, 12));
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(level->isScanReady(i));
    EXPECT_EQ(pictureOf(node("level1/bag/itemScan")), "itemScan/item11.png");
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kCashSpeech, 0));
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kPriceSpeech, 0));
}

TEST_F(ShoppingTest, AMissedTagReturnsToWhereItStoodWhenItsScanEnded) {
    toCheckout();
    scan(1);
    engine::Node* tag = node("level1/tag");
    const Vec2 stood = tag->getPosition();
    // One tag node serves all twelve products, so its resting place is recorded as home under
    // every index at once.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(level->getTagHomePos(i), stood) << i;

    // Picked up, it waits for the first move; released away from the bag, it flies back.
    h.down(at("level1/tag"));
    EXPECT_TRUE(level->isTagDragging(0));
    EXPECT_EQ(tag->getPosition(), stood);
    EXPECT_EQ(timeline()->getCurrentFrame(), shopping::kTagPauseFrame);
    h.frames(1);
    h.move({700, 560});
    h.frames(1);
    h.up({700, 560});
    // Touches stay off while the tag flies back, so it cannot be caught halfway and dragged from a
    // place that is not its home.
    EXPECT_FALSE(gate());
    EXPECT_FALSE(level->isTagDragging(0));
    h.advance(shopping::kReturnSeconds + kFrame);
    EXPECT_EQ(tag->getPosition(), stood);
    EXPECT_TRUE(playing("tagAni", true));
    EXPECT_TRUE(gate());
    EXPECT_TRUE(level->isTagReady(0));
    bagTag(1);
    scan(2);
    // Index 5 belongs to neither product scanned so far, so a match shows that the other slots
    // hold the tag's current place too.
    EXPECT_EQ(level->getTagHomePos(5), tag->getPosition());
}

// The money exists twice: once hanging on the hand's bone and once as the node that is dragged.
// Through the missed drag exactly one of them shows at each check: the bone's while it waits, the
// free one from the touch down until the flight home ends.
TEST_F(ShoppingTest, TheMoneyReturnsToTheHandAfterAMissAndPayingEndsTheLevel) {
    toPayment();
    engine::Node* money = node("level1/money");
    engine::Node* bone =
        node("level1/char2/centreBone/rightArmBone/rightArmBone1/rightHandBone/moneyBone");
    EXPECT_TRUE(Harness::isShown(bone));
    EXPECT_FALSE(money->isVisible());
    EXPECT_TRUE(playing("moneyAni", true));

    h.down(at("level1/money"));
    EXPECT_TRUE(level->isMoneyDragging());
    EXPECT_TRUE(money->isVisible());
    EXPECT_FALSE(bone->isVisible());
    EXPECT_EQ(timeline()->getCurrentFrame(), shopping::kMoneyPauseFrame);
    h.frames(1);
    h.move({300, 500});
    h.frames(1);
    h.up({300, 500});
    EXPECT_FALSE(gate());
    h.advance(shopping::kReturnSeconds + kFrame);
    // The money goes back to a fixed place from the tables, unlike the tag, whose home is recorded
    // during play.
    EXPECT_EQ(money->getPosition(), shopping::kMoneyHome);
    EXPECT_FALSE(money->isVisible());
    EXPECT_TRUE(bone->isVisible());
    EXPECT_TRUE(playing("moneyAni", true));
    EXPECT_TRUE(level->isMoneyReady());
    EXPECT_TRUE(gate());

    const double paid = dragUntil(at("level1/money"), at("level1/dummyMachine"),
                                  [&] { return !level->isMoneyReady(); });
    ASSERT_GE(paid, 0);
    EXPECT_TRUE(playing("moneyMove", false));
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kCardSound, 0));
    // Stops one frame before the popup is due; the two frames after the check then land one frame
    // past it.
    untilAfter(paid, shopping::kPaymentWait + shopping::kLevelEndWait - kFrame);
    EXPECT_EQ(h.find("LevelUp"), nullptr);
    h.frames(2);
    auto* popup = dynamic_cast<LevelUp*>(h.find("LevelUp"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLevel(), 1);
    EXPECT_EQ(popup->getLocalZOrder(), shopping::kLevelUpZ);
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kLevelDoneSound, 0));
    // Once the popup is up, the level's own buttons are scaled to nothing and the way on is
    // through the popup's.
    for (const char* button : {"home", "next", "camera"})
        EXPECT_EQ(node(button)->getScale(), 0) << button;
    EXPECT_FALSE(level->soundMenu()->isVisible());
    // The characters still breathe.
    EXPECT_TRUE(level->getCharBreathTimeline(0)->isLooping() &&
                level->getCharBreathTimeline(0)->isPlaying());

    // Replay, once the popup is ready, starts the level afresh.
    ASSERT_TRUE(runUntil([&] { return popup->isReady(); }, 2));
    h.tap(at("LevelUp/replay"));
    ASSERT_TRUE(runUntil([&] { return h.inTransition(); }, 0.2));
    // The finished level has the same screen name, so this wait would pass at once on the old
    // screen if the start of the transition were not awaited first.
    ASSERT_TRUE(runUntil(
        [&] { return h.screenName() == "GamePlaySceneShopping" && !h.inTransition(); }, 1));
    // The fixture's level was taken before the replay, so the new layer has to be fetched from the
    // screen.
    auto* fresh = dynamic_cast<GamePlaySceneShopping*>(h.screenLayer());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->isMoneyReady());
    EXPECT_EQ(h.find("LevelUp"), nullptr);
}

// A popup file that does not load: the level ends without a popup, and then keeps its own
// home and next, so the child is not left on a finished level with no way out.
TEST_F(ShoppingTest, WithoutItsPopupTheFinishedLevelKeepsItsWayOut) {
    testing_support::TempDir dir;
    // The text breaks off inside an object, so the file is found but cannot be parsed.
    testing_support::writeFile(dir.file("levelUpMenu.csb"), "{\"format\": 1, \"root\": {");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::vector<std::string> paths = files.getSearchPaths();
    // Passing true puts the folder ahead of the others, so the broken copy is found before the
    // real file.
    files.addSearchPath(dir.path() + "/", true);
    // A popup file parsed earlier could otherwise be served from the cache and the broken one
    // never read.
    engine::SceneFile::clearCache();
    toPayment();
    drag(at("level1/money"), at("level1/dummyMachine"));
    ASSERT_FALSE(level->isMoneyReady());
    h.advance(shopping::kPaymentWait + shopping::kLevelEndWait + 2 * kFrame);
    EXPECT_TRUE(h.audio().wasPlayed(shopping::kLevelDoneSound, 0));
    EXPECT_EQ(h.find("LevelUp"), nullptr);
    // Scale 1 here against 0 after a normal ending: the buttons are given up only when a popup
    // takes their place.
    for (const char* button : {"home", "next"}) EXPECT_EQ(node(button)->getScale(), 1) << button;
    h.tap(at("home"));
    EXPECT_TRUE(runUntil(
        [&] { return h.screenName() == "GamePlayScenceSelection" && !h.inTransition(); }, 1));
    // FileUtils is shared by the whole process, so the search paths are put back and the cache
    // emptied for the tests that follow.
    files.setSearchPaths(paths);
    engine::SceneFile::clearCache();
}

}  // namespace
}  // namespace shopping_test
