// The feed client over real HTTP against a loopback server: both feeds read and stored, the
// pictures renamed into place, and every way a server can misbehave leaving the earlier files
// and a sane store behind.
#include <gtest/gtest.h>

#include <chrono>

#include "game/headless/Harness.h"
#include "tests/game/promotion/PromotionFixture.h"

using namespace promotion_test;
using testing_support::readFile;
using testing_support::secondsSince;
using testing_support::writeFile;

namespace {

// Runs the promotion client over real HTTP. The base fixture is set up first, then the network is
// switched to the real one and the loopback server is filled with eleven app pictures and two
// banner pictures. A test then puts a feed on the same server whose addresses start with
// pictures(), so a wrong address or a misplaced file shows up as wrong bytes on disk.
class PromotionNetworkTest : public PromotionTest {
protected:
    void SetUp() override {
        PromotionTest::SetUp();
        realNetwork();
        // The names run from pic0.png to pic10.png, one for each of the eleven more-apps slots the
        // tests check.
        for (int i = 0; i < 11; ++i) server.put("pic" + std::to_string(i) + ".png", picture(i));
        // Seeds 100 and 101 lie outside 0 to 10, so an app picture that landed in a banner file
        // would fail the byte comparison.
        server.put("portrait.png", picture(100));
        server.put("landscape.png", picture(101));
    }
    // Pictures that differ, each a whole PNG.
    static std::string picture(int i) {
        return testing_support::realPicture(testing_support::PictureKind::Png, 8, 8,
                                            static_cast<uint8_t>(i));
    }
    std::string pictures() const { return server.base() + "/"; }
};

TEST_F(PromotionNetworkTest, BothFeedsAreStoredAndThePicturesPutInPlace) {
    server.put("mobileGameAd2.xml", moreAppsFeed(11, 11, 11, pictures()));
    server.put("mobileGameAd.xml",
               bigBannerFeed(2, pictures() + "portrait.png", pictures() + "landscape.png"));
    // One after the other: the downloader's one call-back pair is the last batch's, so a
    // more-apps picture finishing after the big-banner batch started counts as a big-banner one.
    promotion().callforMoreApps();
    // The first batch has to be fully finished here, or the completions could not be told apart by
    // feed.
    ASSERT_TRUE(settle());
    promotion().callForLinks();
    ASSERT_TRUE(settle());

    EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), moreAppsFeed(11, 11, 11, pictures()));
    for (int k = 0; k < 11; ++k) {
        // The file is named after its slot and ends in .jpg, although the server sent pic0.png and
        // so on. The bytes are kept as received, which is why they still equal the PNG.
        const std::string file = "moregameName" + std::to_string(k) + ".jpg";
        EXPECT_EQ(keys::get(keys::moregameName, k), "App " + std::to_string(k));
        EXPECT_EQ(keys::get(keys::moregamelinkget, k),
                  "https://store.test/app" + std::to_string(k));
        EXPECT_EQ(keys::get(keys::ImagePathmoregameName, k), path(file));
        EXPECT_TRUE(keys::get(keys::downloadCompletemoregameName, k));
        EXPECT_EQ(readFile(path(file)), picture(k)) << file;
    }
    EXPECT_TRUE(keys::get(keys::downloadmoreapps));
    EXPECT_EQ(keys::get(keys::gameName, 0), "Banner 0");
    EXPECT_EQ(keys::get(keys::gameName, 1), "Banner 1");
    EXPECT_EQ(keys::get(keys::BiggBannerlinkget, 0), "https://store.test/banner");
    // The key ends in .png while the path stored under it ends in .jpg. Both spellings are part of
    // the stored data, so changing one alone would make this lookup miss.
    EXPECT_EQ(store().getStringForKey("ImagePathgameName0.png"), path("gameName0.jpg"));
    EXPECT_EQ(store().getStringForKey("ImagePathgameName1.png"), path("gameName1.jpg"));
    // The portrait picture belongs to banner name 0 and the landscape one to name 1.
    EXPECT_EQ(readFile(path("gameName0.jpg")), picture(100));
    EXPECT_EQ(readFile(path("gameName1.jpg")), picture(101));
    EXPECT_TRUE(store().getBoolForKey("downloadComplete1gameName1"));
    EXPECT_TRUE(store().getBoolForKey("internetoff"));
    // Eleven app pictures and two banner pictures: the one counter runs on across both batches.
    EXPECT_EQ(promotion().completionCount, 13);

    // A second request in the run sends nothing.
    promotion().callforMoreApps();
    ASSERT_TRUE(settle());
    // The successful pictures set downloadmoreapps to true, and that closes the gate. The count
    // therefore stays at the one request made at the start.
    EXPECT_EQ(server.hits("/mobileGameAd2.xml"), 1);
}

