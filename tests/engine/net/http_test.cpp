// The HTTP client against a loopback server: what arrives, what fails, what never runs for
// ever, and that no response reaches a client that is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "engine/loop/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Net.h"
#include "engine/platform/Services.h"
#include "tests/support/NetSupport.h"
#include "tools/feedserver/LoopbackServer.h"

using namespace engine;
using testing_support::runUntil;
using testing_support::secondsSince;

namespace {

// The document each successful fetch is compared with. Its 328 bytes are 28 of markup and 300 of
// filler, and tests compare the whole string, so a lost tail shows.
const std::string kFeed = "<name>A</name><name>B</name>" + std::string(300, 'x');

// The director, the services and the network limits are shared by the whole process, so they are
// reset on both sides of a test. Otherwise a limit one test lowers would decide the outcome of the
// next.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Services::resetAll();
        net::setLimits({});
        // Installed after the resets, so that they do not act on the client under test.
        Http::set(std::make_unique<CurlHttpClient>());
        server.put("feed.xml", kFeed);
    }
    // Runs before the server member is destroyed, so the services are reset while the server still
    // exists.
    void TearDown() override {
        Services::resetAll();
        net::setLimits({});
        Director::getInstance()->reset();
    }

    // Sends a GET and runs frames until its response arrives (or `seconds` pass).
    std::optional<HttpResponse> get(const std::string& url, double seconds = 10) {
        std::optional<HttpResponse> got;
        HttpRequest r;
        r.url = url;
        r.tag = "t";
        r.onResponse = [&got](HttpClient*, const HttpResponse& resp) { got = resp; };
        Http::get().send(std::move(r));
        // Ends as soon as the response is in. If the time runs out first, the result stays empty,
        // which callers catch with ASSERT_TRUE before they read it.
        runUntil([&] { return got.has_value(); }, seconds);
        return got;
    }

    // Sends a GET that sets `called` and runs frames until the server is answering it.
    bool sendUntilServed(const std::string& path, bool& called) {
        HttpRequest r;
        r.url = server.url(path);
        r.onResponse = [&called](HttpClient*, const HttpResponse&) { called = true; };
        Http::get().send(std::move(r));
        // Hits are counted under the path with its leading slash, while url() is given it without.
        // The count must be exactly 1, so a test may not have asked for the same path before.
        return runUntil([&] { return server.hits("/" + path) == 1; });
    }

    loopback::LoopbackServer server;
};

TEST_F(HttpTest, FetchesADocument) {
    ASSERT_TRUE(server.ok());
    auto r = get(server.url("feed.xml"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->succeeded) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->tag, "t");
    EXPECT_EQ(std::string(r->body.begin(), r->body.end()), kFeed);
    // Delivery also ends the request's share in the pending count.
    EXPECT_EQ(net::pendingCount(), 0);
}

struct Manner {
    const char* path;
    bool succeeds;
    // The status alone does not decide success: a truncated body arrives under status 200 and
    // still has to fail.
    long status;  // expected last status (0: no answer)
};

TEST_F(HttpTest, ManyMannersOfServing) {
    // The redirect rows sit on both sides of the limit: five hops end at the document with 200,
    // while the sixth is not followed, so the last status seen is that redirect's own 302.
    const Manner cases[] = {
        {"ok/feed.xml", true, 200},
        {"nolength/feed.xml", true, 200},
        {"slow/feed.xml", true, 200},
        {"redirect/5/feed.xml", true, 200},   // the most redirects followed
        {"redirect/6/feed.xml", false, 302},  // one too many
        {"truncated/feed.xml", false, 200},
        {"status/404", false, 404},
        {"status/500", false, 500},
        {"missing.xml", false, 404},
    };
    for (const Manner& c : cases) {
        auto r = get(server.url(c.path));
        // Fatal, because the checks below read the response; a case without one ends the whole
        // table.
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->succeeded, c.succeeds) << c.path << ": " << r->error;
        EXPECT_EQ(r->status, c.status) << c.path;
        if (c.succeeds) {
            EXPECT_EQ(std::string(r->body.begin(), r->body.end()), kFeed) << c.path;
        } else {
            EXPECT_FALSE(r->error.empty()) << c.path;
        }
    }
}

TEST_F(HttpTest, OtherSchemesAreNeverFetchedNotEvenThroughARedirect) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", ""}) {
        auto r = get(url);
        ASSERT_TRUE(r) << url;  // the call-back still comes
        EXPECT_FALSE(r->succeeded) << url;
        EXPECT_TRUE(r->body.empty()) << url;
    }
    // The first hop is plain HTTP and allowed, so the refusal has to come when the redirect names
    // its target.
    auto r = get(server.url("redirect-to?to=file:///etc/passwd"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->succeeded);
    // The body is searched instead of expected to be empty, since the redirect answer may carry a
    // body of its own. A password file would show its "root:" entry.
    EXPECT_EQ(std::string(r->body.begin(), r->body.end()).find("root:"), std::string::npos);
}

