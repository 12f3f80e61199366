// The title screen, booted through the splash: music on entry, play, the rate-us popup, the
// overlay polls and the title's 2 s guard.
#include "game/menus/MainMenu.h"

#include <algorithm>

#include "engine/event/Event.h"
#include "engine/platform/FileUtils.h"
#include "engine/timeline/SceneFile.h"
#include "tests/game/menus/MenusFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using menus_test::MenusTest;

class MainMenuTest : public MenusTest {
protected:
    MainMenu* menu() { return dynamic_cast<MainMenu*>(h.screenLayer()); }
    // The menu after its intro: every button in place, the title enabled.
    void toIdle() {
        toMenu();
        h.advance(3.0);
        ASSERT_NE(menu(), nullptr);
        ASSERT_TRUE(menu()->isTitleEnabled());
    }
    int timesPlayed(const std::string& file) {
        auto effects = h.audio().effectsPlayed();
        return static_cast<int>(
            std::count_if(effects.begin(), effects.end(),
                          [&](const engine::AudioEvent& e) { return e.file == file; }));
    }
    // Play leads to the selection 1.5 s after the tap, plus the 0.5 s fade.
    void expectPlayLeads() {
        tap("playBtn");
        h.advance(1.4);
        EXPECT_EQ(h.screenName(), "MainMenu");
        EXPECT_FALSE(h.inTransition());
        EXPECT_TRUE(reach("GamePlayScenceSelection", 0.7));
    }
    // Play is refused: after the whole leave delay the menu is still on stage.
    void expectPlayRefused() {
        tap("playBtn");
        h.advance(2.2);
        EXPECT_EQ(h.screenName(), "MainMenu");
        EXPECT_FALSE(h.inTransition());
    }
};

class MusicOnEntry : public MainMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MusicOnEntry, EveryEntryAsksForTheLoopedMusicOnlyWithSoundOn) {
    const bool sound = GetParam();
    h.presetBool("soundState", sound);
    toMenu();
    auto expectMusic = [&] {
        if (sound) {
            ASSERT_TRUE(h.audio().currentMusic().has_value());
            EXPECT_EQ(h.audio().currentMusic()->file, "bg.mp3");
            EXPECT_TRUE(h.audio().currentMusic()->loop);
            EXPECT_TRUE(played("bg.mp3"));
        } else {
            EXPECT_FALSE(played("bg.mp3"));
            EXPECT_FALSE(h.audio().musicNow().has_value());
        }
    };
    expectMusic();
    // A second entry, from the selection's home button, asks again.
    h.advance(3.0);
    expectPlayLeads();
    ASSERT_TRUE(reach("GamePlayScenceSelection"));
    h.advance(3.6);
    h.mark();
    tap("home");
    ASSERT_TRUE(reach("MainMenu", 1.0));
    expectMusic();
}

INSTANTIATE_TEST_SUITE_P(Sound, MusicOnEntry, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(MainMenuTest, FirstVisitOfARunMarksTheFeedRequestAndAsksForTheBanner) {
    toMenu();
    EXPECT_TRUE(keys::get(keys::dDone));
    EXPECT_TRUE(h.host().wasCalled("showAd", 1));
    EXPECT_TRUE(h.settings().hasKey("internetoff"));
    EXPECT_FALSE(keys::get(keys::internetoff));
}

TEST_F(MainMenuTest, AcceptsTapsWhileTheTouchGateIsOff) {
    toIdle();
    keys::set(keys::touchState, false);
    h.mark();
    expectPlayLeads();
    EXPECT_TRUE(played("sounds/selection.mp3"));
}

class RateUsAnswer : public MainMenuTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RateUsAnswer, WhileThePopupIsUpPlayWaitsForTheAnswer) {
    const std::string answer = GetParam();
    toIdle();
    tap("rateusbtn");
    h.advance(0.6);
    EXPECT_TRUE(h.isShown(h.find("rateusPopup/" + answer)));
    expectPlayRefused();
    h.urls().mark();
    tap("rateusPopup/" + answer);
    if (answer == "yes") {
        EXPECT_TRUE(h.urls().wasOpened(
            "https://play.google.com/store/apps/details?id=com.tallowby.marbletopdiner"));
    } else {
        EXPECT_TRUE(h.urls().openedSince().empty());
    }
    // 0.5 s of the popup going away, then play works again.
    h.advance(0.6);
    expectPlayLeads();
}

