/*
 * Steps the director by hand, a thirtieth of a second a tick, to check scene changes and their
 * fades, touches during a fade, coordinate conversion and the main-thread queue. HookScene writes
 * each lifecycle hook with its frame number into a list that the Scenes fixture lends it through a
 * global pointer, and the tests compare that list with the frames they expect. The last part fills
 * scenes with actions, timelines and listeners and replaces them a thousand times, to see that
 * neither memory nor live objects pile up.
 */
#include "engine/loop/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/Timeline.h"

using namespace engine;

namespace {

// Points at the running test's own list and is null between tests; a scene that dies then records
// nothing instead of writing to a list that is gone.
std::vector<std::string>* g_hooks = nullptr;

// A scene that reports its lifecycle hooks with the frame they came on.
class HookScene : public Scene {
public:
    static HookScene* create(std::string name) {
        auto* s = makeAutoreleased<HookScene>();
        s->setName(std::move(name));
        return s;
    }
    // Each hook is noted before the base class runs, so anything the base call sets off is
    // recorded after it.
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("enterDone");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    // The name can still be read here, since the base part that holds it is destroyed only after
    // this body.
    ~HookScene() override { note("released"); }

private:
    // Records read like "A:enter@0": the scene, the hook and the director's frame count at that
    // moment.
    void note(const char* what) {
        if (g_hooks)
            g_hooks->push_back(getName() + ":" + what + "@" +
                               std::to_string(Director::getInstance()->getTotalFrames()));
    }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        d = Director::getInstance();
        // Starts the frame count at 0 again, which the expected "@" numbers rely on.
        d->reset();
        g_hooks = &hooks;
    }
    void TearDown() override {
        // The reset comes while the list is still lent out, so scenes it releases write to a list
        // that exists; only then is the pointer cleared.
        d->reset();
        g_hooks = nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) d->tick();
    }
    Director* d = nullptr;
    std::vector<std::string> hooks;
};

}  // namespace

TEST_F(Scenes, FirstSceneEntersAtOnce) {
    d->runWithScene(HookScene::create("A"));
    // With no scene to fade from, both hooks come inside the call, before any tick.
    EXPECT_EQ(hooks, (std::vector<std::string>{"A:enter@0", "A:enterDone@0"}));
    EXPECT_FALSE(d->isInTransition());
}

TEST_F(Scenes, FadeHookOrderAndTiming) {
    d->runWithScene(HookScene::create("A"));
    frames(2);
    hooks.clear();
    d->replaceSceneWithFade(HookScene::create("B"), 0.5);
    frames(1);  // applied at the end of frame 3
    EXPECT_EQ(hooks, (std::vector<std::string>{"A:exitStart@3", "B:enter@3"}));
    EXPECT_TRUE(d->isInTransition());
    EXPECT_EQ(d->getVisibleScene()->getName(), "A");
    // The fade of 0.5 s takes 15 ticks, so its middle, 0.25 s, falls between the seventh and the
    // eighth. An even rise would stand at 0.233 / 0.25 = 0.93 here, above the 0.9 asked for.
    frames(7);  // 0.233 s in: still the old scene under the rising black
    EXPECT_EQ(d->getVisibleScene()->getName(), "A");
    EXPECT_GT(d->getFadeAlpha(), 0.9f);
    frames(1);  // 0.267 s: swapped under full black
    EXPECT_EQ(d->getVisibleScene()->getName(), "B");
    frames(6);
    EXPECT_TRUE(d->isInTransition());
    hooks.clear();
    frames(1);  // 0.5 s
    // Applied on frame 3 and 15 ticks long, the fade ends on frame 18. The old scene has exited
    // and been released before the new one hears that the transition is over.
    EXPECT_EQ(hooks, (std::vector<std::string>{"A:exit@18", "A:released@18", "B:enterDone@18"}));
    EXPECT_FALSE(d->isInTransition());
    EXPECT_EQ(d->getFadeAlpha(), 0.0f);
}

