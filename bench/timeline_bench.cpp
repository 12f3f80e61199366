// Scene-file loading (cold: parse + build; warm: build from the parse cache) and the frame
// cost of looping timelines over a large tree.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/loop/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"

namespace {

using namespace engine;

// A temp folder on the search path holding the generated files, removed at exit.
class BenchFiles {
public:
    // The folder and files are made on the first call and shared by the benchmarks after it; the
    // static's destructor removes them when the process exits.
    static BenchFiles& get() {
        static BenchFiles files;
        return files;
    }
    // _dir stays empty only when mkdtemp failed, so an empty name stands for "no folder".
    bool ok() const { return !_dir.empty(); }

private:
    BenchFiles() {
        // mkdtemp overwrites the X's in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/thisgame-timeline-bench-XXXXXX";
        if (!mkdtemp(pattern)) return;
        _dir = pattern;
        write("big.csb", bigScene());
        write("step.csb", stepScene());
        FileUtils::getInstance().addSearchPath(_dir + "/", true);
    }
    ~BenchFiles() {
        // With an error_code, remove_all reports a failed removal there instead of throwing, and
        // an exception leaving a destructor would end the process.
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    void write(const std::string& name, const std::string& content) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before anything loads it.
        std::ofstream(_dir + "/" + name) << content;
    }

    static std::string num(int v) { return std::to_string(v); }

    // 500 nodes: 20 groups of 24 children (a third of them sprites), each group with a
    // nested child, and a 50-track timeline of 5 keys per track.
    static std::string bigScene() {
        std::string s =
            R"({ "format": 1, "root": { "name": "root", "size": [960, 640], "children": [)";
        // Counts the root, which is already in the text above.
        int nodes = 1;
        for (int g = 0; g < 20; ++g) {
            if (g) s += ",";
            s += R"({ "name": "g)" + num(g) + R"(", "position": [)" + num(g * 40) +
                 R"(, 100], "children": [)";
            ++nodes;
            // The cap trims only the last group. The root and 19 full groups make 1 + 19 * 25 =
            // 476, g19 itself is 477, and 23 children (n0 to n22) bring the total to 500.
            for (int c = 0; c < 24 && nodes < 500; ++c, ++nodes) {
                if (c) s += ",";
                bool sprite = c % 3 == 0;
                s += R"({ "name": "n)" + num(c) + R"(", )" +
                     (sprite ? R"("type": "sprite", )" : "") + R"("position": [)" + num(c * 7) +
                     ", " + num(c * 3) +
                     R"(], "scale": [1.5, 0.5], "rotation": 15, "opacity": 200, "z": )" +
                     num(c % 4) + "}";
            }
            s += "] }";
        }
        s += R"(] }, "timeline": { "fps": 60, "duration": 400, "animations": [)";
        // Eight ranges of 50 frames cover the 400-frame duration end to end: ani0 is 0 to 50, ani7
        // is 350 to 400.
        for (int a = 0; a < 8; ++a)
            s += std::string(a ? "," : "") + R"({ "name": "ani)" + num(a) + R"(", "from": )" +
                 num(a * 50) + R"(, "to": )" + num(a * 50 + 50) + "}";
        s += R"(], "tracks": [)";
        const char* props[] = {"position", "scale", "rotation", "opacity"};
        for (int t = 0; t < 50; ++t) {
            if (t) s += ",";
            const std::string prop = props[t % 4];
            // The pair (t % 20, t % 24) first repeats at t = 120, so the 50 tracks address 50
            // different nodes. Group g19 gets n19 and n15, both below its trimmed end.
            s += R"({ "node": "g)" + num(t % 20) + "/n" + num(t % 24) + R"(", "property": ")" +
                 prop + R"(", "keys": [)";
            for (int k = 0; k < 5; ++k) {
                if (k) s += ",";
                // Position and scale take a pair, rotation and opacity a single number: key 3 is
                // [3, 6] or 30.
                std::string v = prop == "position" || prop == "scale"
                                    ? "[" + num(k) + ", " + num(k * 2) + "]"
                                    : num(k * 10);
                // Keys fall on frames 0, 100, 200, 300 and 400, so the last one sits on the
                // duration; only the middle key names an easing.
                s += "[" + num(k * 100) + ", " + v + (k == 2 ? R"(, "sineInOut"])" : "]");
            }
            s += "] }";
        }
        s += "] } }";
        return s;
    }

