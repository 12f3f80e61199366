// Loading a scene file whose root has N empty children, N = 10^4, 10^5, 10^6: the time must
// grow with the file's size, not with its square (the last two figures about 10 apart). Past
// the node limit (50,000) the loader refuses the tree, but only after reading and parsing the
// whole file, which is the part that once rescanned the siblings at every closed object.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/timeline/SceneFile.h"

namespace {

using namespace engine;

// A temp folder as the resource root, holding one file per N, removed with the object.
class SiblingFiles {
public:
    SiblingFiles() {
        char pattern[] = "/tmp/thisgame-siblings-bench-XXXXXX";
        if (mkdtemp(pattern)) _dir = pattern;
    }
    ~SiblingFiles() {
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    // The file of n `{}` children (3 bytes each), written once.
    std::string file(int64_t n) {
        std::string name = "siblings" + std::to_string(n) + ".csb";
        std::string path = _dir + "/" + name;
        if (!std::filesystem::exists(path)) {
            std::ofstream out(path);
            out << "{\"format\":1,\"root\":{\"name\":\"root\",\"children\":[";
            for (int64_t i = 0; i < n; ++i) out << (i ? ",{}" : "{}");
            out << "]}}";
        }
        return name;
    }
    const std::string& dir() const { return _dir; }

private:
    std::string _dir;
};

void BM_LoadSceneFileOfEmptyChildren(benchmark::State& state) {
    static SiblingFiles files;
    if (files.dir().empty()) return state.SkipWithError("no temp folder");
    FileUtils& fu = FileUtils::getInstance();
    fu.purge();
    fu.setDefaultResourceRoot(files.dir());
    const std::string name = files.file(state.range(0));
    // The refusal past the node limit is logged on every load; not the thing measured.
    LogSink previous = setLogSink([](LogLevel, const std::string&) {});
    for (auto _ : state) {
        SceneFile::clearCache();
        Node* root = SceneFile::loadNode(name);
        benchmark::DoNotOptimize(root);
        AutoreleasePool::instance().drain();
    }
    setLogSink(std::move(previous));
    SceneFile::clearCache();
    fu.purge();
    state.SetBytesProcessed(state.iterations() * (3 * state.range(0) + 40));
}
BENCHMARK(BM_LoadSceneFileOfEmptyChildren)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
