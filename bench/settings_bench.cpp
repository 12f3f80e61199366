// Cost of one durable settings write: what a tap that flips a flag pays; and the same write
// beside a raw prepared SQLite upsert into a table of the same shape, with the same pragmas
// (WAL, synchronous NORMAL), in a file of its own in the same folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/Versus.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"

namespace {

// A fresh folder under /tmp, removed with the object.
struct Folder {
    std::string path;
    Folder() {
        char pattern[] = "/tmp/thisgame-bench-XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The store open in a fresh folder; the benchmark is skipped when it cannot be.
struct OpenStore {
    Folder dir;
    engine::SettingsStore store;
    bool ok;
    explicit OpenStore(benchmark::State& state) : ok(!dir.path.empty() && store.open(dir.path)) {
        if (!ok) state.SkipWithError("cannot open the store in a fresh folder");
    }
};

void BM_SettingsSet(benchmark::State& state) {
    OpenStore open(state);
    if (!open.ok) return;
    engine::SettingsStore& store = open.store;
    // Alternating values defeat the unchanged-value shortcut: every set is a real write.
    int i = 0;
    for (auto _ : state) {
        bool ok = store.setIntegerForKey("benchKey", i & 1);
        benchmark::DoNotOptimize(ok);
        ++i;
    }
    if (store.getIntegerForKey("benchKey", -1) != ((i - 1) & 1))
        state.SkipWithError("last value not kept");
}
BENCHMARK(BM_SettingsSet)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

// The least SQLite needs for the same durable write: one prepared upsert, bound and stepped.
class RawUpsert {
public:
    explicit RawUpsert(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return;
        sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(_db,
                     "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type "
                     "TEXT NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(_db,
                           "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)",
                           -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr);
    }
    ~RawUpsert() {
        sqlite3_finalize(_upsert);
        sqlite3_close(_db);
    }
    bool ok() const { return _upsert != nullptr; }
    bool write(int value) {
        sqlite3_bind_text(_upsert, 1, "benchKey", -1, SQLITE_STATIC);
        sqlite3_bind_text(_upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int64(_upsert, 3, value);
        int rc = sqlite3_step(_upsert);
        sqlite3_reset(_upsert);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
};

void BM_SettingsSetVersusRawSqlite(benchmark::State& state) {
    OpenStore open(state);
    if (!open.ok) return;
    engine::SettingsStore& store = open.store;
    RawUpsert raw(open.dir.path + "/raw.sqlite");
    if (!raw.ok()) {
        state.SkipWithError("cannot open the raw store");
        return;
    }
    int i = 0;
    bool ok = true;
    bench::versus(
        state, "raw_sqlite",
        [&] { return bench::timed([&] { ok = store.setIntegerForKey("benchKey", i & 1) && ok; }); },
        [&] { return bench::timed([&] { ok = raw.write(++i & 1) && ok; }); });
    if (!ok) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SettingsSetVersusRawSqlite)
    ->Name("BM_SettingsSet/vs-raw-sqlite")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime();

}  // namespace
