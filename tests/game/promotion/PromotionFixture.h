#pragma once
// The feed client under test: the game's environment with a feed address, a fresh
// `Promotion`, and either the recording network (answered by the test) or the real one
// against a loopback server.
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Net.h"
#include "game/base/Deployment.h"
#include "game/base/StoredKeys.h"
#include "game/promotion/Promotion.h"
#include "tests/support/AppFixture.h"
#include "tests/support/NetSupport.h"
#include "tests/support/PictureFiles.h"
#include "tools/feedserver/LoopbackServer.h"

namespace promotion_test {

// A real picture: a downloaded one replaces the stored file only when it decodes whole.
inline const std::string kPicture = testing_support::realPicture(testing_support::PictureKind::Png);

// Elements of one kind: "<tag>prefix0suffix</tag><tag>prefix1suffix</tag>...".
inline std::string elements(const std::string& tag, const std::string& prefix, int count,
                            const std::string& suffix = "") {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += "<" + tag + ">" + prefix + std::to_string(i) + suffix + "</" + tag + ">\n";
    return out;
}

// A more-apps feed with the given numbers of names, images (at imageBase + "pic" + i +
// ".png") and links.
inline std::string moreAppsFeed(int names, int images, int links, const std::string& imageBase) {
    return "<apps>\n" + elements("name", "App ", names) +
           elements("image", imageBase + "pic", images, ".png") +
           elements("link", "https://store.test/app", links) + "</apps>\n";
}

inline std::string bigBannerFeed(int names, const std::string& portrait,
                                 const std::string& landscape) {
    return "<banner>" + elements("name", "Banner ", names) + "<portrait>" + portrait +
           "</portrait><landscape>" + landscape +
           "</landscape><link>https://store.test/banner</link></banner>";
}

class PromotionTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Promotion::discardForRelaunch();
        engine::net::setLimits({});
    }
    void TearDown() override {
        engine::net::shutdown();
        Promotion::discardForRelaunch();
        AppTest::TearDown();
    }

    void useFeedBase(const std::string& base) {
        Deployment d = Deployment::defaults();
        d.feedBase = base;
        Deployment::setCurrent(d);
    }

    // The recording network with a made-up feed address.
    engine::RecordingHttpClient& recordingNetwork() {
        useFeedBase("http://feeds.test/promo");
        auto client = std::make_unique<engine::RecordingHttpClient>();
        http = client.get();
        engine::Http::set(std::move(client));
        engine::Downloader::setFactory(nullptr);
        return *http;
    }

    // The real network against `server`.
    void realNetwork() {
        useFeedBase(server.base() + "/");
        engine::Http::set(std::make_unique<engine::CurlHttpClient>());
        engine::Downloader::setFactory([] { return engine::Downloader::createCurl(); });
    }

    Promotion& promotion() { return *Promotion::getInstance(); }
    engine::RecordingDownloader& recordingDownloader() {
        return dynamic_cast<engine::RecordingDownloader&>(*promotion().downloader);
    }

    // Index of the latest unanswered request for a feed path, or -1.
    int requestFor(const std::string& feed) const {
        const auto& r = http->requests();
        for (std::size_t i = r.size(); i-- > 0;)
            if (!r[i].answered && r[i].url.size() >= feed.size() &&
                r[i].url.compare(r[i].url.size() - feed.size(), feed.size(), feed) == 0)
                return static_cast<int>(i);
        return -1;
    }
    // Lets the client start what was sent, answers the feed's request and delivers it.
    void answer(const std::string& feed, const std::string& body, long status = 200) {
        frames(1);
        int i = requestFor(feed);
        ASSERT_GE(i, 0) << "no request for " << feed;
        http->respond(static_cast<std::size_t>(i), status, body);
        frames(1);
    }
    bool settle(double seconds = 15) { return testing_support::settleNetwork(seconds); }

    std::string path(const std::string& name) const { return dir.path() + "/" + name; }

    engine::RecordingHttpClient* http = nullptr;
    loopback::LoopbackServer server;
};

}  // namespace promotion_test
