/*
 * Tests a key-value settings store kept in a SQLite file: what callers read from memory, what
 * another connection finds on disk, and how the two come back into step after a failure. The usual
 * pattern is to change values through one store, then close and reopen it or open a second one on
 * the same directory, so that the answers have to come from the file. Where the file must be
 * damaged, locked, removed or counted, the tests reach it directly through SQLite or the
 * filesystem. Log messages are checked by level and a piece of their text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <tuple>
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
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

namespace {

// GoogleTest builds a new fixture object for each test, so no test meets the settings file of
// another. Tests whose cases each need an untouched directory make a further TempDir inside their
// loop.
class SettingsTest : public ::testing::Test {
protected:
    // Only the directory is passed to open(), so the store picks this file name itself; the first
    // test compares it with store.path().
    std::string dbPath() const { return dir.file("settings.sqlite"); }
    TempDir dir;
};

TEST_F(SettingsTest, ValuesOfEveryTypePersistAcrossReopen) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        EXPECT_TRUE(store.isOpen());
        EXPECT_EQ(store.path(), dbPath());
        EXPECT_TRUE(store.setBoolForKey("soundOn", true));
        EXPECT_TRUE(store.setBoolForKey("seen", false));
        EXPECT_TRUE(store.setIntegerForKey("zero", 0));
        EXPECT_TRUE(store.setIntegerForKey("max", INT_MAX));
        EXPECT_TRUE(store.setIntegerForKey("min", INT_MIN));
        EXPECT_TRUE(store.setStringForKey("empty", ""));
        // The explicit length keeps the bytes after the embedded NUL: 5 for line1, 1 newline, 6
        // for líne2 (í takes two bytes in UTF-8), 1 NUL and 4 for tail make 17. Built from the
        // literal alone, the string would end after 12.
        EXPECT_TRUE(store.setStringForKey("text", std::string("line1\nlíne2\0tail", 17)));
        // The last set decides the type.
        store.setIntegerForKey("changes", 5);
        store.setStringForKey("changes", "five");
        store.close();
        EXPECT_FALSE(store.isOpen());
    }
    // The journal mode is asked through a separate connection after close(). SQLite records WAL
    // mode in the database file, so the answer shows what the store left there. If the query gives
    // no row, mode stays empty and the comparison fails.
    std::string mode;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The statement has to be finalized first: sqlite3_close refuses to close a connection
        // that still has one open.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    EXPECT_EQ(mode, "wal");

    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    // Each default from here on differs from the stored value, so a getter that fell back to it
    // would be noticed: zero is asked with 7 and must still give 0.
    EXPECT_TRUE(store.getBoolForKey("soundOn", false));
    EXPECT_FALSE(store.getBoolForKey("seen", true));
    EXPECT_EQ(store.getIntegerForKey("zero", 7), 0);
    EXPECT_EQ(store.getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(store.getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(store.getStringForKey("empty", "dflt"), "");
    EXPECT_EQ(store.getStringForKey("text"), std::string("line1\nlíne2\0tail", 17));

    // Tuples let the whole snapshot be compared at once. The comparison minds the order, so
    // snapshot() has to list keys ascending, with every value as text and "changes" once, under
    // its last type.
    std::vector<std::tuple<std::string, SettingsStore::Type, std::string>> snap;
    for (const auto& item : store.snapshot()) snap.emplace_back(item.key, item.type, item.value);
    using T = SettingsStore::Type;
    std::vector<std::tuple<std::string, SettingsStore::Type, std::string>> expected = {
        {"changes", T::String, "five"},
        {"empty", T::String, ""},
        {"max", T::Integer, "2147483647"},
        {"min", T::Integer, "-2147483648"},
        {"seen", T::Bool, "false"},
        {"soundOn", T::Bool, "true"},
        {"text", T::String, std::string("line1\nlíne2\0tail", 17)},
        {"zero", T::Integer, "0"},
    };
    EXPECT_EQ(snap, expected);
}

TEST_F(SettingsTest, AbsentAndErasedKeysReadAsTheDefault) {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_TRUE(store.getBoolForKey("missing", true));
    EXPECT_FALSE(store.getBoolForKey("missing"));
    EXPECT_EQ(store.getIntegerForKey("missing", -3), -3);
    EXPECT_EQ(store.getIntegerForKey("missing"), 0);
    EXPECT_EQ(store.getStringForKey("missing", "dflt"), "dflt");
    EXPECT_EQ(store.getStringForKey("missing"), "");

    store.setIntegerForKey("gone", 9);
    store.setIntegerForKey("kept", 1);
    EXPECT_TRUE(store.hasKey("gone"));
    EXPECT_TRUE(store.eraseKey("gone"));
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getIntegerForKey("gone", 4), 4);
    store.close();

    // The same object is opened again after close(), so the erase has to have reached the file and
    // not just memory.
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getIntegerForKey("kept"), 1);
    // Only "kept" may be left: reading a missing key with a default must not store that default.
    EXPECT_EQ(store.snapshot().size(), 1u);
}

TEST_F(SettingsTest, ValueStoredAsAnotherTypeIsConverted) {
    using T = SettingsStore::Type;
    // One stored value and what each getter must make of it. A getter gives its default when the
    // value has no reading in its type: the string "true" asked as an int gives -1, while the
    // string "1" gives 1.
    struct Case {
        T stored;
        const char* value;  // for ints: decimal; for bools: "1"/"0"
        bool asBool;        // asked with default true when the row says "default"
        int asInt;          // asked with default -1
        const char* asString;
    };
    // Text becomes an int only if all of it is a number in range: "12abc" gives the default rather
    // than 12, and "99999999999" gives the default rather than INT_MAX. The empty string reads as
    // false but has no int reading. The integer 5 counts as true, whereas the string "42" leaves a
    // bool at its default.
    const Case cases[] = {
        {T::Integer, "0", false, 0, "0"},
        {T::Integer, "5", true, 5, "5"},
        {T::Integer, "-2", true, -2, "-2"},
        {T::Bool, "1", true, 1, "true"},
        {T::Bool, "0", false, 0, "false"},
        {T::String, "true", true, -1, "true"},
        {T::String, "1", true, 1, "1"},
        {T::String, "false", false, -1, "false"},
        {T::String, "0", false, 0, "0"},
        {T::String, "", false, -1, ""},
        {T::String, "42", true /* default */, 42, "42"},
        {T::String, "12abc", true /* default */, -1, "12abc"},
        {T::String, "99999999999", true /* default */, -1, "99999999999"},
    };
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    // All cases write the same key, so each one also checks that a new value fully replaces the
    // last, whatever its type was.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SettingsStore::typeName(c.stored)) + " '" + c.value + "'");
        switch (c.stored) {
            case T::Integer:
                store.setIntegerForKey("k", std::stoi(c.value));
                break;
            case T::Bool:
                store.setBoolForKey("k", std::string(c.value) == "1");
                break;
            case T::String:
                store.setStringForKey("k", c.value);
                break;
        }
        EXPECT_EQ(store.getBoolForKey("k", true), c.asBool);
        EXPECT_EQ(store.getIntegerForKey("k", -1), c.asInt);
        EXPECT_EQ(store.getStringForKey("k", "dflt"), c.asString);
    }
}

