/*
 * Turns file names into full paths through an ordered list of search directories, and reads and
 * writes whole files. Lookups that succeed are cached, and changes to the root, the search paths
 * or files made here empty that cache. One mutex guards the paths and the cache, but reading and
 * writing file contents happens outside it. Writes go to a temporary file that is then renamed
 * over the target, so a reader finds either the old content or the new, not a mixture.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string absoluteDir(const std::string& dir) {
    // A relative directory is fixed against the working directory of this moment, so a later
    // change of that does not move it. If this fails, the directory is used as given.
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    return withSlash(ec ? dir : p.string());
}

}  // namespace

FileUtils::Stamp FileUtils::stampOf(const std::string& fullPath) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0) return {};
    // The time is in whole nanoseconds: 2 s and 5 ns give 2000000005. The inode tells a replaced
    // file from the old one even when time and size agree, since writeBytes puts a new file in
    // place. A path that cannot be examined gives a default Stamp.
    return {static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_size), static_cast<long long>(st.st_ino)};
}

std::string FileUtils::defaultWritablePath() {
    std::string base;
    // Only an absolute XDG_DATA_HOME counts; a relative or empty one falls through to HOME. The
    // value "/data" yields "/data/thisgame/". Nothing is created here.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return withSlash(base) + "thisgame/";
}

namespace {

// Reads a whole regular file; false when it cannot be opened or read.
template <class Buffer>
bool readWholeFile(const std::string& path, Buffer& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the answer is about the very file
    // that gets read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (true) {
        // The spare room is also what lets the last read report the end: a 10-byte file fills the
        // buffer, grows it to 4106, reads 0 and is trimmed back to 10. A read of zero bytes into a
        // full buffer would look like the end of the file.
        if (done == out.size()) out.resize(out.size() + 4096);  // the file may have grown
        ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    out.resize(done);
    ::close(fd);
    return true;
}

// write may accept only part of the data, so the loop moves on by what was taken and repeats; an
// interrupted call is simply tried again.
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

// The single empty entry stands for the resource root itself.
FileUtils::FileUtils() : _searchPaths{""} {}

void FileUtils::setDefaultResourceRoot(const std::string& dir) {
    std::lock_guard lock(_mutex);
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

// Takes no lock; the caller must hold _mutex. The first entry that has the file wins. With root
// "/res/", entry "hd" and name "a.png" the candidate is "/res/hd/a.png". If root and entry are
// both empty, the name is tried relative to the working directory.
std::string FileUtils::lookUp(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const auto& entry : _searchPaths) {
        std::string dir = (!entry.empty() && entry.front() == '/') ? entry : _root + entry;
        std::string candidate = withSlash(dir) + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::lock_guard lock(_mutex);
    // A hit is returned without asking the disk again, which is why writes, removals and path
    // changes in this class clear the cache.
    if (auto it = _cache.find(name); it != _cache.end()) return it->second;
    std::string found = lookUp(name);
    // Misses are not cached: downloads and screenshots create files while the game runs.
    if (!found.empty()) _cache.emplace(name, found);
    return found;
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
    // Success is judged by whether the directory is there now, so one that already existed, or
    // that another process made meanwhile, counts too.
    if (isDirectoryExist(path)) return true;
    ELOG_ERROR("FileUtils: cannot create directory '%s': %s", path.c_str(),
               ec ? ec.message().c_str() : "not a directory");
    return false;
}

// An empty result can mean not found, unreadable or truly empty; the first two are logged, and
// callers that must tell them apart need isFileExist.
template <class Buffer>
Buffer FileUtils::readFound(const std::string& name) const {
    Buffer out;
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        ELOG_WARN("FileUtils: '%s' not found in the search paths", name.c_str());
    } else if (!readWholeFile(path, out)) {
        ELOG_ERROR("FileUtils: cannot read '%s': %s", path.c_str(), std::strerror(errno));
    }
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    return readFound<std::string>(name);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    return readFound<std::vector<uint8_t>>(name);
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& fullPath) {
    return writeBytes(content.data(), content.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
    return writeBytes(reinterpret_cast<const char*>(data.data()), data.size(), fullPath);
}

bool FileUtils::writeBytes(const char* data, size_t size, const std::string& fullPath) {
    if (fullPath.empty() || fullPath.back() == '/') {
        ELOG_ERROR("FileUtils: cannot write to '%s': not a file path", fullPath.c_str());
        return false;
    }
    // The temporary sits in the target's directory so the rename stays on one file system;
    // pid and counter keep concurrent writers (threads or processes) apart.
    static std::atomic<unsigned> counter{0};
    std::string temp = fullPath + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter.fetch_add(1));
    // O_EXCL makes the open fail if the temporary name is already taken, rather than write into
    // someone else's file.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        ELOG_ERROR("FileUtils: cannot write '%s': %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // Synced before the rename, so that after a crash the new name does not point at data that
    // never reached the disk.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close comes first in the expression, so the descriptor is closed even when writing failed.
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
    // A bare name such as "save.dat" has an empty parent path, which means the current directory.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    std::lock_guard lock(_mutex);
    // The new file may sit in an earlier search path than the one cached for the same name, so old
    // hits cannot be kept.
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
    // Worked out on first use and then kept. If the directory cannot be created, the error is
    // logged and the path is still returned.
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
    // Done before the lock and before the path is stored, so a directory that cannot be made
    // leaves the earlier writable path in force.
    if (!createDirectory(path)) return false;
    std::lock_guard lock(_mutex);
    _writablePath = path;
    return true;
}

// Back to the constructed state; the next getWritablePath works out the default again.
void FileUtils::purge() {
    std::lock_guard lock(_mutex);
    _root.clear();
    _searchPaths = {""};
    _writablePath.clear();
    _cache.clear();
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos;
}

}  // namespace engine
