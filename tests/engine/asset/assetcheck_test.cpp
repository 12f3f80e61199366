// The asset checker against a small fixture folder: every declared need that the folder does
// not meet, and every file it holds that the game could not read, is one problem line naming
// the screen, the file and the item.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/asset/AssetDeclaration.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// Registered the way screens do it; runAssetCheck checks these.
const AssetRegistration kRegistered{{
    .screen = "RegisteredScreen",
    .sceneFiles =
        {{.file = "menu.csb", .children = {"playBtn"}, .animations = {"ani"}, .frames = {0, 120}}},
    .sounds = {"sounds/welcome.mp3"},
}};

// As the app registers the folders it adds to the search path at launch.
const AssetSearchFolders kFolders{{"sounds"}};

// Holds two temporary folders: `assets` is the one handed to the checker, `elsewhere` is a decoy
// on the search path that must not satisfy any need. Each test starts from the same files and may
// overwrite some with write() before it runs the check.
class AssetCheck : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Every test reuses names such as menu.csb with different content, so a scene file kept
        // from an earlier test must not answer for this one.
        SceneFile::clearCache();
        // This scene loads but carries two faults of its own: the shelf picture is not in the
        // folder, and the sparks particle file is junk. A declaration that lists menu.csb gets
        // both problems without naming either file.
        write("menu.csb", R"({ "root": { "children": [
            { "name": "playBtn", "type": "file", "file": "btn.csb" },
            { "name": "bg", "children": [ { "name": "item1" } ] },
            { "name": "shelf", "type": "sprite", "picture": "pics/shelf.png" },
            { "name": "sparks", "type": "particle", "file": "particles/junk.plist" } ] },
          "timeline": { "duration": 120, "animations": [ { "name": "ani", "from": 0, "to": 120 } ] } })");
        // playBtn is a node of type "file" that points here, which is what lets the path
        // 'playBtn/label' resolve across two scene files.
        write("btn.csb", R"({ "root": { "children": [ { "name": "label" } ] } })");
        write("still.csb", R"({ "root": {} })");
        // Usable files are the real thing: the checker reads each as the game does.
        copyBuilt("sounds/welcome.mp3", "sounds/welcome.mp3");
        copyBuilt("particles/tinyExp.plist", "particles/tiny.plist");
        copyBuilt("home.png", "pics/ok.png");
        write("sounds/noise.mp3", "not really audio");
        write("particles/empty.plist", "");
        write("particles/junk.plist", "<plist/>");
        write("pics/junk.png", "not really a picture");
        // The checker must only look in the folder it is given.
        savedPaths = FileUtils::getInstance().getSearchPaths();
        savedRoot = FileUtils::getInstance().getDefaultResourceRoot();
        // The search paths were saved just above, before this change, so TearDown can put back the
        // list without these two entries.
        FileUtils::getInstance().addSearchPath(elsewhere.path() + "/", true);
        FileUtils::getInstance().addSearchPath("rel");  // relative: looked up inside the folder
        // Declared as plain "inrel.png", this file can only be found through the relative search
        // path "rel" applied to the checked folder.
        copyBuilt("home.png", "rel/inrel.png");
        testing_support::writeFile(elsewhere.file("pics/shelf.png"), "");
        testing_support::writeFile(elsewhere.file("absent.csb"), R"({ "root": {} })");
    }
    // Undoes the process-wide state a test leaves behind: cached scenes and pictures, picture
    // limits, search paths and resource root. One test lowers the limits to 256 pixels a side, and
    // without the reset later tests would have larger pictures refused.
    void TearDown() override {
        EngineTest::TearDown();
        SceneFile::clearCache();
        TextureCache::getInstance().removeAll();  // the pictures the check decoded
        TextureCache::getInstance().setLimits({});
        FileUtils::getInstance().setSearchPaths(savedPaths);
        FileUtils::getInstance().setDefaultResourceRoot(savedRoot);
    }
    void write(const std::string& name, const std::string& content) {
        testing_support::writeFile(assets.file(name), content);
    }
    // The first name is relative to the built assets, the second to the checked folder, so a file
    // can be placed under another name, as home.png is for pics/ok.png.
    void copyBuilt(const std::string& builtAsset, const std::string& name) {
        write(name, testing_support::readFile(std::string(TEST_ASSET_DIR) + "/" + builtAsset));
    }

    testing_support::TempDir assets, elsewhere;
    std::vector<std::string> savedPaths;
    std::string savedRoot;
};

