#pragma once
// A running scene on a fresh Director, torn down after each test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/Director.h"
#include "engine/scene/Scene.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { director->reset(); }
    // Runs n frames of 1/30 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director->tick();
    }
    // Frames until `seconds` of virtual time have passed (rounded up).
    int framesFor(double seconds) const { return static_cast<int>(std::ceil(seconds * 30 - 1e-9)); }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace testing_support