TEST_F(SettingsTest, IntegersBeyondIntRangeFromAnotherWriterAreClamped) {
    {
        // Opening once creates the settings table, which the INSERT below needs.
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
    }
    execOn(dbPath(),
           "INSERT INTO settings VALUES ('big', 'int', 10000000000), ('small', 'int', "
           "-10000000000), ('odd', 'float', 1.5)");
    // Created before open(), so that a warning given while the rows are loaded is counted too.
    LevelLog log;
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    // Both numbers fit SQLite's 64-bit integers but not an int: 10000000000 is above 2147483647
    // and reads as INT_MAX, its negative as INT_MIN. The string getter still gives every digit, so
    // clamping belongs to the int read and the loaded value stays whole.
    EXPECT_EQ(store.getIntegerForKey("big"), INT_MAX);
    EXPECT_EQ(store.getIntegerForKey("small"), INT_MIN);
    EXPECT_EQ(store.getStringForKey("big"), "10000000000");
    // A row of a type this store does not write is skipped with a warning, not fatal.
    EXPECT_FALSE(store.hasKey("odd"));
    EXPECT_EQ(log.count(LogLevel::Warning, "'odd'"), 1) << log.all();
}

TEST_F(SettingsTest, KeysAndValuesAreStoredLiterally) {
    // Quotes, SQL fragments, printf directives, a parameter mark, an empty key and non-ASCII
    // letters. Each must name exactly one row and come back unchanged, which holds only if keys
    // and values never become part of the SQL text or of a format string.
    const std::vector<std::string> keys = {
        "plain",
        "it's",
        "say \"hi\"",
        "'); DROP TABLE settings; --",
        "x' OR '1'='1",
        "%s%n%d",
        "?1",
        "with space",
        "",
        "ключ",
    };
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(dir.path()));
        for (const auto& key : keys) ASSERT_TRUE(store.setStringForKey(key, key + "|v"));
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    for (const auto& key : keys) EXPECT_EQ(store.getStringForKey(key, "absent"), key + "|v") << key;
    EXPECT_EQ(store.snapshot().size(), keys.size());
    // Pasted into a WHERE clause, this key would match every row and empty the table. Just one row
    // may go, 10 down to 9, both in memory and after the reopen.
    store.eraseKey("x' OR '1'='1");
    EXPECT_EQ(store.snapshot().size(), keys.size() - 1);
    store.close();
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.snapshot().size(), keys.size() - 1);
    EXPECT_TRUE(store.hasKey("plain"));
}

