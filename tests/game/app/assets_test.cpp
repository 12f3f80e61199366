// The placeholder assets meet every screen's declaration (every screen linked into the game).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture.h"
#include "tests/support/Process.h"

namespace {

TEST(Assets, BuiltFolderMeetsEveryDeclaration) {
    const auto& all = engine::AssetDeclarations::all();
    std::set<std::string> screens;
    for (const auto& d : all) screens.insert(d.screen);
    // The app shell's own screens must have registered: the whole game library is linked.
    for (const char* s : {"Splash", "Music", "loadAd", "exitMenu"})
        EXPECT_TRUE(screens.count(s)) << s;
    std::vector<std::string> problems = engine::checkAssets(TEST_ASSET_DIR, all);
    engine::AutoreleasePool::instance().drain();
    engine::TextureCache::getInstance().removeAll();
    for (const auto& p : problems) ADD_FAILURE() << p;
}

// An artist's folder that lacks the app shell's files: the runner's check names each one.
TEST(Assets, CheckerRunOnAFolderMissingTheFilesNamesThem) {
    auto [status, out] =
        testing_support::runCommand(std::string(THISGAME_EXE) + " --check-assets /tmp 2>&1");
    EXPECT_EQ(status, 1);
    for (const char* name : {"promotion/loadingSc.csb", "exitMenu.csb", "Armatures/black.csb",
                             "soundOn.png", "promotion/Adloading/bar.png"})
        EXPECT_NE(out.find(name), std::string::npos) << name << "\n" << out;
}

// The runner's touch-target check over the built folder: every screen's targets listed, none of
// them overlapping another that takes touches at the same moment.
TEST(Assets, NoTwoTouchTargetsOfAScreenOverlap) {
    auto [status, out] = testing_support::runCommand(
        std::string(THISGAME_EXE) + " --check-assets '" TEST_ASSET_DIR "' --targets 2>&1");
    EXPECT_EQ(status, 0) << out;
    for (const char* screen :
         {"MainMenu (mainMenu.csb)", "GamePlayScenceSelection (Selection.csb)",
          "GamePlaySceneShopping (level1.csb)", "GamePlaySceneCleaning (level2.csb)",
          "GamePlaySceneCandyMaking (level3.csb)", "GamePlaySceneDressUp (level4.csb)",
          "LevelUp (levelUpMenu.csb)", "exitMenu (exitMenu.csb)", "ParentalGate"})
        EXPECT_NE(out.find(std::string("touch targets of ") + screen), std::string::npos)
            << screen << "\n"
            << out;
    EXPECT_EQ(out.find("OVERLAP"), std::string::npos) << out;
    EXPECT_NE(out.find(", 0 overlaps"), std::string::npos) << out;
}

}  // namespace
