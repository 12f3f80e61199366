#pragma once
// The app booted headless (splash and all) for the menu screens' tests, with helpers to reach
// a screen at the frame its entry transition ends and to tap named nodes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/ParticleSystem.h"
#include "game/base/StoredKeys.h"
#include "game/testing/Harness.h"

namespace menus_test {

class MenusTest : public ::testing::Test {
protected:
    MenusTest() = default;
    explicit MenusTest(Harness::Options options) : h(std::move(options)) {}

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
    // The main menu just after its entry transition.
    void toMenu() {
        h.launch();
        ASSERT_TRUE(reach("MainMenu"));
    }
    engine::Vec2 at(const std::string& path) {
        engine::Node* node = h.find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? Harness::pointOf(node) : engine::Vec2{-1, -1};
    }
    void tap(const std::string& path) { h.tap(at(path)); }
    bool played(const std::string& file) { return h.audio().wasPlayed(file); }
    bool gate() { return keys::get(keys::touchState); }

    Harness h;
};

}  // namespace menus_test
