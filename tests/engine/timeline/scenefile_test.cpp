// Loading scene files: node fields and defaults, nested instances, the parse cache, and every
// kind of bad input failing with a log line that says where.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/timeline/SceneFileFixture.h"
#include "tests/support/HostileSceneFiles.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Writes scene files as JSON text, loads them through SceneFile, and checks the node tree, the
// timeline and the log lines that come back. loadNode and loadTimeline read the same file but
// succeed or fail separately, and both go through a parse cache that the base fixture clears
// around each test. Faults are treated by their reach: a bad track is dropped alone, a bad include
// leaves an empty node, and a cycle or a tree past the limits refuses the whole load. The last
// test runs a folder of damaged files through the same two calls.
class SceneFileLoad : public testing_support::SceneFileTest {};

TEST_F(SceneFileLoad, BuildsEveryNodeTypeWithItsFields) {
    write("all.csb", R"({ "format": 1, "root": { "name": "root", "size": [960, 640], "children": [
        { "name": "plain", "tag": 7, "position": [10, 20], "anchor": [0.25, 0.75], "size": [30, 40],
          "scale": [2, 3], "rotation": 45, "opacity": 128, "visible": false, "color": [1, 2, 3] },
        { "name": "pic", "type": "sprite", "picture": "nowhere/missing.png", "scale": 0.5 },
        { "name": "text", "type": "label", "text": "Well done!", "fontSize": 48 },
        { "name": "sparks", "type": "particle", "file": "particles/none.plist" } ] } })");
    // Capturing starts before the load because the sprite reports its missing picture while the
    // tree is being built.
    LogCapture log;
    Node* root = SceneFile::loadNode("all.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(960, 640));
    ASSERT_EQ(root->getChildrenCount(), 4u);

    Node* plain = root->getChildByName("plain");
    ASSERT_NE(plain, nullptr);
    // The entry has no type field, and a plain node is what that means.
    EXPECT_STREQ(plain->typeName(), "node");
    EXPECT_EQ(plain->getTag(), 7);
    EXPECT_EQ(plain->getPosition(), Vec2(10, 20));
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(plain->getContentSize(), Size(30, 40));
    EXPECT_FLOAT_EQ(plain->getScaleX(), 2);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 3);
    EXPECT_FLOAT_EQ(plain->getRotation(), 45);
    EXPECT_EQ(plain->getOpacity(), 128);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(plain->getColor(), (Color3B{1, 2, 3}));

    auto* pic = root->getChildByName<Sprite>("pic");
    ASSERT_NE(pic, nullptr);
    // The name is kept although no such picture exists, so a missing asset costs neither the node
    // nor its siblings.
    EXPECT_EQ(pic->getPictureName(), "nowhere/missing.png");
    EXPECT_EQ(pic->getAnchorPoint(), Vec2(0.5f, 0.5f));  // a sprite's own default
    // A single number for scale sets both axes; the plain node above gives a pair, 2 across and 3
    // up.
    EXPECT_FLOAT_EQ(pic->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(pic->getScaleY(), 0.5f);
    EXPECT_TRUE(log.contains("nowhere/missing.png"));  // the sprite said so; the load went on

    auto* text = root->getChildByName<Label>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Well done!");
    EXPECT_FLOAT_EQ(text->getFontSize(), 48);

    auto* sparks = root->getChildByName<ParticleSystem>("sparks");
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getFileName(), "particles/none.plist");
    EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));  // a plain node's default
}

TEST_F(SceneFileLoad, ChildrenFollowTheirZOrderThenFileOrder) {
    write("z.csb", R"({ "root": { "children": [
        { "name": "top", "z": 5 }, { "name": "first" }, { "name": "back", "z": -1 }, { "name": "second" } ] } })");
    Node* root = SceneFile::loadNode("z.csb");
    ASSERT_NE(root, nullptr);
    std::vector<std::string> order;
    for (Node* c : root->getChildren()) order.push_back(c->getName());
    // No frame has run yet, so the children must already be sorted when loadNode returns. first
    // and second share z 0 and keep their order in the file.
    EXPECT_EQ(order, (std::vector<std::string>{"back", "first", "second", "top"}));
    EXPECT_EQ(root->getChildByName("top")->getLocalZOrder(), 5);
}

