// Engine hot paths: a frame of many animated nodes (alone, and beside a bare loop doing the
// same interpolation over plain structs), and a touch through many listeners.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/Versus.h"
#include "engine/action/Action.h"
#include "engine/action/ActionPool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/loop/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"

using namespace engine;

namespace {

// A scene file whose timeline loops a bob, a fade and a scale on three children.
std::string writeTimelineFile() {
    auto dir = std::filesystem::temp_directory_path() / "thisgame-bench-engine";
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a loader opens it.
    std::ofstream(dir / "bob.csb") << R"({ "format": 1,
      "root": { "name": "root", "children": [
        { "name": "a", "type": "node" }, { "name": "b", "type": "node" }, { "name": "c", "type": "node" } ] },
      "timeline": { "fps": 60, "duration": 120, "animations": [ { "name": "idle", "from": 0, "to": 120 } ],
        "tracks": [
          { "node": "a", "property": "position", "keys": [ [0, [0, 0], "sineInOut"], [60, [0, 10], "sineInOut"], [120, [0, 0]] ] },
          { "node": "b", "property": "opacity", "keys": [ [0, 255], [60, 100], [120, 255] ] },
          { "node": "c", "property": "scale", "keys": [ [0, [1, 1]], [60, [1.2, 1.2]], [120, [1, 1]] ] } ] } })";
    // The caller gets a bare file name, so the directory has to be on the search path before the
    // scene file is loaded.
    FileUtils::getInstance().addSearchPath(dir.string());
    return "bob.csb";
}

// Heap bytes in use, mapped blocks included, less what the action pool holds for later.
double heapBytes() {
    struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) -
           static_cast<double>(actionPool::idleBytes());
}

// Counters: bytes/node, the heap each animated sprite holds once the frames run (the sprite,
// its bob's actions, its place among the scene's children), and of that action_bytes/node, the
// part its running bob holds. A node's slot in the action manager (40 bytes, with 16 for its
// action list and its place in the walk) is kept for reuse once made, so only a process's
// first run of a count pays for it, and the figure reported (the last run's) leaves it out.
void BM_TickAnimatedNodes(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->tick();
    const auto n = static_cast<size_t>(state.range(0));
    // Made a thousand at a time, the autorelease pool emptied in between as a frame's end
    // would, so its list does not grow with the count and count as the nodes' own.
    constexpr size_t kBatch = 1000;
    AutoreleasePool& pool = AutoreleasePool::instance();
    const double before = heapBytes();
    for (size_t i = 0; i < n; ++i) {
        Sprite* s = Sprite::create();
        s->setPosition(static_cast<float>(i % 960), static_cast<float>(i % 640));
        scene->addChild(s);
        if (i % kBatch == kBatch - 1) pool.drain();
    }
    pool.drain();
    const double unanimated = heapBytes();
    const auto& children = scene->getChildren();
    for (size_t i = 0; i < n; ++i) {
        children[i]->runAction(RepeatForever::create(
            EaseSineInOut(Sequence::create(MoveBy::create(0.5 + (i % 7) * 0.1, {0, -5}),
                                           MoveBy::create(0.5 + (i % 7) * 0.1, {0, 5})))));
        if (i % kBatch == kBatch - 1) pool.drain();
    }
    pool.drain();
    const double animated = heapBytes();
    state.counters["bytes/node"] = (animated - before) / static_cast<double>(n);
    state.counters["action_bytes/node"] = (animated - unanimated) / static_cast<double>(n);
    std::string file = writeTimelineFile();
    for (int i = 0; i < 10; ++i) {
        Node* holder = SceneFile::loadNode(file);
        Timeline* tl = SceneFile::loadTimeline(file);
        if (!holder || !tl) {
            state.SkipWithError("timeline file did not load");
            return;
        }
        scene->addChild(holder);
        holder->runAction(tl);
        tl->play("idle", true);
    }
    for (int i = 0; i < 60; ++i) d->tick();  // settle into steady state
    bench::AllocationProbe allocations;
    for (auto _ : state) d->tick();
    allocations.report(state);
    d->reset();
}
BENCHMARK(BM_TickAnimatedNodes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond);