TEST_F(Scenes, NoTouchesDuringTheFade) {
    d->runWithScene(HookScene::create("A"));
    auto* b = HookScene::create("B");
    int began = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        return false;
    };
    // The listener belongs to the incoming scene, which has already entered during the fade, so
    // its silence comes from the transition and not from a scene off stage.
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, b);
    d->replaceSceneWithFade(b, 0.5);
    frames(1);
    // These 14 ticks stop one short of the fade's 15, with a full touch tried before each of them.
    for (int i = 0; i < 14; ++i) {
        d->handleTouch(EventTouch::Code::Began, 0, {100, 100});
        d->handleTouch(EventTouch::Code::Ended, 0, {100, 100});
        frames(1);
    }
    EXPECT_EQ(began, 0);
    frames(1);
    d->handleTouch(EventTouch::Code::Began, 0, {100, 100});
    EXPECT_EQ(began, 1);
}

TEST_F(Scenes, ReplaceDuringAFadeNewestWins) {
    d->runWithScene(HookScene::create("A"));
    d->replaceSceneWithFade(HookScene::create("B"));
    frames(3);
    d->replaceSceneWithFade(HookScene::create("C"));
    d->replaceSceneWithFade(HookScene::create("D"));  // C never starts
    // Long enough for the rest of B's fade and the whole of D's after it.
    frames(40);
    EXPECT_EQ(d->getRunningScene()->getName(), "D");
    EXPECT_FALSE(d->isInTransition());
    auto has = [&](const std::string& h) {
        return std::find(hooks.begin(), hooks.end(), h) != hooks.end();
    };
    bool cEntered = false, cReleased = false, bReleased = false;
    // Compared by prefix because the frame is not of interest; "C:enter" also catches enterDone.
    for (const auto& h : hooks) {
        cEntered |= h.rfind("C:enter", 0) == 0;
        cReleased |= h.rfind("C:released", 0) == 0;
        bReleased |= h.rfind("B:released", 0) == 0;
    }
    EXPECT_FALSE(cEntered);
    EXPECT_TRUE(cReleased);
    EXPECT_TRUE(bReleased);
    EXPECT_FALSE(has("D:released@0"));
}

TEST_F(Scenes, ReplacingWithTheRunningSceneKeepsItAlive) {
    // A plain pointer with no reference of the test's own: it stays good only because the director
    // keeps the running scene alive.
    Scene* a = HookScene::create("A");
    d->runWithScene(a);
    int ticks = 0;
    a->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.1), CallFunc::create([&] { ++ticks; }))));
    frames(1);
    d->replaceSceneWithFade(HookScene::create("B"));
    // Both requests come before the next tick, so B is still waiting when A takes its place.
    d->replaceSceneWithFade(a);  // newest wins: stay on A, B never starts
    frames(30);
    EXPECT_EQ(d->getRunningScene(), a);
    EXPECT_FALSE(d->isInTransition());
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(std::count_if(hooks.begin(), hooks.end(),
                            [](const std::string& h) { return h.rfind("B:enter", 0) == 0; }),
              0);
    // 30 ticks make one second and the action repeats every 0.1 s, hence 10 more runs.
    int before = ticks;
    frames(30);
    EXPECT_EQ(ticks - before, 10);  // its actions still run
}

TEST_F(Scenes, ExactFitConvertsEachAxisOnItsOwn) {
    struct Case {
        Size frame;
        Vec2 view, gl;
    };
    // The scene is always 960 x 640 with y counted from the bottom. In the 480 x 320 frame the
    // view point (120, 80) doubles to (240, 160), and 640 - 160 gives 480.
    const Case cases[] = {
        {{960, 640}, {0, 0}, {0, 640}},
        {{960, 640}, {960, 640}, {960, 0}},
        {{1920, 1080}, {960, 540}, {480, 320}},
        {{480, 320}, {120, 80}, {240, 480}},
    };
    for (const auto& c : cases) {
        d->setFrameSize(c.frame.width, c.frame.height);
        EXPECT_TRUE(d->convertToGL(c.view).fuzzyEquals(c.gl, 1e-3f)) << c.frame.width;
        EXPECT_TRUE(d->convertToUI(c.gl).fuzzyEquals(c.view, 1e-3f));
    }
}

TEST_F(Scenes, MainThreadQueueRunsAtTheStartOfTheNextFrame) {
    d->runWithScene(Scene::create());
    int ran = 0;
    std::thread worker([&] { d->runOnMainThread([&] { ++ran; }); });
    // The worker is joined before the counter is read, so the plain int is never touched by two
    // threads at once, and a zero shows the call was only queued.
    worker.join();
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
}

