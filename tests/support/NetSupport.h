#pragma once
// Driving real transfers from a test: frames run as completions arrive, in real time.
#include <chrono>
#include <functional>

#include "engine/loop/Director.h"
#include "engine/net/Net.h"

namespace testing_support {

// Runs Director frames, waiting for network completions between them, until `done` holds or
// `seconds` of real time pass. True when `done` held.
inline bool runUntil(const std::function<bool()>& done, double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    engine::Director* director = engine::Director::getInstance();
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        engine::net::waitForPosted(0.02);
        engine::net::takePosted();
        director->tick();
    }
    return true;
}

// Until no transfer is pending.
inline bool settleNetwork(double seconds = 10) {
    return runUntil([] { return engine::net::pendingCount() == 0; }, seconds);
}

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace testing_support
