// The settings store, in sections:
//   helpers (paths, queries, names)
//   open: the recovery rungs
//   openFile: one connection, step by step
//   closing, moving aside, writing
//   batches, sets and gets
#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <charconv>
#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kFileName = "settings.sqlite";
// Long enough to ride out a brief lock held by another connection, short enough that a stuck
// one costs the game a hitch rather than a freeze.
constexpr int kBusyTimeoutMs = 100;
// At launch a held store is worth a longer wait: its values decide how the game starts.
constexpr auto kOpenWait = std::chrono::seconds(2);

bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Runs a statement that returns at most one interesting value in its first row. Returns
// SQLITE_OK on success and puts that value (or "" when there is no row) in `first`; else the
// failing result code, with the message in `error`.
int queryFirst(sqlite3* db, const char* sql, std::string& first, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = errorOf(db);
        return rc;
    }
    first.clear();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(stmt, 0))
            first = reinterpret_cast<const char*>(text);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
    }
    if (rc != SQLITE_DONE) error = errorOf(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
bool isFull(int rc) { return (rc & 0xff) == SQLITE_FULL; }

// Less room than a store needs to open (its -shm alone is 32 KiB) and take a write.
bool isDiskFull(const std::string& directory) {
    struct statvfs fs {};
    return !directory.empty() && ::statvfs(directory.c_str(), &fs) == 0 &&
           static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < 256 * 1024;
}

// Why the entry at `path` may not be opened as a store file ("" when it may, or when there is
// none): it must be a regular file, links followed, inside `folder`.
std::string notAStoreFile(const std::string& path, const std::string& folder) {
    std::error_code ec;
    fs::file_status link = fs::symlink_status(path, ec);
    if (ec || link.type() == fs::file_type::not_found) return {};
    fs::file_status target = fs::status(path, ec);
    if (target.type() == fs::file_type::not_found) return "a link to nothing";
    if (target.type() == fs::file_type::directory) return "a directory";
    if (target.type() == fs::file_type::fifo) return "a FIFO";
    if (target.type() == fs::file_type::character || target.type() == fs::file_type::block)
        return "a device";
    if (target.type() != fs::file_type::regular) return "not a regular file";
    if (link.type() == fs::file_type::symlink && !isInsideFolder(path, folder))
        return "a link out of its folder";
    return {};
}

// A URI naming the file, for the flags only a URI can carry.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789abcdef";
            uri += '%';
            uri += hex[static_cast<unsigned char>(c) >> 4];
            uri += hex[c & 0xf];
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

std::string columnString(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
                : std::string();
}

bool parseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

std::string timestamp() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// Renames one entry to "<path>.<reason>-<timestamp>"; the new name, or "" when it could not.
std::string renamedAside(const std::string& path, const char* reason) {
    std::string target = path + "." + reason + "-" + timestamp();
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
        target = path + "." + reason + "-" + timestamp() + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    return ec ? std::string() : target;
}

}  // namespace

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

const char* SettingsStore::typeName(Type type) {
    switch (type) {
        case Type::Bool:
            return "bool";
        case Type::Integer:
            return "int";
        case Type::String:
            return "string";
    }
    return "?";
}

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { closeFile(); }

// ---- open: the recovery rungs -------------------------------------------------------------------
//
// open() climbs down until a rung holds: the store read-write; else, for a damaged file, a
// fresh one with the old moved aside; else, for one that cannot be written, read-only or
// immutable; else memory only. Each rung is a function of its own, in that order.

bool SettingsStore::open(const std::string& directory) {
    shut();
    _memoryOnlyNoted = false;
    if (!useFolder(directory) || !clearNonFiles()) return false;
    const bool existed = pathExists(_path);
    if (!existed) setOrphanJournalsAside();

    Rows rows;
    std::string why;
    _openDeadline = std::chrono::steady_clock::now() + kOpenWait;
    Failure failure = openFile(Access::ReadWrite, existed, rows, why);
    if (failure == Failure::NotSettings && existed) {
        if (!startAfresh(why)) return false;
        rows.clear();
        failure = openFile(Access::ReadWrite, false, rows, why);
    } else if (failure == Failure::Other && existed) {
        failure = openForReading(rows, why);
    }
    if (!settle(failure, existed, why)) return false;
    adopt(rows);
    return isOpen();
}

