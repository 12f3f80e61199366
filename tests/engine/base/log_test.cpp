// The minimum level picks what reaches stderr; an installed sink (a test's, the harness's)
// still receives every line, debug markers included.
#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/TestSupport.h"

namespace {

using engine::LogLevel;
using testing_support::LogCapture;
using testing_support::readFile;
using testing_support::TempDir;

// The minimum level is global to the engine, so it is put back to Debug after each test and cannot
// silence the next one.
class LogLevels : public ::testing::Test {
protected:
    void TearDown() override { engine::setMinimumLogLevel(LogLevel::Debug); }
};

TEST_F(LogLevels, ASinkGetsDebugLinesWhateverTheMinimum) {
    engine::setMinimumLogLevel(LogLevel::Warning);
    LogCapture log;
    ELOG_DEBUG("EM %d", 7);
    ELOG_INFO("plain");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"EM 7", "plain"}));
}

TEST_F(LogLevels, StderrShowsOnlyTheMinimumAndAbove) {
    TempDir dir;
    const std::string file = dir.file("stderr.txt");
    std::fflush(stderr);
    // The copy keeps the real stderr while descriptor 2 points at the file; the second dup2 puts
    // it back before the check, so a failure is reported in the usual place.
    int saved = dup(2);
    FILE* to = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(to);
    dup2(fileno(to), 2);
    engine::setMinimumLogLevel(LogLevel::Info);
    ELOG_DEBUG("hidden marker");
    ELOG_INFO("shown line");
    // Flushed before descriptor 2 is switched back, or buffered text could miss the file.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(to);
    EXPECT_EQ(readFile(file), "[info] shown line\n");
}

}  // namespace