// Each case leaves an unusable file behind; opening must move it aside under a name that says
// so, start fresh, warn, and keep working.
TEST_F(SettingsTest, UnusableFileIsMovedAsideAndAFreshStoreStarts) {
    // The lambdas capture nothing, so they convert to plain function pointers. An ASSERT inside
    // one returns from that lambda only; the case itself goes on.
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string& path) {
             std::string junk;
             // A fixed formula gives the same bytes on every run. They start with 0 and 138, so
             // the file lacks the text that a SQLite header begins with.
             for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 251);
             writeFile(path, junk);
             writeFile(path + "-wal", "not a journal either");
         }},
        {"truncated database",
         [](const std::string& path) {
             {
                 // The inner scope destroys the store before the file is measured and cut, so its
                 // connection is gone by then.
                 SettingsStore store;
                 ASSERT_TRUE(store.open(fs::path(path).parent_path().string()));
                 for (int i = 0; i < 500; ++i)
                     store.setStringForKey("key" + std::to_string(i), std::string(60, 'x'));
             }
             // The size check makes sure that the rows are in the main file and not just in its
             // journal. Half of more than 8192 bytes still holds the 100-byte SQLite header, so
             // the file looks like a database whose later pages are missing.
             ASSERT_GT(fs::file_size(path), 8192u);
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
        {"database with another table",
         [](const std::string& path) { execOn(path, "CREATE TABLE scores (name, points)"); }},
        {"settings table of another shape",
         [](const std::string& path) {
             execOn(path, "CREATE TABLE settings (name TEXT, setting INTEGER)");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        std::string path = caseDir.file("settings.sqlite");
        c.make(path);
        // The bytes are taken before open() touches anything, to show later that the file was
        // renamed and not altered.
        std::string original = readFile(path);
        bool hadWal = fs::exists(path + "-wal");
        std::string originalWal = hadWal ? readFile(path + "-wal") : "";

        LevelLog log;
        SettingsStore store;
        ASSERT_TRUE(store.open(caseDir.path()));
        EXPECT_TRUE(store.isOpen());
        EXPECT_TRUE(store.snapshot().empty());
        EXPECT_EQ(log.count(LogLevel::Warning, "moved aside"), 1) << log.all();

        // The database and, beside it under the same new name, its journal as found.
        auto moved = filesStartingWith(caseDir.path(), "settings.sqlite.corrupt-");
        ASSERT_FALSE(moved.empty());
        // These checks need the names in ascending order: the bare database name sorts before the
        // same name with "-shm" or "-wal" added, so it is moved[0] and the others are compared
        // against it.
        for (size_t i = 1; i < moved.size(); ++i) {
            EXPECT_TRUE(moved[i] == moved[0] + "-wal" || moved[i] == moved[0] + "-shm") << moved[i];
        }
        EXPECT_EQ(readFile(caseDir.file(moved[0])), original);
        EXPECT_EQ(log.count(LogLevel::Warning, caseDir.file(moved[0])), 1) << log.all();
        if (hadWal) {
            EXPECT_EQ(readFile(caseDir.file(moved[0] + "-wal")), originalWal);
        }

        EXPECT_TRUE(store.setIntegerForKey("afterRecovery", 3));
        store.close();
        ASSERT_TRUE(store.open(caseDir.path()));
        EXPECT_EQ(store.getIntegerForKey("afterRecovery"), 3);
        // An unchanged count shows that the second open accepted the fresh store instead of moving
        // it aside as well.
        EXPECT_EQ(filesStartingWith(caseDir.path(), "settings.sqlite.corrupt-").size(),
                  moved.size());
    }
}

// A database with nothing in it is a store that was never set up (its program died while
// creating it, or something left an empty file): it is set up in place, not moved aside.
TEST_F(SettingsTest, EmptyDatabaseIsSetUpInPlace) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"empty file", [](const std::string& path) { writeFile(path, ""); }},
        {"database without tables",
         [](const std::string& path) {
             // Creating and dropping a table leaves a file that has a valid header and pages but
             // no tables, unlike the zero-length file of the first case.
             execOn(path, "PRAGMA journal_mode=WAL; CREATE TABLE t (x); DROP TABLE t");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        c.make(caseDir.file("settings.sqlite"));
        LevelLog log;
        SettingsStore store;
        ASSERT_TRUE(store.open(caseDir.path())) << log.all();
        EXPECT_EQ(log.count(LogLevel::Warning, "moved aside"), 0) << log.all();
        // The final dot in the prefix matches names such as settings.sqlite.corrupt-..., but not
        // the -wal and -shm files that belong to an open database.
        EXPECT_TRUE(filesStartingWith(caseDir.path(), "settings.sqlite.").empty());
        EXPECT_TRUE(store.setIntegerForKey("k", 1));
        store.close();
        ASSERT_TRUE(store.open(caseDir.path()));
        EXPECT_EQ(store.getIntegerForKey("k"), 1);
    }
}

// A set that returns must be on disk even if the process dies right after.
TEST_F(SettingsTest, SetSurvivesTheProcessDyingRightAfter) {
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "SIGKILL" : "_exit");
        TempDir caseDir;
        // The child does the writing and reports only through its exit status, because a
        // GoogleTest failure recorded in its copy of memory would never reach the parent.
        pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            SettingsStore store;
            bool ok = store.open(caseDir.path()) && store.setIntegerForKey("level", 4) &&
                      store.setStringForKey("name", "after") && store.setBoolForKey("done", true);
            // Status 3 means that a set or the open failed. It fails the parent's check in both
            // variants, as the SIGKILL one expects death by signal.
            if (!ok) _exit(3);
            if (kill) raise(SIGKILL);
            // _exit runs no destructors or exit handlers, so the store is never closed and
            // whatever it still held back would be lost. It also keeps the child from running on
            // into the rest of the tests.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (kill) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        SettingsStore store;
        ASSERT_TRUE(store.open(caseDir.path()));
        EXPECT_EQ(store.getIntegerForKey("level"), 4);
        EXPECT_EQ(store.getStringForKey("name"), "after");
        EXPECT_TRUE(store.getBoolForKey("done"));
    }
}

