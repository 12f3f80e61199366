// The scene-file loader with includes. The input is up to four files, cut at NUL bytes, named
// f0.csb .. f3.csb in a scratch folder searched first; f0.csb is loaded as a tree and as a
// timeline, and the timeline runs a few frames on the tree. The source asset folder is
// searched after the scratch folder, so the game's own files (and their includes and
// particle files) take part too.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Ref.h"
#include "engine/loop/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr size_t kFiles = 4;

// The folder the input's files go to, removed when the fuzzer ends.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/thisgame-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        dir = std::string(pattern) + "/";
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::string dir;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine;
    static const Scratch folder;
    static const bool ready = [] {
        fuzz::silenceLogs();
        Director::getInstance()->runWithScene(Scene::create());
        return true;
    }();
    (void)ready;
    const std::string& scratch = folder.dir;
    const std::vector<std::string> files = fuzz::parts(data, size, kFiles);
    for (size_t i = 0; i < kFiles; ++i) {
        std::string path = scratch + "f" + std::to_string(i) + ".csb";
        if (i < files.size()) {
            std::ofstream(path, std::ios::binary) << files[i];
        } else {
            std::filesystem::remove(path);
        }
    }
    // New search paths forget every cached lookup, so each input sees only its own files.
    FileUtils::getInstance().setSearchPaths({scratch, FUZZ_ASSET_DIR "/"});
    SceneFile::clearCache();

    Node* root = SceneFile::loadNode("f0.csb");
    Timeline* timeline = SceneFile::loadTimeline("f0.csb");
    Director* director = Director::getInstance();
    if (root) {
        director->getRunningScene()->addChild(root);
        if (timeline) {
            root->runAction(timeline);
            timeline->gotoFrameAndPlay(0);
        }
        for (int frame = 0; frame < 3; ++frame) director->tick();
        root->removeFromParent();
    }
    AutoreleasePool::instance().drain();
    TextureCache::getInstance().removeAll();
    return 0;
}
