// Looping timelines must not allocate once they run: the frame loop of a screen full of
// animated nodes stays free of heap traffic. Counted by replacing the global operator new in
// this test executable only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/engine/timeline/SceneFileFixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// These are the allocator: free() on what they return is the match, whatever GCC infers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

using namespace engine;

namespace {

class TimelineSteadyState : public testing_support::SceneFileTest {};

TEST_F(TimelineSteadyState, LoopingTimelinesDoNotAllocatePerFrame) {
    // 100 nodes per group, 20 of them animated by every kind of track; ten groups.
    std::string s = R"({ "root": { "children": [)";
    for (int c = 0; c < 100; ++c)
        s += std::string(c ? "," : "") + R"({ "name": "n)" + std::to_string(c) +
             R"(", "type": "sprite" })";
    s +=
        R"(] }, "timeline": { "duration": 60, "animations": [ { "name": "loop", "from": 0, "to": 60 } ], "tracks": [)";
    const char* tracks[] = {
        R"("property": "position", "keys": [ [0, [0, 0]], [30, [50, 20], "sineInOut"], [60, [0, 0]] ])",
        R"("property": "scale", "keys": [ [0, 1], [30, [2, 3], "quadIn"], [60, 1] ])",
        R"("property": "rotation", "keys": [ [0, 0], [60, 360] ])",
        R"("property": "opacity", "keys": [ [0, 255], [30, 0], [60, 255] ])",
        R"("property": "visible", "keys": [ [0, true], [15, false], [45, true] ])",
    };
    for (int t = 0; t < 20; ++t)
        s += std::string(t ? "," : "") + R"({ "node": "n)" + std::to_string(t * 5) + R"(", )" +
             tracks[t % 5] + "}";
    s += "] } }";
    write("steady.csb", s);

    std::vector<Timeline*> timelines;
    for (int i = 0; i < 10; ++i) {
        Node* group = SceneFile::loadNode("steady.csb");
        ASSERT_NE(group, nullptr);
        scene->addChild(group);
        Timeline* t = SceneFile::loadTimeline("steady.csb");
        group->runAction(t);
        t->play("loop", true);
        timelines.push_back(t);
    }
    frames(3);
    ASSERT_EQ(timelines[0]->getBoundTrackCount(), 20u);

    // The same frames without the timelines moving tell the Director's own share apart.
    for (Timeline* t : timelines) t->pause();
    long before = g_allocations.load();
    frames(150);
    const long idle = g_allocations.load() - before;

    for (Timeline* t : timelines) t->resume();
    before = g_allocations.load();
    frames(150);  // five seconds: five wraps of each loop
    const long playing = g_allocations.load() - before;
    EXPECT_EQ(playing, idle) << "allocations in 150 frames: " << playing << " playing, " << idle
                             << " idle";
    EXPECT_TRUE(timelines[0]->isPlaying());
}

}  // namespace