TEST_F(SettingsTest, BeforeOpenValuesLiveInMemoryAndReachTheFileOnOpen) {
    {
        // Three rows for the three outcomes after a later open: one left alone, one overwritten
        // from memory, one erased from memory.
        SettingsStore seed;
        ASSERT_TRUE(seed.open(dir.path()));
        seed.setIntegerForKey("fromFile", 1);
        seed.setIntegerForKey("overridden", 1);
        seed.setIntegerForKey("erasedEarly", 1);
    }
    LevelLog log;
    SettingsStore store;
    EXPECT_FALSE(store.isOpen());
    // A setter's result tells whether the value reached the file, so it is false here although the
    // value can be read back at once.
    EXPECT_FALSE(store.setIntegerForKey("overridden", 2));
    EXPECT_FALSE(store.setBoolForKey("early", true));
    EXPECT_TRUE(store.getBoolForKey("early"));
    // The store has not seen the file yet and knows no such key. It still has to remember the
    // erase, or open() would bring the row back.
    store.eraseKey("erasedEarly");
    // Three changes were made in memory, but the notice is given once.
    EXPECT_EQ(log.count(LogLevel::Info, "memory only"), 1) << log.all();

    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.getIntegerForKey("fromFile"), 1);
    EXPECT_EQ(store.getIntegerForKey("overridden"), 2);
    EXPECT_TRUE(store.getBoolForKey("early"));
    EXPECT_FALSE(store.hasKey("erasedEarly"));
    store.close();

    SettingsStore reread;
    ASSERT_TRUE(reread.open(dir.path()));
    EXPECT_EQ(reread.getIntegerForKey("overridden"), 2);
    EXPECT_TRUE(reread.getBoolForKey("early"));
    EXPECT_FALSE(reread.hasKey("erasedEarly"));
}

