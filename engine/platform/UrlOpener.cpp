/*
 * Checks a web address and hands it to whichever opener is installed, by way of a gate when one is
 * set. The gate's call comes back through get().open, so UrlOpener::open tests the address before
 * the virtual openAccepted sees it. One opener keeps addresses in a list; the other spawns
 * xdg-open and leaves a detached thread waiting for it. Those threads share a mutex-guarded block
 * with the opener, which logs their results on a later call.
 */
#include "engine/platform/UrlOpener.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Text.h"

extern char** environ;

namespace engine {

namespace {

// Starts with a recorder, and set() replaces null with another, so get() can dereference without a
// check.
std::unique_ptr<UrlOpener>& installedOpener() {
    static std::unique_ptr<UrlOpener> opener = std::make_unique<RecordingUrlOpener>();
    return opener;
}

Url::Gate& installedGate() {
    static Url::Gate gate;
    return gate;
}

bool hasPrefixNoCase(const std::string& s, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

}  // namespace

bool isOpenableUrl(const std::string& url) {
    std::size_t rest;
    if (hasPrefixNoCase(url, "http://"))
        rest = 7;
    else if (hasPrefixNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    // A host: something before the path, the query or the fragment.
    if (url.size() == rest || std::strchr("/?#", url[rest])) return false;
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and fail the
    // <= 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool UrlOpener::open(const std::string& url) {
    if (!isOpenableUrl(url)) {
        ELOG_WARN("url: refused to open '%s' (only http:// and https:// addresses)",
                  printable(url).c_str());
        return false;
    }
    return openAccepted(url);
}

void Url::set(std::unique_ptr<UrlOpener> opener) {
    // The previous opener is destroyed here, so a reference kept from an earlier get() dangles.
    installedOpener() = opener ? std::move(opener) : std::make_unique<RecordingUrlOpener>();
}

UrlOpener& Url::get() { return *installedOpener(); }

void Url::setGate(Gate gate) { installedGate() = std::move(gate); }

bool Url::open(const std::string& url) {
    // A bad address skips the gate but still goes to the opener, which logs the refusal.
    if (!installedGate() || !isOpenableUrl(url)) return get().open(url);
    // A copy: the gate may replace itself.
    Gate gate = installedGate();
    // The call owns a copy of the address and looks up the opener only when made, so the gate may
    // keep it for later and a set() in between takes effect.
    gate(url, [url] { return get().open(url); });
    return false;
}

// ---- RecordingUrlOpener -----------------------------------------------------------------------

bool RecordingUrlOpener::openAccepted(const std::string& url) {
    _opened.push_back(UrlRecord{timeNow(_now), url});
    return true;
}

std::vector<std::string> RecordingUrlOpener::openedSince(std::size_t since) const {
    std::vector<std::string> out;
    for (std::size_t i = _window.start(since, _opened.size()); i < _opened.size(); ++i)
        out.push_back(_opened[i].url);
    return out;
}

bool RecordingUrlOpener::wasOpened(const std::string& text, std::size_t since) const {
    for (std::size_t i = _window.start(since, _opened.size()); i < _opened.size(); ++i)
        if (_opened[i].url.find(text) != std::string::npos) return true;
    return false;
}

// ---- DesktopUrlOpener -------------------------------------------------------------------------

DesktopUrlOpener::DesktopUrlOpener() : _children(std::make_shared<Children>()) {}

int DesktopUrlOpener::runningChildren() const {
    std::lock_guard lock(_children->mutex);
    return _children->running;
}

void DesktopUrlOpener::reapFinished() {
    std::vector<Finished> done;
    {
        std::lock_guard lock(_children->mutex);
        // Swapping the list out keeps the lock short: the logging below runs without holding up
        // the reaper threads.
        done.swap(_children->finished);
    }
    for (const auto& f : done) {
        if (WIFEXITED(f.status) && WEXITSTATUS(f.status) == 0) continue;
        if (WIFEXITED(f.status))
            ELOG_WARN("url: xdg-open '%s' failed with status %d", f.url.c_str(),
                      WEXITSTATUS(f.status));
        else
            ELOG_WARN("url: xdg-open '%s' ended abnormally", f.url.c_str());
    }
}

bool DesktopUrlOpener::openAccepted(const std::string& url) {
    reapFinished();
    // posix_spawnp wants mutable strings; these copies live until it returns.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno, hence the comparisons on err.
    int err = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (err == ENOENT) {
        ELOG_ERROR("url: cannot open '%s': xdg-open is not installed (Debian package xdg-utils)",
                   url.c_str());
        return false;
    }
    if (err != 0) {
        ELOG_ERROR("url: cannot start xdg-open for '%s': %s", url.c_str(), std::strerror(err));
        return false;
    }
    ELOG_INFO("url: opening '%s'", url.c_str());
    {
        std::lock_guard lock(_children->mutex);
        // Counted before the thread exists, so its decrement cannot come first.
        ++_children->running;
    }
    try {
        // Captures the shared block and a copy of the address, not this, because the opener may be
        // gone when waitpid returns.
        std::thread([pid, url, children = _children] {
            int status = 0;
            pid_t r;
            do {
                r = waitpid(pid, &status, 0);
            } while (r < 0 && errno == EINTR);
            std::lock_guard lock(children->mutex);
            --children->running;
            // Someone else reaped it (a process-wide waitpid(-1)): nothing to report.
            if (r == pid) children->finished.push_back(Finished{url, status});
        }).detach();
    } catch (const std::system_error& e) {
        // The browser was started; only its exit status goes unobserved.
        ELOG_WARN("url: cannot watch xdg-open (%s); it is left to the system", e.what());
        // No thread started, so the count it would have lowered is lowered here.
        std::lock_guard lock(_children->mutex);
        --_children->running;
    }
    // True means xdg-open was started; a failure it reports later shows up only in reapFinished().
    return true;
}

}  // namespace engine
