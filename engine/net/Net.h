#pragma once
// What the HTTP client and the downloader share: the limits every transfer runs under, the
// count of transfers still owed a completion (the script player's `settle` waits on it), and
// the end of the app's network.
//
// Completions reach the game through the Director's main-thread queue, as one frame's first
// work. Each transfer carries a pending token from the moment it is handed over until its
// completion has run on the main thread, or until it is dropped (aborted, its owner gone, the
// queue cleared), so pendingCount() never counts a transfer that can no longer finish.
#include <cstddef>
#include <functional>
#include <memory>

namespace engine::net {

struct Limits {
    // No transfer runs longer than this, connecting included.
    double totalTimeoutSeconds = 30;
    // A transfer slower than this many bytes a second for lowSpeedSeconds is ended: a server
    // that stalls after the headers cannot hold it until the total time-out.
    long lowSpeedBytesPerSecond = 256;
    long lowSpeedSeconds = 10;
    // Bodies larger than these are cut off in the write call-back and fail.
    std::size_t maxResponseBytes = 256 * 1024;       // HTTP client responses (the feeds)
    std::size_t maxDownloadBytes = 4 * 1024 * 1024;  // downloaded files (the pictures)
};

// Applies to transfers started afterwards. Values out of range are clamped to sane ones.
void setLimits(const Limits& limits);
Limits limits();

// Held by a transfer until its completion has run (or it was dropped).
class PendingToken {
public:
    PendingToken();
    ~PendingToken();
    PendingToken(const PendingToken&) = delete;
    PendingToken& operator=(const PendingToken&) = delete;
};
using Pending = std::shared_ptr<PendingToken>;
inline Pending makePending() { return std::make_shared<PendingToken>(); }

// Transfers handed to a client or downloader whose completion has not run yet.
int pendingCount();

// Queues fn on the Director's main-thread queue and wakes waitForPosted().
void postToMain(std::function<void()> fn);
// Work posted since the last call (each call takes them).
int takePosted();
// Blocks up to `seconds` of real time until something is posted or nothing is pending. True
// when that happened; false when the time ran out first.
bool waitForPosted(double seconds);

// Waits up to `seconds` of real time until nothing is pending, calling runFrames(n) whenever
// n pieces of work have been posted meanwhile (the caller runs that many frames, which
// delivers them). True when nothing is pending in the end.
bool settle(double seconds, const std::function<void(int frames)>& runFrames);

// Installs the real HTTP client and makes downloaders of the real kind (libcurl on the worker
// thread); the runners call it when the deployment has a feed address.
void useRealNetwork();

// Ending the app: aborts every transfer in flight, joins the worker thread without waiting
// for the network, and installs the recording stand-ins again (see Services::resetAll).
// Transfers dropped this way get no completion.
void shutdown();

}  // namespace engine::net