// The folder the file lives in, made when missing; false (memory only, logged) when there is
// none to be had.
bool SettingsStore::useFolder(const std::string& directory) {
    std::error_code ec, statEc;
    if (!directory.empty()) fs::create_directories(directory, ec);
    if (directory.empty() || !fs::is_directory(directory, statEc)) {
        ELOG_ERROR("SettingsStore: cannot use directory '%s'%s%s; settings are kept in memory only",
                   directory.c_str(), ec ? ": " : "", ec ? ec.message().c_str() : "");
        _memoryOnlyNoted = true;
        return false;
    }
    _directory = directory;
    _path = (fs::path(directory) / kFileName).string();
    return true;
}

// SQLite would wait on a FIFO, read a device, or create the target of a dangling link
// wherever it points: only regular files inside the folder are opened, anything else under
// the store's names is moved out of the way (renaming the entry itself, never what it points
// to). False (memory only, logged) when one cannot be moved.
bool SettingsStore::clearNonFiles() {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string entry = _path + suffix;
        std::string why = notAStoreFile(entry, _directory);
        if (why.empty()) continue;
        // The database takes its journals along; a journal goes alone, keeping the database
        // (a FIFO or a link holds no changes to lose).
        const bool database = *suffix == '\0';
        std::string moved = database ? moveAside("notafile") : renamedAside(entry, "notafile");
        if (moved.empty() || pathExists(entry)) {
            ELOG_ERROR(
                "SettingsStore: %s is %s and cannot be moved aside; settings are kept in memory "
                "only",
                entry.c_str(), why.c_str());
            _path.clear();
            _memoryOnlyNoted = true;
            return false;
        }
        ELOG_WARN("SettingsStore: %s is %s; moved aside to %s%s", entry.c_str(), why.c_str(),
                  moved.c_str(), database ? ", starting a fresh store" : "");
        if (database) break;
    }
    return true;
}

// A journal without its database cannot be replayed meaningfully; it is kept out of the way
// so SQLite does not apply it to the new file.
void SettingsStore::setOrphanJournalsAside() {
    if (!pathExists(_path + "-wal") && !pathExists(_path + "-shm")) return;
    std::string moved = moveAside("orphan");
    ELOG_WARN("SettingsStore: journal files of a missing %s moved aside to %s", _path.c_str(),
              moved.c_str());
}

// Rung two: the damaged file moved aside for a fresh store. False (memory only, logged) when
// it cannot be moved.
bool SettingsStore::startAfresh(const std::string& why) {
    closeFile();
    std::string moved = moveAside("corrupt");
    if (moved.empty()) {
        ELOG_ERROR(
            "SettingsStore: %s is unusable (%s) and cannot be moved aside; settings "
            "are kept in memory only",
            _path.c_str(), why.c_str());
        _path.clear();
        _memoryOnlyNoted = true;
        return false;
    }
    ELOG_WARN("SettingsStore: %s is unusable (%s); moved aside to %s, starting a fresh store",
              _path.c_str(), why.c_str(), moved.c_str());
    return true;
}

// Rung three: perhaps the file can be read though not written here. A WAL store in a folder
// that cannot take its -shm opens only as immutable, which is right when no -wal holds
// changes. `why` gains the reason when neither works.
SettingsStore::Failure SettingsStore::openForReading(Rows& rows, std::string& why) {
    std::string readOnlyWhy;
    std::error_code ec;
    Failure failure = Failure::Other;
    for (Access access : {Access::ReadOnly, Access::Immutable}) {
        closeFile();
        rows.clear();
        if (access == Access::Immutable) {
            auto journal = fs::file_size(_path + "-wal", ec);
            if (!ec && journal > 0) break;
        }
        failure = openFile(access, true, rows, readOnlyWhy);
        if (failure == Failure::None || failure == Failure::Busy) break;
    }
    if (failure != Failure::None) why += "; read-only: " + readOnlyWhy;
    return failure;
}

