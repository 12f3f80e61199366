// The ads bridge and the interstitial loading screen.
#include "game/promotion/loadAd.h"

#include <gtest/gtest.h>

#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"
#include "game/base/StoredKeys.h"
#include "game/promotion/Root.h"
#include "tests/support/AppFixture.h"

namespace {

// Runs a layer that mixes in loadAd and checks, moment by moment, its cover, its bar, the stored
// flags and the calls that reach the recording host. Level opens up the mixin's members; enter()
// puts a Level on stage and starts loadInterAd, and until() then moves the clock to an absolute
// time so that the expectations can look just before and just after an event. Loops that enter
// more than once reset the director between passes. The last two tests use no layer and ask Root
// directly how it addresses the host.
class Level : public engine::Layer, public loadAd {
public:
    static Level* create() { return engine::makeAutoreleased<Level>(); }
    engine::Sprite* cover() const { return loadingBg; }
    engine::ProgressBar* bar() const { return loadingBar; }
    engine::Vec2 barPosition() const { return barPos; }
};

class LoadAdTest : public app_test::AppTest {
protected:
    // The layer is passed to loadInterAd as its own parent, so the cover lands among its children,
    // where covers() counts it.
    Level* enter() {
        Level* l = Level::create();
        l->setName("Level");
        runLayer(l);
        l->loadInterAd(l, nullptr);
        return l;
    }
    // Counts by name because cover() holds a single pointer, while two entries can have two covers
    // up at once.
    int covers(engine::Node* layer) {
        int n = 0;
        for (engine::Node* c : layer->getChildren()) n += c->getName() == loadAd::kCoverName;
        return n;
    }
    // Time of the first showAd(2), or -1.
    double showAdTime() {
        // The argument is part of the match, since showAd is also called with 1. No call has a
        // negative time, so callers test for "never asked" with < 0.
        for (const auto& c : host->calls())
            if (c.method == "showAd" && c.arg == 2) return c.time;
        return -1;
    }
};

TEST_F(LoadAdTest, TimingWithTheStoredDefaults) {
    Level* l = enter();
    EXPECT_TRUE(host->wasCalled("loadAd", 2, 0));
    EXPECT_EQ(covers(l), 1);
    EXPECT_EQ(l->cover()->getLocalZOrder(), 33);
    EXPECT_FALSE(keys::get(keys::BigBannerload));
    EXPECT_TRUE(keys::get(keys::isOnLoading));
    EXPECT_EQ(store().getIntegerForKey("load", 0), 1);
    engine::ProgressBar* bar = l->bar();
    EXPECT_EQ(bar->getType(), engine::ProgressBar::Type::Bar);
    EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
    EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0, 0.5f));

    // The bar waits at 0 for the first second and fills during the next one. Checks stand one
    // frame (1/30 s) off each event, so they don't depend on which frame lands exactly on it.
    until(1.0 - 1.0 / 30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.0f);
    until(1.5);
    // One frame of a one-second fill is 100 / 30 = 3.33 percent, so 3.4 allows the bar to be one
    // frame off.
    EXPECT_NEAR(bar->getPercentage(), 50.0f, 3.4f);
    until(2.0 - 1.0 / 30);
    EXPECT_LT(bar->getPercentage(), 100.0f);
    EXPECT_TRUE(keys::get(keys::isOnLoading));
    until(2.0 + 1.0 / 30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.0f);
    EXPECT_FALSE(keys::get(keys::isOnLoading));
    EXPECT_NEAR(showAdTime(), 2.0, 1.0 / 30 + 1e-6);
    until(2.2 - 1.0 / 30);
    // The cover outlives the full bar by 0.2 s, and BigBannerload turns true only when it goes,
    // not when isOnLoading ends.
    EXPECT_EQ(covers(l), 1);
    EXPECT_FALSE(keys::get(keys::BigBannerload));
    until(2.2 + 1.0 / 30);
    EXPECT_EQ(covers(l), 0);
    EXPECT_TRUE(keys::get(keys::BigBannerload));
    EXPECT_EQ(host->count("showAd", 2, 0), 1u);
}

TEST_F(LoadAdTest, BarSitsAtItsPlaceOnTheDesignArea) {
    Level* l = enter();
    EXPECT_NEAR(l->barPosition().x, 480, 1e-3);
    EXPECT_NEAR(l->barPosition().y, 102.4, 1e-3);
    EXPECT_EQ(l->bar()->getPosition(), l->barPosition());
    EXPECT_EQ(l->bar()->getParent(), l->cover());
    EXPECT_EQ(l->bar()->getLocalZOrder(), 5);
    auto* strip = l->cover()->getChildByName(loadAd::kStripName);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPosition(), l->barPosition());
    // Strip and bar share a parent and a position; the lower order keeps the strip behind the
    // bar's fill.
    EXPECT_EQ(strip->getLocalZOrder(), 3);
}

