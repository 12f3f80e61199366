// Timeline playback through the Director's 1/30 s frames: 60 timeline frames a second, so
// every tick moves a playing timeline two frames on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/timeline/SceneFileFixture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// root/holder/a/b, animated from "holder": positions are x = frame over 0..100, scale 1 -> 3
// over 100..200 on "b", opacity and rotation on "a", and two step tracks on the sprite "pic".
const char* kScene = R"({ "format": 1,
  "root": { "name": "root", "children": [
    { "name": "holder", "children": [
      { "name": "a", "position": [-1, -1], "children": [ { "name": "b" } ] },
      { "name": "pic", "type": "sprite", "picture": "p0.png" } ] } ] },
  "timeline": { "duration": 200,
    "animations": [ { "name": "move", "from": 10, "to": 50 }, { "name": "cycle", "from": 5, "to": 80 },
                    { "name": "grow", "from": 100, "to": 200 }, { "name": "all", "from": 0, "to": 200 } ],
    "tracks": [
      { "node": "a", "property": "position", "keys": [ [0, [0, 0]], [100, [100, 50]] ] },
      { "node": "a/b", "property": "scale", "keys": [ [100, 1], [200, [3, 5]] ] },
      { "node": "a", "property": "opacity", "keys": [ [20, 255], [40, 0] ] },
      { "node": "a", "property": "rotation", "keys": [ [0, 0], [50, 50, "quadIn"], [150, 150] ] },
      { "node": "pic", "property": "visible", "keys": [ [0, true], [10, false], [20, true] ] },
      { "node": "pic", "property": "picture", "keys": [ [0, "p1.png"], [30, "p2.png"] ] },
      { "node": "holder", "property": "rotation", "keys": [ [0, 5] ] } ] } })";

class TimelinePlay : public testing_support::SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        write("anim.csb", kScene);
        root = SceneFile::loadNode("anim.csb");
        ASSERT_NE(root, nullptr);
        scene->addChild(root);
        holder = root->getChildByName("holder");
        a = findNodeByPath(holder, "a");
        b = findNodeByPath(holder, "a/b");
        pic = dynamic_cast<Sprite*>(findNodeByPath(holder, "pic"));
        ASSERT_TRUE(a && b && pic);
    }
    Timeline* run(Node* on) {
        Timeline* t = SceneFile::loadTimeline("anim.csb");
        EXPECT_NE(t, nullptr);
        if (t) on->runAction(t);
        return t;
    }

    Node* root = nullptr;
    Node* holder = nullptr;
    Node* a = nullptr;
    Node* b = nullptr;
    Sprite* pic = nullptr;
};

TEST_F(TimelinePlay, TracksResolveRelativeToTheNodeItRunsOn) {
    LogCapture log;
    Timeline* t = run(holder);
    // "holder" means nothing below holder itself: skipped, with one line naming it.
    EXPECT_EQ(t->getBoundTrackCount(), 6u);
    EXPECT_TRUE(log.contains("anim.csb"));
    EXPECT_TRUE(log.contains("no node 'holder'"));
    t->gotoFrameAndPause(50);
    EXPECT_EQ(a->getPosition(), Vec2(50, 25));
    EXPECT_FLOAT_EQ(holder->getRotation(), 0);

    // Run on the root instead, the paths name other nodes: only the last track fits.
    Timeline* onRoot = run(root);
    EXPECT_EQ(onRoot->getBoundTrackCount(), 1u);
    onRoot->gotoFrameAndPause(0);
    EXPECT_FLOAT_EQ(holder->getRotation(), 5);
}

TEST_F(TimelinePlay, NewlyRunTimelineIsIdle) {
    Timeline* t = run(holder);
    frames(10);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(a->getPosition(), Vec2(-1, -1));
    EXPECT_EQ(pic->getPictureName(), "p0.png");
    EXPECT_EQ(t->getCurrentFrame(), 0);
}

