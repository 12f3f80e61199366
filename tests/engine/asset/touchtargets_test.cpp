// The touch-target check against a small folder: each target's box at the moments it takes
// touches, in design units and millimetres, the ones too small for a finger, the ones that
// never take a touch, and two live at one moment overlapping, which fails the asset check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/asset/AssetDeclaration.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PictureFiles.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// "b" comes on at frame 10 beside "a", half a button's width into it, and moves away by 20.
constexpr const char* kScreenFile = R"({ "root": { "size": [960, 640], "children": [
    { "name": "a", "type": "sprite", "picture": "btn.png", "position": [100, 100] },
    { "name": "b", "type": "sprite", "picture": "btn.png", "position": [150, 100], "visible": false },
    { "name": "grid", "position": [500, 300], "scale": 2 },
    { "name": "gone", "type": "sprite", "picture": "btn.png", "position": [700, 500], "scale": 0 },
    { "name": "off", "type": "sprite", "picture": "btn.png", "position": [2000, 100] } ] },
  "timeline": { "duration": 20, "animations": [ { "name": "come", "from": 0, "to": 20 } ],
    "tracks": [ { "node": "b", "property": "visible", "keys": [ [0, false], [10, true] ] },
                { "node": "b", "property": "position", "keys": [ [0, [150, 100]], [10, [150, 100]],
                                                                 [20, [300, 100]] ] } ] } })";

TouchScreen screenWith(std::vector<TouchTarget> targets) {
    return {.name = "Screen", .file = "screen.csb", .targets = std::move(targets)};
}

// Registered as a screen does: the check the runner makes with --targets reads it.
const AssetRegistration kRegistered{{
    .screen = "Overlapping",
    .touch = {screenWith({{.name = "a", .node = "a"}, {.name = "b", .node = "b", .frames = {10}}})},
}};

class TouchTargetsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneFile::clearCache();
        testing_support::writeFile(dir.file("screen.csb"), kScreenFile);
        testing_support::writeFile(
            dir.file("btn.png"),
            testing_support::realPicture(testing_support::PictureKind::Png, 60, 60));
        savedRoot = FileUtils::getInstance().getDefaultResourceRoot();
        savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setDefaultResourceRoot(dir.path() + "/");
        FileUtils::getInstance().setSearchPaths({""});
    }
    void TearDown() override {
        EngineTest::TearDown();
        SceneFile::clearCache();
        TextureCache::getInstance().removeAll();
        FileUtils::getInstance().setDefaultResourceRoot(savedRoot);
        FileUtils::getInstance().setSearchPaths(savedPaths);
    }
    static std::string line(const TouchCheck& c, const std::string& start) {
        for (const std::string& l : c.lines)
            if (l.rfind(start, 0) == 0) return l;
        return "(no line starting " + start + ")";
    }

    testing_support::TempDir dir;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(TouchTargetsTest, TwoTargetsLiveTogetherOverlapOnlyWhileTheyAreBothOn) {
    struct Case {
        const char* what;
        TouchTarget b;
        int overlaps;
        const char* bLine;
    };
    const Case cases[] = {
        {"b due at frame 10, where it stands over a",
         {.name = "b", .node = "b", .frames = {10}},
         1,
         "  b at frame 10: x 120..180, y 70..130 (60 x 60)"},
        {"b due once it has come, moved away",
         {.name = "b", .node = "b", .after = {"come"}},
         0,
         "  b at frame 20: x 270..330, y 70..130 (60 x 60)"},
        // Due at every moment (the file as built): hidden there, so it takes no touch at all.
        {"b always, hidden in the file",
         {.name = "b", .node = "b"},
         0,
         "  b: takes no touch (hidden or off the screen)"},
        {"b always, shown by the code",
         {.name = "b", .node = "b", .shownByCode = true},
         1,
         "  b always: x 120..180"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TouchCheck check = checkTouchTargets({screenWith({{.name = "a", .node = "a"}, c.b})});
        EXPECT_EQ(check.overlaps, c.overlaps);
        EXPECT_TRUE(has(line(check, "  b"), c.bLine)) << line(check, "  b");
        EXPECT_TRUE(has(line(check, "  a"), "a always: x 70..130, y 70..130 (60 x 60)"))
            << line(check, "  a");
        if (c.overlaps) {
            EXPECT_TRUE(has(line(check, "  OVERLAP"), "'a' and 'b' share x 120..130, y 70..130"))
                << line(check, "  OVERLAP");
        }
        EXPECT_TRUE(check.problems.empty());
    }
}

TEST_F(TouchTargetsTest, BoxesComeInDesignUnitsAndMillimetresAndTheSmallAreFlagged) {
    const TouchCheck check = checkTouchTargets({screenWith({
        // A sprite the code makes on the layer, and one in a node at scale 2.
        {.name = "made", .picture = "btn.png", .at = {300, 320}},
        {.name = "in grid", .node = "grid", .picture = "btn.png", .at = {10, 10}},
        {.name = "made big", .picture = "btn.png", .at = {800, 320}, .scale = 1.6f},
        {.name = "gone", .node = "gone"},
        {.name = "off", .node = "off"},
        // Moved by the code onto the screen, at the scale it gives.
        {.name = "moved", .node = "off", .scale = 0.5f, .movedTo = Vec2{600, 600}},
    })});
    EXPECT_TRUE(has(line(check, "  made always"), "x 270..330, y 290..350 (60 x 60)"));
    EXPECT_TRUE(has(line(check, "  in grid always"), "x 460..580, y 260..380 (120 x 120)"));
    EXPECT_TRUE(has(line(check, "  moved always"), "x 585..615, y 585..615 (30 x 30)"));
    // 60 units across are 8.8 mm on the phone (2532 pixels over 960 units, 457 pixels an inch)
    // and 6.1 mm up (1170 over 640): under 9 mm there, not on the tablet (13.0 x 14.6 mm).
    const std::string made = line(check, "  made always");
    EXPECT_TRUE(has(made, "phone 8.8 x 6.1 mm; tablet 13.0 x 14.6 mm")) << made;
    EXPECT_TRUE(has(made, "UNDER 9 MM on the phone")) << made;
    const std::string big = line(check, "  made big always");
    EXPECT_TRUE(has(big, "(96 x 96)")) << big;
    EXPECT_FALSE(has(big, "UNDER")) << big;  // 14.1 x 9.7 mm on the phone
    EXPECT_TRUE(has(line(check, "  gone"), "takes no touch (no area)"));
    EXPECT_TRUE(has(line(check, "  off"), "takes no touch (hidden or off the screen)"));
    EXPECT_EQ(check.small, 2);  // made and moved
    EXPECT_EQ(check.noArea, 2);
    EXPECT_EQ(check.overlaps, 0);
}

TEST_F(TouchTargetsTest, NamesWhatADeclarationNamesAndTheFolderLacks) {
    const TouchCheck check = checkTouchTargets(
        {screenWith({{.name = "lost", .node = "nowhere"},
                     {.name = "unpictured", .picture = "absent.png"},
                     {.name = "late", .node = "a", .after = {"never"}},
                     {.name = "b", .node = "b", .frames = {10, 20}}}),
         {.name = "Broken", .file = "missing.csb", .targets = {{.name = "x", .node = "a"}}}});
    auto problem = [&](const std::string& part) {
        return std::any_of(check.problems.begin(), check.problems.end(),
                           [&](const std::string& p) { return has(p, part); });
    };
    EXPECT_TRUE(problem("Screen: 'lost': no node 'nowhere' in screen.csb"));
    EXPECT_TRUE(problem("Screen: 'unpictured': picture 'absent.png' missing or unreadable"));
    EXPECT_TRUE(problem("Screen: 'late': no animation 'never'"));
    EXPECT_TRUE(problem("Broken: cannot load missing.csb"));
    EXPECT_EQ(check.problems.size(),
              4u);  // each once, though 'lost' is measured at b's two moments
}

// The runner's check: an overlap fails it with --targets; without, the targets are not read.
TEST_F(TouchTargetsTest, AnOverlapFailsTheAssetCheckWithTargets) {
    EXPECT_EQ(runAssetCheck(dir.path(), {}, false), 0);
    testing::internal::CaptureStdout();
    const int status = runAssetCheck(dir.path(), {}, true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(has(out, "touch targets of Screen (screen.csb):")) << out;
    EXPECT_TRUE(has(out, "OVERLAP at frame 10: 'a' and 'b'")) << out;
    EXPECT_TRUE(has(out, "1 overlaps")) << out;
}

}  // namespace
