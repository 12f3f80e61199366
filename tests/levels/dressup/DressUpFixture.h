#pragma once
// The app booted headless with the dress-up level put on stage directly (the selection's way in
// is the script's job), and helpers that play it by touches: a category opened, its pages
// turned, a decoration dragged onto its zone, the room done, the candy done. Times are measured
// from the frame the level's entry transition ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/Timeline.h"
#include "game/base/StoredKeys.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"
#include "game/testing/Harness.h"

namespace dressup_test {

using engine::Vec2;

// Long enough for "btnsCome1" (1 s after the entry, 0.67 s long) or "btnsGo1" and
// "candyCome" (1 s apart, the candy's buttons in place 0.9 s later) to have placed the buttons.
inline constexpr double kButtonsIn = 1.9;
inline constexpr double kCandyIn = 2.1;

class DressUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.frames(2);
        enterLevel();
    }

    void enterLevel() {
        engine::Scene* scene = GamePlaySceneDressUp::createScene();
        engine::Director::getInstance()->replaceSceneWithFade(scene, 0.5);
        ASSERT_TRUE(runUntil([&] { return h.runningScene() == scene && !h.inTransition(); }, 2));
        level = dynamic_cast<GamePlaySceneDressUp*>(h.screenLayer());
        ASSERT_NE(level, nullptr);
        entered = h.time();
    }

    // Frames until `done` holds, at most `seconds`; false when it never did.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (int i = Harness::framesFor(seconds); i > 0; --i) {
            if (done()) return true;
            h.frames(1);
        }
        return done();
    }
    double sinceEntry() const { return h.time() - entered; }
    void until(double t) {
        while (sinceEntry() < t - 1e-9) h.frames(1);
    }

    engine::Node* node(const std::string& path) {
        engine::Node* n = h.find(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    Vec2 at(const std::string& path) {
        engine::Node* n = node(path);
        return n ? Harness::pointOf(n) : Vec2{-1, -1};
    }
    static std::string button(int c) { return "buttonGrid/btn" + std::to_string(c + 1); }
    static std::string zone(int c) { return "level4/rect" + std::to_string(c + 1); }
    static std::string thumbnail(int c, int item) {
        return "grid/item" + std::to_string(c) + "_" + std::to_string(item + 1);
    }
    const kit::Decorate& catalogue() const { return level->catalogue(); }

    // The category's grid, on the page that holds `item` (turned with the up button).
    void open(int c, int item = 0) {
        h.tap(at(button(c)));
        ASSERT_TRUE(node("level4/grid")->isVisible()) << "category " << c;
        while (catalogue().currentPage() != item / dressup::kSlots) h.tap(at("grid/up"));
    }
    // Down on the thumbnail, `steps` moves to the category's zone, and (unless `keepDown`) up.
    void decorate(int c, int item, bool keepDown = false, int steps = 8) {
        open(c, item);
        const Vec2 from = at(thumbnail(c, item)), to = at(zone(c));
        h.down(from);
        h.frames(1);
        for (int s = 1; s <= steps; ++s) {
            h.move(from + (to - from) * (static_cast<float>(s) / steps));
            h.frames(1);
        }
        if (!keepDown) {
            h.up(to);
            h.frames(1);
        }
    }
    // Decorated and settled, with its reward.
    void decorateAndSettle(int c, int item) {
        decorate(c, item);
        h.advance(1);
    }
    // A room decoration, the room's done button, and the candy in place.
    void toCandy() {
        until(kButtonsIn);
        decorateAndSettle(0, 0);
        h.tap(at("level4/doneBtn"));
        h.advance(kCandyIn);
    }
    // All four candy categories used.
    void toCandyDone() {
        toCandy();
        for (int c = dressup::kCandyGroup.first; c < dressup::kCandyGroup.end; ++c)
            decorateAndSettle(c, c);
    }

    // The timeline plays the named animation (once or looped).
    static bool playing(engine::Timeline* t, const char* animation, bool looped) {
        if (!t) return false;
        const engine::AnimationInfo info = t->getAnimationInfo(animation);
        return t->isPlaying() && t->isLooping() == looped && t->getStartFrame() == info.from &&
               t->getEndFrame() == info.to;
    }
    static std::string pictureOf(engine::Node* n) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        return s ? s->getPictureName() : std::string("(not a sprite)");
    }
    int effectsNamed(const std::string& file) {
        int n = 0;
        for (const auto& e : h.audio().effectsPlayed(0))
            if (e.file == file) ++n;
        return n;
    }
    bool gate() { return keys::get(keys::touchState); }

    Harness h;
    GamePlaySceneDressUp* level = nullptr;
    double entered = 0;
};

}  // namespace dressup_test