TEST_F(HttpTest, ABodyWithoutALengthIsCutAtTheCap) {
    net::Limits l;
    // 65536 bytes, far below what the server is ready to send.
    l.maxResponseBytes = 64 * 1024;
    net::setLimits(l);
    auto start = std::chrono::steady_clock::now();
    auto r = get(server.url("huge"), 20);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->succeeded);
    // What was read before the cut may be kept, but not a byte more than the cap.
    EXPECT_LE(r->body.size(), l.maxResponseBytes);
    EXPECT_LT(secondsSince(start), 10) << "the 100 MB were read instead of cut";
}

TEST_F(HttpTest, AStalledServerEndsAtTheTotalTimeOut) {
    net::Limits l;
    l.totalTimeoutSeconds = 1.5;
    l.lowSpeedSeconds = 600;  // only the total time-out can end it
    net::setLimits(l);
    auto start = std::chrono::steady_clock::now();
    auto r = get(server.url("stall/feed.xml"), 15);
    double took = secondsSince(start);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->succeeded);
    // The lower bound shows that the 1.5 second limit ended the transfer and not an immediate
    // failure; the upper one leaves room for a slow machine and stays below the 15 seconds that
    // get() waits.
    EXPECT_GE(took, 1.2);
    EXPECT_LT(took, 6);
}

TEST_F(HttpTest, AStalledServerEndsAtTheLowSpeedLimit) {
    net::Limits l;
    l.totalTimeoutSeconds = 600;  // only the low-speed limit can end it
    // Fewer than 100 bytes per second for one second counts as stalled.
    l.lowSpeedBytesPerSecond = 100;
    l.lowSpeedSeconds = 1;
    net::setLimits(l);
    auto start = std::chrono::steady_clock::now();
    auto r = get(server.url("stall/feed.xml"), 15);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->succeeded);
    EXPECT_LT(secondsSince(start), 6);
}

TEST_F(HttpTest, AClientThatIsGoneGetsNoResponse) {
    bool called = false;
    // The transfer must be under way first; otherwise the test would destroy a client with nothing
    // to answer.
    ASSERT_TRUE(sendUntilServed("slow/feed.xml", called));
    Http::set(nullptr);  // the real client is destroyed mid-transfer
    // Settling comes before the check, because an unset flag would otherwise mean no more than
    // that the response had not come yet.
    EXPECT_TRUE(testing_support::settleNetwork());
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, EndingTheNetworkMidTransferReturnsAtOnce) {
    bool called = false;
    ASSERT_TRUE(sendUntilServed("stall/feed.xml", called));
    auto start = std::chrono::steady_clock::now();
    net::shutdown();
    EXPECT_LT(secondsSince(start), 1.0);
    EXPECT_EQ(net::pendingCount(), 0);
    // Gives a response that was queued before the shutdown the frames it would need to be
    // delivered.
    for (int i = 0; i < 3; ++i) Director::getInstance()->tick();
    EXPECT_FALSE(called);
}

TEST(RecordingHttpClient, StartsNextFrameWithTheTimeOutSetMeanwhileAndAnswersLater) {
    Director::getInstance()->reset();
    Services::resetAll();
    auto owned = std::make_unique<RecordingHttpClient>();
    // Http takes over the ownership, so this pointer is good only until the services are reset at
    // the end.
    RecordingHttpClient* client = owned.get();
    Http::set(std::move(owned));
    int calls = 0;
    std::string body;
    HttpRequest r;
    r.url = "http://feeds.test/a.xml";
    r.onResponse = [&](HttpClient*, const HttpResponse& resp) {
        ++calls;
        body.assign(resp.body.begin(), resp.body.end());
    };
    Http::get().send(r);
    Http::get().setTimeoutForConnect(4);  // after the send, as the feed client does
    // Sending merely queues: the request counts as pending at once but is recorded by the next
    // tick, which is also when the connect time-out is read. That is how the 4 set after the send
    // still applies.
    EXPECT_TRUE(client->requests().empty());
    EXPECT_EQ(net::pendingCount(), 1);
    Director::getInstance()->tick();
    ASSERT_EQ(client->requests().size(), 1u);
    EXPECT_EQ(client->requests()[0].connectTimeoutSeconds, 4);
    ASSERT_TRUE(client->respond(0, 200, "hello"));
    // A request is answered once; the second answer is refused, and the body stays "hello".
    EXPECT_FALSE(client->respond(0, 200, "again"));
    EXPECT_EQ(calls, 0);  // not within the test's own turn
    Director::getInstance()->tick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(body, "hello");
    EXPECT_EQ(net::pendingCount(), 0);
    Services::resetAll();
}

}  // namespace
