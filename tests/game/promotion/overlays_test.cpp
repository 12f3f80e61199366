// The more-apps overlay and the privacy popup in the running app (recording network, a
// made-up feed address): what the slots show before and after this run's pictures, which
// taps do what, the callers' locks, and the popup's pass-through and single close.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/scene/WebView.h"
#include "game/base/SceneFileParts.h"
#include "game/base/SceneTable.h"
#include "game/frame/GameplayFrame.h"
#include "game/menus/MainMenu.h"
#include "game/promotion/GamePlay.h"
#include "game/promotion/OvraniPolicy.h"
#include "game/promotion/ParentalGate.h"
#include "game/promotion/Promotion.h"
#include "tests/game/menus/MenusFixture.h"
#include "tests/game/promotion/PromotionFixture.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using promotion_test::moreAppsFeed;

// Plays the promotion screens through the harness with hand-fed network answers. A test brings up
// the main menu, answers the open feed request, completes the picture downloads, and only then
// opens the overlay, which picks its slot pictures from what has arrived by that time. Taps are
// judged by the addresses opened since the last mark(), so each check marks first. The later
// fixtures repeat the slot tap with the parental gate switched on or off, the gate standing
// between a tap and the browser.
constexpr const char* kPrivacyPage = "https://example.com/privacy";
// Starts like a PNG, so a check of the signature alone accepts it, but nothing after the eight
// bytes can be decoded.
const std::string kPngSignatureAndGarbage =
    std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, 'p');

// Sets a feed address yet keeps the recording client, so the requests wait for an answer from the
// test.
Harness::Options withFeed() {
    Harness::Options o;
    Deployment d = Deployment::defaults();
    d.feedBase = "http://feeds.test/";
    d.privacyUrl = kPrivacyPage;
    o.deployment = d;
    o.realNetworkWithFeed = false;
    return o;
}

class OverlayTest : public menus_test::MenusTest {
protected:
    explicit OverlayTest(Harness::Options options = withFeed()) : MenusTest(std::move(options)) {}

    engine::RecordingHttpClient& http() { return *h.recordingHttp(); }
    engine::RecordingDownloader& downloads() {
        // The cast is to a reference, so a downloader of another kind throws std::bad_cast here
        // instead of yielding null.
        return dynamic_cast<engine::RecordingDownloader&>(*Promotion::getInstance()->downloader);
    }
    // Null whenever the top layer is not the main menu.
    MainMenu* menu() { return dynamic_cast<MainMenu*>(h.screenLayer()); }
    // The main menu once its buttons have come in.
    void toIdleMenu() {
        toMenu();
        h.advance(3.0);
    }
    // The overlay open on top now (the newest one).
    GamePlay* overlay() {
        // Keeps the last match among the children, as a closed overlay may still be there; null if
        // there is none.
        GamePlay* newest = nullptr;
        if (engine::Node* layer = h.screenLayer())
            for (engine::Node* child : layer->getChildren())
                if (auto* g = dynamic_cast<GamePlay*>(child)) newest = g;
        return newest;
    }
    // Needs an open overlay, because overlay() is dereferenced unchecked.
    engine::Sprite* slot(int k) {
        return dynamic_cast<engine::Sprite*>(
            overlay()->getPromoNode()->getChildByName(screens::numbered("exitAd_", k)));
    }
    void tapSlot(int k) { h.tap(Harness::pointOf(slot(k))); }
    // Answers the open more-apps request with a full feed and delivers all eleven pictures.
    void deliverThePictures() {
        // Launch and the main menu each ask for this feed, so the search runs to the end and keeps
        // the latest request still unanswered.
        int request = -1;
        for (std::size_t i = 0; i < http().requests().size(); ++i)
            if (!http().requests()[i].answered &&
                http().requests()[i].url.ends_with("mobileGameAd2.xml"))
                request = static_cast<int>(i);
        // A fatal assertion leaves only this helper; the calling test carries on.
        ASSERT_GE(request, 0);
        http().respond(request, 200, moreAppsFeed(11, 11, 11, "http://pics.test/"));
        // The frame after the response lets the feed be read and the downloads start; without it
        // tasks() would have nothing to complete. The second frame, after the loop, takes in the
        // finished pictures.
        h.frames(1);
        const std::string png =
            testing_support::readFile(std::string(TEST_DEMO_FEED_DIR) + "/app1.png");
        for (std::size_t i = 0; i < downloads().tasks().size(); ++i) downloads().succeed(i, png);
        h.frames(1);
        ASSERT_TRUE(keys::get(keys::downloadmoreapps));
    }
    // Must agree with the links that moreAppsFeed writes, where slot k gets address k.
    std::string link(int k) { return "https://store.test/app" + std::to_string(k); }
};