// A feed size and whether a feed of that size should start a picture batch.
struct NameCount {
    int names;
    bool batch;  // a batch starts
};

TEST_F(PromotionNetworkTest, FeedsWithZeroOneThreeAndTwentyNames) {
    for (NameCount c : {NameCount{0, false}, {1, true}, {3, true}, {20, true}}) {
        // There are 25 keys and at most 20 names, so the keys past the end of the feed are watched
        // too. With 3 names, keys 0 to 2 change and keys 3 to 24 must still read "older".
        for (int i = 0; i < 25; ++i) keys::set(keys::moregameName, i, "older");
        // A successful round leaves the gate closed. Without this reset the next callforMoreApps
        // would send nothing and the round would check the keys of the one before.
        keys::set(keys::downloadmoreapps, false);
        // No more than eleven images are offered, to match the eleven slots: the feed of 20 names
        // carries 11 images but 20 links.
        const int images = std::min(c.names, 11);
        server.put("mobileGameAd2.xml", moreAppsFeed(c.names, images, c.names, pictures()));
        promotion().callforMoreApps();
        ASSERT_TRUE(settle()) << c.names;
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(keys::get(keys::moregameName, i),
                      i < c.names ? "App " + std::to_string(i) : "older")
                << c.names << " names, key " << i;
        // With pictures that load, the gate closes exactly when a batch was started; a feed
        // without names leaves it open.
        EXPECT_EQ(keys::get(keys::downloadmoreapps), c.batch) << c.names;
        for (int k = 0; k < 11; ++k)
            EXPECT_EQ(
                keys::get(keys::ImagePathmoregameName, k),
                k < images ? path("moregameName" + std::to_string(k) + ".jpg") : std::string())
                << c.names << " names, slot " << k;
    }
    // A total over the four rounds, 15 in all: the feed without names asks for no picture, and the
    // others ask for one picture per image.
    EXPECT_EQ(server.hitsStartingWith("/pic"), 1 + 3 + 11);
}

// One way for a picture to fail, with the label that is printed when its case does not hold.
struct BadPicture {
    const char* what;
    std::string address;  // for slot 0
};

TEST_F(PromotionNetworkTest, APictureThatFailsLeavesTheEarlierFile) {
    engine::net::Limits l;
    // The cap is 262144 bytes, so the reply without a length has to be stopped by counting what
    // arrives. The 3008 bytes of garbage.png are far below it, so that case must fail on its
    // content.
    l.maxDownloadBytes = 256 * 1024;
    engine::net::setLimits(l);
    using testing_support::hugePicture;
    using testing_support::PictureKind;
    const std::string jpeg = testing_support::realPicture(PictureKind::Jpeg, 64, 64);
    // The first eight bytes are a proper PNG signature, so a check of the signature alone would
    // let this file through.
    server.put("garbage.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'g'));
    // The first half of a real JPEG starts correctly and simply stops, unlike the garbage above.
    server.put("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    server.put("huge.png", hugePicture(PictureKind::Png, 30000, 30000));
    server.put("huge.jpg", hugePicture(PictureKind::Jpeg, 30000, 30000));
    server.put("huge.gif", hugePicture(PictureKind::Gif, 20000, 20000));
    server.put("huge.webp", hugePicture(PictureKind::Webp, 16384, 16384));
    const BadPicture cases[] = {
        {"PNG signature then garbage", server.url("garbage.png")},
        {"JPEG cut short", server.url("cut.jpg")},
        {"PNG declaring 30000 x 30000", server.url("huge.png")},
        {"JPEG declaring 30000 x 30000", server.url("huge.jpg")},
        {"GIF declaring 20000 x 20000", server.url("huge.gif")},
        {"WebP declaring 16384 x 16384", server.url("huge.webp")},
        {"100 MB without a length", server.url("huge")},
        {"truncated", server.url("truncated/pic0.png")},
        {"redirect to file:", server.url("redirect-to?to=file:///etc/passwd")},
        {"not a picture", server.url("mobileGameAd2.xml")},
        {"javascript: address", "javascript:alert(1)"},
        {"server error", server.url("status/500")},
    };
    for (const BadPicture& c : cases) {
        // The file and the gate are put back for every case, so one case can't pass or fail
        // because of what the one before it left.
        writeFile(path("moregameName0.jpg"), "earlier picture");
        keys::set(keys::downloadmoreapps, false);
        // One name, one image and one link are enough to start a batch for slot 0. The address
        // goes in as it stands, so a bad scheme has to be caught when the picture is fetched and
        // not when the feed is read.
        std::string feed = "<name>A</name><image>" + c.address + "</image><link>https://s/a</link>";
        server.put("mobileGameAd2.xml", feed);
        promotion().callforMoreApps();
        ASSERT_TRUE(settle()) << c.what;
        EXPECT_EQ(readFile(path("moregameName0.jpg")), "earlier picture") << c.what;
        // The gate closes on a picture that succeeds, so after a lone failure the feed can be
        // asked for again.
        EXPECT_FALSE(keys::get(keys::downloadmoreapps)) << c.what;
    }
}

TEST_F(PromotionNetworkTest, TheErrorRuleOnTheFirstAndSecondCallBacks) {
    server.put("mobileGameAd.xml",
               bigBannerFeed(2, server.url("status/404"), server.url("status/404")));
    promotion().callForLinks();
    ASSERT_TRUE(settle());
    EXPECT_EQ(promotion().completionCount, 2);
    // "NULL" is a stored four-letter text, not a missing value.
    EXPECT_EQ(keys::get(keys::rulesloadBiggerBannerResponce), "NULL");
    // No more-apps feed was requested here, yet its text is overwritten: the rule goes by the
    // number of the completion, first or second, and not by the batch the picture came from.
    EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), "NULL");
    EXPECT_FALSE(keys::get(keys::downloadBigBanner));
    EXPECT_FALSE(keys::get(keys::downloadmoreapps));
}

