// The browser build on its page (web/, made by scripts/web-build into out/web): served from
// loopback by scripts/serve-web and played in Debian's chromium through playwright-core
// (tests/browser/game_page.mjs tells each check). Skipped, with the reason, when node, chromium,
// playwright-core or the built page is missing: scripts/install-deps installs the first three,
// scripts/web-build makes the page (WEB_OUT_DIR names another folder holding one).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string webDir() {
    const char* set = std::getenv("WEB_OUT_DIR");
    return set && *set ? std::string(set) : std::string(TEST_SOURCE_DIR) + "/out/web";
}

TEST(WebPage, InChromiumTheGamePlaysKeepsItsSettingsAndRunsTheTour) {
    const std::string tools = TEST_BROWSER_TOOLS_DIR;
    const std::string chromium = testing_support::chromiumPath();
    const std::string web = webDir();
    if (!testing_support::onPath("node") || chromium.empty() ||
        !fs::exists(tools + "/node_modules/playwright-core/package.json"))
        GTEST_SKIP() << "needs node, chromium and playwright-core in " << tools
                     << " (scripts/install-deps installs them)";
    for (const char* file : {"index.html", "index.js", "index.wasm", "index.data"})
        if (!fs::exists(web + "/" + file))
            GTEST_SKIP() << "no browser build in " << web << " (no " << file
                         << "; scripts/web-build makes it)";

    auto [status, output] = testing_support::runCommand(
        "node " + std::string(TEST_SOURCE_DIR) + "/tests/browser/game_page.mjs '" + tools + "' '" +
        chromium + "' '" + TEST_SOURCE_DIR + "' '" + web + "' 2>&1");
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
    for (const char* check :
         {"ok: the page reaches the main menu", "ok: the canvas looks like the main menu's golden",
          "ok: the privacy page shows in a frame over the game",
          "ok: closing it takes the frame away",
          "ok: a click on the play button reaches the level selection",
          "ok: Escape opens the exit dialog and its \"yes\" shows the goodbye screen",
          "ok: sound switched off stays off after a reload",
          "ok: the demo tour through runScript exits 0",
          "ok: once loaded, the page starts without a network and reaches the main menu",
          "ok: another build's worker replaces the old cache once the old page has gone"})
        EXPECT_NE(output.find(check), std::string::npos) << "no \"" << check << "\" in\n" << output;
    std::printf("%s", output.c_str());
}

}  // namespace