// What a node's bob needs, as plain data: a sine-in-out ease over a sequence of two moves by
// (0, -5) and (0, +5) of `half` seconds each, repeated forever.
struct BareBob {
    float x, y, startY;
    // elapsed is the time within the current down-and-up cycle, which lasts 2 * half.
    double half, elapsed = 0;
};

// One frame of the bobs: the same arithmetic the actions do, with none of their machinery.
void stepBareBobs(std::vector<BareBob>& bobs, double dt) {
    for (BareBob& b : bobs) {
        double whole = 2 * b.half;
        b.elapsed += dt;
        // One subtraction is enough only while dt is shorter than a cycle; the shortest cycle
        // built here is 1 second.
        if (b.elapsed >= whole) b.elapsed -= whole;  // the repeat carries the leftover time
        double eased = -0.5 * (std::cos(std::numbers::pi * b.elapsed / whole) - 1);
        // The ease spans the whole cycle, so its result is split between the moves: eased 0.25
        // gives first 0.5 and second 0 (y is startY - 2.5), and eased 0.75 gives first 1 and
        // second 0.5 (startY - 2.5 again, on the way up).
        double first = std::min(eased * 2, 1.0), second = std::max(eased * 2 - 1, 0.0);
        // Computed from startY rather than from the last y, so rounding errors do not build up
        // over frames.
        b.y = b.startY - 5 * static_cast<float>(first) + 5 * static_cast<float>(second);
    }
    // Nothing reads the positions afterwards; without this the compiler could drop the work being
    // timed.
    benchmark::DoNotOptimize(bobs.data());
}

void BM_TickVersusBareLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    std::vector<BareBob> bobs;
    for (int i = 0; i < n; ++i) {
        Sprite* s = Sprite::create();
        float x = static_cast<float>(i % 960), y = static_cast<float>(i % 640);
        s->setPosition(x, y);
        scene->addChild(s);
        double half = 0.5 + (i % 7) * 0.1;
        s->runAction(RepeatForever::create(EaseSineInOut(
            Sequence::create(MoveBy::create(half, {0, -5}), MoveBy::create(half, {0, 5})))));
        bobs.push_back({x, y, y, half});
    }
    for (int i = 0; i < 60; ++i) {  // settle into steady state
        d->tick();
        stepBareBobs(bobs, d->getAnimationInterval());
    }
    const double dt = d->getAnimationInterval();
    bench::versus(
        state, "bare_loop", [&] { return bench::timed([&] { d->tick(); }); },
        [&] { return bench::timed([&] { stepBareBobs(bobs, dt); }); });
    d->reset();
}
BENCHMARK(BM_TickVersusBareLoop)
    ->Name("BM_TickAnimatedNodes/vs-bare-loop")
    ->Arg(1000)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_DispatchTouch(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    int claimed = 0;
    for (int i = 0; i < 100; ++i) {
        Node* n = Node::create();
        n->setContentSize({40, 40});
        n->setPosition(static_cast<float>(i * 9), static_cast<float>(i * 6));
        // Five z orders make the listeners' scene graph order differ from the order they were
        // added in.
        scene->addChild(n, i % 5);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [n, &claimed](Touch* t, Event*) {
            // The bounding box is in the parent's coordinates, so the touch is converted through
            // the parent, not the node itself.
            bool hit = n->getBoundingBox().containsPoint(
                n->getParent()->convertToNodeSpace(t->getLocation()));
            claimed += hit;
            return false;  // nobody claims: the touch walks all 100 listeners
        };
        // The listener holds a reference to the local counter and a raw node pointer, so no touch
        // may be dispatched to it once this function has returned.
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    d->tick();
    for (auto _ : state) {
        // An iteration is a whole touch, so the reported time covers both events. Ending touch 0
        // lets the next iteration begin it afresh.
        d->handleTouch(EventTouch::Code::Began, 0, {480, 320});
        d->handleTouch(EventTouch::Code::Ended, 0, {480, 320});
    }
    benchmark::DoNotOptimize(claimed);
    d->reset();
}
BENCHMARK(BM_DispatchTouch)->Unit(benchmark::kMicrosecond);

}  // namespace
