#pragma once
// The app booted headless with the shopping level put on stage directly (the selection's way in
// is the script's job), and helpers that play it: products into the trolley, scans and tags,
// the money. Times are measured from the frame the level's entry transition ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/Timeline.h"
#include "game/base/StoredKeys.h"
#include "game/levels/shopping/GamePlaySceneShopping.h"
#include "game/testing/Harness.h"

namespace shopping_test {

using engine::Vec2;

class ShoppingTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.launch();
        h.frames(2);
        enterLevel();
    }

    void enterLevel() {
        engine::Scene* scene = GamePlaySceneShopping::createScene();
        engine::Director::getInstance()->replaceSceneWithFade(scene, 0.5);
        ASSERT_TRUE(runUntil([&] { return h.runningScene() == scene && !h.inTransition(); }, 2));
        level = dynamic_cast<GamePlaySceneShopping*>(h.screenLayer());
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
    // Runs frames until `t` seconds after the entry transition ended.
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
    engine::Node* item(int k) { return node("level1/bg/item" + std::to_string(k)); }
    engine::Node* carried(int k) { return node("level1/itemT" + std::to_string(k)); }

    // A touch that goes down at `from`, moves in `steps` frames to `to` and lifts there.
    void drag(Vec2 from, Vec2 to, int steps = 10) {
        h.down(from);
        h.frames(1);
        for (int s = 1; s <= steps; ++s) {
            h.move(from + (to - from) * (static_cast<float>(s) / steps));
            h.frames(1);
        }
        h.up(to);
        h.frames(1);
    }

    // Like drag, and returns the clock at the move that dropped the node (`dropped` turned
    // true), or -1 when it never did.
    double dragUntil(Vec2 from, Vec2 to, const std::function<bool()>& dropped, int steps = 10) {
        h.down(from);
        h.frames(1);
        double at = -1;
        for (int s = 1; s <= steps; ++s) {
            h.move(from + (to - from) * (static_cast<float>(s) / steps));
            if (at < 0 && dropped()) at = h.time();
            h.frames(1);
        }
        h.up(to);
        h.frames(1);
        return at;
    }

    // ---- playing the level
    void takeProduct(int k) {
        ASSERT_TRUE(runUntil([&] { return level->isItemReady(k - 1); }, 10)) << "product " << k;
        drag(at("level1/bg/item" + std::to_string(k)), at("level1/trali"));
        ASSERT_FALSE(level->isItemReady(k - 1)) << "product " << k << " was not dropped";
    }
    void takeProducts(int count) {
        for (int k = 1; k <= count; ++k) takeProduct(k);
    }
    // Scan k (1-based) and wait until its tag is ready.
    void scan(int k) {
        ASSERT_TRUE(runUntil([&] { return level->isScanReady(k - 1); }, 10)) << "scan " << k;
        h.tap(at("level1/scanner"));
        ASSERT_TRUE(runUntil([&] { return level->isTagReady(k - 1); }, 7)) << "tag " << k;
    }
    void bagTag(int k) {
        drag(at("level1/tag"), at("level1/bag"));
        ASSERT_FALSE(level->isTagReady(k - 1)) << "tag " << k << " was not dropped";
    }
    void toCheckout() {
        takeProducts(12);
        ASSERT_TRUE(runUntil([&] { return level->isScanReady(0); }, 10));
    }
    void toPayment() {
        toCheckout();
        for (int k = 1; k <= 12; ++k) {
            scan(k);
            bagTag(k);
        }
        ASSERT_TRUE(runUntil([&] { return level->isMoneyReady(); }, 12));
    }

    engine::Timeline* timeline() { return level->getLevelTimeline(); }
    // The level timeline plays the named animation (once or looped).
    bool playing(const char* animation, bool looped) {
        engine::Timeline* t = timeline();
        const engine::AnimationInfo info = t->getAnimationInfo(animation);
        return t->isPlaying() && t->isLooping() == looped && t->getStartFrame() == info.from &&
               t->getEndFrame() == info.to;
    }
    int effectsNamed(const std::string& file) {
        int n = 0;
        for (const auto& e : h.audio().effectsPlayed(0))
            if (e.file == file) ++n;
        return n;
    }
    static std::string pictureOf(engine::Node* n) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        return s ? s->getPictureName() : std::string("(not a sprite)");
    }
    bool gate() { return keys::get(keys::touchState); }

    Harness h;
    GamePlaySceneShopping* level = nullptr;
    double entered = 0;
};

}  // namespace shopping_test
