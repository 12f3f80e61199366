#pragma once
// The app booted headless (splash and all) for the menu screens' tests, with helpers to reach
// a screen at the frame its entry transition ends and to tap named nodes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/loop/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/ParticleSystem.h"
#include "game/base/StoredKeys.h"
#include "game/headless/Harness.h"
#include "tests/game/headless/HarnessTest.h"

namespace menus_test {

class MenusTest : public HarnessTest {
protected:
    MenusTest() = default;
    explicit MenusTest(Harness::Options options) : HarnessTest(std::move(options)) {}

    // The main menu just after its entry transition.
    void toMenu() {
        h.launch();
        ASSERT_TRUE(reach("MainMenu"));
    }
    void tap(const std::string& path) { h.tap(at(path)); }
    bool played(const std::string& file) { return h.audio().wasPlayed(file); }
};

}  // namespace menus_test
