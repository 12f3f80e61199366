// A healthy store that cannot be had the usual way: locked by another program at launch, or
// readable only (a write-protected file, a read-only data folder). It is never taken for a
// damaged one: its file stays where it is, and its values are used whenever they can be read.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "tests/engine/platform/SettingsFixture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SettingsStore;
using namespace testing_support;

namespace {

// The values every case stores before the store is made hard to reach.
void seedStore(const std::string& dir, bool wal) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir));
        store.setBoolForKey("soundState", false);
        store.setIntegerForKey("load", 3);
    }
    if (!wal) execOn(dir + "/settings.sqlite", "PRAGMA journal_mode=DELETE");
}

// Another process holding the store: it runs `sql` and keeps its connection (and the locks the
// statements took) until killed. The constructor returns once the locks are held.
class LockHolder {
public:
    LockHolder(const std::string& path, const std::string& sql) {
        int ready[2];
        if (pipe(ready) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            close(ready[0]);
            sqlite3* db = nullptr;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(3);
            (void)!write(ready[1], "x", 1);
            pause();
            _exit(0);
        }
        close(ready[1]);
        char c = 0;
        _holding = _pid > 0 && read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~LockHolder() { release(); }
    bool holding() const { return _holding; }
    // Ends the other program; the kernel drops its locks.
    void release() {
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }

private:
    pid_t _pid = -1;
    bool _holding = false;
};

TEST(SettingsAccess, BusyStoreIsWaitedForThenUsedOrLeftAlone) {
    struct Case {
        const char* what;
        bool wal;
        const char* lock;  // what the other program holds
        int holdMs;        // 0: until the store has given up waiting
        bool valuesRead;   // the stored values are used
    };
    const char* exclusiveWal =
        "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM settings";
    const char* exclusive = "BEGIN EXCLUSIVE; SELECT count(*) FROM settings";
    const char* writer = "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('other', 'int', 1)";
    const Case cases[] = {
        {"WAL store, locked for 1 s", true, exclusiveWal, 1000, true},
        {"rollback-journal store, locked for 1 s", false, exclusive, 1000, true},
        {"WAL store, locked for longer", true, exclusiveWal, 0, false},
        {"rollback-journal store, locked for longer", false, exclusive, 0, false},
        {"rollback-journal store, another writer for longer", false, writer, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("settings.sqlite");
        seedStore(dir.path(), c.wal);
        const std::string before = readFile(path);

        LockHolder other(path, c.lock);
        ASSERT_TRUE(other.holding());
        std::thread release([&] {
            if (!c.holdMs) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            other.release();
        });
        LevelLog log;
        SettingsStore store;
        auto start = std::chrono::steady_clock::now();
        bool opened = store.open(dir.path());
        double waited =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(waited, 2.6) << "waited longer than the 2 s a busy store gets";
        if (c.valuesRead) {
            EXPECT_TRUE(opened) << log.all();
            EXPECT_FALSE(store.getBoolForKey("soundState", true)) << log.all();
            EXPECT_EQ(store.getIntegerForKey("load", 5), 3);
        } else {
            EXPECT_FALSE(opened);
            EXPECT_GE(waited, 1.9);
            EXPECT_EQ(log.count(LogLevel::Warning, "busy"), 1) << log.all();
            EXPECT_TRUE(readFile(path) == before) << "the file was changed";
            // Used from memory for now.
            EXPECT_FALSE(store.setIntegerForKey("load", 1));
            EXPECT_EQ(store.getIntegerForKey("load", 5), 1);
        }
        release.join();
        other.release();
        EXPECT_EQ(log.count(LogLevel::Warning, "moved aside"), 0) << log.all();
        EXPECT_TRUE(filesStartingWith(dir.path(), "settings.sqlite.").empty());

        // Once the other program is gone, the file has every value it had.
        store.close();
        SettingsStore later;
        ASSERT_TRUE(later.open(dir.path()));
        EXPECT_FALSE(later.getBoolForKey("soundState", true));
        EXPECT_TRUE(later.setIntegerForKey("after", 1));
    }
}

// Runs `body` in a child process and returns what it returned. Run as root, the child first
// becomes "nobody" (the caller hands it the files), so file modes bind it as they bind a player.
std::string asPlayer(const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
        }
        std::string result = body();
        (void)!write(out[1], result.data(), result.size());
        _exit(0);
    }
    close(out[1]);
    std::string result;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        result.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: " + std::to_string(status);
    return result;
}

void handTo(const std::string& path, uid_t uid, gid_t gid) {
    ASSERT_EQ(chown(path.c_str(), uid, gid), 0) << path;
}

TEST(SettingsAccess, ReadOnlyStoreIsReadAndChangesStayInMemory) {
    struct Case {
        const char* what;
        bool wal;
        bool killed;               // the last run was killed: its latest value is still in the -wal
        mode_t fileMode, dirMode;  // the file's mode applies to the -wal and -shm too
    };
    const Case cases[] = {
        {"rollback-journal store, write-protected", false, false, 0444, 0755},
        {"WAL store, write-protected", true, false, 0444, 0755},
        {"rollback-journal store in a read-only folder", false, false, 0644, 0555},
        {"WAL store in a read-only folder", true, false, 0644, 0555},
        {"WAL store left by a killed run on a read-only disk", true, true, 0444, 0555},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("settings.sqlite");
        seedStore(dir.path(), c.wal);
        if (c.killed) {
            pid_t child = fork();
            if (child == 0) {
                SettingsStore store;
                if (!store.open(dir.path()) || !store.setIntegerForKey("load", 4)) _exit(3);
                raise(SIGKILL);
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            ASSERT_TRUE(fs::exists(path + "-wal"));
        }
        const std::string before = readFile(path);
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            ASSERT_NE(nobody, nullptr);
            for (const auto& entry : fs::directory_iterator(dir.path()))
                handTo(entry.path().string(), nobody->pw_uid, nobody->pw_gid);
            handTo(dir.path(), nobody->pw_uid, nobody->pw_gid);
        }
        for (const auto& entry : fs::directory_iterator(dir.path()))
            ASSERT_EQ(chmod(entry.path().c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), c.dirMode), 0);

        std::string seen = asPlayer([&] {
            LevelLog log;
            SettingsStore store;
            bool opened = store.open(dir.path());
            std::string facts = std::string("opened ") + (opened ? "yes" : "no") + ", read-only " +
                                (store.isReadOnly() ? "yes" : "no") + ", soundState " +
                                (store.getBoolForKey("soundState", true) ? "true" : "false") +
                                ", load " + std::to_string(store.getIntegerForKey("load", 5));
            bool written = store.setBoolForKey("soundState", true);
            store.setIntegerForKey("load", 9);
            facts += std::string(", set ") + (written ? "written" : "kept") + " as " +
                     (store.getBoolForKey("soundState", false) ? "true" : "false");
            facts += ", read-only lines " +
                     std::to_string(log.count(LogLevel::Warning, "read-only")) + ", moved aside " +
                     std::to_string(log.count(LogLevel::Warning, "moved aside"));
            return facts;
        });
        EXPECT_EQ(seen, std::string("opened no, read-only yes, soundState false, load ") +
                            (c.killed ? "4" : "3") +
                            ", set kept as true, read-only lines 2, moved aside 0");

        chmod(dir.path().c_str(), 0755);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            chmod(entry.path().c_str(), 0644);
        EXPECT_TRUE(readFile(path) == before) << "the file was changed";
        EXPECT_TRUE(filesStartingWith(dir.path(), "settings.sqlite.").empty());
    }
}

}  // namespace
