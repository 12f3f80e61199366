// The menu screens' script fixtures (tests/menus/scripts), each played in-process; a failed
// expectation shows the script's own "FILE:LINE: expected ..., got ..." message.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game/testing/ScriptPlayer.h"

namespace {

class MenuScript : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuScript, PlaysThrough) {
    std::ostringstream out, err;
    ScriptPlayer::Options options;
    options.harness.assetsDir = TEST_ASSET_DIR;
    options.out = &out;
    options.err = &err;
    ScriptPlayer player(options);
    const std::string file =
        std::string(TEST_SOURCE_DIR) + "/tests/menus/scripts/" + GetParam() + ".script";
    EXPECT_EQ(player.playFile(file), ScriptPlayer::Passed) << err.str();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MenuScript,
                         ::testing::Values("main_menu", "main_menu_sound_off", "main_menu_overlays",
                                           "selection", "selection_more_apps"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