TEST_F(SettingsTest, UnusableDirectoryLeavesTheStoreInMemory) {
    writeFile(dir.file("plainfile"), "x");
    LevelLog log;
    SettingsStore store;
    // A regular file stands where the directory should be, so no database can be created below it.
    EXPECT_FALSE(store.open(dir.file("plainfile")));
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(log.count(LogLevel::Error, "plainfile"), 1) << log.all();
    EXPECT_FALSE(store.setIntegerForKey("k", 1));
    EXPECT_EQ(store.getIntegerForKey("k"), 1);
}

TEST_F(SettingsTest, FailedWriteKeepsTheValueAndALaterSetRetriesIt) {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    store.setIntegerForKey("score", 1);

    // Another connection holding the write lock makes our write fail after the busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write. In WAL mode
    // others can still read, but a second writer is refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LevelLog log;
        EXPECT_FALSE(store.setIntegerForKey("score", 2));
        EXPECT_EQ(log.count(LogLevel::Error, "'score'"), 1) << log.all();
        // Memory now holds 2 while the file still holds 1; this difference is what the later set
        // has to settle.
        EXPECT_EQ(store.getIntegerForKey("score"), 2);
    }
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // Same value again: not skipped, because it never reached the file.
    EXPECT_TRUE(store.setIntegerForKey("score", 2));
    // Opened while the first store is still open, so the value is found in the file without any
    // help from close().
    SettingsStore reread;
    ASSERT_TRUE(reread.open(dir.path()));
    EXPECT_EQ(reread.getIntegerForKey("score"), 2);
}

TEST_F(SettingsTest, FileRemovedWhileOpenIsWrittenAgainFromMemory) {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    store.setIntegerForKey("before", 1);
    store.setStringForKey("erased", "x");
    // On POSIX systems a removed file lives on for those who have it open. Writes through the old
    // connection could succeed and yet vanish with it, so the store has to notice that the path is
    // gone.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dbPath() + suffix);
    {
        LevelLog log;
        EXPECT_TRUE(store.setIntegerForKey("after", 2));
        EXPECT_EQ(log.count(LogLevel::Error, "removed or moved"), 1) << log.all();
    }
    EXPECT_TRUE(store.eraseKey("erased"));
    store.close();

    SettingsStore reread;
    ASSERT_TRUE(reread.open(dir.path()));
    // "before" was written only to the removed file, so finding it here shows that the whole
    // memory was written out again, not just the newest value.
    EXPECT_EQ(reread.getIntegerForKey("before"), 1);
    EXPECT_EQ(reread.getIntegerForKey("after"), 2);
    EXPECT_FALSE(reread.hasKey("erased"));
}