// Where the climb ended, said once: a full disk, a store held by another program, no store
// (the last rung: memory only), or a read-only one. False when the file is not open for
// writing.
bool SettingsStore::settle(Failure failure, bool existed, const std::string& why) {
    const std::string path = _path;
    // A full disk makes SQLite fail in ways that look like a read-only file (the -shm cannot
    // be sized); it is named for what it is, and the file is opened again once there is room.
    _waitingForRoom = (failure != Failure::None || _readOnly) && isDiskFull(_directory);
    if (_waitingForRoom)
        ELOG_ERROR(
            "SettingsStore: the disk holding %s is full; %s, and changes are kept and written "
            "once there is room",
            path.c_str(),
            failure == Failure::None ? "its values are used" : "settings start from memory");
    if (failure != Failure::None) {
        closeFile();
        _readOnly = false;
        _path.clear();
        _memoryOnlyNoted = true;
    }
    if (_waitingForRoom) return false;
    if (failure == Failure::Busy) {
        ELOG_WARN(
            "SettingsStore: %s is busy (another program holds it) after a %lld s wait (%s); "
            "settings are kept in memory only and the file is left as it is",
            path.c_str(), static_cast<long long>(kOpenWait.count()), why.c_str());
        return false;
    }
    if (failure != Failure::None) {
        ELOG_ERROR("SettingsStore: cannot %s %s (%s); settings are kept in memory only",
                   existed ? "use" : "create", path.c_str(), why.c_str());
        return false;
    }
    if (_readOnly)
        ELOG_WARN(
            "SettingsStore: %s opened read-only (it or its folder cannot be written); its "
            "values are used, changes are kept in memory only",
            _path.c_str());
    return true;
}

// The file's rows become the mirror, under the changes made while there was no file (they
// are newer), and those are written.
void SettingsStore::adopt(Rows& rows) {
    for (const auto& key : _unsaved) {
        if (auto it = _mirror.find(key); it != _mirror.end()) {
            rows.insert_or_assign(key, it->second);
        } else {
            rows.erase(key);
        }
    }
    _mirror.swap(rows);
    auto pending = std::move(_unsaved);
    _unsaved.clear();
    for (const auto& key : pending) writeRow(key, find(key));
}

int SettingsStore::waitWhileOpening(void* store, int) {
    if (std::chrono::steady_clock::now() >= static_cast<SettingsStore*>(store)->_openDeadline)
        return 0;
    sqlite3_sleep(10);
    return 1;
}

// ---- openFile: one connection, step by step -----------------------------------------------------

SettingsStore::Failure SettingsStore::failureOf(int rc, std::string message, std::string& why) {
    why = std::move(message);
    if (isBusy(rc)) return Failure::Busy;
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT) return Failure::NotSettings;
    return Failure::Other;
}

SettingsStore::Failure SettingsStore::openFile(Access access, bool existed, Rows& rows,
                                               std::string& why) {
    _readOnly = access != Access::ReadWrite;
    bool fresh = !existed;  // no settings table yet: one is made
    Failure failure = connect(access, why);
    if (failure == Failure::None) failure = checkFile(existed, fresh, why);
    if (failure == Failure::None) failure = setUpJournal(existed, fresh, why);
    if (failure != Failure::None) return failure;
    if (fresh && _readOnly) {
        closeFile();  // nothing to read, and no table can be made
        return Failure::None;
    }
    if ((failure = readRows(rows, why)) != Failure::None) return failure;
    if (_readOnly) {
        // Everything is in the rows now; a read-only connection has nothing more to do.
        closeFile();
        return Failure::None;
    }
    return prepareWrites(why);
}

