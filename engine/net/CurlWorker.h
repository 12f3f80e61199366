#pragma once
// The one thread that runs every transfer, on a libcurl multi handle. The HTTP client and
// the downloader hand it jobs; it calls each job's `done` on the worker thread (they post to
// the main thread from there). Internal to engine/net.
//
// Every transfer is plain http or https, redirects included (at most 5, only to http or
// https), with the job's connect time-out and the shared limits (total time-out, low-speed
// limit). The size cap is enforced in the write call-back, since libcurl only enforces
// CURLOPT_MAXFILESIZE when the server announces a length. A file job writes into a
// temporary file beside its target (named by kPartialSuffix) and renames it over the target
// only when the transfer succeeded, the status was 2xx, the body passed its check and the
// whole file its own; otherwise the temporary file is removed and the target is left as it was.
//
// At most kMaxRunning transfers run at once; the others wait in the worker's own queue, in the
// order they came, and start as running ones end. A transfer's time-out counts from its start,
// so waiting in the queue never fails it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/Net.h"

namespace engine::net {

// Why a job failed; `ok` when it did not.
enum class Failure {
    None,
    BadUrl,       // not an http(s) address: never fetched
    Transfer,     // libcurl reported an error (refused, timed out, truncated, bad redirect ...)
    HttpStatus,   // the server answered with a status outside 200-299
    TooLarge,     // the body passed the size cap
    RefusedBody,  // the body's first bytes failed the job's check
    File,         // the temporary file could not be made, written or renamed
};

struct JobResult {
    Failure failure = Failure::None;
    int curlCode = 0;  // CURLcode, 0 when libcurl had nothing to report
    long status = 0;   // the last HTTP status, 0 when there was no answer
    std::string error;
    std::vector<char> body;  // memory jobs only
    bool ok() const { return failure == Failure::None; }
};

// Looks at the first bytes of a body (up to 16; fewer when the body is shorter).
using BodyCheck = std::function<bool(const unsigned char* data, std::size_t size)>;
// Looks at a downloaded file, whole, before it replaces its target: "" accepts it, anything
// else is why not. Runs on the worker thread.
using FileCheck = std::function<std::string(const std::string& path)>;

constexpr std::size_t kMaxRunning = 8;
// A file job's temporary file is its target's path followed by this and six characters.
constexpr const char* kPartialSuffix = ".part-";
// Whether a file name is one a file job's temporary file gets ("x.jpg.part-Ab3dE9").
bool isPartialDownloadName(const std::string& name);

struct Job {
    uint64_t owner = 0;  // cancelOwner() drops every job of an owner
    std::string url;
    long connectTimeoutSeconds = 10;
    std::size_t maxBytes = 0;  // 0: no cap
    std::string targetPath;    // "" keeps the body in memory
    BodyCheck acceptBody;      // optional
    FileCheck acceptFile;      // optional, file jobs only
    Pending pending;           // released when the job is finished or dropped
    // Called once on the worker thread when the job ends; never for a dropped job.
    std::function<void(JobResult&&, Pending&&)> done;
};

class CurlWorker {
public:
    static CurlWorker& instance();
    // A number for cancelOwner(), unique in the process.
    static uint64_t newOwner();

    // Starts the worker thread when it is not running.
    void submit(Job job);
    // Drops the owner's jobs, running or waiting, without calling their `done`.
    void cancelOwner(uint64_t owner);
    // Aborts everything and joins the thread; the next submit() starts a fresh one.
    void shutdown();

private:
    CurlWorker() = default;
    struct State;
    State* _state = nullptr;
};

}  // namespace engine::net