TEST_F(OverlayTest, LaunchAndTheMainMenusFirstOpeningAskForTheFeeds) {
    h.launch();
    h.frames(1);
    std::vector<std::string> urls = http().urls();
    EXPECT_EQ(urls, (std::vector<std::string>{"http://feeds.test/mobileGameAd2.xml",
                                              "http://feeds.test/mobileGameAd.xml"}));
    ASSERT_TRUE(reach("MainMenu"));
    h.frames(1);
    urls = http().urls();
    ASSERT_EQ(urls.size(), 3u);
    // The menu asks for the more-apps feed only, so the total is three and not four.
    EXPECT_EQ(urls[2], "http://feeds.test/mobileGameAd2.xml");
    // The next run asks again: the gates are per run.
    h.relaunch();
    h.frames(1);
    EXPECT_EQ(h.recordingHttp()->requests().size(), 2u);
}

TEST_F(OverlayTest, SlotsShowTheSceneFilesPicturesUntilThisRunsPicturesAreIn) {
    toIdleMenu();
    tap("moreFun");
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(overlay()->isMoreAppsReady());
    for (int k = 0; k < GamePlay::kSlots; ++k)
        EXPECT_EQ(slot(k)->getPictureName(),
                  screens::numbered("promotion/moreapp/slot_", k, ".png"));
    // The slots already show pictures here, but they come from the scene file, so a tap has no
    // link to open.
    h.urls().mark();
    tapSlot(0);
    EXPECT_TRUE(h.urls().openedSince().empty());
    tap("crossbtn");
    // Closing takes about two seconds, as the caller test below measures; 2.1 leaves the menu free
    // for the next tap.
    h.advance(2.1);

    deliverThePictures();
    tap("moreFun");
    ASSERT_TRUE(overlay()->isMoreAppsReady());
    for (int k = 0; k < GamePlay::kSlots; ++k) {
        EXPECT_EQ(slot(k)->getPictureName(),
                  h.dataDir() + screens::numbered("moregameName", k, ".jpg"));
        // Fitted into the slot: the tap target keeps the scene file's size.
        EXPECT_NEAR(slot(k)->getBoundingBox().size.width, 180, 0.5) << k;
    }
    // Slot 6 stands where slot 0 does, hidden on the first screen: only slot 0 answers.
    h.urls().mark();
    tapSlot(0);
    EXPECT_EQ(h.urls().openedSince(), std::vector<std::string>{link(0)});
    // Turns to the second screen, where slot 7 is shown and slot 0 is not; backbtn reverses that.
    tap("nextbtn");
    h.urls().mark();
    tapSlot(7);
    EXPECT_EQ(h.urls().openedSince(), std::vector<std::string>{link(7)});
    tap("backbtn");
    EXPECT_TRUE(Harness::isShown(slot(0)));
    EXPECT_FALSE(Harness::isShown(slot(7)));
}

// One download and what its slot must show. A case's place in the table is both its download's
// index and its slot's number.
struct SlotPicture {
    const char* what;
    std::string bytes;
    bool shown;          // the downloaded picture, else the scene file's
    float textureWidth;  // of the decoded picture when shown
};

