// The levels' script fixtures (tests/game/levels/<level>/scripts), each played in-process: every
// full_level plays from the level selection to the level-complete popup with touches only
// (rubbing by move events, the dress-up one checking the camera's picture); shopping's
// first_scan watches the level's state (timeline, pictures, effects, reward) up to the first
// scan; candy's background sends the app away mid-step and back. A failed expectation shows the
// script's own "FILE:LINE: expected ..., got ..." message.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/headless/CapturedPlayer.h"

namespace {

class LevelScript : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelScript, PlaysThrough) {
    CapturedPlayer p;
    const std::string file =
        std::string(TEST_SOURCE_DIR) + "/tests/game/levels/" + GetParam() + ".script";
    EXPECT_EQ(p.player.playFile(file), ScriptPlayer::Passed) << p.err.str();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LevelScript,
                         ::testing::Values("shopping/scripts/full_level",
                                           "shopping/scripts/first_scan",
                                           "cleaning/scripts/full_level",
                                           "candy/scripts/full_level", "candy/scripts/background",
                                           "dressup/scripts/full_level"),
                         [](const auto& info) {
                             std::string name = info.param;
                             const size_t slash = name.find('/');
                             return name.substr(0, slash) + "_" + name.substr(name.rfind('/') + 1);
                         });

}  // namespace
