#pragma once
// Opening a web address outside the game (the store page, a promoted app's link).
//
// Only addresses that isOpenableUrl accepts are opened; anything else, an empty link included,
// is refused with a log line. The check lives in UrlOpener::open itself, so no implementation
// can skip it. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Recording.h"

namespace engine {

// The one rule for every web address the app uses (links out, the web view, transfers, the
// deployment's addresses): an http or https scheme in any letter case, "//", a host, and no
// space or control character anywhere.
bool isOpenableUrl(const std::string& url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Refuses what isOpenableUrl rejects; otherwise hands the address on. True when it went.
    bool open(const std::string& url);

protected:
    virtual bool openAccepted(const std::string& url) = 0;
};

class Url {
public:
    // Takes ownership; null installs a fresh RecordingUrlOpener.
    static void set(std::unique_ptr<UrlOpener> opener);
    static UrlOpener& get();

    // What every link out passes before it leaves the app (the game's grown-ups' question):
    // it gets the address and a call that opens it through the opener installed then, and
    // decides whether and when to make that call. Null (the default) opens at once.
    using Gate = std::function<void(const std::string& url, std::function<bool()> open)>;
    static void setGate(Gate gate);
    // Opens the address, through the gate when one is set; true when it went out now. An
    // address the opener would refuse is refused at once, without the gate.
    static bool open(const std::string& url);
};

struct UrlRecord {
    double time = 0;
    std::string url;
};

class RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(TimeSource now = {}) : _now(std::move(now)) {}
    void setTimeSource(TimeSource now) { _now = std::move(now); }

    const std::vector<UrlRecord>& opened() const { return _opened; }
    std::size_t mark() { return _window.mark(_opened.size()); }
    std::vector<std::string> openedSince(std::size_t since = kSinceMark) const;
    // An accepted URL containing `text` was opened in the window.
    bool wasOpened(const std::string& text, std::size_t since = kSinceMark) const;

protected:
    bool openAccepted(const std::string& url) override;

private:
    TimeSource _now;
    std::vector<UrlRecord> _opened;
    MarkWindow _window;
};

// Hands the address to xdg-open as one argument (posix_spawnp with an argument vector, never
// a shell). Children are reaped by a small detached thread each, so none is left a zombie;
// how they ended is logged from the main thread on the next call (or reapFinished()).
class DesktopUrlOpener : public UrlOpener {
public:
    DesktopUrlOpener();
    // Logs the exit of children that finished since the last call.
    void reapFinished();
    // Children spawned and not yet reaped.
    int runningChildren() const;

protected:
    bool openAccepted(const std::string& url) override;

private:
    struct Finished {
        std::string url;
        int status;
    };
    // Shared with the reaper threads, which may outlive this opener.
    struct Children {
        mutable std::mutex mutex;
        int running = 0;
        std::vector<Finished> finished;
    };
    std::shared_ptr<Children> _children;
};

}  // namespace engine