// Every slot costs at most its own size, whatever the feed sends, and shows the scene file's
// picture where the feed's cannot be used.
TEST_F(OverlayTest, SlotPicturesAreDecodedToTheSlotsSizeOrLeftOut) {
    using testing_support::hugePicture;
    using testing_support::PictureKind;
    using testing_support::realPicture;
    // Wider than the slot but within twice its size, so it is scaled from 200 to 180 wide. Its
    // first half serves as the truncated case.
    const std::string jpeg = realPicture(PictureKind::Jpeg, 200, 100);
    // The slot is 180 wide and the limit is twice that: 360 is accepted and halved to 180, while
    // 361 is refused although its height is only 200. Smaller pictures keep their size, so 90
    // stays 90. The two huge cases must be turned away for their declared size.
    const SlotPicture cases[] = {
        {"twice the slot", realPicture(PictureKind::Png, 360, 360), true, 180},
        {"more than twice the slot", realPicture(PictureKind::Png, 361, 200), false, 0},
        {"smaller than the slot", realPicture(PictureKind::Png, 90, 90), true, 90},
        {"a JPEG", jpeg, true, 180},
        {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2), false, 0},
        {"a GIF declaring 20000 x 20000", hugePicture(PictureKind::Gif, 20000, 20000), false, 0},
        {"a WebP declaring 16384 x 16384", hugePicture(PictureKind::Webp, 16384, 16384), false, 0},
        {"a PNG signature and garbage", kPngSignatureAndGarbage, false, 0},
        {"a GIF", realPicture(PictureKind::Gif), true, 1},
        {"a WebP", realPicture(PictureKind::Webp), true, 3},
        {"a BMP, not a format a feed sends", realPicture(PictureKind::Bmp, 50, 50), false, 0},
    };
    // The loops below index the table by download and by slot, so a case added or removed has to
    // fail at compile time.
    static_assert(std::size(cases) == GamePlay::kSlots);
    toIdleMenu();
    h.frames(1);
    int request = -1;
    // The last unanswered request is the one the menu made, which is the more-apps feed.
    for (std::size_t i = 0; i < http().requests().size(); ++i)
        if (!http().requests()[i].answered) request = static_cast<int>(i);
    http().respond(request, 200, moreAppsFeed(11, 11, 11, "http://pics.test/"));
    h.frames(1);
    for (std::size_t i = 0; i < downloads().tasks().size(); ++i)
        downloads().succeed(i, cases[i].bytes);
    h.frames(1);
    // Pictures that can't be used don't hold this flag back; their slots fall back one by one.
    ASSERT_TRUE(keys::get(keys::downloadmoreapps));

    tap("moreFun");
    ASSERT_TRUE(overlay()->isMoreAppsReady());
    for (int k = 0; k < GamePlay::kSlots; ++k) {
        SCOPED_TRACE(cases[k].what);
        engine::Sprite* s = slot(k);
        EXPECT_EQ(s->getPictureName(),
                  cases[k].shown ? h.dataDir() + screens::numbered("moregameName", k, ".jpg")
                                 : screens::numbered("promotion/moreapp/slot_", k, ".png"));
        ASSERT_NE(s->getTexture(), nullptr);
        if (cases[k].shown) {
            EXPECT_EQ(s->getTexture()->getContentSize().width, cases[k].textureWidth);
        }
        // A full slot at four bytes a pixel is 180 * 180 * 4 = 129600 bytes, the most any case may
        // cost.
        EXPECT_LE(s->getTexture()->getByteSize(), 180u * 180 * 4);
        // The tap target stays 180 wide even where the texture is 1 or 3 wide.
        EXPECT_NEAR(s->getBoundingBox().size.width, 180, 0.5);
    }
}

TEST_F(OverlayTest, ACrossOverAVisibleSlotClosesAndOpensTheLink) {
    toIdleMenu();
    deliverThePictures();
    tap("moreFun");
    engine::Node* cross = overlay()->getPromoNode()->getChildByName("crossbtn");
    // Puts the cross on top of slot 2, so that one tap hits both. Neither may swallow it: the
    // overlay closes and the link opens.
    cross->setPosition(slot(2)->getPosition());
    h.urls().mark();
    h.host().mark();
    tapSlot(2);
    EXPECT_TRUE(keys::get(keys::MoreAppClick));
    EXPECT_EQ(h.urls().openedSince(), std::vector<std::string>{link(2)});
    EXPECT_TRUE(h.host().wasCalled("showAd", 1));
    // Closed: every button and slot is hidden, and taps where they were do nothing.
    EXPECT_FALSE(Harness::isShown(cross));
    h.urls().mark();
    tapSlot(2);
    EXPECT_TRUE(h.urls().openedSince().empty());
}

TEST_F(OverlayTest, OnlyHttpLinksOpenAndSlotsFromEightNeedOne) {
    toIdleMenu();
    deliverThePictures();
    // The links are overwritten after the feed has filled them in and before the overlay opens.
    // They cover a scheme other than http, an empty link on the first screen and an empty one from
    // slot 8 on.
    keys::set(keys::moregamelinkget, 1, "javascript:alert(1)");
    keys::set(keys::moregamelinkget, 3, "");
    keys::set(keys::moregamelinkget, 8, "");
    tap("moreFun");
    h.urls().mark();
    tapSlot(1);
    tapSlot(3);
    // Slots 1 and 3 are on the first screen and slot 8 is on the second, so the page has to turn
    // in between.
    tap("nextbtn");
    tapSlot(8);
    EXPECT_TRUE(h.urls().openedSince().empty());
}

