// The runners' clock: whole intervals become frames, the remainder carries over, a stall plays
// back at most the catch-up limit, and a restart lets go of what was carried.
#include <gtest/gtest.h>

#include "engine/loop/FramePacer.h"

namespace {

constexpr double kInterval = 1.0 / 30;

TEST(FramePacer, WholeIntervalsBecomeFramesAndTheRestCarriesOver) {
    engine::FramePacer pacer(4);
    pacer.restart(10.0);
    struct Reading {
        double at;  // seconds after the restart
        int due;
    };
    const Reading readings[] = {
        {0.02, 0},  // not a whole frame yet
        {0.04, 1},  // 0.04 s: one frame, 0.0067 s carried
        {0.06, 0},  // 0.0267 s carried
        {0.07, 1},  // 0.0367 s: one more, 0.0033 s carried
        {0.07, 0},  // no time passed
        {1.07, 4},  // a second-long stall: 30 frames due, 4 played back, 0.0033 s carried
        {1.12, 1},  // the stall's other 26 frames are gone: 0.0533 s makes one
    };
    for (const Reading& r : readings) EXPECT_EQ(pacer.due(10.0 + r.at, kInterval), r.due) << r.at;
    EXPECT_GT(pacer.untilNext(kInterval), 0.0);
    EXPECT_LE(pacer.untilNext(kInterval), kInterval);
}

TEST(FramePacer, ARestartLetsGoOfTimeSpentAway) {
    engine::FramePacer pacer(4);
    pacer.restart(0);
    EXPECT_EQ(pacer.due(0.05, kInterval), 1);    // 0.0167 s carried
    pacer.restart(100);                          // back from the background
    EXPECT_EQ(pacer.due(100.02, kInterval), 0);  // neither the 100 s away nor the carry count
    EXPECT_NEAR(pacer.untilNext(kInterval), kInterval - 0.02, 1e-9);
    EXPECT_EQ(pacer.due(100.04, kInterval), 1);
}

}  // namespace