TEST_F(SceneFileLoad, FileNodeTakesTheIncludedRootsChildren) {
    // The included root has a position far from any expected value, so a load that wrongly took it
    // over would show. Its leaf.csb entry makes the includes two levels deep.
    write("inner.csb",
          R"({ "root": { "name": "innerRoot", "size": [100, 50], "position": [999, 999],
        "children": [ { "name": "btn", "position": [1, 2],
                        "children": [ { "name": "deep", "type": "file", "file": "leaf.csb" } ] } ] } })");
    write("leaf.csb", R"({ "root": { "children": [ { "name": "leafChild" } ] } })");
    write("outer.csb", R"({ "root": { "children": [
        { "name": "playBtn", "type": "file", "file": "inner.csb", "position": [480, 180] },
        { "name": "sized", "type": "file", "file": "inner.csb", "size": [7, 8] } ] } })");
    Node* root = SceneFile::loadNode("outer.csb");
    ASSERT_NE(root, nullptr);
    Node* playBtn = root->getChildByName("playBtn");
    ASSERT_NE(playBtn, nullptr);
    // Placed by its own entry, sized by the included root unless it says otherwise.
    EXPECT_EQ(playBtn->getPosition(), Vec2(480, 180));
    // playBtn gives no size and takes 100 x 50 from the included root; sized gives its own 7 x 8,
    // which wins.
    EXPECT_EQ(playBtn->getContentSize(), Size(100, 50));
    EXPECT_EQ(root->getChildByName("sized")->getContentSize(), Size(7, 8));
    ASSERT_NE(findNodeByPath(playBtn, "btn"), nullptr);
    EXPECT_EQ(findNodeByPath(playBtn, "btn")->getPosition(), Vec2(1, 2));
    EXPECT_NE(findNodeByPath(root, "playBtn/btn/deep/leafChild"), nullptr);
    // The included root is merged into the file node and its name disappears, so paths go straight
    // from playBtn to btn.
    EXPECT_EQ(findNodeByPath(root, "playBtn/innerRoot"), nullptr);
    // Two instances are two separate subtrees.
    EXPECT_NE(findNodeByPath(root, "sized/btn"), findNodeByPath(root, "playBtn/btn"));
}

TEST_F(SceneFileLoad, IncludedTimelineRunsOnlyOnTheInstanceItIsRunOn) {
    write("button.csb", R"({ "root": { "children": [ { "name": "face", "position": [0, 0] } ] },
        "timeline": { "duration": 20, "animations": [ { "name": "ani", "from": 0, "to": 20 } ],
          "tracks": [ { "node": "face", "property": "position", "keys": [ [0, [0, 0]], [20, [40, 0]] ] } ] } })");
    write("screen.csb", R"({ "root": { "children": [
        { "name": "play", "type": "file", "file": "button.csb" },
        { "name": "more", "type": "file", "file": "button.csb" } ] } })");
    Node* root = SceneFile::loadNode("screen.csb");
    ASSERT_NE(root, nullptr);
    // The tree has to be in the running scene for frames() to step the action.
    scene->addChild(root);
    Node* play = root->getChildByName("play");
    Timeline* t = SceneFile::loadTimeline("button.csb");
    ASSERT_NE(t, nullptr);
    // The track names its node as face, and that path is looked up from the node the timeline runs
    // on. This is why only the face under play moves, though both instances come from one file.
    play->runAction(t);
    frames(5);
    EXPECT_EQ(findNodeByPath(play, "face")->getPosition(), Vec2(0, 0));  // idle until played
    t->play("ani", false);
    // Ten steps have to carry the animation through all 20 of its frames, and the face then rests
    // on the value of the last key.
    frames(10);
    EXPECT_EQ(findNodeByPath(play, "face")->getPosition(), Vec2(40, 0));
    EXPECT_EQ(findNodeByPath(root, "more/face")->getPosition(), Vec2(0, 0));
    EXPECT_EQ(SceneFile::loadTimeline("screen.csb"), nullptr);  // the including file has none
}