// One place the overlay can be opened from; screen is the name reach() waits for.
struct Caller {
    const char* screen;
    int level;  // 0: the selection, -1: the main menu
};

TEST_F(OverlayTest, EveryCallerUnlocksAfterTheCross) {
    for (Caller c : {Caller{"MainMenu", -1}, Caller{"GamePlayScenceSelection", 0},
                     Caller{"GamePlaySceneShopping", 1}}) {
        SCOPED_TRACE(c.screen);
        // Each caller starts from a fresh run, so no lock or flag is carried over from the one
        // before.
        h.relaunch();
        ASSERT_TRUE(reach("MainMenu"));
        if (c.level >= 0) {
            engine::Scene* scene =
                c.level == 0 ? createSelectionScene() : createLevelScene(c.level);
            engine::Director::getInstance()->replaceSceneWithFade(scene, 0.5);
            ASSERT_TRUE(reach(c.screen, 2));
        }
        h.advance(4);
        // A frame's more-apps button takes touches only once shown, as its scene file could.
        if (auto* frame = dynamic_cast<GameplayFrame*>(h.screenLayer())) {
            frame->getMoreAppsButton()->setScale(1);
            frame->getMoreAppsButton()->setVisible(true);
        }
        // The button that opens the overlay is named differently in the frames and in the main
        // menu.
        tap(c.level >= 0 ? "moreGames" : "moreFun");
        GamePlay* open = overlay();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->getLocalZOrder(), 31);
        EXPECT_FALSE(keys::get(keys::MoreAppClick));
        // Asks the current top layer each time. Anything that isn't a GameplayFrame is taken to be
        // the main menu and dereferenced, so a new caller must be one of the two.
        auto locked = [&] {
            if (auto* frame = dynamic_cast<GameplayFrame*>(h.screenLayer()))
                return frame->isOverlayUp();
            return menu()->isBlocked();
        };
        // Longer than the two seconds an unlock takes, which shows that the lock waits for the
        // cross and doesn't run out by itself.
        h.advance(2.5);
        EXPECT_TRUE(locked());
        keys::set(keys::touchState, false);
        tap("crossbtn");
        // Two seconds for the closing plus one frame of slack.
        EXPECT_TRUE(runUntil([&] { return !locked(); }, 2.0 + 1.0 / 30));
        EXPECT_TRUE(runUntil([&] { return gate(); }, 0.5));
    }
}

TEST_F(OverlayTest, PrivacyPopupLetsTapsThroughAndClosesOnce) {
    toIdleMenu();
    tap("moreFun");  // the privacy button becomes active once the overlay has closed
    tap("crossbtn");
    h.advance(2.1);
    tap("privacybtn");
    auto* popup = dynamic_cast<OvraniPolicy*>(h.find("OvraniPolicy"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 3);
    engine::WebView* web = popup->getWebView();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->getURL(), kPrivacyPage);
    EXPECT_EQ(web->getPosition(), (engine::Vec2{475.26f, 304.47f}));
    EXPECT_EQ(web->getContentSize(), (engine::Size{800, 400}));

    // A listener below everything (the menu itself refuses touches while the popup is up).
    int reached = 0;
    auto* probe = engine::Node::create();
    // The order of -100 puts the probe behind everything else in the scene, so it hears a touch
    // only if nothing in front has swallowed it.
    h.runningScene()->addChild(probe, -100);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed; the probe only counts.
    listener->onTouchBegan = [&reached](engine::Touch*, engine::Event*) {
        return ++reached, false;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, probe);
    ASSERT_TRUE(menu()->isBlocked());

    h.tap({30, 620});  // beside the panel and the cross
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(keys::get(keys::privacyload));
    EXPECT_NE(popup->getWebView(), nullptr);
    h.urls().mark();
    h.tap({475, 300});  // on the page: the browser gets it, nothing below does
    EXPECT_EQ(h.urls().openedSince(), std::vector<std::string>{kPrivacyPage});
    EXPECT_EQ(reached, 1);

    // Taken while the button is still shown, because the same point is tapped again after the
    // popup has hidden it.
    const engine::Vec2 close = Harness::pointOf(popup->getCloseButton());
    h.tap(close);
    EXPECT_TRUE(keys::get(keys::privacyload));
    EXPECT_EQ(popup->getWebView(), nullptr);
    EXPECT_FALSE(popup->getCloseButton()->isVisible());
    EXPECT_FALSE(h.find("OvraniPolicy/backPanel")->isVisible());
    EXPECT_FALSE(h.find("OvraniPolicy/whitePanel")->isVisible());
    EXPECT_EQ(reached, 2);  // the closing tap goes on too
    // Set back to false so that a second close would give itself away by turning it true again.
    keys::set(keys::privacyload, false);
    h.tap(close);
    EXPECT_FALSE(keys::get(keys::privacyload));  // closed for good: no second close
    EXPECT_EQ(reached, 3);

    // Built with the page shown already: no web view at all.
    keys::set(keys::privacyload, true);
    auto* again = OvraniPolicy::createOvraniPolicy(nullptr, menu());
    menu()->addChild(again, 3);
    again->showpolicyBg();
    EXPECT_EQ(again->getWebView(), nullptr);
}

