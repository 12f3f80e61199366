// The level-complete popup over a stand-in level layer: the 1.48 s of ignored taps, the click
// on every tap after that, home, returncapture, and that the level below still gets touches.
#include "game/menus/LevelUp.h"

#include "engine/event/EventListener.h"
#include "tests/support/AppFixture.h"

namespace {

// Puts the popup on a bare layer that only counts touches, so its timing, buttons and scene
// changes can be tested without playing a level. Tests call show, let the clock run past 1.48 s,
// then tap at points looked up by button name and read the result from the audio log, the
// transition state and the name of the running scene's first child. The layer's listener claims
// each touch it gets, so levelTouches grows only if the popup above lets the touch through.
class LevelUpTest : public app_test::AppTest {
protected:
    // A level layer on stage with the popup laid over it the way levels do at their end.
    LevelUp* show(int level) {
        levelLayer = engine::Layer::create();
        levelLayer->setName("Level");
        runLayer(levelLayer);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++levelTouches;
            return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                               levelLayer);
        LevelUp* popup = LevelUp::createLevelUp(nullptr, levelLayer, level);
        EXPECT_NE(popup, nullptr);
        levelLayer->addChild(popup, 20);
        popup->showLevel();
        return popup;
    }
    // Takes a point in world coordinates, as pointOf gives it, and converts it for the director. A
    // tap lasts two frames, one after the press and one after the release.
    void tapAt(engine::Vec2 p) {
        director->handleTouch(engine::EventTouch::Code::Began, 0, director->convertToUI(p));
        frames(1);
        director->handleTouch(engine::EventTouch::Code::Ended, 0, director->convertToUI(p));
        frames(1);
    }
    engine::Vec2 pointOf(LevelUp* popup, const char* name) {
        engine::Node* root = popup->getChildByName("levelUpRoot");
        EXPECT_NE(root, nullptr);
        engine::Node* node = root ? root->getChildByName(name) : nullptr;
        EXPECT_NE(node, nullptr) << name;
        // A missing node has already failed the test by here; the zero point only keeps the rest
        // from reaching through null.
        return node ? node->getWorldBoundingBox().center() : engine::Vec2{};
    }
    std::string screen() {
        engine::Scene* scene = director->getRunningScene();
        return scene && scene->getChildrenCount() ? scene->getChildren().front()->getName() : "";
    }
    bool clicked() { return audio->wasPlayed(LevelUp::kSelectionSound); }

    engine::Layer* levelLayer = nullptr;
    int levelTouches = 0;
};

TEST_F(LevelUpTest, TapsDoNothingUntilTheRewardSequenceHasPlayed) {
    LevelUp* popup = show(1);
    frames(1);
    EXPECT_TRUE(audio->wasPlayed(LevelUp::kSparklesSound));
    until(1.4);
    audio->mark();
    // The tap takes two frames, so it ends at about 1.467 s, still just inside the 1.48 s.
    tapAt(pointOf(popup, "home"));
    EXPECT_FALSE(popup->isReady());
    EXPECT_FALSE(clicked());
    EXPECT_FALSE(director->isInTransition());

    until(1.48 + 2.0 / 30);
    EXPECT_TRUE(popup->isReady());
    EXPECT_TRUE(audio->wasPlayed(LevelUp::kCongratulationSound));
    // A tap beside every button still clicks, changes nothing, and reaches the level.
    const int before = levelTouches;
    tapAt({60, 600});
    EXPECT_TRUE(clicked());
    EXPECT_FALSE(director->isInTransition());
    EXPECT_EQ(levelTouches, before + 1);
}

TEST_F(LevelUpTest, HomeGoesToTheMainMenuNotTheSelection) {
    LevelUp* popup = show(2);
    until(1.6);
    tapAt(pointOf(popup, "home"));
    EXPECT_TRUE(director->isInTransition());
    until(1.6 + 0.6);
    EXPECT_EQ(screen(), "MainMenu");
}

TEST_F(LevelUpTest, AfterReturnCaptureOnlyHomeAndReplayAct) {
    LevelUp* popup = show(4);
    // Called before the reward sequence has played; its changes to the buttons and texts must
    // still hold at 1.6 s.
    popup->returncapture();
    until(1.6);
    engine::Node* root = popup->getChildByName("levelUpRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->getChildByName("next")->isVisible());
    EXPECT_FALSE(root->getChildByName("popup")->getChildByName("Text")->isVisible());
    EXPECT_TRUE(root->getChildByName("popup")->getChildByName("Text1")->isVisible());

    tapAt(pointOf(popup, "next"));
    EXPECT_FALSE(director->isInTransition());

    // The tap on the hidden next may have clicked already, so the log is marked again to tie the
    // click to replay.
    audio->mark();
    tapAt(pointOf(popup, "replay"));
    EXPECT_TRUE(clicked());
    EXPECT_TRUE(director->isInTransition());
    until(2.4);
    // The popup was made for level 4, and replay leads back to that level's scene.
    EXPECT_EQ(screen(), "GamePlaySceneDressUp");
}

TEST_F(LevelUpTest, RunSceneNumberIgnoresNumbersWithoutALevel) {
    LevelUp* popup = show(1);
    // 0 and 5 lie just outside levels 1 to 4, and 99 far beyond them.
    for (unsigned n : {0u, 5u, 99u}) {
        popup->runSceneNumber(n);
        frames(1);
        EXPECT_FALSE(director->isInTransition()) << n;
    }
}

}  // namespace
