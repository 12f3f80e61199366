#pragma once
// The app booted headless with one level put on stage directly (the selection's way in is the
// scripts' job), and what every level's tests look at: frames until something holds, the clock
// since the entry transition ended, nodes and their points, drags, pictures, effects, the touch
// gate.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/loop/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "game/base/StoredKeys.h"
#include "game/headless/Harness.h"
#include "tests/game/headless/HarnessTest.h"
#include "tests/support/TestSupport.h"

// An asset file replaced for the lifetime of the object: `content` is written under `name` in
// a folder searched first, and the scene-file cache is emptied on the way in and out.
class ReplacedAsset {
public:
    ReplacedAsset(const std::string& name, const std::string& content)
        : _paths(engine::FileUtils::getInstance().getSearchPaths()) {
        testing_support::writeFile(_dir.file(name), content);
        engine::FileUtils::getInstance().addSearchPath(_dir.path() + "/", true);
        engine::SceneFile::clearCache();
    }
    ~ReplacedAsset() {
        engine::FileUtils::getInstance().setSearchPaths(_paths);
        engine::SceneFile::clearCache();
    }
    ReplacedAsset(const ReplacedAsset&) = delete;
    ReplacedAsset& operator=(const ReplacedAsset&) = delete;

private:
    testing_support::TempDir _dir;
    std::vector<std::string> _paths;
};

// A touch `id` that goes down at `from` and moves in `steps` frames to `to`, still down there;
// `afterMove`, when given, is asked after each move before its frame runs.
inline void slideTouch(Harness& h, engine::Vec2 from, engine::Vec2 to, int steps, int id = 0,
                       const std::function<void()>& afterMove = {}) {
    h.down(from, id);
    h.frames(1);
    for (int s = 1; s <= steps; ++s) {
        h.move(from + (to - from) * (static_cast<float>(s) / steps), id);
        if (afterMove) afterMove();
        h.frames(1);
    }
}
// Lifts touch `id` at `at` and runs the frame that takes it.
inline void liftTouch(Harness& h, engine::Vec2 at, int id = 0) {
    h.up(at, id);
    h.frames(1);
}

template <class Level>
class LevelTest : public HarnessTest {
protected:
    using Vec2 = engine::Vec2;

    void SetUp() override {
        h.launch();
        h.frames(2);
        enterLevel();
    }

    void enterLevel() {
        engine::Scene* scene = Level::createScene();
        engine::Director::getInstance()->replaceSceneWithFade(scene, 0.5);
        ASSERT_TRUE(runUntil([&] { return h.runningScene() == scene && !h.inTransition(); }, 2));
        level = dynamic_cast<Level*>(h.screenLayer());
        ASSERT_NE(level, nullptr);
        entered = h.time();
    }

    double sinceEntry() const { return h.time() - entered; }
    // Runs frames until `t` seconds after `start` (a clock reading).
    void untilAfter(double start, double t) {
        while (h.time() < start + t - 1e-9) h.frames(1);
    }
    // Runs frames until `t` seconds after the entry transition ended.
    void until(double t) { untilAfter(entered, t); }

    engine::Node* node(const std::string& path) {
        engine::Node* n = h.find(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }

    // A touch that goes down at `from`, moves in `steps` frames to `to` and lifts there.
    void drag(Vec2 from, Vec2 to, int steps = 10) {
        slideTouch(h, from, to, steps);
        liftTouch(h, to);
    }

    // Like drag, and returns the clock at the move that dropped the node (`dropped` turned
    // true), or -1 when it never did.
    double dragUntil(Vec2 from, Vec2 to, const std::function<bool()>& dropped, int steps = 10) {
        double at = -1;
        slideTouch(h, from, to, steps, 0, [&] {
            if (at < 0 && dropped()) at = h.time();
        });
        liftTouch(h, to);
        return at;
    }

    // The timeline plays the named animation (once or looped).
    static bool playing(engine::Timeline* t, const char* animation, bool looped) {
        if (!t) return false;
        const engine::AnimationInfo info = t->getAnimationInfo(animation);
        return t->isPlaying() && t->isLooping() == looped && t->getStartFrame() == info.from &&
               t->getEndFrame() == info.to;
    }
    engine::Timeline* timeline() { return level->getLevelTimeline(); }
    // The level timeline plays the named animation (once or looped).
    bool playing(const std::string& animation, bool looped) {
        return playing(timeline(), animation.c_str(), looped);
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
    Level* level = nullptr;
    double entered = 0;
};
