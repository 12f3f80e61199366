#pragma once
// The persistent key-value store of typed bools, ints and strings.
//
// Backed by SQLite: `settings.sqlite` in the directory given to open(), WAL mode with
// synchronous=NORMAL, one row per key (key, type, value). Every set is one cached, prepared
// autocommit statement, so once a set returns the value survives the process being killed
// (not a power cut: NORMAL leaves the WAL unsynced until a checkpoint). Sets inside a Batch
// share one transaction and survive once the batch ends. All rows are mirrored
// in memory at open and reads come from the mirror, so reads never touch the disk.
//
// Nothing here ever stops the game:
// - a file that is not a usable settings database (not a database, failing quick_check, wrong
//   schema) is renamed to `settings.sqlite.corrupt-<timestamp>` (its -wal and -shm follow it),
//   a fresh store is started and a warning is logged. Nothing else moves a file aside: an
//   empty database (an empty file, or one whose creation was cut short) is set up in place;
// - a store another program holds is waited for, up to 2 s in all; if it is still held, its
//   values are read if they can be (the store then works as usual, its writes waiting for the
//   other program), else the settings are kept in memory only; either way with a log line,
//   and the file stays as it is;
// - a store that can only be read (a write-protected file, a read-only folder) is opened
//   read-only: its values are used, and changes are kept in memory with a log line;
// - a write that fails later (disk full, file locked, a trigger that drops it) logs an error
//   once; the mirror keeps the new value, and it is written again with every later write (of
//   any key) and at writePending(), which the app calls when it goes to the background, until
//   it lands; close() logs what never landed as lost. A disk full at open is named as such;
//   the store stays writable for when there is room again;
// - only a regular file inside the folder is opened (after following links): a FIFO, a
//   directory, a device, a dangling link or a link out of the folder under the store's name (or
//   its -wal/-shm) is renamed to `settings.sqlite.notafile-<timestamp>` and a fresh store is
//   started, with a warning;
// - a file removed or moved away while open is noticed at the next write and started again
//   from the mirror;
// - before open() (or after close()) the store keeps values in memory only and says so once
//   in the log; sets made then are written to the file when open() comes.
//
// A row whose value does not fit its own type (a bool that is not 0 or 1, an int that is not a
// whole number, a string that is not text: another program's doing) is ignored with a
// warning, so the key reads as the caller's default.
// A value read as another type than it was stored as is converted:
//   bool asked:   int → value != 0; string → true for "true"/"1", false for "false"/"0"/"",
//                 anything else gives the default.
//   int asked:    bool → 0/1; string → the whole string as a decimal int, else the default.
//   string asked: bool → "true"/"false"; int → decimal.
// Ints outside the int range (written by some other program) are clamped.
//
// Main thread only. getInstance() is the game's store; tests make their own objects.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    enum class Type { Bool, Integer, String };

    struct Item {
        std::string key;
        Type type;
        std::string value;  // "true"/"false", decimal, or the string itself
    };

    static SettingsStore& getInstance();
    static const char* typeName(Type type);  // "bool", "int", "string"

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (creating if needed) `directory`/settings.sqlite, closing any store open before.
    // True when sets reach a file afterwards; false means memory only or read-only (logged).
    bool open(const std::string& directory);
    // Closes the file, after one more try at the writes that failed (those that still fail are
    // logged as lost); the values stay readable, later sets are memory only.
    void close();
    // Tries the writes that failed again; true when none is left waiting.
    bool writePending();
    bool isOpen() const { return _db != nullptr; }
    // The values came from a file that cannot be written; sets stay in memory.
    bool isReadOnly() const { return _readOnly; }
    // Full path of the file open or read, "" when memory only.
    const std::string& path() const { return _path; }

    bool getBoolForKey(std::string_view key, bool defaultValue = false) const;
    int getIntegerForKey(std::string_view key, int defaultValue = 0) const;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue = {}) const;

    // True when the value is durable in the file (or already was); false when it is held in
    // memory only (no file, or the write failed and was logged).
    bool setBoolForKey(std::string_view key, bool value);
    bool setIntegerForKey(std::string_view key, int value);
    bool setStringForKey(std::string_view key, std::string_view value);

    // Groups the sets made while it lives into one transaction: one commit for all of them
    // instead of one each (a feed of 10,000 names is 20,000 sets). They are durable once the
    // batch ends, not at each set; a batch that cannot commit keeps its values in memory, as
    // a failed set does, and says so once. Batches nest (the outermost one commits).
    class Batch {
    public:
        explicit Batch(SettingsStore& store = getInstance()) : _store(store) {
            _store.beginBatch();
        }
        ~Batch() { _store.endBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& _store;
    };

    bool hasKey(std::string_view key) const;
    // Removes the key, so getters return their default again.
    bool eraseKey(std::string_view key);

    // Every key, sorted, with its type and value as text.
    std::vector<Item> snapshot() const;

    // Called each time changes reach the file: a set or an erase outside a batch, a batch's
    // commit (once for all its sets), earlier failed writes that land at last. The browser
    // build copies its file system into the browser's storage then. Null: nothing is called.
    void setOnWritten(std::function<void()> onWritten) { _onWritten = std::move(onWritten); }

private:
    struct Value {
        Type type = Type::Integer;
        int64_t integer = 0;  // bools and ints
        std::string text;     // strings
        bool operator==(const Value&) const = default;
    };

    bool set(std::string_view key, Value value);
    const Value* find(std::string_view key) const;
    void noteMemoryOnly(const std::string& key) const;
    // Changes reached the file (inside a batch they reach it at its commit).
    void noteWritten() {
        if (_onWritten && !_inTransaction) _onWritten();
    }

    using Rows = std::map<std::string, Value, std::less<>>;
    // Why a file could not be had. Only NotSettings moves it aside.
    enum class Failure { None, NotSettings, Busy, Other };
    enum class Access { ReadWrite, ReadOnly, Immutable };

    // open()'s steps and rungs, in the order it takes them (SettingsStore.cpp tells each).
    bool useFolder(const std::string& directory);
    bool clearNonFiles();
    void setOrphanJournalsAside();
    bool startAfresh(const std::string& why);
    Failure openForReading(Rows& rows, std::string& why);
    bool settle(Failure failure, bool existed, const std::string& why);
    void adopt(Rows& rows);

    // Opens _path and loads its rows; Failure::None on success (then _readOnly says whether
    // it can be written), else the kind of failure and in `why` the reason. Its steps:
    Failure openFile(Access access, bool existed, Rows& rows, std::string& why);
    Failure connect(Access access, std::string& why);
    Failure checkFile(bool existed, bool& fresh, std::string& why);
    Failure setUpJournal(bool existed, bool fresh, std::string& why);
    Failure readRows(Rows& rows, std::string& why);
    Failure prepareWrites(std::string& why);
    // What a failed SQLite call means for the file: damaged, held by another program, or
    // neither; `why` takes the message.
    static Failure failureOf(int rc, std::string message, std::string& why);
    // SQLite's busy handler while opening: waits until _openDeadline.
    static int waitWhileOpening(void* store, int attempts);
    bool writeRow(const std::string& key, const Value* value);  // null value: delete
    void beginBatch();
    void endBatch();
    // The open file was removed or moved away since it was opened.
    bool hasMoved() const;
    // The statement for one row; false with why in `why`, nothing logged.
    bool putRow(const std::string& key, const Value* value, std::string& why);
    // close() without the last try: open() starts with it, keeping what waits to be written.
    void shut();
    // After an open on a full disk: opens the file again when there is room; true when open.
    bool reopenIfRoom();
    void closeFile();
    // Renames the file and its -wal/-shm to "<path>.<reason>-<timestamp>"; returns the new
    // name of the main file, or "" when it could not be moved.
    std::string moveAside(const char* reason);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::string _directory;
    std::string _path;
    Rows _mirror;
    // Keys whose latest change (a set, or an erase when absent from the mirror) has not
    // reached the file: made in memory-only mode, or its write failed.
    std::set<std::string, std::less<>> _unsaved;
    mutable bool _memoryOnlyNoted = false;
    bool _writingPending = false;
    // Opened (or not) on a full disk: the file is opened again at a write once there is room.
    bool _waitingForRoom = false;
    bool _reopening = false;
    bool _readOnly = false;
    std::chrono::steady_clock::time_point _openDeadline;
    int _batchDepth = 0;
    bool _inTransaction = false;  // a batch's transaction is open
    bool _batchFailed = false;    // a write inside it failed
    std::function<void()> _onWritten;
};

}  // namespace engine