namespace {
// The second number in statm is the resident size in pages: 5000 pages of 4096 bytes give 20000
// kB. If the file cannot be opened the result is 0.
long residentKb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A looped two-key bob on the child "t" of the node it runs on.
std::shared_ptr<const TimelineData> bobTimeline() {
    // Built once and shared by all the timelines, so a thousand scenes do not each add a copy to
    // the memory being measured.
    static const auto data = [] {
        auto d = std::make_shared<TimelineData>();
        d->file = "bob";
        d->duration = 30;
        d->animations.push_back({"bob", 0, 30});
        TrackData track;
        track.nodePath = "t";
        // Keys at frames 0, 15 and 30 with y at 0, 10 and 0: the loop ends where it starts, and
        // the last key has no next one to change to.
        for (int k = 0; k < 3; ++k) {
            TrackKey key;
            key.frame = k * 15;
            key.y = k == 1 ? 10.0f : 0.0f;
            key.changesToNext = k < 2;
            track.keys.push_back(key);
        }
        d->tracks.push_back(track);
        return d;
    }();
    return data;
}

// Of the 300 nodes, 100 move, 30 have a listener, 12 are polled and 10 run a timeline. The movers
// have i divisible by 3 and the timeline nodes leave 1, so no node is both and the action targets
// add up to 110.
Scene* busyScene(int index) {
    Scene* s = Scene::create();
    for (int i = 0; i < 300; ++i) {
        Node* n = Node::create();
        n->setName("n" + std::to_string(i));
        s->addChild(n);
        if (i % 3 == 0)
            n->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.3, {5, 0}), MoveBy::create(0.3, {-5, 0}))));
        if (i % 10 == 0) {
            auto* l = EventListenerTouchOneByOne::create();
            // False for each index passed here, as they start at 0; the listeners never claim a
            // touch.
            l->onTouchBegan = [index](Touch*, Event*) { return index < 0; };
            Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                l, n);
        }
        if (i % 25 == 0) n->schedule([](float) {}, 0.1f, "poll");
        if (i % 30 == 1) {
            n->addChild(Node::create(), 0, "t");
            Timeline* t = Timeline::create(bobTimeline());
            n->runAction(t);
            t->play("bob", true);
        }
    }
    return s;
}
}  // namespace

TEST_F(Scenes, ThousandReplacementsKeepResidentMemoryFlat) {
    d->runWithScene(busyScene(0));
    long afterTen = 0, liveAfterTen = 0;
    for (int i = 1; i <= 1000; ++i) {
        // Done before the next scene is built, so this clears the old scene's listeners and leaves
        // the new scene's own 30.
        d->getEventDispatcher()->removeAllEventListeners();
        d->replaceSceneWithFade(busyScene(i), 0.5);
        // One tick applies the replacement and 15 play its fade, so the old scene is gone before
        // the next round.
        frames(16);
        // The baseline waits for ten rounds, so that memory taken once while warming up does not
        // count as growth. Live objects are counted at the same point of a round as at the end,
        // which is why they must match exactly.
        if (i == 10) {
            afterTen = residentKb();
            liveAfterTen = Ref::liveObjects();
        }
    }
    long end = residentKb();
#if defined(__SANITIZE_ADDRESS__)
    // ASan keeps freed memory in quarantine, so resident size says nothing here; its leak
    // checker covers this build instead.
    (void)end;
    (void)afterTen;
#else
    // 1024 kB over the remaining 990 rounds allows about 1 kB a round, so even a small leak in
    // each scene would show.
    EXPECT_LE(end - afterTen, 1024)
        << "resident grew from " << afterTen << " kB to " << end << " kB";
#endif
    // The last scene's 100 moving nodes and 10 timeline holders; its 30 listeners.
    EXPECT_EQ(d->getActionManager()->getTargetCount(), 110u);
    EXPECT_EQ(d->getEventDispatcher()->getListenerCount(), 30u);
    EXPECT_EQ(Ref::liveObjects(), liveAfterTen) << "objects left behind by replaced scenes";
}