TEST_F(SceneFileLoad, EachLoadBuildsFreshNodesFromOneParse) {
    write("once.csb", R"({ "root": { "children": [ { "name": "a" } ] } })");
    Node* first = SceneFile::loadNode("once.csb");
    Node* second = SceneFile::loadNode("once.csb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->getChildByName("a"), second->getChildByName("a"));
    // The count is exact because the fixture cleared the cache before the test: two loads of one
    // file leave one entry.
    EXPECT_EQ(SceneFile::cachedFileCount(), 1u);

    // Parsed once: a change on disk shows only after the cache is cleared.
    write("once.csb", R"({ "root": { "children": [ { "name": "b" } ] } })");
    // The file on disk now says b, yet the load still gives a, which proves that it was served
    // from the cached parse.
    EXPECT_NE(SceneFile::loadNode("once.csb")->getChildByName("a"), nullptr);
    SceneFile::clearCache();
    EXPECT_NE(SceneFile::loadNode("once.csb")->getChildByName("b"), nullptr);
}

// The chain in the message ends with the file that closes the loop, so a.csb stands at both ends.
// A cycle fails the whole load, unlike a missing include, which leaves an empty node.
TEST_F(SceneFileLoad, IncludeCyclesAreRefusedWithTheChain) {
    write("a.csb",
          R"({ "root": { "children": [ { "name": "toB", "type": "file", "file": "b.csb" } ] } })");
    write("b.csb",
          R"({ "root": { "children": [ { "name": "toA", "type": "file", "file": "a.csb" } ] } })");
    write(
        "self.csb",
        R"({ "root": { "children": [ { "name": "me", "type": "file", "file": "self.csb" } ] } })");
    LogCapture log;
    EXPECT_EQ(SceneFile::loadNode("a.csb"), nullptr);
    EXPECT_TRUE(log.contains("a.csb -> b.csb -> a.csb")) << SceneFile::lastError();
    EXPECT_EQ(SceneFile::loadNode("self.csb"), nullptr);
    EXPECT_TRUE(log.contains("self.csb -> self.csb"));
}

// Hostile trees: a value nested deeper than any parser stack should go, include chains that are
// deep only across files, a few small files that multiply into millions of nodes, a file of too
// many siblings and one too large to read. Each is
// refused whole with one error naming the file loaded; trees just inside the limits still load.
TEST_F(SceneFileLoad, HostileTreesAreRefusedWholeWithAClearError) {
    using namespace testing_support;
    struct Case {
        const char* what;
        // Written to the folder before the load; a.csb is the one loaded, and the others are
        // reached only through its includes.
        std::vector<NamedFile> files;
        bool loads;
        const char* error;  // besides the file's name
    };
    // Limits are tested from both sides. Depth adds up across includes: with 30 levels a file,
    // four files come to about 120 and are refused, three to about 90 and load. 49,999 siblings
    // and their root make exactly 50,000 nodes, which is still allowed, and a file of exactly the
    // size cap is read while one more byte is not.
    const Case cases[] = {
        {"deep position", deeplyNestedValue("a.csb", "position", 66000), false, "nested deeper"},
        {"deep children", deeplyNestedValue("a.csb", "children", 66000), false, "nested deeper"},
        {"deep unknown field", deeplyNestedValue("a.csb", "note", 66000), false, "nested deeper"},
        {"deep across 1000 files", includeChain("a.csb", 1000, 98), false, "deeper than 100"},
        {"deep across 4 files", includeChain("a.csb", 4, 30), false, "deeper than 100"},
        {"deep across 3 files", includeChain("a.csb", 3, 30), true, ""},
        {"10^7 nodes from 8 files", includeBomb("a.csb", 8, 10), false, "more than 50000 nodes"},
        {"1110 nodes from 3 files", includeBomb("a.csb", 3, 10), true, ""},
        {"include cycle", includeCycle("a.csb"), false, "a.csb -> cycle/b.csb -> a.csb"},
        {"200,000 empty siblings", manySiblings("a.csb", 200'000), false, "more than 50000 nodes"},
        {"50,000 empty siblings", manySiblings("a.csb", 49'999), true, ""},
        {"a byte past the size cap", paddedTo("a.csb", SceneFile::kDefaultMaxFileBytes + 1), false,
         "larger than"},
        {"at the size cap", paddedTo("a.csb", SceneFile::kDefaultMaxFileBytes), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case loads the same name, a.csb, so without this the parse of an earlier case
        // would be served again.
        SceneFile::clearCache();
        for (const NamedFile& f : c.files) write(f.name, f.content);
        LogCapture log;
        Node* root = SceneFile::loadNode("a.csb");
        EXPECT_EQ(root != nullptr, c.loads) << SceneFile::lastError();
        if (c.loads) {
            // A good load must also clear the error left by the refused case before it.
            EXPECT_EQ(SceneFile::lastError(), "");
            continue;
        }
        const std::string& error = SceneFile::lastError();
        EXPECT_NE(error.find("a.csb"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The message has to stay short even for the chain of 1000 files, so it cannot list them
        // all.
        EXPECT_LT(error.size(), 400u) << error;
        EXPECT_TRUE(log.contains(c.error)) << log.lines().size();
    }
}

TEST_F(SceneFileLoad, MissingOrBrokenIncludeLeavesAnEmptyNode) {
    write("host.csb", R"({ "root": { "children": [
        { "name": "gone", "type": "file", "file": "absent.csb" },
        { "name": "broken", "type": "file", "file": "broken.csb" },
        { "name": "fine" } ] } })");
    write("broken.csb", R"({ "root": { "children": 3 } })");
    LogCapture log;
    Node* root = SceneFile::loadNode("host.csb");
    // Both includes fail, yet the host loads: each failed entry stays as a named node without
    // children, and the sibling after them is still built.
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->getChildByName("gone"), nullptr);
    EXPECT_EQ(root->getChildByName("gone")->getChildrenCount(), 0u);
    EXPECT_EQ(root->getChildByName("broken")->getChildrenCount(), 0u);
    EXPECT_NE(root->getChildByName("fine"), nullptr);
    EXPECT_TRUE(log.contains("absent.csb"));
    // The place is given inside the included file, not in the host that names it, so the line
    // leads to the file that needs mending.
    EXPECT_TRUE(log.contains("broken.csb: /root/children"));
}

TEST_F(SceneFileLoad, FindNodeByPath) {
    write("tree.csb", R"({ "root": { "children": [
        { "name": "bg", "children": [ { "name": "item1" }, { "name": "car", "children": [ { "name": "wheel" } ] } ] },
        { "name": "item1" } ] } })");
    Node* root = SceneFile::loadNode("tree.csb");
    ASSERT_NE(root, nullptr);
    Node* bg = root->getChildByName("bg");
    struct Case {
        const char* path;
        Node* expected;
    } cases[] = {
        {"", root},
        {"bg", bg},
        {"bg/item1", bg->getChildByName("item1")},
        {"item1", root->getChildrenCount() > 1 ? root->getChildren()[1] : nullptr},
        {"bg/car/wheel", bg->getChildByName("car")->getChildByName("wheel")},
        {"/bg//car/", bg->getChildByName("car")},  // empty segments are ignored
        {"wheel", nullptr},                        // direct children only, no deep search
        {"bg/nothing", nullptr},
        {"bg/car/wheel/more", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(findNodeByPath(root, c.path), c.expected) << c.path;
    EXPECT_EQ(findNodeByPath(nullptr, "bg"), nullptr);
}

// Each bad file must fail in the documented way and log the file plus where the problem is.
TEST_F(SceneFileLoad, BadInputNamesTheFileAndThePlace) {
    struct Case {
        // A fault inside root fails only the node and one inside timeline only the timeline.
        // Broken JSON, an unknown format or a top level that is not an object fails both. The rows
        // with a bad root carry an empty timeline, which is valid, to show that it still loads.
        const char* content;
        bool nodeLoads;
        bool timelineLoads;
        // Mostly the path to the faulty value, with array positions counted from 0:
        // /root/children/1/position/0 is the first coordinate of the second child.
        const char* logged;  // besides the file name
    } cases[] = {
        {R"({ "root": { "children": [ { "name": "a" }, )", false, false, "byte"},
        {R"({ "root": { "children": [ { "position": [1] } ] }, "timeline": {} })", false, true,
         "/root/children/0/position"},
        {R"({ "root": { "children": [ {}, { "position": ["x", 2] } ] }, "timeline": {} })", false,
         true, "/root/children/1/position/0"},
        {R"({ "root": { "children": { "a": {} } }, "timeline": {} })", false, true,
         "/root/children"},
        {R"({ "root": { "type": "window" }, "timeline": {} })", false, true, "/root/type"},
        {R"({ "root": { "scale": [1, 2, 3] }, "timeline": {} })", false, true, "/root/scale"},
        {R"({ "root": { "opacity": 300 }, "timeline": {} })", false, true, "/root/opacity"},
        {R"({ "root": { "color": [0, 0] }, "timeline": {} })", false, true, "/root/color"},
        {R"({ "root": { "type": "file" }, "timeline": {} })", false, true, "/root"},
        {R"({ "format": 2, "root": {} })", false, false, "/format"},
        {R"([1, 2, 3])", false, false, "expected a scene object"},
        {R"({ "nodes": {}, "timeline": {} })", false, true, "no \"root\""},
        {R"({ "root": {}, "timeline": [] })", true, false, "/timeline"},
        {R"({ "root": {}, "timeline": { "fps": 0 } })", true, false, "/timeline/fps"},
        {R"({ "root": {}, "timeline": { "duration": -5 } })", true, false, "/timeline/duration"},
        {R"({ "root": {}, "timeline": { "tracks": {} } })", true, false, "/timeline/tracks"},
        {R"({ "root": {} })", true, false, "no timeline"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each row keeps the parse cache from answering with an earlier row's
        // content, and ties each log line to its row.
        std::string name = "bad" + std::to_string(n++) + ".csb";
        write(name, c.content);
        LogCapture log;
        Node* node = SceneFile::loadNode(name);
        Timeline* timeline = SceneFile::loadTimeline(name);
        EXPECT_EQ(node != nullptr, c.nodeLoads) << c.content;
        EXPECT_EQ(timeline != nullptr, c.timelineLoads) << c.content;
        bool found = false;
        // Name and place must stand in the same line; finding them in two separate lines does not
        // count.
        for (const auto& line : log.lines())
            found = found || (line.find(name) != std::string::npos &&
                              line.find(c.logged) != std::string::npos);
        EXPECT_TRUE(found) << c.content << "\nexpected a log line with " << name << " and "
                           << c.logged;
    }
}

TEST_F(SceneFileLoad, MissingFileIsAnErrorNamingIt) {
    LogCapture log;
    EXPECT_EQ(SceneFile::loadNode("nothere.csb"), nullptr);
    EXPECT_EQ(SceneFile::loadTimeline("nothere.csb"), nullptr);
    EXPECT_TRUE(log.contains("nothere.csb"));
    // This reads the error left by loadTimeline, the later of the two calls, while the log check
    // above covers both.
    EXPECT_NE(SceneFile::lastError().find("nothere.csb"), std::string::npos);
}

TEST_F(SceneFileLoad, BadTracksAndAnimationsAreSkippedAlone) {
    // One sound track is followed by six with a fault each, and one sound animation by three bad
    // ones. late ends at 150, past the duration of 100; backwards ends before it starts; the last
    // repeats the name ok.
    write("partly.csb", R"({ "root": { "children": [ { "name": "a" } ] },
      "timeline": { "duration": 100,
        "animations": [ { "name": "ok", "from": 0, "to": 50 }, { "name": "late", "from": 0, "to": 150 },
                        { "name": "backwards", "from": 40, "to": 10 }, { "name": "ok", "from": 1, "to": 2 } ],
        "tracks": [ { "node": "a", "property": "position", "keys": [ [0, [0, 0]], [100, [100, 0]] ] },
                    { "node": "a", "property": "position", "keys": { "0": 1 } },
                    { "node": "a", "property": "colour", "keys": [ [0, 1] ] },
                    { "node": "a", "property": "scale", "keys": [ [-3, 1] ] },
                    { "node": "a", "property": "opacity", "keys": [ [0, "x"] ] },
                    { "node": "a", "property": "visible", "keys": [] },
                    { "node": "a", "property": "scale", "keys": [ [0, 1], [10, 2, "wobbly"] ] } ] } })");
    LogCapture log;
    Timeline* t = SceneFile::loadTimeline("partly.csb");
    ASSERT_NE(t, nullptr);
    // The paths give the exact element: tracks/3/keys/0/0 is the frame number -3 of the first key,
    // and tracks/6/keys/1/2 is the unknown ease in the second key.
    for (const char* where :
         {"/timeline/tracks/1/keys", "/timeline/tracks/2/property", "/timeline/tracks/3/keys/0/0",
          "/timeline/tracks/4/keys/0/1", "/timeline/tracks/5/keys", "/timeline/tracks/6/keys/1/2",
          "/timeline/animations/2/to", "/timeline/animations/3", "'late'"})
        EXPECT_TRUE(log.contains(where)) << where;
    EXPECT_TRUE(t->hasAnimation("ok"));
    EXPECT_EQ(t->getAnimationInfo("ok").to, 50);  // the first of two with one name
    EXPECT_FALSE(t->hasAnimation("late"));
    EXPECT_FALSE(t->hasAnimation("backwards"));
    Node* root = SceneFile::loadNode("partly.csb");
    root->runAction(t);
    // Tracks find their nodes when the timeline is run on a root, so the count is read only after
    // runAction. Of the seven tracks, those at 1 to 5 are dropped; an unknown ease does not cost
    // the track at 6 its place.
    EXPECT_EQ(t->getBoundTrackCount(), 2u);  // the good position track and the one with a bad ease
}

TEST_F(SceneFileLoad, DurationDefaultsToTheLastFrameMentioned) {
    write("d.csb", R"({ "root": { "name": "r" }, "timeline": {
        "animations": [ { "name": "a", "from": 0, "to": 120 } ],
        "tracks": [ { "node": "", "property": "rotation", "keys": [ [0, 0], [300, 90] ] } ] } })");
    Timeline* t = SceneFile::loadTimeline("d.csb");
    ASSERT_NE(t, nullptr);
    // No duration is given, so the larger of the animation's end, 120, and the last key, 300, is
    // used. The frame rate falls back to 60.
    EXPECT_EQ(t->getDurationInFrames(), 300);
    EXPECT_EQ(t->getFps(), 60);
}

// Every file of the fuzz corpus loads without crashing and logs a line naming it; parse
// errors also give the byte position.
TEST_F(SceneFileLoad, FuzzCorpus) {
    const std::string corpus = std::string(TEST_SOURCE_DIR) + "/tests/engine/timeline/corpus";
    // With the corpus folder on the search path, files load by bare name, the same name the log
    // lines are checked for. The fixture's TearDown puts the old search paths back.
    FileUtils::getInstance().addSearchPath(corpus + "/", true);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".csb") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        LogCapture log;
        Node* node = SceneFile::loadNode(name);
        Timeline* timeline = SceneFile::loadTimeline(name);
        // A file may lose only one half, and then there is nothing to run together. Adding the
        // node to the scene lets the three frames step the timeline, so a fault that appears only
        // in playing is met too.
        if (node && timeline) {
            // Whatever survived must also run.
            scene->addChild(node);
            node->runAction(timeline);
            timeline->gotoFrameAndPlay(0);
            frames(3);
        }
        // Even when both halves load, the file is damaged somewhere, so silence is a failure.
        EXPECT_TRUE(node == nullptr || timeline == nullptr || !log.lines().empty()) << name;
        bool named = false, positioned = false;
        for (const auto& line : log.lines()) {
            if (line.find(name) == std::string::npos) continue;
            named = true;
            // A byte position counts only on a line that also names this file.
            positioned = positioned || line.find("at byte") != std::string::npos;
        }
        EXPECT_TRUE(named) << name << ": no log line names the file";
        // The prefix parse_ marks files whose JSON itself is broken: no node may come out of them,
        // and the log must say at which byte reading stopped.
        if (name.rfind("parse_", 0) == 0) {
            EXPECT_EQ(node, nullptr) << name;
            EXPECT_TRUE(positioned) << name << ": parse error without a byte position";
        }
    }
    // A loop over an empty folder would pass without checking anything, so a minimum number of
    // files is required.
    EXPECT_GE(files, 10u);
}

}  // namespace
