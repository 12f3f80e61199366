// The store against what another program, a full disk or an odd folder leaves it: entries that
// are not files, writes a trigger drops, values of the wrong type, and a disk full for a while
// (a small tmpfs when one can be mounted, and a file-size limit, which needs nothing).
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SettingsStore.h"
#include "tests/engine/platform/SettingsFixture.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SettingsStore;
using testing_support::execOn;
using testing_support::filesStartingWith;
using testing_support::LevelLog;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// What is under the store's name (or its journal's) when it opens: it opens at once, the odd
// entry renamed aside as it was (a link's target is never created or touched), a fresh store
// in its place, or for a journal the store as it was.
TEST(SettingsHostile, EntriesThatAreNotFilesAreMovedAside) {
    struct Case {
        const char* what;
        const char* entry;  // settings.sqlite or one of its journals
        std::function<void(const std::string& path, const TempDir& outside)> make;
        const char* says;
        bool keepsItsValues = false;  // what the folder's store held before is still there
    };
    const Case cases[] = {
        {"FIFO", "settings.sqlite", [](const std::string& p, auto&) { ::mkfifo(p.c_str(), 0644); },
         "a FIFO"},
        {"link to /dev/zero", "settings.sqlite",
         [](const std::string& p, auto&) { fs::create_symlink("/dev/zero", p); }, "a device"},
        {"directory", "settings.sqlite",
         [](const std::string& p, auto&) { fs::create_directory(p); }, "a directory"},
        {"dangling link", "settings.sqlite",
         [](const std::string& p, const TempDir& o) {
             fs::create_symlink(o.file("made.sqlite"), p);
         },
         "a link to nothing"},
        {"link out of the folder", "settings.sqlite",
         [](const std::string& p, const TempDir& o) {
             SettingsStore elsewhere;
             ASSERT_TRUE(elsewhere.open(o.path()));
             elsewhere.setIntegerForKey("theirs", 1);
             elsewhere.close();
             fs::create_symlink(o.file("settings.sqlite"), p);
         },
         "a link out of its folder"},
        {"FIFO journal", "settings.sqlite-wal",
         [](const std::string& p, auto&) { ::mkfifo(p.c_str(), 0644); }, "a FIFO", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir, outside;
        {
            SettingsStore before;
            ASSERT_TRUE(before.open(dir.path()));
            before.setIntegerForKey("own", 1);
            before.close();
        }
        if (!c.keepsItsValues) fs::remove(dir.file("settings.sqlite"));
        c.make(dir.file(c.entry), outside);
        LevelLog log;
        SettingsStore store;
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(store.open(dir.path())) << log.all();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(log.count(LogLevel::Warning, c.says), 1) << log.all();
        EXPECT_FALSE(fs::exists(outside.file("made.sqlite"))) << "a dangling link's target";
        EXPECT_FALSE(store.hasKey("theirs"));
        EXPECT_EQ(store.hasKey("own"), c.keepsItsValues);
        EXPECT_TRUE(store.setBoolForKey("soundState", false));
        store.close();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.file("settings.sqlite"))));
        EXPECT_EQ(filesStartingWith(dir.path(), std::string(c.entry) + ".notafile-").size(), 1u);
        SettingsStore again;
        ASSERT_TRUE(again.open(dir.path()));
        EXPECT_FALSE(again.getBoolForKey("soundState", true));
    }
}

// A write the database takes without storing anything is a failure, logged once and tried
// again later; it is not reported as done.
TEST(SettingsHostile, AWriteThatChangesNoRowFails) {
    TempDir dir;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        store.setBoolForKey("soundState", true);
    }
    execOn(dir.file("settings.sqlite"),
           "CREATE TRIGGER drop_writes BEFORE INSERT ON settings BEGIN SELECT RAISE(IGNORE); END;");
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    LevelLog log;
    EXPECT_FALSE(store.setBoolForKey("soundState", false));
    EXPECT_FALSE(store.setIntegerForKey("load", 1));
    EXPECT_FALSE(store.setIntegerForKey("load", 2));
    EXPECT_EQ(log.count(LogLevel::Error, "stored nothing"), 2) << log.all();
    EXPECT_FALSE(store.getBoolForKey("soundState", true)) << "the game still sees its change";
    store.close();
    EXPECT_EQ(log.count(LogLevel::Error, "never written ('load', 'soundState'); they are lost"), 1)
        << log.all();
}

// A value that does not fit its row's type reads as the caller's default, with one line.
TEST(SettingsHostile, ValuesOfTheWrongTypeReadAsTheDefault) {
    TempDir dir;
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
    }
    execOn(dir.file("settings.sqlite"),
           "INSERT INTO settings VALUES ('text', 'bool', 'yes'), ('null', 'bool', NULL),"
           " ('blob', 'bool', x'01'), ('real', 'bool', 0.4), ('five', 'bool', 5),"
           " ('realInt', 'int', 2.5), ('blobString', 'string', x'41'),"
           " ('fine', 'bool', 0), ('fineInt', 'int', 7), ('fineText', 'string', 'x')");
    LevelLog log;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    for (const char* key : {"text", "null", "blob", "real", "five"}) {
        EXPECT_TRUE(store.getBoolForKey(key, true)) << key;
        EXPECT_EQ(log.count(LogLevel::Warning, std::string("'") + key + "' is a bool"), 1) << key;
    }
    EXPECT_EQ(store.getIntegerForKey("realInt", 5), 5);
    EXPECT_EQ(store.getStringForKey("blobString", "d"), "d");
    EXPECT_FALSE(store.getBoolForKey("fine", true));
    EXPECT_EQ(store.getIntegerForKey("fineInt", 0), 7);
    EXPECT_EQ(store.getStringForKey("fineText"), "x");
    EXPECT_EQ(log.count(LogLevel::Warning, "ignored, it reads as its default"), 7) << log.all();
}

