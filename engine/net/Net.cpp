/*
 * Counts unfinished transfers and posted work, and lets a caller wait on both. A token raises
 * g_pending while it lives; postToMain() queues work on the Director and then raises the posted
 * count. settle() takes that count, has the caller run as many frames, and sleeps until more is
 * posted or nothing is pending. The limits sit behind a mutex of their own and are handed out as
 * copies.
 */
#include "engine/net/Net.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "engine/loop/Director.h"
#include "engine/net/CurlWorker.h"
#include "engine/net/Downloader.h"
#include "engine/net/HttpClient.h"

namespace engine::net {

namespace {

std::atomic<int> g_pending{0};

struct Posted {
    std::mutex mutex;
    std::condition_variable cv;
    int count = 0;
};
// Never destroyed: tokens may be released by a worker or a client during static destruction.
Posted& posted() {
    static Posted* p = new Posted();
    return *p;
}

std::mutex g_limitsMutex;
Limits g_limits;

}  // namespace

// Here rather than beside the worker: the browser build has a worker of its own.
bool isPartialDownloadName(const std::string& name) {
    const std::size_t suffix = std::strlen(kPartialSuffix);
    // At least one character must come before the suffix. With a suffix of 5 characters, a name of
    // 14 is compared at 14 - 6 - 5 = 3.
    if (name.size() <= suffix + 6) return false;
    const std::size_t at = name.size() - 6 - suffix;
    if (name.compare(at, suffix, kPartialSuffix) != 0) return false;
    // mkstemp's six characters are letters and digits.
    return std::all_of(name.end() - 6, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void setLimits(const Limits& in) {
    Limits l = in;
    // Written as a negation so that NaN also becomes 1.
    if (!(l.totalTimeoutSeconds >= 1)) l.totalTimeoutSeconds = 1;
    l.totalTimeoutSeconds = std::min(l.totalTimeoutSeconds, 3600.0);
    l.lowSpeedBytesPerSecond = std::max(1L, l.lowSpeedBytesPerSecond);
    l.lowSpeedSeconds = std::clamp(l.lowSpeedSeconds, 1L, 3600L);
    // Zero means the default, not "no limit": here 262144 bytes.
    if (l.maxResponseBytes == 0) l.maxResponseBytes = Limits{}.maxResponseBytes;
    if (l.maxDownloadBytes == 0) l.maxDownloadBytes = Limits{}.maxDownloadBytes;
    std::lock_guard lock(g_limitsMutex);
    g_limits = l;
}

Limits limits() {
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

PendingToken::PendingToken() { ++g_pending; }

PendingToken::~PendingToken() {
    --g_pending;
    // A waiter may be waiting for the count to reach zero.
    Posted& p = posted();
    // Locked after the decrement: a waiter tests the count under this mutex, so it either sees the
    // new value or is already asleep when the notify comes.
    std::lock_guard lock(p.mutex);
    p.cv.notify_all();
}

int pendingCount() { return g_pending.load(); }

void postToMain(std::function<void()> fn) {
    // Queued before it is counted, so whoever takes the count finds the work already there to run.
    Director::getInstance()->runOnMainThread(std::move(fn));
    Posted& p = posted();
    std::lock_guard lock(p.mutex);
    ++p.count;
    p.cv.notify_all();
}

int takePosted() {
    Posted& p = posted();
    std::lock_guard lock(p.mutex);
    int n = p.count;
    p.count = 0;
    return n;
}

bool waitForPosted(double seconds) {
    Posted& p = posted();
    std::unique_lock lock(p.mutex);
    auto ready = [&] { return p.count > 0 || g_pending.load() == 0; };
    // Zero, negative or NaN seconds only asks, without blocking.
    if (!(seconds > 0)) return ready();
    auto limit = std::chrono::duration<double>(std::min(seconds, 86400.0));
    return p.cv.wait_for(lock, std::chrono::duration_cast<std::chrono::milliseconds>(limit), ready);
}

bool settle(double seconds, const std::function<void(int)>& runFrames) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::clamp(seconds, 0.0, 86400.0)));
    for (;;) {
        // Posted work goes first, even with nothing pending or no time left. Frames may send new
        // requests, so everything is checked again afterwards.
        if (int n = takePosted(); n > 0) {
            runFrames(n);
            continue;
        }
        if (pendingCount() == 0) return true;
        double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        waitForPosted(left);
    }
}

void useRealNetwork() {
    Http::set(std::make_unique<CurlHttpClient>());
    Downloader::setFactory([] { return Downloader::createCurl(); });
}

void shutdown() {
    // The worker stops first. Replacing a curl client then still calls cancelOwner() on it, so
    // that call must work after the worker's shutdown.
    CurlWorker::instance().shutdown();
    Http::set(nullptr);
    Downloader::setFactory(nullptr);
}

}  // namespace engine::net