TEST_F(AssetCheck, ReportsEachMissingItemWithScreenAndFile) {
    // "Fine" is the control: its only need is met, so no line may mention it. Under MainMenu,
    // 'item1' fails although such a node exists, because it sits below bg and a child is given by
    // its path from the root. Frames 0 and 120 are both inside the timeline, while 121 and -1 fall
    // just outside.
    std::vector<AssetDeclaration> declarations = {
        {.screen = "MainMenu",
         .sceneFiles = {{.file = "menu.csb",
                         .children = {"playBtn", "playBtn/label", "bg/item1", "bg/item2", "item1"},
                         .animations = {"ani", "candyAni"},
                         .frames = {0, 120, 121, -1}},
                        {.file = "still.csb", .animations = {"in"}},
                        {.file = "absent.csb", .children = {"x"}}},
         .pictures = {"pics/ok.png", "pics/gone.png", "inrel.png", "pics/junk.png"},
         .particles = {"particles/tiny.plist", "particles/none.plist", "particles/empty.plist",
                       "particles/junk.plist"},
         .sounds = {"sounds/welcome.mp3", "sounds/missing.mp3", "welcome.mp3", "sounds/noise.mp3"}},
        {.screen = "Fine", .sceneFiles = {{.file = "btn.csb", .children = {"label"}}}},
    };
    testing_support::LogCapture log;
    std::vector<std::string> problems = checkAssets(assets.path(), declarations);
    std::vector<std::string> expected = {
        "MainMenu: menu.csb: missing child 'bg/item2'",
        "MainMenu: menu.csb: missing child 'item1'",
        "MainMenu: menu.csb: picture 'pics/shelf.png' (node 'shelf') missing or unreadable",
        "MainMenu: menu.csb: missing animation 'candyAni'",
        "MainMenu: menu.csb: frame 121 outside the timeline (0..120)",
        "MainMenu: menu.csb: frame -1 outside the timeline (0..120)",
        "MainMenu: absent.csb: scene file missing",
        "MainMenu: pics/gone.png: picture missing",
        "MainMenu: particles/none.plist: particle file missing",
        "MainMenu: sounds/missing.mp3: sound missing",
        "MainMenu: particles/empty.plist: particle file unusable: empty or unreadable",
        "MainMenu: particles/junk.plist: particle file unusable: no <plist><dict> at the top",
        "MainMenu: menu.csb: particle file 'particles/junk.plist' (node 'sparks') unusable: no "
        "<plist><dict> at the top",
        "MainMenu: pics/junk.png: picture unusable: does not decode: not a PNG, JPEG, GIF, WebP "
        "or BMP picture",
    };
    // Order is left open here: each line is searched for on its own, and the total below rules out
    // extras.
    for (const auto& e : expected)
        EXPECT_NE(std::find(problems.begin(), problems.end(), e), problems.end()) << e;
    // The sound's reason is SDL_mixer's own wording.
    const std::string noise = "MainMenu: sounds/noise.mp3: sound unusable: does not decode: ";
    // Matches by prefix and wants exactly one, since the text after it comes from the audio
    // library.
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.rfind(noise, 0) == 0; }),
              1);
    // still.csb has no timeline, so its animation cannot be there either.
    auto still = std::find_if(problems.begin(), problems.end(), [](const std::string& p) {
        return p.rfind("MainMenu: still.csb: cannot load the timeline", 0) == 0;
    });
    EXPECT_NE(still, problems.end());
    // The two added are the noise.mp3 and still.csb lines, matched by prefix above: 14 + 2 = 16.
    // The exact total also proves that absent.csb gives one line, with none for its child 'x', and
    // that welcome.mp3 is found through the registered "sounds" folder.
    EXPECT_EQ(problems.size(), expected.size() + 2);
    for (const auto& p : problems) EXPECT_EQ(p.find("Fine:"), std::string::npos) << p;
    // The search paths are the caller's again.
    EXPECT_EQ(FileUtils::getInstance().getSearchPaths()[0], elsewhere.path() + "/");
}

TEST_F(AssetCheck, BrokenSceneFileIsOneProblemWithTheParserMessage) {
    // Replaces the fixture's scene with JSON that stops inside the children array.
    write("menu.csb", R"({ "root": { "children": [ )");
    std::vector<AssetDeclaration> declarations = {
        {.screen = "MainMenu",
         .sceneFiles = {{.file = "menu.csb", .children = {"playBtn"}, .animations = {"ani"}}}}};
    testing_support::LogCapture log;
    std::vector<std::string> problems = checkAssets(assets.path(), declarations);
    // Stops the test here if the count is off, as problems[0] is read next. Neither 'playBtn' nor
    // 'ani' gets a line of its own when the file cannot be parsed.
    ASSERT_EQ(problems.size(), 2u);  // the tree and the timeline
    EXPECT_NE(problems[0].find("MainMenu: menu.csb: cannot load the node tree"), std::string::npos);
    EXPECT_NE(problems[0].find("at byte"), std::string::npos) << problems[0];
}

