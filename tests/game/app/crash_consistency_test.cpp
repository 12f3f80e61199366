// The headless game writing settings in a loop, killed with SIGKILL at random moments: after
// every kill the store opens, passes SQLite's integrity check and holds every write the game
// had been told was done. Runs of ten trials share a data directory, so each trial also starts
// from the state the previous kill left, and each run's first starts from none.
//
// The suite runs a few dozen trials; the long run sets the count and, to repeat a run, the seed:
//   CRASH_TRIALS=1000 build/crash_consistency_test        (CRASH_SEED=N to repeat a run)
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "engine/platform/SettingsStore.h"
#include "game/headless/Harness.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSlots = 8;

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// Iteration i's value for its slot: its number, then filler of a length that varies, so rows
// grow and shrink and pages split and merge.
std::string slotValue(int i) { return std::to_string(i) + ":" + std::string((i * 37) % 300, 'x'); }

// The child: the game, launched on `dataDir`, carrying on from the counter the store holds.
// After each iteration's writes have returned it reports the iteration on `ack`.
[[noreturn]] void writeForever(const std::string& dataDir, int ack) {
    engine::setMinimumLogLevel(engine::LogLevel::Warning);  // the game's markers, a thousand times
    Harness::Options options;
    options.dataDir = dataDir;
    options.assetsDir = TEST_ASSET_DIR;
    Harness game(options);
    game.launch();
    engine::SettingsStore& store = game.settings();
    auto until = Clock::now() + std::chrono::seconds(20);  // a parent that died cannot leave us
    for (int i = store.getIntegerForKey("crash.counter", 0) + 1; Clock::now() < until; ++i) {
        bool ok = store.setIntegerForKey("crash.counter", i) &&
                  store.setStringForKey("crash.slot" + std::to_string(i % kSlots), slotValue(i)) &&
                  store.setBoolForKey("crash.odd", i % 2);
        if (!ok) _exit(3);
        if (write(ack, &i, sizeof i) != sizeof i) _exit(4);
        if (i % 16 == 0) game.frames(1);  // the game's own writes go in between
    }
    _exit(0);
}

// What one killed run had acknowledged.
struct Trial {
    int acked = -1;  // the last iteration acknowledged, -1 for none
    bool duringBoot = false;
};

Trial runAndKill(const std::string& dataDir, std::mt19937& random, double& bootSeconds) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    auto started = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        writeForever(dataDir, pipeFds[1]);
    }
    close(pipeFds[1]);
    Trial trial;
    // A quarter of the kills land while the game boots and opens its store, the rest after a
    // random number of acknowledged iterations and a random part of the next.
    trial.duringBoot = random() % 4 == 0;
    std::uniform_int_distribution<int> acks(1, 400);
    const int killAfter = trial.duringBoot ? 0 : acks(random);
    auto deadline =
        trial.duringBoot
            ? started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            std::uniform_real_distribution<double>(0, bootSeconds)(random)))
            : Clock::now() + std::chrono::seconds(20);
    int seen = 0;
    while (Clock::now() < deadline && (trial.duringBoot || seen < killAfter)) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 1) <= 0) continue;
        int i = 0;
        if (read(pipeFds[0], &i, sizeof i) != sizeof i) break;  // the child ended
        if (seen++ == 0 && !trial.duringBoot)
            bootSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        trial.acked = i;
    }
    if (!trial.duringBoot) usleep(std::uniform_int_distribution<int>(0, 300)(random));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Whatever the child wrote to the pipe before it died had been acknowledged.
    for (int i = 0; read(pipeFds[0], &i, sizeof i) == sizeof i;) trial.acked = i;
    close(pipeFds[0]);
    return trial;
}

std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
        }
    }
    if (result.empty()) result = sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
}

// What the parent knows between trials: the counter the store holds before the next run (which
// starts one past it), and the last acknowledged write to each slot.
struct Known {
    int counter = 0;
    int slotFloor[kSlots] = {};
};

// The store after a kill: every key holds a value at least as new as the last acknowledged
// write to it, and no newer than the one iteration that may have been under way. Brings `known`
// up to date; "" when all is well.
std::string checkStore(const std::string& dataDir, const Trial& trial, Known& known) {
    const std::string path = dataDir + "/settings.sqlite";
    if (!fs::exists(path)) return trial.acked < 0 ? "" : "no store after acknowledged writes";
    if (std::string check = integrityCheck(path); check != "ok") return "integrity_check: " + check;
    engine::SettingsStore store;
    if (!store.open(dataDir)) return "the store did not open";
    for (const auto& entry : fs::directory_iterator(dataDir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            return "moved aside as corrupt: " + entry.path().filename().string();
    for (int i = known.counter + 1; i <= trial.acked; ++i) known.slotFloor[i % kSlots] = i;
    const int floor = std::max(trial.acked, known.counter);
    const int counter = store.getIntegerForKey("crash.counter", 0);
    if (counter < floor || counter > floor + 1)
        return "counter " + std::to_string(counter) + " where " + std::to_string(floor) +
               " was acknowledged";
    for (int s = 0; s < kSlots; ++s) {
        if (!known.slotFloor[s]) continue;
        std::string value = store.getStringForKey("crash.slot" + std::to_string(s));
        int j = std::atoi(value.c_str());
        if (j < known.slotFloor[s] || j > floor + 1 || value != slotValue(j))
            return "slot " + std::to_string(s) + " holds '" + value.substr(0, 20) +
                   "' where write " + std::to_string(known.slotFloor[s]) + " was acknowledged";
    }
    known.counter = counter;
    return "";
}

TEST(CrashConsistency, KilledGameLeavesAnIntactStoreWithEveryAcknowledgedWrite) {
    const int trials = envInt("CRASH_TRIALS", 40);
    const unsigned seed =
        static_cast<unsigned>(envInt("CRASH_SEED", static_cast<int>(std::time(nullptr))));
    std::mt19937 random(seed);
    testing_support::TempDir dir;
    const std::string dataDir = dir.file("data");
    double bootSeconds = 0.05;
    Known known;
    int run = 0, duringBoot = 0, failures = 0;
    long acknowledged = 0;
    for (int t = 0; t < trials; ++t, ++run) {
        // Now and then a first launch, so some kills land while the store is being created.
        if (t % 10 == 0) {
            fs::remove_all(dataDir);
            known = Known{};
        }
        const int before = known.counter;
        Trial trial = runAndKill(dataDir, random, bootSeconds);
        if (trial.duringBoot) ++duringBoot;
        if (trial.acked > before) acknowledged += trial.acked - before;
        std::string problem = checkStore(dataDir, trial, known);
        if (!problem.empty()) {
            ++failures;
            ++run;
            ADD_FAILURE() << "trial " << t << " (CRASH_SEED=" << seed << "): " << problem;
            break;  // the next trials would only repeat it
        }
    }
    std::printf(
        "crash consistency: %d trials (%d killed while booting), %ld acknowledged iterations, "
        "%d failures, seed %u\n",
        run, duringBoot, acknowledged, failures, seed);
    EXPECT_GT(acknowledged, 0);
}

}  // namespace