// ---- the parental gate ------------------------------------------------------------------------

Harness::Options gated(bool on) {
    // withFeed() has filled in the deployment, so it can be dereferenced without a check.
    Harness::Options o = withFeed();
    o.deployment->parentalGate = on;
    return o;
}

class GateTest : public OverlayTest {
protected:
    GateTest() : OverlayTest(gated(true)) {}
    // Null when no gate is up. In this fixture the name hides the gate() that the caller test
    // above waits on.
    ParentalGate* gate() { return ParentalGate::showing(); }
    // The overlay open with this run's pictures, its slot 0 tapped: the gate asks.
    void askFromSlot() {
        toIdleMenu();
        deliverThePictures();
        tap("moreFun");
        h.urls().mark();
        tapSlot(0);
        h.frames(1);
        ASSERT_NE(gate(), nullptr);
        ASSERT_TRUE(h.urls().openedSince().empty());
    }
};

// A way to answer the gate. The function gets the harness and looks up its node when called, so
// the table can be built before any gate exists.
struct GateAnswer {
    const char* what;
    std::function<void(Harness&)> answer;
    bool opens;
};

// A slot's link waits behind the gate: the right answer opens it, anything else closes the gate
// and opens nothing.
TEST_F(GateTest, OnlyTheRightAnswerOpensTheSlotsLink) {
    const GateAnswer cases[] = {
        {"right answer",
         [](Harness& h) { h.tap(Harness::pointOf(h.find("ParentalGate/rightAnswer"))); }, true},
        {"first wrong answer",
         [](Harness& h) { h.tap(Harness::pointOf(h.find("ParentalGate/wrongAnswer1"))); }, false},
        {"second wrong answer",
         [](Harness& h) { h.tap(Harness::pointOf(h.find("ParentalGate/wrongAnswer2"))); }, false},
        {"the cross", [](Harness& h) { h.tap(Harness::pointOf(h.find("ParentalGate/close"))); },
         false},
        {"the back key", [](Harness& h) { h.key(static_cast<int>(engine::KeyCode::Back)); }, false},
    };
    for (const GateAnswer& c : cases) {
        SCOPED_TRACE(c.what);
        // Each answer gets its own run, as askFromSlot() needs an unanswered feed request and a
        // closed gate.
        h.relaunch();
        askFromSlot();
        c.answer(h);
        EXPECT_EQ(gate(), nullptr) << "the gate closes";
        EXPECT_EQ(h.urls().openedSince(),
                  c.opens ? std::vector<std::string>{link(0)} : std::vector<std::string>{});
        EXPECT_FALSE(keys::get(keys::exitVisible)) << "the back key went to the gate only";
        // Closed: the overlay answers again, and asks again.
        tapSlot(0);
        h.frames(1);
        EXPECT_NE(gate(), nullptr);
    }
}