TEST_F(LoadAdTest, ALaterShowAsksAfterTheCoverHasGone) {
    // With show at 3 the request comes at 4.0 instead of 2.0, while the cover still leaves at 2.2.
    keys::set(keys::show, 3);
    Level* l = enter();
    until(2.2 + 1.0 / 30);
    EXPECT_EQ(covers(l), 0);
    EXPECT_LT(showAdTime(), 0);
    until(4.0 + 1.0 / 30);
    EXPECT_NEAR(showAdTime(), 4.0, 1.0 / 30 + 1e-6);
}

TEST_F(LoadAdTest, TwoEntriesGiveTwoIndependentCovers) {
    Level* l = enter();
    until(1.0);
    // The second entry starts at 1.0, so its cover is due to leave at 1.0 + 2.2 = 3.2.
    l->loadInterAd(l, nullptr);
    EXPECT_EQ(covers(l), 2);
    until(2.2 + 1.0 / 30);
    EXPECT_EQ(covers(l), 1);  // the first one is gone on its own time
    until(3.2 + 1.0 / 30);
    EXPECT_EQ(covers(l), 0);
    EXPECT_EQ(host->count("loadAd", 2, 0), 2u);
    EXPECT_EQ(host->count("showAd", 2, 0), 2u);
}

TEST_F(LoadAdTest, OtherUseCasesPutUpNoCoverAndAskForNoInterstitial) {
    for (int useCase : {0, 3, -1}) {
        keys::set(keys::useCase, useCase);
        Level* l = enter();
        EXPECT_EQ(covers(l), 0) << useCase;
        EXPECT_TRUE(keys::get(keys::BigBannerload));
        EXPECT_FALSE(keys::get(keys::isOnLoading));
        // Five seconds reach past the latest request seen in these tests, the one at 4.0.
        until(director->getTime() + 5);
        EXPECT_LT(showAdTime(), 0) << useCase;
        director->reset();
    }
}

TEST_F(LoadAdTest, AHostLackingAMethodChangesNothingElse) {
    for (const char* missing : {"loadAd", "showAd"}) {
        std::vector<std::string> lacking{missing};
        installHost(&lacking);
        Level* l = enter();
        until(2.2 + 1.0 / 30);
        EXPECT_EQ(covers(l), 0) << missing;
        EXPECT_TRUE(keys::get(keys::BigBannerload)) << missing;
        // No argument is given here, so a call with any value would count against the missing
        // method.
        EXPECT_EQ(host->count(missing, std::nullopt, 0), 0u);
        std::string other = std::string(missing) == "loadAd" ? "showAd" : "loadAd";
        EXPECT_EQ(host->count(other, 2, 0), 1u) << missing;
        director->reset();
    }
}

TEST_F(LoadAdTest, MissingPicturesKeepTheTiming) {
    // Points the resources at the test's own directory, where the loading pictures are not found.
    // The log capture has to exist before enter(), which is when the failed load is reported.
    engine::FileUtils::getInstance().setDefaultResourceRoot(dir.path());
    testing_support::LogCapture log;
    Level* l = enter();
    EXPECT_TRUE(log.contains("Adloading/bg.png"));
    until(2.0 + 1.0 / 30);
    EXPECT_FLOAT_EQ(l->bar()->getPercentage(), 100.0f);
    until(2.2 + 1.0 / 30);
    EXPECT_EQ(covers(l), 0);
    EXPECT_NEAR(showAdTime(), 2.0, 1.0 / 30 + 1e-6);
}

TEST_F(LoadAdTest, RootTakesTheDeviceIdWhenTheHostHasIt) {
    host->setUniqueId("device-1234");
    EXPECT_EQ(Root::getInstance()->uniqueId(), "device-1234");
    EXPECT_EQ(Root::getInstance(), Root::RootObject);
    // Drops the instance so that the next getInstance() builds a Root against the host without
    // getUniqueID and falls back to the placeholder.
    Root::discardForRelaunch();
    std::vector<std::string> lacking{"getUniqueID"};
    installHost(&lacking);
    EXPECT_EQ(Root::getInstance()->uniqueId(), Root::kPlaceholderId);
    EXPECT_EQ(std::string(Root::kPlaceholderId).size(), 10u);
    Root::getInstance()->hideAds(1);
    Root::getInstance()->showAds(1);
    EXPECT_TRUE(host->wasCalled("hideAd", 1, 0));
    EXPECT_TRUE(host->wasCalled("showAd", 1, 0));
}

TEST_F(LoadAdTest, RootAddressesTheClassTheHostWasInstalledUnder) {
    constexpr const char* kStudioClass = "com/studio/game/MainActivity";
    auto h = std::make_unique<engine::RecordingHost>(engine::TimeSource{}, kStudioClass);
    h->setUniqueId("studio-device");
    // Ownership moves to Host on the next line, so the raw pointer is taken first for reading the
    // calls later.
    engine::RecordingHost* studio = h.get();
    engine::Host::set(std::move(h), kStudioClass);
    EXPECT_EQ(Root::getInstance()->uniqueId(), "studio-device");
    Root::getInstance()->loadAds(2);
    // One call for the id and one for loadAds(2); both must name the studio's class.
    ASSERT_EQ(studio->calls().size(), 2u);
    for (const auto& call : studio->calls()) EXPECT_EQ(call.className, kStudioClass);
}

}  // namespace
