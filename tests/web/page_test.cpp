// The browser build on its page (web/, made by scripts/web-build into out/web): served from
// loopback by scripts/serve-web and played in Debian's chromium through playwright-core
// (tests/browser/game_page.mjs tells each check). Skipped, with the reason, when node, chromium,
// playwright-core or the built page is missing: scripts/install-deps installs the first three,
// scripts/web-build makes the page (WEB_OUT_DIR names another folder holding one).
//
// The page also plays against a promotion feed on a loopback server of its own: the demo feed,
// except that three of the more-apps pictures are a body past the picture cap, an ftp address
// and a redirect to a file: address. The server lets any origin read it, as a feed host must
// for a web page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"
#include "tools/feedserver/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

// The demo feed with pictures 3, 4 and 5 of the more-apps feed made hostile.
void putHostileDemoFeed(loopback::LoopbackServer& server) {
    server.putFolder(TEST_DEMO_FEED_DIR);
    std::string feed = testing_support::readFile(TEST_DEMO_FEED_DIR "/mobileGameAd2.xml");
    const std::pair<std::string, std::string> hostile[] = {
        {"{base}/app4.png", "{base}/huge"},
        {"{base}/app5.png", "ftp://127.0.0.1/app5.png"},
        {"{base}/app6.png", "{base}/redirect-to?to=file:///etc/passwd"},
    };
    for (const auto& [from, to] : hostile) {
        auto at = feed.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        feed.replace(at, from.size(), to);
    }
    for (auto at = feed.find("{base}"); at != std::string::npos; at = feed.find("{base}"))
        feed.replace(at, 6, server.base());
    server.put("mobileGameAd2.xml", feed);
}

std::string webDir() {
    const char* set = std::getenv("WEB_OUT_DIR");
    return set && *set ? std::string(set) : std::string(TEST_SOURCE_DIR) + "/out/web";
}

// Why the browser test cannot run here ("" when it can).
std::string missing() {
    const std::string tools = TEST_BROWSER_TOOLS_DIR;
    if (!testing_support::onPath("node") || testing_support::chromiumPath().empty() ||
        !fs::exists(tools + "/node_modules/playwright-core/package.json"))
        return "needs node, chromium and playwright-core in " + tools +
               " (scripts/install-deps installs them)";
    for (const char* file : {"index.html", "index.js", "index.wasm", "index.data", "offline.js"})
        if (!fs::exists(webDir() + "/" + file))
            return "no browser build in " + webDir() + " (no " + std::string(file) +
                   "; scripts/web-build makes it)";
    return "";
}

// Runs game_page.mjs (with a feed address when `feedBase` is not empty) and checks that it
// failed nothing and told each of `checks`.
void playPage(const std::string& feedBase, std::initializer_list<const char*> checks) {
    auto [status, output] = testing_support::runCommand(
        "node " + std::string(TEST_SOURCE_DIR) + "/tests/browser/game_page.mjs '" +
        TEST_BROWSER_TOOLS_DIR + "' '" + testing_support::chromiumPath() + "' '" + TEST_SOURCE_DIR +
        "' '" + webDir() + "' " + (feedBase.empty() ? "" : "'" + feedBase + "'") + " 2>&1");
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
    for (const char* check : checks)
        EXPECT_NE(output.find(check), std::string::npos) << "no \"" << check << "\" in\n" << output;
    std::printf("%s", output.c_str());
}

TEST(WebPage, InChromiumTheGamePlaysKeepsItsSettingsAndRunsTheTour) {
    if (std::string why = missing(); !why.empty()) GTEST_SKIP() << why;
    playPage("", {"ok: the page reaches the main menu",
                  "ok: the canvas looks like the main menu's golden",
                  "ok: the privacy page shows in a frame over the game",
                  "ok: closing it takes the frame away",
                  "ok: a click on the play button reaches the level selection",
                  "ok: Escape opens the exit dialog and its \"yes\" shows the goodbye screen",
                  "ok: sound switched off stays off after a reload",
                  "ok: the demo tour through runScript exits 0",
                  "ok: once loaded, the page starts without a network and reaches the main menu"});
}

TEST(WebPage, InChromiumTheFeedIsFetchedItsPicturesShownAndHostileOnesFailCleanly) {
    if (std::string why = missing(); !why.empty()) GTEST_SKIP() << why;
    loopback::LoopbackServer feed;
    ASSERT_TRUE(feed.ok());
    feed.allowAnyOrigin();
    putHostileDemoFeed(feed);
    playPage(feed.base() + "/",
             {"ok: the feed's pictures land through a temporary file each",
              "ok: the more-apps overlay shows the downloaded pictures",
              "ok: the picture past the cap, the ftp address and the redirect to a file fail "
              "cleanly"});
    // What the server saw: the picture past the cap and the redirect asked for (once for each
    // time the feed was), and the good pictures.
    EXPECT_GE(feed.hits("/huge"), 1);
    EXPECT_EQ(feed.hits("/redirect-to"), feed.hits("/huge"));
    EXPECT_GE(feed.hitsStartingWith("/app"), 10);  // the banner's two, the overlay's eight
}

}  // namespace
