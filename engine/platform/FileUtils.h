#pragma once
// Finding and reading asset files, and writing files into the writable directory.
//
// Asset names are resolved against an ordered list of search paths. A relative search path
// is taken relative to the resource root (the asset folder the runner found); an absolute one
// is used as it is. The default list is {""}: the resource root itself, so folders added
// behind it are searched after the root. Names are joined to paths literally: "..", spaces
// and shell characters mean what the file system says they mean, and nothing is ever handed
// to a shell.
//
// Safe to call from any thread (downloads finish on a worker thread).
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // --- search paths
    // The folder relative search paths hang off; "" means the working directory.
    void setDefaultResourceRoot(const std::string& dir);
    std::string getDefaultResourceRoot() const;
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    // The entries as they were given, in search order.
    std::vector<std::string> getSearchPaths() const;

    // First regular file named `name` in search-path order, inside its folder; an absolute name
    // is returned as it is when it exists (inside an allowed folder). "" when nothing matches. Hits
    // are cached until the paths change or a file is written or removed through this class.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Why fullPathForFilename found nothing, for the line that says so: " (PATH: a FIFO, not a
    // regular file)" for the first search-path entry something unusable sits under, "" when
    // nothing is there at all. Looks only, never opens.
    std::string whyNotFound(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    // Creates the directory and its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path);

    // Whole-file reads through fullPathForFilename, of at most kMaxFileBytes (or `maxBytes`).
    // Empty (and a log line naming the file) when the file is missing, unreadable or too large.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name, size_t maxBytes) const;

    // --- the check every read goes through
    // What a file read without a cap of its own may hold: far above any asset, well below what
    // a phone can spare.
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;
    // Opens `path` for reading when it is a regular file (links followed) of at most
    // `maxBytes`, inside `folder` when one is given (links resolved). The look comes before
    // the open and the open never waits, so a FIFO or a device costs nothing. The descriptor
    // (the caller closes it), or -1 with why in `problem` ("a FIFO, not a regular file", ...).
    static int openChecked(const std::string& path, size_t maxBytes, std::string& problem,
                           const std::string& folder = {});
    // The whole file through openChecked; false (out emptied) with why in `problem`. Running
    // out of memory is the file's error too.
    static bool readChecked(const std::string& path, size_t maxBytes, std::string& out,
                            std::string& problem, const std::string& folder = {});
    static bool readChecked(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out,
                            std::string& problem, const std::string& folder = {});

    // Writes to a temporary file beside `fullPath`, flushes it to disk and renames it over the
    // target, so readers see either the old content or the new one, never a torn file.
    // False, with a log line, when any step fails; the old file is then left untouched.
    bool writeStringToFile(const std::string& content, const std::string& fullPath);
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath);
    bool removeFile(const std::string& fullPath);

    // Which version of a file is there: caches of decoded files compare stamps to notice a
    // file replaced since they read it. A missing file has the default stamp.
    struct Stamp {
        long long mtimeNs = 0, size = -1, inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::string& fullPath);

    // --- writable directory (always ends with '/')
    // Until set, a per-user data folder ($XDG_DATA_HOME or ~/.local/share, "thisgame/"),
    // created when first asked for.
    std::string getWritablePath() const;
    // That per-user data folder; a relative $XDG_DATA_HOME is ignored, as XDG asks.
    static std::string defaultWritablePath();
    // The running program's own path, from /proc/self/exe ("" when unreadable).
    static std::string executablePath();
    // Makes `dir` absolute, creates it and uses it; false (old value kept) when it cannot be
    // created.
    bool setWritablePath(const std::string& dir);

    // Back to the defaults: root "", search paths {""}, default writable path, empty cache.
    void purge();

private:
    // The named file's whole content through the search paths; empty (logged) when absent.
    template <class Buffer>
    Buffer readFound(const std::string& name, size_t maxBytes) const;
    bool writeBytes(const char* data, size_t size, const std::string& fullPath);
    std::string lookUp(const std::string& name) const;
    bool allowedAbsolute(const std::string& path) const;

    mutable std::mutex _mutex;
    std::string _root;  // "" or ends with '/'
    std::vector<std::string> _searchPaths;
    mutable std::string _writablePath;  // "" until set or first asked for
    mutable std::unordered_map<std::string, std::string> _cache;
};

// True when `path`, links resolved, lies inside `folder` (links resolved too); false when
// either cannot be resolved.
bool isInsideFolder(const std::string& path, const std::string& folder);

// True for a plain file name: not empty, not "." or "..", no directory part (neither '/' nor
// '\\') and no NUL, so it names a file in the folder it is joined to and nowhere else.
bool isPlainFileName(const std::string& name);

}  // namespace engine
