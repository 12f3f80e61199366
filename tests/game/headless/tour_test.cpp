// The demo tour as the suite's golden check: played by the program, twice at once, it matches
// every golden picture of tests/goldens/tour (its `expect looks` lines), and the two runs write
// the same screenshots byte for byte. A mismatch leaves the run's page in the build folder
// (reports/tour/index.html) with the actual and difference pictures beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/Process.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::readFile;
using testing_support::TempDir;

std::set<std::string> picturesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
    return names;
}

TEST(Tour, MatchesItsGoldensAndTwoRunsDrawTheSamePictures) {
    TempDir first, second, logs;
    const std::string tour = std::string(TEST_SOURCE_DIR) + "/scripts/demo/tour.script";
    const std::string report = fs::absolute("reports/tour").string();
    fs::remove_all(report);
    pid_t a = testing_support::spawn({THISGAME_EXE, "--headless", "--script", tour, "--data-dir",
                                      first.path(), "--report", report},
                                     logs.file("first.out"));
    pid_t b = testing_support::spawn(
        {THISGAME_EXE, "--headless", "--script", tour, "--data-dir", second.path()},
        logs.file("second.out"));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int statusA = -1, statusB = -1;
    // Each child is reaped once: waiting again for one already reaped never succeeds.
    bool doneA = false, doneB = false;
    auto ended = [&] {
        doneA = doneA || testing_support::exited(a, &statusA);
        doneB = doneB || testing_support::exited(b, &statusB);
        return doneA && doneB;
    };
    ASSERT_TRUE(testing_support::waitFor(ended, 240s)) << "the tour did not end";
    auto tail = [](const std::string& text) {
        return text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    };
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0)
        << "the tour failed; its page: " << report << "/index.html\n"
        << tail(readFile(logs.file("first.out")));
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0)
        << tail(readFile(logs.file("second.out")));

    std::set<std::string> names = picturesIn(first.path());
    EXPECT_GE(names.size(), 30u);
    EXPECT_EQ(names, picturesIn(second.path()));
    for (const std::string& name : names)
        EXPECT_TRUE(readFile(first.file(name)) == readFile(second.file(name)))
            << name << " differs between two runs of the tour";
}

}  // namespace