SettingsStore::Failure SettingsStore::connect(Access access, std::string& why) {
    int flags = SQLITE_OPEN_NOMUTEX;
    std::string name = _path;
    switch (access) {
        case Access::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
        case Access::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Access::Immutable:
            flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
            name = fileUri(_path, "immutable=1");
            break;
    }
    int rc = sqlite3_open_v2(name.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) return failureOf(rc, errorOf(_db), why);
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_handler(_db, &SettingsStore::waitWhileOpening, this);
    // Until the file has passed its checks, closing must not checkpoint the WAL into it or
    // delete the WAL: a file that fails is moved aside as it was found.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return Failure::None;
}

// Before anything writes to the file, so a damaged one is moved aside unchanged: it passes
// quick_check and holds a settings table of our shape, or nothing at all (`fresh`).
SettingsStore::Failure SettingsStore::checkFile(bool existed, bool& fresh, std::string& why) {
    std::string value;
    std::string error;
    int rc;
    if (existed) {
        if ((rc = queryFirst(_db, "PRAGMA quick_check", value, error)) != SQLITE_OK)
            return failureOf(rc, error, why);
        if (value != "ok") {
            why = "quick_check: " + value;
            return Failure::NotSettings;
        }
        // A database with nothing in it was never set up: its program died while creating it,
        // or the file is empty. It is set up in place.
        if ((rc = queryFirst(_db, "SELECT count(*) FROM sqlite_schema", value, error)) != SQLITE_OK)
            return failureOf(rc, error, why);
        fresh = value == "0";
    }
    if (!fresh) {
        if ((rc = queryFirst(_db,
                             "SELECT count(*) FROM pragma_table_info('settings') WHERE "
                             "(name = 'key' AND pk = 1) OR name IN ('type', 'value')",
                             value, error)) != SQLITE_OK)
            return failureOf(rc, error, why);
        if (value != "3") {
            why = "no settings table of the expected shape";
            return Failure::NotSettings;
        }
    }
    return Failure::None;
}

// WAL and synchronous=NORMAL, and the table of a fresh store. A file that turns out not to
// take writes is read only (_readOnly).
SettingsStore::Failure SettingsStore::setUpJournal(bool existed, bool fresh, std::string& why) {
    if (sqlite3_db_readonly(_db, "main") == 1) _readOnly = true;
    if (_readOnly) return Failure::None;
    std::string value;
    std::string error;
    int rc = queryFirst(_db, "PRAGMA journal_mode=WAL", value, error);
    if (isBusy(rc) && existed) {
        // The other program keeps the file in its own mode; ours works in that one too.
        ELOG_WARN("SettingsStore: %s is held by another program; staying in its journal mode",
                  _path.c_str());
    } else if (isFull(rc)) {
        // Not read-only: the disk is full. Sets fail and are kept for a later try.
        ELOG_ERROR(
            "SettingsStore: the disk holding %s is full (%s); changes are kept and "
            "written once there is room",
            _path.c_str(), error.c_str());
    } else if (rc != SQLITE_OK) {
        // A file or folder that cannot be written: what it holds can still be read.
        if (!existed) return failureOf(rc, error, why);
        _readOnly = true;
        return Failure::None;
    } else if (value != "wal") {
        ELOG_WARN("SettingsStore: %s cannot use WAL (journal mode '%s')", _path.c_str(),
                  value.c_str());
    }
    if ((rc = queryFirst(_db, "PRAGMA synchronous=NORMAL", value, error)) != SQLITE_OK)
        return failureOf(rc, error, why);
    if (fresh && (rc = queryFirst(_db,
                                  "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT "
                                  "NULL, type TEXT NOT NULL, value) WITHOUT ROWID",
                                  value, error)) != SQLITE_OK)
        return failureOf(rc, error, why);
    return Failure::None;
}

