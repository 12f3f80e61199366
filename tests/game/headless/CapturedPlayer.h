#pragma once
// A script player over the built assets whose output and errors are kept for assertions.
#include <sstream>

#include "game/headless/ScriptPlayer.h"

struct CapturedPlayer {
    explicit CapturedPlayer(bool echo = false) : player(options(echo)) {}

    std::ostringstream out, err;  // declared before the player, which points at them
    ScriptPlayer player;

private:
    ScriptPlayer::Options options(bool echo) {
        ScriptPlayer::Options o;
        o.harness.assetsDir = TEST_ASSET_DIR;
        o.echo = echo;
        o.out = &out;
        o.err = &err;
        return o;
    }
};