TEST_F(TimelinePlay, PlayedOnceStopsOnItsLastFrame) {
    Timeline* t = run(holder);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->play("move", false);                    // frames 10..50: 40 frames, 20 ticks
    EXPECT_EQ(a->getPosition(), Vec2(10, 5));  // the first frame shows at once
    frames(1);
    EXPECT_FLOAT_EQ(a->getPositionX(), 12);
    frames(18);
    EXPECT_TRUE(t->isPlaying());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(t->getCurrentFrame(), 48);
    frames(1);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->getCurrentFrame(), 50);
    EXPECT_EQ(a->getPosition(), Vec2(50, 25));
    frames(30);
    EXPECT_EQ(a->getPosition(), Vec2(50, 25));
    EXPECT_EQ(calls, 1);
    // Still on its node (an action that never finishes) and ready to play again.
    EXPECT_EQ(holder->getNumberOfRunningActions(), 1u);
    t->play("move", false);
    EXPECT_EQ(a->getPosition(), Vec2(10, 5));
    frames(20);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimelinePlay, LoopWrapsAndKeepsItsPeriodOverMinutes) {
    Timeline* t = run(holder);
    t->play("cycle", true);  // frames 5..80: a 75-frame period, 37.5 ticks
    // After n ticks the play head is at 5 + (2n mod 75): a wrap that dropped its leftover
    // time would fall behind by a frame every other cycle.
    struct Step {
        int tick;
        int frame;
    } steps[] = {{1, 7}, {37, 79}, {38, 6}, {75, 5}, {76, 7}, {5401, 7}, {5437, 79}, {5438, 6}};
    int done = 0;
    for (const Step& s : steps) {
        frames(s.tick - done);
        done = s.tick;
        EXPECT_EQ(t->getCurrentFrame(), s.frame) << "tick " << s.tick;
        EXPECT_NEAR(a->getPositionX(), s.frame, 1e-3) << "tick " << s.tick;
        EXPECT_TRUE(t->isPlaying());
    }
}

TEST_F(TimelinePlay, GotoFrameAndPauseShowsThatFrame) {
    Timeline* t = run(holder);
    const double quadIn25 = 0.25 * 0.25;  // progress a quarter into the eased segment 50..150
    struct Case {
        int frame;
        Vec2 position;
        float scaleX, scaleY;
        int opacity;
        float rotation;
        bool visible;
        const char* picture;
    } cases[] = {
        {0, {0, 0}, 1, 1, 255, 0, true, "p1.png"},
        {9, {9, 4.5f}, 1, 1, 255, 9, true, "p1.png"},
        {10, {10, 5}, 1, 1, 255, 10, false, "p1.png"},
        {30, {30, 15}, 1, 1, 128, 30, true, "p2.png"},  // opacity half way 20..40, rounded
        {75, {75, 37.5f}, 1, 1, 0, float(50 + 100 * quadIn25), true, "p2.png"},
        {150, {100, 50}, 2, 3, 0, 150, true, "p2.png"},
        {200, {100, 50}, 3, 5, 0, 150, true, "p2.png"},
    };
    for (const Case& c : cases) {
        t->gotoFrameAndPause(c.frame);
        EXPECT_EQ(t->getCurrentFrame(), c.frame);
        EXPECT_TRUE(a->getPosition().fuzzyEquals(c.position, 1e-4f)) << c.frame;
        EXPECT_FLOAT_EQ(b->getScaleX(), c.scaleX) << c.frame;
        EXPECT_FLOAT_EQ(b->getScaleY(), c.scaleY) << c.frame;
        EXPECT_EQ(a->getOpacity(), c.opacity) << c.frame;
        EXPECT_NEAR(a->getRotation(), c.rotation, 1e-3) << c.frame;
        EXPECT_EQ(pic->isVisible(), c.visible) << c.frame;
        EXPECT_EQ(pic->getPictureName(), c.picture) << c.frame;
        frames(3);  // and it stays there
        EXPECT_FALSE(t->isPlaying());
        EXPECT_EQ(t->getCurrentFrame(), c.frame);
        EXPECT_TRUE(a->getPosition().fuzzyEquals(c.position, 1e-4f)) << c.frame;
    }
}