// Every row into `rows`, but those whose value does not fit its type.
SettingsStore::Failure SettingsStore::readRows(Rows& rows, std::string& why) {
    sqlite3_stmt* select = nullptr;
    int rc;
    if ((rc = sqlite3_prepare_v2(_db, "SELECT key, type, value FROM settings", -1, &select,
                                 nullptr)) != SQLITE_OK)
        return failureOf(rc, errorOf(_db), why);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        std::string key = columnString(select, 0);
        std::string type = columnString(select, 1);
        Value v;
        const int stored = sqlite3_column_type(select, 2);
        const int64_t number = sqlite3_column_int64(select, 2);
        // A value that is not of its row's type (another program's doing) is not guessed at:
        // the key reads as absent, so the game gets its own default.
        bool fits = true;
        if (type == "bool") {
            v.type = Type::Bool;
            v.integer = number;
            fits = stored == SQLITE_INTEGER && (number == 0 || number == 1);
        } else if (type == "int") {
            v.type = Type::Integer;
            v.integer = number;
            fits = stored == SQLITE_INTEGER;
        } else if (type == "string") {
            v.type = Type::String;
            v.text = columnString(select, 2);
            fits = stored == SQLITE_TEXT;
        } else {
            ELOG_WARN("SettingsStore: %s: key '%s' has unknown type '%s'; ignored", _path.c_str(),
                      key.c_str(), type.c_str());
            continue;
        }
        if (!fits) {
            static const char* const kinds[] = {"?",    "a whole number", "a real number",
                                                "text", "a blob",         "NULL"};
            ELOG_WARN(
                "SettingsStore: %s: key '%s' is a %s but holds %s; ignored, it reads as "
                "its default",
                _path.c_str(), key.c_str(), type.c_str(),
                kinds[stored >= 1 && stored <= 5 ? stored : 0]);
            continue;
        }
        rows.insert_or_assign(std::move(key), std::move(v));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return failureOf(rc, errorOf(_db), why);
    return Failure::None;
}

