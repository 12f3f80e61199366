#pragma once
// The least level a kit mechanism serves (the cleaning row's frame: it has a hint hand), on a
// running scene with a real level timeline, and boxes to stand for the level's nodes.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "game/base/StoredKeys.h"
#include "game/frame/GameplayFrame.h"
#include "tests/support/AppFixture.h"

namespace kit_test {

using engine::Vec2;

class KitLevel : public GameplayFrame {
public:
    KitLevel() : GameplayFrame(frame::kCleaning) {}
    bool build(engine::PhysicsWorld* world) {
        if (!initFrameLayer()) return false;
        registerFrameListeners(world);
        createTouchParticles();
        createCommonButtons();
        return true;
    }
};

class KitTest : public app_test::AppTest {
protected:
    // `timelineFile`: a scene file whose timeline has the animations the test's rows name.
    void buildLevel(const char* timelineFile) {
        engine::Scene* scene = engine::Scene::createWithPhysics();
        level = new KitLevel();
        ASSERT_TRUE(level->build(scene->getPhysicsWorld()));
        level->autorelease();
        scene->addChild(level);
        engine::Node* root = engine::Node::create();
        level->addChild(root);
        timeline = engine::SceneFile::loadTimeline(timelineFile);
        ASSERT_NE(timeline, nullptr);
        root->runAction(timeline);
        director->runWithScene(scene);
        frames(1);
    }

    // A node of `size` centred at `at` in `parent` (the level unless given).
    engine::Node* box(Vec2 at, engine::Size size = {40, 40}, engine::Node* parent = nullptr) {
        engine::Node* node = engine::Node::create();
        node->setContentSize(size);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(at);
        (parent ? parent : level)->addChild(node);
        return node;
    }
    void advance(double seconds) { frames(static_cast<int>(seconds * 30 + 0.5)); }
    bool gate() { return keys::get(keys::touchState); }
    // The timeline loops (or plays once) the named animation.
    bool playing(const std::string& animation, bool looped) {
        return timeline->isPlaying() && timeline->isLooping() == looped &&
               timeline->getStartFrame() == timeline->getAnimationInfo(animation).from;
    }

    KitLevel* level = nullptr;
    engine::Timeline* timeline = nullptr;
};

}  // namespace kit_test