    // A group of 100 nodes and a timeline animating 20 of them; the benchmark instantiates
    // it ten times (1000 nodes) and loops ten timelines.
    static std::string stepScene() {
        std::string s = R"({ "root": { "name": "group", "children": [)";
        for (int c = 0; c < 100; ++c)
            s += std::string(c ? "," : "") + R"({ "name": "n)" + num(c) + R"(", "position": [)" +
                 num(c) + ", 0] }";
        s +=
            R"(] }, "timeline": { "duration": 120, "animations": [ { "name": "loop", "from": 0, "to": 120 } ], "tracks": [)";
        // Every fifth node is animated, n0 to n95, with scale on even tracks and position on odd
        // ones. The first and last keys are equal, so the values do not jump when the loop wraps.
        for (int t = 0; t < 20; ++t) {
            s += std::string(t ? "," : "") + R"({ "node": "n)" + num(t * 5) +
                 R"(", "property": ")" + (t % 2 ? "position" : "scale") +
                 R"(", "keys": [ [0, [1, 1]], [60, [2, 3], "quadInOut"], [120, [1, 1]] ] })";
        }
        s += "] } }";
        return s;
    }

    std::string _dir;
};

// Both variants share this body and differ only in whether the cache is cleared inside the timed
// loop.
void loadBig(benchmark::State& state, bool warm) {
    if (!BenchFiles::get().ok()) {
        state.SkipWithError("cannot write the scene file");
        return;
    }
    // Starts from an empty cache whatever ran before; the probe's loads then fill it, so the warm
    // variant does not parse in its timed loop.
    SceneFile::clearCache();
    // Once outside the timing: the file really is the size this benchmark claims.
    Node* probe = SceneFile::loadNode("big.csb");
    int nodes = 0;
    // The tree has exactly 500 nodes with its root, so the check below passes only if the walk
    // counts the root too.
    if (probe) probe->walk([&](Node*) { return ++nodes, false; });
    Timeline* probeTimeline = SceneFile::loadTimeline("big.csb");
    // A probe that failed to load leaves the count at 0 and stops here, which is why the code
    // below can use probe unchecked.
    if (nodes < 500 || !probeTimeline || probeTimeline->getDurationInFrames() != 400) {
        state.SkipWithError("big.csb is not the 500-node, 50-track scene");
        return;
    }
    // Track paths are resolved against the node that runs the timeline, so the bound count is read
    // after this call.
    probe->runAction(probeTimeline);
    if (probeTimeline->getBoundTrackCount() != 50) {
        state.SkipWithError("big.csb's tracks do not all resolve");
        return;
    }
    // Lets go of the probe before timing starts, so that the first iteration's drain does not pay
    // for freeing it.
    probe->stopAllActions();
    AutoreleasePool::instance().drain();
    for (auto _ : state) {
        // Cleared once per iteration, ahead of both loads, and inside the measured time.
        if (!warm) SceneFile::clearCache();
        Node* node = SceneFile::loadNode("big.csb");
        Timeline* timeline = SceneFile::loadTimeline("big.csb");
        benchmark::DoNotOptimize(node);
        benchmark::DoNotOptimize(timeline);
        // Frees this iteration's tree, as the end of a frame would.
        AutoreleasePool::instance().drain();
    }
}

void BM_LoadSceneFile(benchmark::State& state) { loadBig(state, false); }
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);
void BM_LoadSceneFileWarm(benchmark::State& state) { loadBig(state, true); }
BENCHMARK(BM_LoadSceneFileWarm)->Name("BM_LoadSceneFile/warm")->Unit(benchmark::kMillisecond);

// One Director frame with ten looping timelines driving 200 of 1000 nodes.
void BM_TimelineFrame(benchmark::State& state) {
    if (!BenchFiles::get().ok()) {
        state.SkipWithError("cannot write the scene file");
        return;
    }
    Director* director = Director::getInstance();
    // The library may call this function several times with different iteration counts, so each
    // call starts from a reset director and builds its own scene.
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < 10; ++i) {
        Node* group = SceneFile::loadNode("step.csb");
        Timeline* timeline = SceneFile::loadTimeline("step.csb");
        if (!group || !timeline) {
            state.SkipWithError("step.csb does not load");
            director->reset();
            return;
        }
        scene->addChild(group);
        group->runAction(timeline);
        timeline->play("loop", true);
    }
    // One frame runs untimed, which keeps first-frame work out of the measurement.
    director->tick();
    for (auto _ : state) director->tick();
    director->reset();
}
BENCHMARK(BM_TimelineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