// Rows another connection sees in the file now.
int rowsInFile(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    // Stays -1 if any step fails, which keeps an unreadable file apart from an empty table with 0
    // rows.
    int rows = -1;
    // Opening read-only never creates a missing file, so counting cannot change what is being
    // tested.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int(count, 0);
    // Both calls are right on the failure paths too: finalizing a null statement does nothing, and
    // a connection handle has to be closed even when opening it failed.
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

TEST_F(SettingsTest, ABatchsSetsReachTheFileTogetherWhenItEnds) {
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    store.setIntegerForKey("before", 1);
    {
        // Nested batches count as one: the sets are committed when the outermost ends. The file
        // shows 1 row until then and 1 + 500 = 501 afterwards.
        SettingsStore::Batch outer(store);
        {
            SettingsStore::Batch inner(store);
            for (int i = 0; i < 500; ++i)
                EXPECT_TRUE(store.setStringForKey("name" + std::to_string(i), "x"));
        }
        // The store answers from its own state inside a batch, while other connections still see
        // the old rows.
        EXPECT_EQ(store.getStringForKey("name499"), "x");
        EXPECT_EQ(rowsInFile(dbPath()), 1) << "the inner batch's end commits nothing";
    }
    EXPECT_EQ(rowsInFile(dbPath()), 501);

    // A file removed meanwhile is noticed when a batch begins and written again from memory.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dbPath() + suffix);
    {
        LevelLog log;
        SettingsStore::Batch batch(store);
        EXPECT_TRUE(store.setIntegerForKey("after", 2));
        EXPECT_TRUE(store.setIntegerForKey("later", 3));
        EXPECT_EQ(log.count(LogLevel::Error, "removed or moved"), 1) << log.all();
    }
    store.close();
    SettingsStore reread;
    ASSERT_TRUE(reread.open(dir.path()));
    EXPECT_EQ(reread.getIntegerForKey("before"), 1);
    EXPECT_EQ(reread.getStringForKey("name250"), "x");
    EXPECT_EQ(reread.getIntegerForKey("later"), 3);
}

TEST_F(SettingsTest, TheWriteObserverHearsOfEachChangeThatReachedTheFile) {
    SettingsStore store;
    std::vector<int> rowsSeen;  // what another reader finds in the file at each call
    // The callback counts rows through its own connection, so each number shows what was already
    // committed when the observer was called.
    store.setOnWritten([&] { rowsSeen.push_back(rowsInFile(dbPath())); });
    store.setIntegerForKey("memory", 1);
    EXPECT_TRUE(rowsSeen.empty()) << "a value kept in memory reached no file";
    ASSERT_TRUE(store.open(dir.path()));
    rowsSeen.clear();  // whatever open() wrote of the memory's values

    store.setIntegerForKey("a", 1);
    store.setIntegerForKey("a", 1);  // unchanged: nothing written
    store.eraseKey("memory");
    {
        SettingsStore::Batch batch(store);
        for (int i = 0; i < 3; ++i) store.setIntegerForKey("b" + std::to_string(i), i);
        EXPECT_EQ(rowsSeen.size(), 2u) << "told inside a batch, before its commit";
    }
    // The file held "memory" alone after open(). Adding "a" makes 2 rows, the repeated set makes
    // no call, erasing "memory" leaves 1, and the batch adds three for 4 in a single call.
    EXPECT_EQ(rowsSeen, (std::vector<int>{2, 1, 4}));

    // A write that failed is told when it lands with a later one.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LevelLog log;
        EXPECT_FALSE(store.setIntegerForKey("held", 1));
    }
    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(rowsSeen.size(), 3u);
    // writePending() retries what is still owed to the file. With the lock gone "held" lands as
    // the fifth row, and only now is the observer told.
    EXPECT_TRUE(store.writePending());
    ASSERT_EQ(rowsSeen.size(), 4u);
    EXPECT_EQ(rowsSeen.back(), 5);
}

TEST_F(SettingsTest, OrphanJournalIsNotAppliedToANewFile) {
    // A WAL from another database, left without its main file.
    {
        TempDir other;
        SettingsStore store;
        ASSERT_TRUE(store.open(other.path()));
        store.setIntegerForKey("stale", 1);
        // Copy the journal while the store is open, before close checkpoints it away.
        fs::copy_file(other.file("settings.sqlite-wal"), dir.file("settings.sqlite-wal"));
    }
    SettingsStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_FALSE(store.hasKey("stale"));
    // SQLite finds a journal by its file name alone, so a leftover one would be paired with the
    // new database. The store renames it instead, which keeps its contents on disk.
    EXPECT_EQ(filesStartingWith(dir.path(), "settings.sqlite.orphan-").size(), 1u);
    EXPECT_TRUE(store.setIntegerForKey("fresh", 1));
}

}  // namespace
