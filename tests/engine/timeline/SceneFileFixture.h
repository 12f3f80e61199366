#pragma once
// A running scene plus a temporary folder on the search path, for scene files written by the
// test itself. The parse cache is cleared around each test so no file leaks between them.
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

class SceneFileTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().addSearchPath(dir.path() + "/", true);
        engine::SceneFile::clearCache();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::SceneFile::clearCache();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths);
    }
    void write(const std::string& name, const std::string& content) {
        writeFile(dir.file(name), content);
    }

    TempDir dir;
    std::vector<std::string> savedPaths;
};

}  // namespace testing_support