TEST_F(TimelinePlay, EaseShapesOnlyTheSegmentStartingAtItsKey) {
    write("ease.csb", R"({ "root": { "name": "r" }, "timeline": { "tracks": [
        { "node": "", "property": "position",
          "keys": [ [0, [0, 0], "sineInOut"], [100, [100, 0]], [200, [200, 0], "linear"], [300, [300, 0]] ] } ] } })");
    Node* r = SceneFile::loadNode("ease.csb");
    scene->addChild(r);
    Timeline* t = SceneFile::loadTimeline("ease.csb");
    r->runAction(t);
    auto sineInOut = [](double p) { return -(std::cos(std::numbers::pi * p) - 1) / 2; };
    for (int frame : {10, 25, 50, 80}) {
        t->gotoFrameAndPause(frame);
        EXPECT_NEAR(r->getPositionX(), 100 * sineInOut(frame / 100.0), 1e-3) << frame;
    }
    for (int frame : {125, 150, 250}) {
        t->gotoFrameAndPause(frame);
        EXPECT_NEAR(r->getPositionX(), frame, 1e-3) << frame;
    }
    // Playing goes through the same curve.
    t->gotoFrameAndPlay(0, 100, false);
    frames(10);
    EXPECT_NEAR(r->getPositionX(), 100 * sineInOut(0.2), 1e-3);
}

TEST_F(TimelinePlay, StepTracksSwitchOnTheirKeyFrameWhilePlaying) {
    Timeline* t = run(holder);
    t->play("all", false);
    frames(4);  // frame 8
    EXPECT_TRUE(pic->isVisible());
    frames(1);  // frame 10
    EXPECT_FALSE(pic->isVisible());
    EXPECT_EQ(pic->getPictureName(), "p1.png");
    frames(5);  // frame 20
    EXPECT_TRUE(pic->isVisible());
    frames(4);  // frame 28
    EXPECT_EQ(pic->getPictureName(), "p1.png");
    frames(1);  // frame 30
    EXPECT_EQ(pic->getPictureName(), "p2.png");
}

TEST_F(TimelinePlay, TwoTimelinesOfOneFileOnOneNodeBothApply) {
    Timeline* acting = run(holder);
    Timeline* breathing = run(holder);
    acting->play("move", false);    // position of "a", frames 10..50
    breathing->play("grow", true);  // scale of "b", frames 100..200
    frames(10);
    EXPECT_EQ(acting->getCurrentFrame(), 30);
    EXPECT_EQ(breathing->getCurrentFrame(), 120);
    EXPECT_FLOAT_EQ(a->getPositionX(), 30);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1 + 2 * 0.2f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 1 + 4 * 0.2f);
    frames(10);  // acting ends; breathing carries on
    EXPECT_FALSE(acting->isPlaying());
    EXPECT_TRUE(breathing->isPlaying());
    EXPECT_FLOAT_EQ(a->getPositionX(), 50);
    EXPECT_FLOAT_EQ(b->getScaleX(), 1 + 2 * 0.4f);
}

TEST_F(TimelinePlay, UnknownAnimationLogsAndChangesNothing) {
    Timeline* t = run(holder);
    t->play("cycle", true);
    frames(5);
    LogCapture log;
    t->play("nope", false);
    EXPECT_TRUE(log.contains("anim.csb"));
    EXPECT_TRUE(log.contains("'nope'"));
    EXPECT_TRUE(t->isPlaying());
    EXPECT_TRUE(t->isLooping());
    EXPECT_EQ(t->getCurrentFrame(), 15);
    frames(1);
    EXPECT_EQ(t->getCurrentFrame(), 17);
    EXPECT_FALSE(t->hasAnimation("nope"));
    EXPECT_FALSE(t->IsAnimationInfoExists("nope"));
    EXPECT_EQ(t->getAnimationInfo("nope").to, 0);
    EXPECT_EQ(t->getAnimationInfo("cycle").from, 5);
    EXPECT_EQ(t->getAnimationInfo("cycle").to, 80);
}

TEST_F(TimelinePlay, GotoFrameAndPlayRunsToTheEndOrTheGivenRange) {
    Timeline* t = run(holder);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->gotoFrameAndPlay(180);  // to the timeline's end, 200
    frames(10);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(t->getCurrentFrame(), 200);
    EXPECT_EQ(calls, 1);

    t->gotoFrameAndPlay(0, 20, true);
    frames(11);  // 22 frames: wrapped once
    EXPECT_EQ(t->getCurrentFrame(), 2);
    EXPECT_EQ(calls, 1);  // loops never "end"

    LogCapture log;
    t->gotoFrameAndPlay(50, 10, false);
    EXPECT_TRUE(log.contains("anim.csb"));
    EXPECT_EQ(t->getCurrentFrame(), 2);  // refused
    t->gotoFrameAndPause(5000);          // clamped to the last frame, with a line
    EXPECT_EQ(t->getCurrentFrame(), 200);
    EXPECT_TRUE(log.contains("5000"));
}