// The kept statements every set and erase uses; the file is ours from here on.
SettingsStore::Failure SettingsStore::prepareWrites(std::string& why) {
    int rc;
    if ((rc = sqlite3_prepare_v3(
             _db, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", -1,
             SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(_db, "DELETE FROM settings WHERE key = ?1", -1,
                                 SQLITE_PREPARE_PERSISTENT, &_delete, nullptr)) != SQLITE_OK)
        return failureOf(rc, errorOf(_db), why);
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Failure::None;
}

// ---- closing, moving aside, writing -------------------------------------------------------------

void SettingsStore::closeFile() {
    // Closing rolls an open batch back; its writer has marked what to write again.
    _inTransaction = false;
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

void SettingsStore::close() {
    writePending();
    if (!_path.empty() && !_unsaved.empty()) {
        // The app is ending: what never reached the file is gone, and a later open (a
        // relaunch in the same process) starts from the file, as a new process would.
        std::string keys;
        for (const auto& key : _unsaved) keys += (keys.empty() ? "'" : ", '") + key + "'";
        ELOG_ERROR(
            "SettingsStore: closing %s with %zu change(s) never written (%s); they are "
            "lost",
            _path.c_str(), _unsaved.size(), keys.c_str());
        _unsaved.clear();
    }
    shut();
}

void SettingsStore::shut() {
    closeFile();
    _path.clear();
    _memoryOnlyNoted = false;
    _readOnly = false;
}

std::string SettingsStore::moveAside(const char* reason) {
    const std::string stamp = timestamp();
    std::string target = _path + "." + reason + "-" + stamp;
    for (int n = 2; pathExists(target) || pathExists(target + "-wal"); ++n)
        target = _path + "." + reason + "-" + stamp + "-" + std::to_string(n);

    std::error_code ec;
    if (pathExists(_path)) {
        fs::rename(_path, target, ec);
        if (ec) {
            ELOG_ERROR("SettingsStore: cannot rename %s: %s", _path.c_str(), ec.message().c_str());
            return {};
        }
    }
    // SQLite pairs a database with "<name>-wal" and "<name>-shm", so the journal keeps its
    // pairing under the new name.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!pathExists(_path + suffix)) continue;
        fs::rename(_path + suffix, target + suffix, ec);
        if (ec) {
            // A journal left behind would be replayed into the fresh file; remove it instead.
            fs::remove(_path + suffix, ec);
        }
    }
    return target;
}

void SettingsStore::noteMemoryOnly(const std::string& key) const {
    if (_memoryOnlyNoted) return;
    _memoryOnlyNoted = true;
    if (_readOnly)
        ELOG_WARN(
            "SettingsStore: %s is read-only; the change to '%s' and later ones are kept in "
            "memory only",
            _path.c_str(), key.c_str());
    else
        ELOG_INFO("SettingsStore: no settings file open; values are kept in memory only");
}

bool SettingsStore::reopenIfRoom() {
    if (!_waitingForRoom || _reopening || isDiskFull(_directory)) return false;
    _reopening = true;
    std::string directory = _directory;
    open(directory);
    _reopening = false;
    return isOpen();
}

bool SettingsStore::writeRow(const std::string& key, const Value* value) {
    if (!_db) {
        _unsaved.insert(key);
        if (reopenIfRoom()) return !_unsaved.contains(key);
        noteMemoryOnly(key);
        return false;
    }
    // A batch looked once, when it began: the look is a stat() of the path, most of a set's cost.
    if (!_inTransaction && hasMoved()) {
        // Writes to an unlinked file would succeed and vanish; start the file again from the
        // mirror, which holds every value.
        ELOG_ERROR(
            "SettingsStore: %s was removed or moved while open; writing it again from "
            "memory",
            _path.c_str());
        std::string name = key;  // `key` may live in the mirror that open() replaces
        for (const auto& [k, v] : _mirror) _unsaved.insert(k);
        _unsaved.insert(name);
        std::string directory = _directory;
        open(directory);
        return isOpen() && !_unsaved.contains(name);
    }

    std::string why;
    if (!putRow(key, value, why)) {
        // Logged once; the key is tried again with every later write and at writePending.
        if (_unsaved.insert(key).second)
            ELOG_ERROR(
                "SettingsStore: cannot write key '%s' to %s: %s; the value is kept in memory and "
                "written with a later change",
                key.c_str(), _path.c_str(), why.c_str());
        return false;
    }
    if (!_unsaved.empty() && _unsaved.erase(key))
        ELOG_INFO("SettingsStore: key '%s' reached %s after an earlier failure", key.c_str(),
                  _path.c_str());
    writePending();
    noteWritten();
    return true;
}

bool SettingsStore::writePending() {
    if (!_db && reopenIfRoom()) return _unsaved.empty();
    if (!_db || _unsaved.empty() || _writingPending) return _unsaved.empty();
    _writingPending = true;
    std::vector<std::string> keys(_unsaved.begin(), _unsaved.end());
    bool landed = false;
    for (const std::string& key : keys) {
        std::string why;
        // Still failing (the disk still full): the rest would fail too; next time.
        if (!putRow(key, find(key), why)) break;
        _unsaved.erase(key);
        landed = true;
        ELOG_INFO("SettingsStore: key '%s' reached %s after an earlier failure", key.c_str(),
                  _path.c_str());
    }
    _writingPending = false;
    if (landed) noteWritten();
    return _unsaved.empty();
}

bool SettingsStore::putRow(const std::string& key, const Value* value, std::string& why) {
    sqlite3_stmt* stmt = value ? _upsert : _delete;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        sqlite3_bind_text(stmt, 2, typeName(value->type), -1, SQLITE_STATIC);
        if (value->type == Type::String) {
            sqlite3_bind_text(stmt, 3, value->text.data(), static_cast<int>(value->text.size()),
                              SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(stmt, 3, value->integer);
        }
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        why = isFull(rc) ? std::string("the disk is full") : sqlite3_errstr(rc);
    } else if (value && sqlite3_changes(_db) == 0) {
        // A trigger's RAISE(IGNORE) makes a write "succeed" while storing nothing.
        why = "the database stored nothing (a trigger or rule dropped the write)";
    } else {
        return true;
    }
    // A failed write spoils the batch it is in: the batch's end rolls back and writes all again.
    if (_inTransaction) _batchFailed = true;
    return false;
}

// ---- batches, sets and gets ---------------------------------------------------------------------

const SettingsStore::Value* SettingsStore::find(std::string_view key) const {
    auto it = _mirror.find(key);
    return it == _mirror.end() ? nullptr : &it->second;
}

bool SettingsStore::hasMoved() const {
    int moved = 0;
    return sqlite3_file_control(_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}

void SettingsStore::beginBatch() {
    // A moved file is left to the batch's first set, which starts it again.
    if (_batchDepth++ > 0 || !_db || _readOnly || hasMoved()) return;
    _batchFailed = false;
    // Without the transaction each set simply commits on its own.
    _inTransaction = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SettingsStore::endBatch() {
    if (_batchDepth == 0 || --_batchDepth > 0 || !_inTransaction) return;
    _inTransaction = false;
    if (!_batchFailed && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        noteWritten();
        return;
    }
    ELOG_ERROR(
        "SettingsStore: cannot commit a batch of sets to %s: %s; the values are kept in "
        "memory",
        _path.c_str(), _batchFailed ? "a write failed" : sqlite3_errmsg(_db));
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Which of the batch's writes survived is not known: every value is written again.
    for (const auto& [k, v] : _mirror) _unsaved.insert(k);
}

bool SettingsStore::set(std::string_view key, Value value) {
    auto it = _mirror.find(key);
    if (it != _mirror.end()) {
        // An unchanged value that already reached the file needs no write.
        if (it->second == value && _db && !_unsaved.contains(key)) return true;
        it->second = std::move(value);
    } else {
        it = _mirror.emplace(std::string(key), std::move(value)).first;
    }
    return writeRow(it->first, &it->second);
}

bool SettingsStore::setBoolForKey(std::string_view key, bool value) {
    return set(key, Value{Type::Bool, value ? 1 : 0, {}});
}

bool SettingsStore::setIntegerForKey(std::string_view key, int value) {
    return set(key, Value{Type::Integer, value, {}});
}

bool SettingsStore::setStringForKey(std::string_view key, std::string_view value) {
    return set(key, Value{Type::String, 0, std::string(value)});
}

bool SettingsStore::eraseKey(std::string_view key) {
    auto it = _mirror.find(key);
    std::string name(key);
    if (it == _mirror.end()) {
        // Open, the mirror is the file: nothing to do. Memory only, the file (once opened) may
        // still hold the key, so the erase is remembered.
        if (_db && !_unsaved.contains(key)) return true;
    } else {
        _mirror.erase(it);
    }
    return writeRow(name, nullptr);
}

bool SettingsStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

bool SettingsStore::getBoolForKey(std::string_view key, bool defaultValue) const {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (v->type != Type::String) return v->integer != 0;
    if (v->text == "true" || v->text == "1") return true;
    if (v->text == "false" || v->text == "0" || v->text.empty()) return false;
    return defaultValue;
}

int SettingsStore::getIntegerForKey(std::string_view key, int defaultValue) const {
    const Value* v = find(key);
    if (!v) return defaultValue;
    if (v->type == Type::String) {
        int parsed = 0;
        return parseInt(v->text, parsed) ? parsed : defaultValue;
    }
    if (v->integer > INT_MAX) return INT_MAX;
    if (v->integer < INT_MIN) return INT_MIN;
    return static_cast<int>(v->integer);
}

std::string SettingsStore::getStringForKey(std::string_view key,
                                           std::string_view defaultValue) const {
    const Value* v = find(key);
    if (!v) return std::string(defaultValue);
    switch (v->type) {
        case Type::Bool:
            return v->integer ? "true" : "false";
        case Type::Integer:
            return std::to_string(v->integer);
        case Type::String:
            return v->text;
    }
    return std::string(defaultValue);
}

std::vector<SettingsStore::Item> SettingsStore::snapshot() const {
    std::vector<Item> items;
    items.reserve(_mirror.size());
    for (const auto& [key, v] : _mirror) {
        items.push_back({key, v.type, getStringForKey(key)});
    }
    return items;
}

}  // namespace engine