TEST_F(PromotionNetworkTest, AZeroByteInTheBodyCutsTheText) {
    std::string feed = moreAppsFeed(2, 2, 2, pictures());
    // A whole feed with two names, images and links follows the zero byte. If the text were not
    // cut there, it would be stored and pictures would be fetched, and both checks below would
    // fail.
    server.put("mobileGameAd2.xml", "<name>Only</name>" + std::string(1, '\0') + feed);
    promotion().callforMoreApps();
    ASSERT_TRUE(settle());
    EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), "<name>Only</name>");
    EXPECT_EQ(server.hitsStartingWith("/pic"), 0);
}

TEST_F(PromotionNetworkTest, AStalledFeedEndsWithinTheTotalTimeOut) {
    engine::net::Limits l;
    // The total limit is the one under test. The low-speed limit is set to 600 seconds so that it
    // can't be what ends the stalled transfer.
    l.totalTimeoutSeconds = 1.5;
    l.lowSpeedSeconds = 600;
    engine::net::setLimits(l);
    useFeedBase(server.url("stall"));  // .../stall/mobileGameAd2.xml
    server.put("mobileGameAd2.xml", moreAppsFeed(3, 3, 3, pictures()));
    auto start = std::chrono::steady_clock::now();
    promotion().callforMoreApps();
    // Settling may take up to 10 seconds, but the check that follows demands less than 5. That
    // leaves room above the 1.5 second limit on a slow machine.
    ASSERT_TRUE(settle(10));
    EXPECT_LT(secondsSince(start), 5);
    EXPECT_EQ(keys::get(keys::rulesloadMoreAppResponce), "");
    EXPECT_FALSE(keys::get(keys::downloadmoreapps));
}

TEST_F(PromotionNetworkTest, EndingTheAppMidTransferReturnsAtOnce) {
    useFeedBase(server.url("stall"));
    server.put("mobileGameAd2.xml", moreAppsFeed(3, 3, 3, pictures()));
    server.put("mobileGameAd.xml",
               bigBannerFeed(1, pictures() + "portrait.png", pictures() + "landscape.png"));
    promotion().callforMoreApps();
    promotion().callForLinks();
    // Waits until both requests have reached the server, so that the shutdown meets running
    // transfers and not requests still queued.
    ASSERT_TRUE(testing_support::runUntil([&] { return server.hitsStartingWith("/stall/") == 2; }));
    auto start = std::chrono::steady_clock::now();
    // The network goes down first and the client instance is dropped after it. The time measured
    // covers both steps.
    engine::net::shutdown();
    Promotion::discardForRelaunch();
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_EQ(engine::net::pendingCount(), 0);
}

}  // namespace

namespace {

// The app itself, launched against a server that stalls both feeds: ending it returns at once.
TEST(PromotionApp, EndingTheAppMidTransferReturnsAtOnce) {
    // Declared before the harness and so destroyed after it: the server is still there while the
    // app shuts down.
    loopback::LoopbackServer server;
    server.put("mobileGameAd.xml", promotion_test::bigBannerFeed(1, "http://p/a", "http://p/b"));
    server.put("mobileGameAd2.xml", promotion_test::moreAppsFeed(3, 3, 3, "http://p/"));
    Harness::Options options;
    Deployment d = Deployment::defaults();
    d.feedBase = server.url("stall");
    options.deployment = d;
    Harness h(options);
    h.launch();
    // Nothing here asks for a feed; launching the app is enough to send both requests.
    ASSERT_TRUE(testing_support::runUntil([&] { return server.hitsStartingWith("/stall/") == 2; }));
    auto start = std::chrono::steady_clock::now();
    h.shutdown();
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_EQ(engine::net::pendingCount(), 0);
}

}  // namespace
