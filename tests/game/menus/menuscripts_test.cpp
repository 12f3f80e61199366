// The menu screens' script fixtures (tests/game/menus/scripts), each played in-process; a failed
// expectation shows the script's own "FILE:LINE: expected ..., got ..." message.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/headless/CapturedPlayer.h"

namespace {

class MenuScript : public ::testing::TestWithParam<const char*> {};

TEST_P(MenuScript, PlaysThrough) {
    CapturedPlayer p;
    const std::string file =
        std::string(TEST_SOURCE_DIR) + "/tests/game/menus/scripts/" + GetParam() + ".script";
    EXPECT_EQ(p.player.playFile(file), ScriptPlayer::Passed) << p.err.str();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MenuScript,
                         ::testing::Values("main_menu", "main_menu_sound_off", "main_menu_overlays",
                                           "selection", "selection_more_apps"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