// ---- a disk full for a while

// A disk that fills up and empties again.
class Filler {
public:
    virtual ~Filler() = default;
    virtual const std::string& dir() const = 0;
    virtual void fill() = 0;
    virtual void empty() = 0;
};

// A tmpfs of its own, in a mount namespace of this process's own, filled with a file.
class SmallTmpfs : public Filler {
public:
    static std::unique_ptr<Filler> make(std::string& why) {
        auto t = std::unique_ptr<SmallTmpfs>(new SmallTmpfs);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", t->_dir.c_str(), "tmpfs", 0, "size=2m") != 0) {
            why = std::string("no tmpfs of our own: ") + std::strerror(errno);
            return nullptr;
        }
        t->_mounted = true;
        return t;
    }
    ~SmallTmpfs() override {
        if (_mounted) ::umount2(_dir.c_str(), MNT_DETACH);
    }
    const std::string& dir() const override { return _dir; }
    void fill() override {
        std::ofstream out(_dir + "/filler");
        std::string block(4096, 'x');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void empty() override { fs::remove(_dir + "/filler"); }

private:
    SmallTmpfs() : _dir(_base.path()) {}
    TempDir _base;
    std::string _dir;
    bool _mounted = false;
};

// No file may grow: the limit a process can set on itself, with SIGXFSZ ignored.
class FileSizeLimit : public Filler {
public:
    FileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &_saved);
        _oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() override {
        empty();
        ::signal(SIGXFSZ, _oldHandler);
    }
    const std::string& dir() const override { return _dir.path(); }
    void fill() override {
        rlimit none{0, _saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    void empty() override { ::setrlimit(RLIMIT_FSIZE, &_saved); }

private:
    TempDir _dir;
    rlimit _saved{};
    sighandler_t _oldHandler = SIG_DFL;
};

// The sound toggled off while the disk is full reaches the file once there is room again: with
// the next write of any key, or when the app goes to the background; and a store opened on a
// full disk says so, stays writable, and catches up the same way.
TEST(SettingsHostile, AChangeMadeWhileTheDiskIsFullIsStoredOnceThereIsRoom) {
    std::vector<std::unique_ptr<Filler>> fillers;
    std::string why;
    if (auto t = SmallTmpfs::make(why)) fillers.push_back(std::move(t));
    fillers.push_back(std::make_unique<FileSizeLimit>());
    if (fillers.size() == 1)
        std::printf("disk-full test on the file-size limit only (%s)\n", why.c_str());
    for (const auto& filler : fillers) {
        const std::string dir = filler->dir();
        SCOPED_TRACE(dir);
        auto stored = [&](const char* key) {
            SettingsStore reader;
            EXPECT_TRUE(reader.open(dir));
            bool value = reader.getBoolForKey(key, true);
            reader.close();
            return value;
        };
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir));
            store.setBoolForKey("soundState", true);
            store.setBoolForKey("touchState", true);
            filler->fill();
            LevelLog log;
            EXPECT_FALSE(store.setBoolForKey("soundState", false));
            EXPECT_FALSE(store.setBoolForKey("touchState", false));
            EXPECT_EQ(log.count(LogLevel::Error, "cannot write key"), 2) << log.all();
            filler->empty();
            EXPECT_TRUE(store.setBoolForKey("dDone", true)) << log.all();
            EXPECT_EQ(log.count(LogLevel::Info, "after an earlier failure"), 2) << log.all();
        }
        EXPECT_FALSE(stored("soundState"));
        EXPECT_FALSE(stored("touchState"));
        {
            SettingsStore store;
            ASSERT_TRUE(store.open(dir));
            filler->fill();
            EXPECT_FALSE(store.setBoolForKey("soundState", true));
            filler->empty();
            EXPECT_TRUE(store.writePending()) << "what the app does at the background";
        }
        EXPECT_TRUE(stored("soundState"));
    }
    // At launch: the tmpfs alone can be full while a file is opened (the limit on file sizes
    // would stop this very test's output).
    if (fillers.size() < 2) return;
    const std::string dir = fillers.front()->dir();
    fs::remove(dir + "/settings.sqlite-wal");
    fs::remove(dir + "/settings.sqlite-shm");
    fillers.front()->fill();
    LevelLog log;
    SettingsStore store;
    store.open(dir);
    EXPECT_EQ(log.count(LogLevel::Error, "is full"), 1) << log.all();
    EXPECT_EQ(log.count(LogLevel::Warning, "read-only"), 0) << log.all();
    EXPECT_FALSE(store.setBoolForKey("soundState", false));
    fillers.front()->empty();
    EXPECT_TRUE(store.writePending()) << log.all();
    store.close();
    SettingsStore reader;
    ASSERT_TRUE(reader.open(dir));
    EXPECT_FALSE(reader.getBoolForKey("soundState", true));
}

}  // namespace
