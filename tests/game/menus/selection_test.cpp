// The level selection on the gameplay frame, reached from the main menu's play button: the
// 3.5 s of refused touches, home, the level buttons, the more-apps poll and the touch gate.
#include "engine/platform/FileUtils.h"
#include "engine/timeline/SceneFile.h"
#include "game/menus/GamePlayScenceSelection.h"
#include "tests/game/menus/MenusFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using menus_test::MenusTest;

class SelectionTest : public MenusTest {
protected:
    // The selection at the frame its entry transition ends.
    void toSelection() {
        toMenu();
        h.advance(3.0);
        tap("playBtn");
        ASSERT_TRUE(reach("GamePlayScenceSelection", 3));
    }
    // ... and once it takes touches.
    void toReady() {
        toSelection();
        h.advance(3.6);
        ASSERT_FALSE(selection()->isOverlayUp());
    }
    GamePlayScenceSelection* selection() {
        return dynamic_cast<GamePlayScenceSelection*>(h.screenLayer());
    }
    bool particleOn() {
        GamePlayScenceSelection* s = selection();
        EXPECT_NE(s, nullptr) << "the selection has gone";
        return s && s->getTouchParticle()->isActive();
    }
    // A tap on home that the screen ignored: no particle while the finger is down, no click,
    // and the screen stays.
    void expectHomeIgnored() {
        h.mark();
        const engine::Vec2 home = at("home");
        h.down(home);
        h.frames(1);
        EXPECT_FALSE(particleOn());
        h.up(home);
        h.advance(0.6);
        EXPECT_EQ(h.screenName(), "GamePlayScenceSelection");
        EXPECT_FALSE(h.inTransition());
        EXPECT_FALSE(played("sounds/selection.mp3"));
    }
};

TEST_F(SelectionTest, TouchesInTheFirstThreeAndAHalfSecondsDoNothing) {
    toSelection();
    EXPECT_EQ(h.settings().getIntegerForKey("GirlSelection", -1), 0);
    EXPECT_TRUE(played("sounds/start.mp3"));
    h.advance(3.0);
    h.mark();
    tap("btn1");
    tap("btn4");
    expectHomeIgnored();  // its tap ends 3.4 s in
    EXPECT_EQ(h.settings().getIntegerForKey("GirlSelection", -1), 0);

    // From 3.5 s on, a tap anywhere is taken and shows the particle.
    h.advance(0.1);
    h.down({480, 200});
    h.frames(1);
    EXPECT_TRUE(particleOn());
    h.up({480, 200});
    h.frames(1);
    EXPECT_FALSE(particleOn());
}

TEST_F(SelectionTest, HomeLeadsBackToTheMainMenu) {
    toReady();
    h.mark();
    const engine::Vec2 home = at("home");
    h.down(home);
    EXPECT_TRUE(played("sounds/selection.mp3"));
    EXPECT_FALSE(gate());
    h.frames(1);
    h.up(home);
    EXPECT_TRUE(h.inTransition());
    // The main menu's exit dialog, built as it enters, switched the gate back on.
    EXPECT_TRUE(gate());
    ASSERT_TRUE(reach("MainMenu", 0.6));
}

TEST_F(SelectionTest, WithTheGateOffNoButtonReacts) {
    toReady();
    keys::set(keys::touchState, false);
    expectHomeIgnored();
    tap("btn1");
    EXPECT_EQ(h.settings().getIntegerForKey("GirlSelection", -1), 0);
}

TEST_F(SelectionTest, EachLevelButtonOpensItsLevel) {
    static const char* const kLevelScreens[] = {"GamePlaySceneShopping", "GamePlaySceneCleaning",
                                                "GamePlaySceneCandyMaking", "GamePlaySceneDressUp"};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("level " + std::to_string(k));
        if (k > 1) h.relaunch();
        toReady();
        h.mark();
        tap("btn" + std::to_string(k));
        EXPECT_EQ(h.settings().getIntegerForKey("GirlSelection", -1), k - 1);
        EXPECT_TRUE(played("sounds/selection.mp3"));
        EXPECT_TRUE(reach(kLevelScreens[k - 1], 0.6));
    }
}

TEST_F(SelectionTest, TheFourthButtonStaysWhereTheSceneFilePutsIt) {
    toReady();
    engine::Node* fourth = selection()->getLevelButton(4);
    ASSERT_NE(fourth, nullptr);
    const engine::Vec2 start = fourth->getPosition();
    for (int i = 0; i < 5; ++i) h.tap({480, 200});
    EXPECT_EQ(fourth->getPosition(), start);
}

TEST_F(SelectionTest, AMoreAppsOverlayBlocksTouchesUntilThePollSeesItClosed) {
    toReady();
    // At scale 0 the button takes no touch, not even on its very point; shown (as an animation
    // of the scene file could show it) it opens the overlay.
    engine::Node* more = selection()->getMoreAppsButton();
    ASSERT_NE(more, nullptr);
    tap("moreGames");
    EXPECT_FALSE(selection()->isOverlayUp());
    more->setScale(1);
    more->setVisible(true);
    tap("moreGames");
    EXPECT_TRUE(selection()->isOverlayUp());
    keys::set(keys::MoreAppClick, false);  // still open
    h.advance(2.2);
    expectHomeIgnored();
    keys::set(keys::MoreAppClick, true);
    EXPECT_TRUE(runUntil([&] { return !selection()->isOverlayUp(); }, 2.0 + 1.0 / 30));
    tap("home");
    EXPECT_TRUE(reach("MainMenu", 0.6));
}

// An artist's broken selection file: the screen logs it and stays empty, but it is there, with
// its frame, and home still leads back to the main menu.
TEST_F(SelectionTest, ABrokenSceneFileLeavesAnEmptyScreenWhoseHomeStillWorks) {
    toMenu();
    testing_support::TempDir dir;
    testing_support::writeFile(dir.file("Selection.csb"), "{\"format\": 1, \"root\": {");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::vector<std::string> paths = files.getSearchPaths();
    files.addSearchPath(dir.path() + "/", true);
    engine::SceneFile::clearCache();
    testing_support::LogCapture log;
    h.advance(3.0);
    tap("playBtn");
    ASSERT_TRUE(reach("GamePlayScenceSelection", 3));
    EXPECT_TRUE(log.contains("Selection.csb")) << "no log line names the file";
    h.advance(3.6);
    EXPECT_FALSE(selection()->isOverlayUp());
    h.tap({195, 360});  // where the first level button would be: nothing, and no crash
    EXPECT_EQ(h.screenName(), "GamePlayScenceSelection");
    tap("home");
    EXPECT_TRUE(reach("MainMenu", 0.6));
    files.setSearchPaths(paths);
    engine::SceneFile::clearCache();
}

}  // namespace
