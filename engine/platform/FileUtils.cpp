/*
 * Resolves asset names to paths on disk, reads whole files under a size cap and replaces files
 * through a temporary and a rename. A read by name goes from readFound through
 * fullPathForFilename, which answers from the cache or calls lookUp, then through readChecked to
 * openChecked, which examines the path before and after opening it. The root, search paths,
 * writable path and cache share one mutex that is not recursive: lookUp and allowedAbsolute expect
 * it to be held, while whyNotFound and fullPathForFilename take it themselves. Changing the root
 * or search paths, or writing or removing a file, empties the cache.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// stat follows links, so a link to a regular file counts as one. Whether the target lies in a
// permitted folder is a separate question that lookUp asks through isInsideFolder.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty string stays empty: adding a slash would turn "relative to the working directory" into
// the file system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Falls back to the directory as given when it cannot be made absolute; the slash is appended
// either way.
std::string absoluteDir(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    return withSlash(ec ? dir : p.string());
}

}  // namespace

// The time is folded into one number of nanoseconds, so 2 s and 5 ns become 2000000005. A failed
// stat gives the default stamp, whose size of -1 no real file has, so an empty file and a missing
// one compare as different.
FileUtils::Stamp FileUtils::stampOf(const std::string& fullPath) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0) return {};
    return {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_size), static_cast<long long>(st.st_ino)};
}

std::string FileUtils::defaultWritablePath() {
    std::string base;
    // With XDG_DATA_HOME set to /data the result is /data/thisgame/; without it and with HOME set
    // to /home/u it is /home/u/.local/share/thisgame/.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return withSlash(base) + "thisgame/";
}

std::string FileUtils::executablePath() {
    char buffer[4096];
    // readlink does not terminate what it writes, so one byte is held back for the terminator
    // added below.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // Must come before the terminator is stored, since a failed call returns -1 and would index in
    // front of the buffer.
    if (n <= 0) return {};
    buffer[n] = '\0';
    return buffer;
}

namespace {

// Meant for modes already known not to be regular files. The callers pass modes from stat, which
// follows links, so there is no case for a link.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// Given a null buffer, realpath allocates the result, which has to be released with free. The path
// must exist to be resolved; an empty result means it could not be, and isInsideFolder takes that
// as a refusal.
std::string realPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out = resolved;
    std::free(resolved);
    return out;
}

// Serves both readChecked overloads; the buffer only needs contiguous bytes with clear, resize and
// data. The size seen when opening is just a first guess here, because the file may grow or shrink
// while it is being read.
template <class Buffer>
bool readCheckedInto(const std::string& path, size_t maxBytes, Buffer& out, std::string& problem,
                     const std::string& folder) {
    out.clear();
    int fd = FileUtils::openChecked(path, maxBytes, problem, folder);
    if (fd < 0) return false;
    bool ok = true;
    try {
        struct stat st {};
        ::fstat(fd, &st);
        // One byte past the cap tells a file that grew beyond it since the look.
        out.resize(std::min(static_cast<size_t>(st.st_size), maxBytes) + 1);
        // With a cap of 10 and a file of 4 bytes the buffer starts at 5: one read brings 4, the
        // next returns 0 and ends the loop. If the file grows meanwhile, the full buffer goes from
        // 5 to 10 and then to 11, never further. Reaching 11 proves the file is over the cap
        // without reading the rest.
        size_t done = 0;
        while (ok) {
            if (done == out.size()) {
                if (done > maxBytes) break;
                out.resize(std::min(done * 2, maxBytes + 1));
            }
            // A read may deliver less than asked, so each one continues at the offset reached so
            // far, and only a return of 0 counts as the end of the file.
            ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = std::strerror(errno);
                ok = false;
            } else if (n == 0) {
                break;
            } else {
                done += static_cast<size_t>(n);
            }
        }
        if (ok && done > maxBytes) {
            problem = "larger than " + std::to_string(maxBytes) + " bytes";
            ok = false;
        }
        // Cuts off the spare bytes the buffer was given for probing, or drops a partial read after
        // a failure.
        out.resize(ok ? done : 0);
    } catch (const std::bad_alloc&) {
        // Assigning a fresh buffer gives the memory back, which clear would not promise, before
        // the message is built.
        out = Buffer();
        problem = "out of memory reading it";
        ok = false;
    }
    ::close(fd);
    return ok;
}

// write may accept only part of the data, so the loop advances by what was taken. A return of 0
// counts as failure, as retrying it could loop forever. Size 0 succeeds without touching the
// pointer, which is how empty content yields an empty file.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

// The single empty entry stands for the root itself; with an empty list lookUp would find no
// relative name at all.
FileUtils::FileUtils() : _searchPaths{""} {}

void FileUtils::setDefaultResourceRoot(const std::string& dir) {
    std::lock_guard lock(_mutex);
    // A relative directory is pinned to the working directory of this moment, so a later change of
    // directory does not move the root. An empty one stays empty and keeps following the working
    // directory.
    _root = dir.empty() ? std::string() : absoluteDir(dir);
    _cache.clear();
}

std::string FileUtils::getDefaultResourceRoot() const {
    std::lock_guard lock(_mutex);
    return _root;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(_mutex);
    _searchPaths = paths;
    _cache.clear();
}

// Entries are stored as given and joined to the root only during a lookup, so a later change of
// root also moves the relative ones. The cache has to go because a new entry in front can hide a
// file found before.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(_mutex);
    if (front) {
        _searchPaths.insert(_searchPaths.begin(), path);
    } else {
        _searchPaths.push_back(path);
    }
    _cache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(_mutex);
    return _searchPaths;
}

// Decides whether an absolute name may be used; the caller holds _mutex. Containment is judged on
// resolved paths, so a link inside the root that points out of it is refused.
bool FileUtils::allowedAbsolute(const std::string& path) const {
    // Without a resource root nothing says where assets live: the name is taken as given.
    if (_root.empty()) return true;
    if (isInsideFolder(path, _root)) return true;
    if (!_writablePath.empty() && isInsideFolder(path, _writablePath)) return true;
    for (const auto& entry : _searchPaths)
        if (!entry.empty() && entry.front() == '/' && isInsideFolder(path, entry)) return true;
    return false;
}

// The caller holds _mutex. With root /game/assets/ and entry "ui", the name "a.png" becomes
// /game/assets/ui/a.png. The first candidate that is a regular file and stays in its folder wins;
// one that fails either test is passed over and the search goes on with the next entry.
std::string FileUtils::lookUp(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) && allowedAbsolute(name) ? name : "";
    for (const auto& entry : _searchPaths) {
        const bool absolute = !entry.empty() && entry.front() == '/';
        // Plain concatenation works because a root that is not empty ends with a slash. With root
        // and entry both empty the candidate is the bare name, relative to the working directory.
        std::string dir = absolute ? entry : _root + entry;
        std::string candidate = withSlash(dir) + name;
        // Relative entries hang off the root, so the root is the folder a name stays in.
        const std::string& folder = absolute ? entry : (_root.empty() ? std::string(".") : _root);
        if (isRegularFile(candidate) && isInsideFolder(candidate, folder)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::lock_guard lock(_mutex);
    // A hit is returned without looking at the disk again, which is why writeBytes and removeFile
    // have to empty the cache.
    if (auto it = _cache.find(name); it != _cache.end()) return it->second;
    std::string found = lookUp(name);
    // Misses are not cached: downloads and screenshots create files while the game runs.
    if (!found.empty()) _cache.emplace(name, found);
    return found;
}

std::string FileUtils::whyNotFound(const std::string& name) const {
    // The candidates are built as in lookUp, but collected first so that the disk is examined
    // without holding the lock.
    std::vector<std::string> candidates;
    {
        std::lock_guard lock(_mutex);
        if (!name.empty() && name.front() == '/') {
            candidates.push_back(name);
        } else if (!name.empty()) {
            for (const auto& entry : _searchPaths) {
                bool absolute = !entry.empty() && entry.front() == '/';
                candidates.push_back(withSlash(absolute ? entry : _root + entry) + name);
            }
        }
    }
    for (const std::string& candidate : candidates) {
        // lstat sees the link itself, so a link whose target is missing is still noticed; plain
        // stat would report it as absent.
        struct stat link {};
        if (::lstat(candidate.c_str(), &link) != 0) continue;
        struct stat st {};
        std::string problem = ::stat(candidate.c_str(), &st) != 0 ? "a link to nothing"
                              : !S_ISREG(st.st_mode)
                                  ? std::string(kindOf(st.st_mode)) + ", not a regular file"
                                  : "outside the folders assets are read from";
        return " (" + candidate + ": " + problem + ")";
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // The directory's presence afterwards decides, not the return value of create_directories,
    // which is false for one that already existed. When the call reports no error and there is
    // still no directory, the log line says so in its own words.
    if (isDirectoryExist(path)) return true;
    ELOG_ERROR("FileUtils: cannot create directory '%s': %s", path.c_str(),
               ec ? ec.message().c_str() : "not a directory");
    return false;
}

int FileUtils::openChecked(const std::string& path, size_t maxBytes, std::string& problem,
                           const std::string& folder) {
    // stat and realpath only look, so nothing here can wait on a FIFO's writer or a device.
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        // stat follows links and reports ENOENT both for a missing name and for a link with a
        // missing target; lstat tells the two apart.
        struct stat link {};
        problem = !path.empty() && errno == ENOENT && ::lstat(path.c_str(), &link) == 0 &&
                          S_ISLNK(link.st_mode)
                      ? "a link to nothing"
                      : std::strerror(path.empty() ? ENOENT : errno);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = std::string(kindOf(st.st_mode)) + ", not a regular file";
        return -1;
    }
    // The limit is inclusive: a file of exactly maxBytes passes. It holds for this look only, so
    // readCheckedInto enforces the cap again while reading.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        problem =
            "larger than " + std::to_string(maxBytes) + " bytes: " + std::to_string(st.st_size);
        return -1;
    }
    if (!folder.empty() && !isInsideFolder(path, folder)) {
        problem = "outside its folder " + folder;
        return -1;
    }
    // Non-blocking in case the path was swapped for a FIFO since the look; the descriptor
    // must still be the file that was looked at.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = std::strerror(errno);
        return -1;
    }
    struct stat opened {};
    // Inode numbers are unique only within one device, so both have to match for this to be the
    // file examined above.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino) {
        ::close(fd);
        problem = "replaced while being opened";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking mode has been restored by now, so callers get an ordinary descriptor.
    return fd;
}

bool FileUtils::readChecked(const std::string& path, size_t maxBytes, std::string& out,
                            std::string& problem, const std::string& folder) {
    return readCheckedInto(path, maxBytes, out, problem, folder);
}

bool FileUtils::readChecked(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                            std::string& problem, const std::string& folder) {
    return readCheckedInto(path, maxBytes, out, problem, folder);
}

// No folder is handed to readChecked, because fullPathForFilename has already applied the folder
// rules to the path. A missing file is a warning and an unreadable one an error; both return an
// empty buffer, just as an empty file does.
template <class Buffer>
Buffer FileUtils::readFound(const std::string& name, size_t maxBytes) const {
    Buffer out;
    std::string path = fullPathForFilename(name);
    std::string problem;
    if (path.empty()) {
        ELOG_WARN("FileUtils: '%s' not found in the search paths%s", name.c_str(),
                  whyNotFound(name).c_str());
    } else if (!readChecked(path, maxBytes, out, problem)) {
        ELOG_ERROR("FileUtils: cannot read '%s': %s", path.c_str(), problem.c_str());
    }
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    return readFound<std::string>(name, kMaxFileBytes);
}

std::string FileUtils::getStringFromFile(const std::string& name, size_t maxBytes) const {
    return readFound<std::string>(name, maxBytes);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    return readFound<std::vector<uint8_t>>(name, kMaxFileBytes);
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& fullPath) {
    return writeBytes(content.data(), content.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
    return writeBytes(reinterpret_cast<const char*>(data.data()), data.size(), fullPath);
}

bool FileUtils::writeBytes(const char* data, size_t size, const std::string& fullPath) {
    // A trailing slash names a directory, which the rename below could not replace with a file.
    if (fullPath.empty() || fullPath.back() == '/') {
        ELOG_ERROR("FileUtils: cannot write to '%s': not a file path", fullPath.c_str());
        return false;
    }
    // The temporary sits in the target's directory so the rename stays on one file system;
    // pid and counter keep concurrent writers (threads or processes) apart.
    static std::atomic<unsigned> counter{0};
    // For /d/save.json, process 42 and the first write this gives /d/save.json.tmp-42-0.
    std::string temp = fullPath + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    // O_EXCL makes the open fail if the temporary name already exists, rather than write into
    // another file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        ELOG_ERROR("FileUtils: cannot write '%s': %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // The data is flushed before the rename, so that after a crash the target name does not point
    // at content that never reached the disk.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close stands on the left so that it runs even when writing has failed; its own failure also
    // prevents the rename.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), fullPath.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        ELOG_ERROR("FileUtils: cannot write '%s': %s", fullPath.c_str(), std::strerror(savedErrno));
        return false;
    }
    // Persist the rename itself; a failure here only weakens durability, not the content.
    std::string dir = fs::path(fullPath).parent_path().string();
    // A bare file name has no parent part, so the working directory is opened instead.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // The lock is taken only now, so lookups on other threads do not wait for the disk. A cached
    // hit may be outdated even under another path: the new file can sit in an earlier search
    // folder and take precedence.
    std::lock_guard lock(_mutex);
    _cache.clear();
    return true;
}

bool FileUtils::removeFile(const std::string& fullPath) {
    bool ok = ::unlink(fullPath.c_str()) == 0;
    if (!ok) {
        ELOG_WARN("FileUtils: cannot remove '%s': %s", fullPath.c_str(), std::strerror(errno));
    }
    std::lock_guard lock(_mutex);
    _cache.clear();
    return ok;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(_mutex);
    // The path is stored before its directory is created, so creation is attempted once, and a
    // failure is logged while the path is still returned. purge empties it, which makes the next
    // call start over.
    if (_writablePath.empty()) {
        _writablePath = defaultWritablePath();
        std::error_code ec;
        fs::create_directories(_writablePath, ec);
        if (ec) {
            ELOG_ERROR("FileUtils: cannot create writable directory '%s': %s",
                       _writablePath.c_str(), ec.message().c_str());
        }
    }
    return _writablePath;
}

bool FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty()) {
        ELOG_ERROR("FileUtils: empty writable path ignored");
        return false;
    }
    std::string path = absoluteDir(dir);
    // createDirectory runs before the lock and before the assignment, so a failure leaves the old
    // path in place.
    if (!createDirectory(path)) return false;
    std::lock_guard lock(_mutex);
    _writablePath = path;
    return true;
}

void FileUtils::purge() {
    std::lock_guard lock(_mutex);
    _root.clear();
    // Has to match what the constructor sets up.
    _searchPaths = {""};
    _writablePath.clear();
    _cache.clear();
}

bool isInsideFolder(const std::string& path, const std::string& folder) {
    std::string real = realPath(path), dir = realPath(folder);
    if (real.empty() || dir.empty()) return false;
    // The slash is part of the comparison so that /a/assets2/x does not count as inside /a/assets.
    // The folder itself does not count as inside either. The root needs its own case, because
    // appending a slash to it would give "//", which no resolved path starts with.
    return dir == "/" || real.compare(0, dir.size() + 1, dir + "/") == 0;
}

bool isPlainFileName(const std::string& name) {
    // The length of 3 is spelled out because the set contains a NUL, at which a plain C string
    // would end.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace engine