TEST_F(AssetCheck, PicturesOverTheLimitsAreProblemsWithTheirDecodedSize) {
    write("pics/big.png",
          testing_support::realPicture(testing_support::PictureKind::Png, 300, 200));
    // 500 x 10 is only 5,000 pixels, far below the pixel limit, so the side alone gets it refused.
    write("pics/wide.png",
          testing_support::realPicture(testing_support::PictureKind::Png, 500, 10));
    write("pics/fine.png", testing_support::realPicture(testing_support::PictureKind::Png, 40, 30));
    write("pics/odd.bmp", testing_support::realPicture(testing_support::PictureKind::Bmp, 60, 50));
    write("huge.gif",
          testing_support::hugePicture(testing_support::PictureKind::Gif, 20000, 20000));
    write("wall.csb", R"({ "root": { "children": [
        { "name": "w", "type": "sprite", "picture": "pics/wide.png" },
        { "name": "f", "type": "sprite", "picture": "pics/fine.png" } ] } })");
    // At most 256 pixels a side and 100,000 pixels in all. big.png has 60,000 pixels, so it too
    // fails on its 300-pixel width only.
    TextureCache::getInstance().setLimits({256, 100000});
    std::vector<AssetDeclaration> declarations = {
        {.screen = "Wall",
         .sceneFiles = {{.file = "wall.csb"}},
         .pictures = {"pics/big.png", "huge.gif", "pics/odd.bmp"}}};
    testing_support::LogCapture log;
    PictureTally tally;
    std::vector<std::string> problems = checkAssets(assets.path(), declarations, &tally);
    const std::vector<std::string> expected = {
        "Wall: wall.csb: picture 'pics/wide.png' (node 'w') refused: 500 x 10 (0.0 MiB decoded) "
        "is over the limit of 256 pixels a side",
        "Wall: pics/big.png: picture unusable: refused: 300 x 200 (0.2 MiB decoded) is over the "
        "limit of 256 pixels a side",
        "Wall: huge.gif: picture unusable: refused: 20000 x 20000 (1525.9 MiB decoded) is over "
        "the limit of 256 pixels a side",
    };
    // Compares the whole list, so order counts: the scene's own pictures come before the declared
    // ones. Sizes are at four bytes a pixel: 300 x 200 x 4 = 240,000 bytes, shown as 0.2 MiB.
    EXPECT_EQ(problems, expected);
    // What did decode: fine.png and odd.bmp.
    EXPECT_EQ(tally.count, 2u);
    // 1,200 + 3,000 pixels at four bytes each make 16,800 bytes; the refused pictures add nothing.
    EXPECT_EQ(tally.bytes, (40u * 30 + 60 * 50) * 4);
    EXPECT_EQ(tally.largest, "pics/odd.bmp");
    EXPECT_EQ(tally.largestSize.width, 60);
}

TEST_F(AssetCheck, MissingFolderIsAProblem) {
    // The registered declarations have needs of their own, yet a folder that does not exist must
    // give one line and not one for each need.
    auto problems = checkAssets(assets.path() + "/nope", AssetDeclarations::all());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("/nope"), std::string::npos);
}

TEST_F(AssetCheck, RunAssetCheckPrintsProblemsAndFailsOnAny) {
    ASSERT_FALSE(AssetDeclarations::all().empty());
    EXPECT_EQ(AssetDeclarations::all()[0].screen, "RegisteredScreen");
    testing_support::LogCapture log;
    // Drops the shelf and sparks nodes, leaving just what the registered screen declares. The junk
    // sound, particle and picture files stay in the folder, and the run must still be clean
    // because nothing refers to them.
    write("menu.csb", R"({ "root": { "children": [ { "name": "playBtn" } ] },
        "timeline": { "duration": 120, "animations": [ { "name": "ani", "from": 0, "to": 120 } ] } })");

    // Output is captured only around the call and released before the checks, so a failure message
    // still reaches the console.
    testing::internal::CaptureStdout();
    int clean = runAssetCheck(assets.path());
    std::string cleanOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(clean, 0) << cleanOut;
    EXPECT_NE(cleanOut.find("no problems"), std::string::npos);
    EXPECT_NE(cleanOut.find("MiB decoded; the largest"), std::string::npos) << cleanOut;

    // Breaks all three kinds of need at once: no child, no animation, and a timeline of 100 that
    // leaves out declared frame 120 but still covers frame 0.
    write("menu.csb", R"({ "root": {}, "timeline": { "duration": 100 } })");
    // The first run has already loaded menu.csb under this same path, so the cache must be emptied
    // for the second run to see the new content.
    SceneFile::clearCache();
    testing::internal::CaptureStdout();
    int broken = runAssetCheck(assets.path());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(broken, 1);
    EXPECT_NE(out.find("RegisteredScreen: menu.csb: missing child 'playBtn'"), std::string::npos)
        << out;
    EXPECT_NE(out.find("RegisteredScreen: menu.csb: missing animation 'ani'"), std::string::npos)
        << out;
    EXPECT_NE(out.find("RegisteredScreen: menu.csb: frame 120 outside the timeline (0..100)"),
              std::string::npos)
        << out;
}

}  // namespace
