#pragma once
// A test on the headless game: its harness, and the waits and look-ups the screens' and levels'
// fixtures share.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/base/StoredKeys.h"
#include "game/headless/Harness.h"

class HarnessTest : public ::testing::Test {
protected:
    HarnessTest() = default;
    explicit HarnessTest(Harness::Options options) : h(std::move(options)) {}

    // Frames until `done` holds (at most `seconds`); false when it never did.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (int i = Harness::framesFor(seconds); i > 0; --i) {
            if (done()) return true;
            h.frames(1);
        }
        return done();
    }
    // Runs until `screen` is on stage with its entry transition over.
    bool reach(const std::string& screen, double seconds = 8) {
        return runUntil([&] { return h.screenName() == screen && !h.inTransition(); }, seconds);
    }
    // The centre of the node at `path` (a failed expectation, and (-1, -1), when there is none).
    engine::Vec2 at(const std::string& path) {
        engine::Node* node = h.find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? Harness::pointOf(node) : engine::Vec2{-1, -1};
    }
    // The touch gate is open.
    bool gate() { return keys::get(keys::touchState); }

    Harness h;
};