TEST_F(TimelinePlay, PauseAndResumeContinueFromTheSameFrame) {
    Timeline* t = run(holder);
    t->play("all", false);
    frames(5);
    t->pause();
    frames(10);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(t->getCurrentFrame(), 10);
    t->resume();
    frames(5);
    EXPECT_EQ(t->getCurrentFrame(), 20);
    // After a pause at a frame, resume plays on from there.
    t->gotoFrameAndPause(190);
    t->resume();
    frames(5);
    EXPECT_EQ(t->getCurrentFrame(), 200);
    EXPECT_FALSE(t->isPlaying());
}

// What a script asks of a timeline after each start: the animation play() began, whether it
// runs, and whether it stands paused (idle and finished are neither).
TEST_F(TimelinePlay, TellsTheAnimationItPlaysAndWhetherItIsPaused) {
    Timeline* t = run(holder);
    struct Step {
        std::function<void()> act;
        const char* animation;
        bool playing, paused;
    } steps[] = {
        {[] {}, "", false, false},
        {[&] { t->play("move", false); }, "move", true, false},
        {[&] { frames(5), t->pause(); }, "move", false, true},
        {[&] { t->resume(), frames(20); }, "move", false, false},  // finished on frame 50
        {[&] { t->pause(); }, "move", false, false},
        {[&] { t->play("cycle", true), frames(100); }, "cycle", true, false},
        {[&] { t->play("nosuch", false); }, "cycle", true,
         false},  // an unknown name changes nothing
        {[&] { t->gotoFrameAndPause(30); }, "", false, true},
        {[&] { t->gotoFrameAndPlay(150), frames(30); }, "", false, false},
        {[&] { t->gotoFrameAndPause(200); }, "", false, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(t->getAnimationName(), s.animation) << "step " << i;
        EXPECT_EQ(t->isPlaying(), s.playing) << "step " << i;
        EXPECT_EQ(t->isPaused(), s.paused) << "step " << i;
        ++i;
    }
}

TEST_F(TimelinePlay, LastFrameCallbackMayPlayAgain) {
    Timeline* t = run(holder);
    int calls = 0;
    t->setLastFrameCallFunc([&] {
        if (++calls == 1) t->play("move", false);
    });
    t->play("move", false);
    frames(20);
    EXPECT_TRUE(t->isPlaying());
    frames(20);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TimelinePlay, FileFpsSetsTheFrameRate) {
    write("slow.csb", R"({ "root": {}, "timeline": { "fps": 30, "duration": 90,
        "tracks": [ { "node": "", "property": "position", "keys": [ [0, [0, 0]], [90, [90, 0]] ] } ] } })");
    Node* r = SceneFile::loadNode("slow.csb");
    scene->addChild(r);
    Timeline* t = SceneFile::loadTimeline("slow.csb");
    r->runAction(t);
    t->gotoFrameAndPlay(0);
    frames(30);
    EXPECT_EQ(t->getCurrentFrame(), 30);
    EXPECT_FLOAT_EQ(r->getPositionX(), 30);
}

TEST_F(TimelinePlay, PlayBeforeRunShowsOnceRun) {
    Timeline* t = SceneFile::loadTimeline("anim.csb");
    t->gotoFrameAndPause(40);
    EXPECT_EQ(a->getPosition(), Vec2(-1, -1));
    holder->runAction(t);
    EXPECT_EQ(a->getPosition(), Vec2(40, 20));
}

TEST_F(TimelinePlay, StopsWithItsNodeAndSurvivesRemovedTrackNodes) {
    RefPtr<Timeline> t = run(holder);
    t->play("all", true);
    frames(2);
    // A bound node leaving the tree mid-play is kept alive by the timeline, not dangling.
    a->removeFromParent();
    frames(3);
    EXPECT_TRUE(t->isPlaying());
    EXPECT_EQ(t->getBoundTrackCount(), 6u);
    holder->removeFromParent();
    EXPECT_EQ(t->getTarget(), nullptr);
    EXPECT_EQ(t->getBoundTrackCount(), 0u);
    frames(3);
    // A clone is a fresh, idle timeline of the same file.
    RefPtr<Timeline> copy = static_cast<Timeline*>(t->clone());
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_TRUE(copy->hasAnimation("grow"));
}

}  // namespace
