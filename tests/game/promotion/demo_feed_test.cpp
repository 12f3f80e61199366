// The demo feed served on loopback, played by the runner with --feed-base: a script settles
// the real transfers and finds the overlay filled with the downloaded pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/TestSupport.h"
#include "tools/feedserver/LoopbackServer.h"

namespace {

TEST(DemoFeed, AScriptSettlesTheDownloadsAndTheOverlayShowsThem) {
    loopback::LoopbackServer server;
    ASSERT_TRUE(server.ok());
    ASSERT_EQ(server.putFolder(TEST_DEMO_FEED_DIR), 13);  // two feeds, eleven pictures
    testing_support::TempDir data;
    const std::string cmd = std::string(THISGAME_EXE) + " --headless --script " + TEST_SOURCE_DIR +
                            "/tests/game/promotion/scripts/demo_feed.script" + " --data-dir " +
                            data.path() + " --feed-base " + server.base() + "/ 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_GE(server.hitsStartingWith("/app"), 11);
}

}  // namespace