TEST_F(GateTest, TheSceneUnderItTakesNoTouchAndItsTargetsAreLarge) {
    askFromSlot();
    const int right = gate()->rightAnswer();
    auto* question = dynamic_cast<engine::Label*>(h.find("ParentalGate/question"));
    ASSERT_NE(question, nullptr);
    int a = 0, b = 0;
    // The sum is worked out from the text the player sees, so a question that doesn't match the
    // gate's right answer fails.
    ASSERT_EQ(std::sscanf(question->getString().c_str(), "%d + %d", &a, &b), 2);
    EXPECT_EQ(a + b, right);
    EXPECT_TRUE(a >= 1 && a <= 9 && b >= 1 && b <= 9) << question->getString();
    auto value = [&](const char* answer) {
        auto* digits =
            dynamic_cast<engine::Label*>(h.find(std::string("ParentalGate/") + answer + "/digits"));
        // Both addends are 1 to 9, so the right answer lies between 2 and 18 and -1 can't be taken
        // for it. If both labels were missing, the last comparison would find -1 twice and fail.
        return digits ? std::stoi(digits->getString()) : -1;
    };
    EXPECT_NE(value("wrongAnswer1"), right);
    EXPECT_NE(value("wrongAnswer2"), right);
    EXPECT_NE(value("wrongAnswer1"), value("wrongAnswer2"));
    for (const char* name : {"rightAnswer", "wrongAnswer1", "wrongAnswer2", "close"}) {
        engine::Node* n = h.find(std::string("ParentalGate/") + name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_GE(n->getBoundingBox().size.width, ParentalGate::kMinTarget) << name;
        EXPECT_GE(n->getBoundingBox().size.height, ParentalGate::kMinTarget) << name;
    }
    // Taps on the overlay's buttons and slots under the gate: none of them reacts.
    for (const char* under : {"nextbtn", "exitAd_1", "exitAd_2"}) {
        tap(under);
        EXPECT_NE(gate(), nullptr) << under;
    }
    h.tap({40, 600});  // the veil, over the menu's corner
    EXPECT_NE(gate(), nullptr);
    // Slot 1 belongs to the first screen, so seeing it proves that the tap on nextbtn did nothing.
    EXPECT_TRUE(Harness::isShown(h.find("promoNode/exitAd_1"))) << "the overlay kept its screen";
    EXPECT_TRUE(h.urls().openedSince().empty());
    // A second link asked for while it shows does not stack a second gate.
    engine::Url::open(link(5));
    h.frames(1);
    int gates = 0;
    // The gate hangs on the running scene itself and not on the layer, so the scene's children are
    // counted.
    for (engine::Node* n : h.runningScene()->getChildren())
        gates += dynamic_cast<ParentalGate*>(n) ? 1 : 0;
    EXPECT_EQ(gates, 1);
}

TEST_F(GateTest, TheRateUsYesAndThePrivacyPagesLinkWaitBehindItToo) {
    toIdleMenu();
    tap("rateusbtn");
    h.advance(0.6);
    h.urls().mark();
    tap("yes");
    ASSERT_NE(gate(), nullptr);
    EXPECT_TRUE(h.urls().openedSince().empty());
    tap("ParentalGate/rightAnswer");
    // Only the fixed part of the store address is matched, which keeps the test independent of the
    // app's id.
    EXPECT_TRUE(h.urls().wasOpened("/store/apps/details?id="));

    h.advance(1);
    // Opening and closing the overlay once makes the privacy button active.
    tap("moreFun");
    tap("crossbtn");
    h.advance(2.1);
    tap("privacybtn");
    auto* popup = dynamic_cast<OvraniPolicy*>(h.find("OvraniPolicy"));
    ASSERT_NE(popup, nullptr);
    engine::WebView* web = popup->getWebView();
    ASSERT_NE(web, nullptr);
    h.urls().mark();
    h.tap({475, 300});  // on the page: the browser would open it
    ASSERT_NE(gate(), nullptr);
    EXPECT_FALSE(web->isVisible()) << "a web view would show above the gate";
    // A wrong answer drops the link and must also bring back the page that was hidden for the
    // gate.
    tap("ParentalGate/wrongAnswer1");
    EXPECT_TRUE(web->isVisible());
    EXPECT_TRUE(h.urls().openedSince().empty());
}

// The same overlay and feed with the gate explicitly off, so the result doesn't hang on the
// deployment's default.
class UngatedTest : public OverlayTest {
protected:
    UngatedTest() : OverlayTest(gated(false)) {}
};

TEST_F(UngatedTest, ASlotTapOpensTheLinkAtOnce) {
    toIdleMenu();
    deliverThePictures();
    tap("moreFun");
    h.urls().mark();
    tapSlot(0);
    // Both lookups must come back empty: no gate is showing and none is left in the scene under
    // its name.
    EXPECT_EQ(ParentalGate::showing(), nullptr);
    EXPECT_EQ(h.find("ParentalGate"), nullptr);
    EXPECT_EQ(h.urls().openedSince(), std::vector<std::string>{link(0)});
}

}  // namespace