INSTANTIATE_TEST_SUITE_P(Answers, RateUsAnswer, ::testing::Values("yes", "no"));

TEST_F(MainMenuTest, OverlayClosingUnblocksWithinTwoSecondsAndActivatesPrivacy) {
    toIdle();
    // The privacy button starts inactive.
    EXPECT_FALSE(menu()->isPrivacyEnabled());
    tap("privacybtn");
    EXPECT_FALSE(h.settings().hasKey("privacyload"));
    EXPECT_FALSE(menu()->isBlocked());

    tap("moreFun");
    // The overlay is up until its cross writes the key.
    EXPECT_FALSE(keys::get(keys::MoreAppClick));
    EXPECT_TRUE(menu()->isBlocked());
    expectPlayRefused();
    tap("crossbtn");
    EXPECT_TRUE(keys::get(keys::MoreAppClick));
    EXPECT_TRUE(runUntil([&] { return !menu()->isBlocked(); }, 2.0 + 1.0 / 30));
    EXPECT_TRUE(menu()->isPrivacyEnabled());
    EXPECT_TRUE(menu()->isPlayEnabled());

    // Privacy now opens its popup: blocked, gate off, until the popup is closed.
    keys::set(keys::touchState, true);
    tap("privacybtn");
    EXPECT_FALSE(keys::get(keys::privacyload));
    EXPECT_TRUE(menu()->isBlocked());
    EXPECT_FALSE(gate());
    EXPECT_FALSE(menu()->isPrivacyEnabled());
    h.advance(2.1);
    EXPECT_TRUE(menu()->isBlocked());
    tap("OvraniPolicy/closeButton");
    EXPECT_TRUE(keys::get(keys::privacyload));
    EXPECT_TRUE(runUntil([&] { return !menu()->isBlocked(); }, 2.0 + 1.0 / 30));
    EXPECT_TRUE(gate());
    EXPECT_TRUE(menu()->isPrivacyEnabled());
    expectPlayLeads();
}

TEST_F(MainMenuTest, TitleReactsToOneTapEveryTwoSeconds) {
    toIdle();
    h.mark();
    tap("title");
    EXPECT_EQ(timesPlayed("welcome.mp3"), 1);
    h.advance(1.0);
    tap("title");
    EXPECT_EQ(timesPlayed("welcome.mp3"), 1);
    h.advance(1.0);
    tap("title");
    EXPECT_EQ(timesPlayed("welcome.mp3"), 2);
}

// An artist's broken menu file: the menu logs it and stays empty, but it is on stage with its
// music and its exit dialog, so the back key still offers the way out.
TEST_F(MainMenuTest, ABrokenSceneFileLeavesAnEmptyMenuThatTheBackKeyStillLeaves) {
    h.launch();
    testing_support::TempDir dir;
    testing_support::writeFile(dir.file("mainMenu.csb"), "{\"format\": 1, \"root\": [");
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::vector<std::string> paths = files.getSearchPaths();
    files.addSearchPath(dir.path() + "/", true);
    engine::SceneFile::clearCache();
    testing_support::LogCapture log;
    ASSERT_TRUE(reach("MainMenu"));
    EXPECT_TRUE(log.contains("mainMenu.csb")) << "no log line names the file";
    h.advance(3.0);
    h.tap({480, 250});  // where play would be: nothing, and no crash
    h.advance(2.0);
    EXPECT_EQ(h.screenName(), "MainMenu");
    h.key(static_cast<int>(engine::KeyCode::Back));
    h.frames(1);
    EXPECT_TRUE(keys::get(keys::exitVisible));
    files.setSearchPaths(paths);
    engine::SceneFile::clearCache();
}

}  // namespace
