#pragma once
// A screen under test without the launch sequence: the game's environment (the built assets,
// the app's search folders, a fresh writable directory with its store) and recording audio
// and host on the Director's clock. The test builds the scene it needs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/loop/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/Services.h"
#include "engine/platform/SettingsStore.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/AppEnvironment.h"
#include "game/promotion/Root.h"
#include "tests/support/TestSupport.h"

namespace app_test {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        engine::Services::resetAll();
        Root::discardForRelaunch();
        AppEnvironment env;
        env.assetsDir = TEST_ASSET_DIR;
        env.dataDir = dir.path();
        prepareAppEnvironment(env);
        for (const char* folder : AppDelegate::kSearchFolders)
            engine::FileUtils::getInstance().addSearchPath(folder);
        installHost(nullptr);
        auto a = std::make_unique<engine::RecordingAudio>([this] { return director->getTime(); });
        audio = a.get();
        engine::AudioEngine::setBackend(std::move(a));
    }
    void TearDown() override {
        director->reset();
        Root::discardForRelaunch();
        closeAppEnvironment();
        engine::Services::resetAll();
    }

    // A recording host, lacking the named methods.
    void installHost(const std::vector<std::string>* lacking) {
        auto h = engine::RecordingHost::lacking(lacking ? *lacking : std::vector<std::string>{},
                                                [this] { return director->getTime(); });
        host = h.get();
        engine::Host::set(std::move(h));
    }

    // A running scene holding `layer` (the screen under test).
    engine::Scene* runLayer(engine::Node* layer) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        return scene;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director->tick();
    }
    // Runs frames until the clock reads `seconds` (rounded to whole frames).
    void until(double seconds) {
        while (director->getTotalFrames() < static_cast<unsigned long>(std::llround(seconds * 30)))
            director->tick();
    }
    engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

    testing_support::TempDir dir;
    engine::Director* director = nullptr;
    engine::RecordingAudio* audio = nullptr;
    engine::RecordingHost* host = nullptr;
};

}  // namespace app_test
