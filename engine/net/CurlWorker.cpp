/*
 * Moves HTTP jobs from any number of callers through one thread that owns the libcurl handles.
 * submit() and cancelOwner() only append to lists under the mutex and wake the thread; its loop
 * takes those lists, starts waiting jobs while slots are free, lets libcurl work and finishes what
 * has ended. Body bytes pass through onWrite(), which can stop a transfer and note the reason, and
 * finish() turns that reason, the libcurl code and the status into one result. File jobs collect
 * their body in a temporary file, which commitFile() renames over the target as the last step.
 */
#include "engine/net/CurlWorker.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/platform/UrlOpener.h"

namespace engine::net {

namespace {

constexpr std::size_t kHeadBytes = 16;
constexpr long kMaxRedirects = 5;
// How long the worker sleeps with nothing to do; a wake-up ends it at once.
constexpr int kIdlePollMs = 1000;

// One started job. libcurl keeps raw pointers to this object and to its errorBuffer, so its
// address must not change while the easy handle lives; that is why the running list holds
// unique_ptrs.
struct Transfer {
    Job job;
    CURL* easy = nullptr;
    FILE* file = nullptr;
    std::string tempPath;
    std::vector<char> body;
    std::size_t received = 0;
    unsigned char head[kHeadBytes] = {};
    std::size_t headSize = 0;
    bool headChecked = false;
    Failure abort = Failure::None;  // set by the write call-back when it stops the transfer
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

bool is2xx(long status) { return status >= 200 && status < 300; }

long responseCode(CURL* easy) {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

// Returning less than n makes libcurl end the transfer with a write error. Each refusal therefore
// sets `abort` first, so that finish() can report the real reason.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    const long status = responseCode(t->easy);
    // Every byte counts towards the cap, a redirect's body too.
    if (t->job.maxBytes && t->received + n > t->job.maxBytes) {
        // The test comes before the chunk is stored: with a cap of 1000 and 900 received, a chunk
        // of 200 stops the transfer, while one of 100 still fits.
        t->abort = Failure::TooLarge;
        return 0;
    }
    t->received += n;
    // The body of a redirect that is being followed is not the document.
    if (status >= 300 && status < 400) return n;
    if (t->file && !is2xx(status)) {
        // A file job gives up at the first byte of an error page. A memory job goes on, so its
        // caller can read the server's error text in the result.
        t->abort = Failure::HttpStatus;
        return 0;
    }
    if (t->job.acceptBody && !t->headChecked) {
        // The head may arrive in pieces: chunks of 10 and 20 bytes give 10, then 6, and the check
        // runs once at 16. A body that ends before 16 bytes is checked in finish() instead.
        std::size_t take = std::min(n, kHeadBytes - t->headSize);
        std::memcpy(t->head + t->headSize, data, take);
        t->headSize += take;
        if (t->headSize == kHeadBytes) {
            t->headChecked = true;
            if (!t->job.acceptBody(t->head, t->headSize)) {
                t->abort = Failure::RefusedBody;
                return 0;
            }
        }
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->abort = Failure::File;
            return 0;
        }
    } else {
        t->body.insert(t->body.end(), data, data + n);
    }
    return n;
}

const char* failureText(Failure f) {
    switch (f) {
        case Failure::None:
            return "";
        case Failure::BadUrl:
            return "not an http(s) address";
        case Failure::Transfer:
            return "transfer failed";
        case Failure::HttpStatus:
            return "HTTP status outside 200-299";
        case Failure::TooLarge:
            return "body larger than the cap";
        case Failure::RefusedBody:
            return "body refused by its check";
        case Failure::File:
            return "cannot write the file";
    }
    return "";
}

// Clearing both fields makes a second call do nothing, and a memory job, which has neither, passes
// through unchanged.
void removeTemp(Transfer& t) {
    if (t.file) std::fclose(t.file);
    t.file = nullptr;
    if (!t.tempPath.empty()) ::unlink(t.tempPath.c_str());
    t.tempPath.clear();
}

// Closes the temporary file, has the job's file check look at it and moves it over the
// target. On any error the temporary file is removed and the failure returned.
Failure commitFile(Transfer& t, std::string& error) {
    // The data is forced to disk before the rename, so the target's name does not come to point at
    // content that is not yet written.
    bool ok = std::fflush(t.file) == 0 && ::fsync(fileno(t.file)) == 0;
    // fclose stands first in the condition so that it runs even when the flush failed; otherwise
    // the descriptor would leak.
    ok = (std::fclose(t.file) == 0) && ok;
    t.file = nullptr;
    if (ok && t.job.acceptFile) {
        // The check sees a closed, complete file under its temporary name, and its text becomes
        // the job's error.
        error = t.job.acceptFile(t.tempPath);
        if (!error.empty()) {
            removeTemp(t);
            return Failure::RefusedBody;
        }
    }
    // Both names are in the same folder, so the rename replaces an existing target in one step and
    // readers see either the old file or the new one.
    if (ok && std::rename(t.tempPath.c_str(), t.job.targetPath.c_str()) == 0) {
        t.tempPath.clear();
        return Failure::None;
    }
    error = std::string("cannot move the download into place: ") + std::strerror(errno);
    removeTemp(t);
    return Failure::File;
}

}  // namespace

// The mutex guards inbox, cancels and stop. Other threads touch `multi` only through
// curl_multi_wakeup while the worker runs, since libcurl allows that call from any thread.
struct CurlWorker::State {
    std::mutex mutex;
    std::vector<Job> inbox;
    std::vector<uint64_t> cancels;
    bool stop = false;
    CURLM* multi = nullptr;
    std::thread thread;
    // Worker thread only.
    std::vector<std::unique_ptr<Transfer>> running;
    std::deque<Job> waiting;

    void run();
    void takeRequests();
    void startWaiting();
    void start(Job&& job);
    void finish(Transfer& t, CURLcode code);
    void drop(std::unique_ptr<Transfer>& t);
};

CurlWorker& CurlWorker::instance() {
    // Never destroyed, like the Director: clients released during static destruction still
    // reach it. The app ends the network (net::shutdown) before it exits.
    static CurlWorker* worker = new CurlWorker();
    return *worker;
}

uint64_t CurlWorker::newOwner() {
    // Counting starts at 1, so 0, the default owner of a Job, is never handed out and cancelling a
    // real owner cannot hit jobs without one.
    static std::atomic<uint64_t> next{1};
    return next++;
}

void CurlWorker::submit(Job job) {
    if (!_state) {
        // libcurl's global set-up is done once per process, even when the worker is started again
        // after a shutdown().
        static std::once_flag global;
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        _state = new State();
        _state->multi = curl_multi_init();
        // The thread uses `multi` from its first round, so the handle is made before the thread.
        _state->thread = std::thread([s = _state] { s->run(); });
    }
    {
        std::lock_guard lock(_state->mutex);
        _state->inbox.push_back(std::move(job));
    }
    // A wake-up sent while the worker is not polling makes its next poll return at once, so a job
    // added just after takeRequests() does not wait out the idle time.
    curl_multi_wakeup(_state->multi);
}

// Only records the request, so a `done` may be running or still run after this returns. What
// `done` captures must therefore stay valid without the owner.
void CurlWorker::cancelOwner(uint64_t owner) {
    if (!_state) return;
    {
        std::lock_guard lock(_state->mutex);
        _state->cancels.push_back(owner);
    }
    curl_multi_wakeup(_state->multi);
}

void CurlWorker::shutdown() {
    if (!_state) return;
    {
        std::lock_guard lock(_state->mutex);
        _state->stop = true;
    }
    curl_multi_wakeup(_state->multi);
    // The join comes first because the worker uses the multi handle and the State until it leaves
    // run(). For the same reason a `done` must not call shutdown(): the thread would be joining
    // itself.
    _state->thread.join();
    curl_multi_cleanup(_state->multi);
    delete _state;
    _state = nullptr;
}

void CurlWorker::State::run() {
    for (;;) {
        // Cancels are applied before new starts, so a waiting job whose owner has just cancelled
        // is not started.
        takeRequests();
        startWaiting();
        {
            std::lock_guard lock(mutex);
            if (stop) break;
        }
        int still = 0;
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(running.begin(), running.end(),
                                   [&](const auto& t) { return t->easy == msg->easy_handle; });
            if (it == running.end()) continue;
            // Taken off the list before finish(). The mutex is not held here, so `done` may call
            // submit() or cancelOwner() without a deadlock.
            std::unique_ptr<Transfer> t = std::move(*it);
            running.erase(it);
            // Copied first, because the message does not survive the removal of its handle from
            // the multi handle.
            CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi, t->easy);
            // finish() still reads the status from the easy handle, so the clean-up has to follow
            // it.
            finish(*t, code);
            curl_easy_cleanup(t->easy);
        }
        // A freed slot goes to the next waiting job at once, not after the idle poll.
        if (running.size() < kMaxRunning && !waiting.empty()) continue;
        curl_multi_poll(multi, nullptr, 0, kIdlePollMs, nullptr);
    }
    // Running transfers need their handles detached and their temporary files removed; jobs that
    // have not started hold neither and are simply destroyed. No `done` is called for either.
    for (auto& t : running) drop(t);
    running.clear();
    waiting.clear();
    std::lock_guard lock(mutex);
    inbox.clear();
}

void CurlWorker::State::startWaiting() {
    while (running.size() < kMaxRunning && !waiting.empty()) {
        Job job = std::move(waiting.front());
        waiting.pop_front();
        start(std::move(job));
    }
}

void CurlWorker::State::takeRequests() {
    std::vector<Job> jobs;
    std::vector<uint64_t> cancelled;
    {
        // The lock covers just the two swaps, so callers are not held up by the work below.
        std::lock_guard lock(mutex);
        jobs.swap(inbox);
        cancelled.swap(cancels);
    }
    if (!cancelled.empty()) {
        auto gone = [&](uint64_t owner) {
            return std::find(cancelled.begin(), cancelled.end(), owner) != cancelled.end();
        };
        // A cancel covers all of the owner's jobs in this batch, whichever of the two calls came
        // first.
        std::erase_if(jobs, [&](const Job& j) { return gone(j.owner); });
        std::erase_if(waiting, [&](const Job& j) { return gone(j.owner); });
        for (auto& t : running)
            if (gone(t->job.owner)) drop(t);
        // drop() leaves null pointers behind, swept out here so that the loop above does not
        // change the vector it walks.
        std::erase(running, nullptr);
    }
    for (Job& job : jobs) waiting.push_back(std::move(job));
}

// Removes a transfer without a completion: its temporary file goes, the target stays.
void CurlWorker::State::drop(std::unique_ptr<Transfer>& t) {
    // libcurl wants an easy handle detached from the multi handle before it is cleaned up. Once it
    // is gone nothing writes to the file, which can then be closed.
    curl_multi_remove_handle(multi, t->easy);
    curl_easy_cleanup(t->easy);
    removeTemp(*t);
    t.reset();
}

void CurlWorker::State::start(Job&& job) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    // Ends a job that never reached libcurl. `done` still gets its one call, with status and
    // curlCode left at 0.
    auto failNow = [&](Failure f, std::string error) {
        JobResult r;
        r.failure = f;
        r.error = std::move(error);
        if (t->job.done) t->job.done(std::move(r), std::move(t->job.pending));
    };
    if (!isOpenableUrl(t->job.url)) {
        failNow(Failure::BadUrl, "not an http(s) address: " + t->job.url);
        return;
    }
    if (!t->job.targetPath.empty()) {
        std::string pattern = t->job.targetPath + kPartialSuffix + "XXXXXX";
        // mkstemp creates the file and writes the chosen characters into `pattern`, so the real
        // name is known only after the call. It makes no folders: the target's folder must exist.
        int fd = ::mkstemp(pattern.data());
        if (fd < 0 || !(t->file = ::fdopen(fd, "wb"))) {
            if (fd >= 0) ::close(fd);
            if (fd >= 0) ::unlink(pattern.c_str());
            failNow(Failure::File, "cannot create a file beside " + t->job.targetPath + ": " +
                                       std::strerror(errno));
            return;
        }
        t->tempPath = pattern;
    }
    const Limits l = limits();
    CURL* e = t->easy = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    // At least one second, because libcurl reads 0 as its own default connect time-out, not as no
    // wait.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     std::max(1L, t->job.connectTimeoutSeconds) * 1000);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::lround(l.totalTimeoutSeconds * 1000)));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, l.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, l.lowSpeedSeconds);
    // Fails early when the server announces a length over the cap; onWrite() counts the bytes for
    // the other cases.
    if (t->job.maxBytes)
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->job.maxBytes));
    // Loopback never goes through a proxy; anything else follows the environment's settings.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    // Keeps libcurl from using signals for its time-outs, which does not suit a process with
    // several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "thisgame");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_multi_add_handle(multi, e);
    running.push_back(std::move(t));
}

// The order of the tests decides what is reported. A stop from onWrite() also appears as a libcurl
// write error, so `abort` is looked at first: a file job answered with a 404 page ends as
// HttpStatus, not Transfer.
void CurlWorker::State::finish(Transfer& t, CURLcode code) {
    JobResult r;
    r.status = responseCode(t.easy);
    r.curlCode = code;
    if (t.abort != Failure::None) {
        r.failure = t.abort;
        r.error = failureText(t.abort);
    } else if (code == CURLE_FILESIZE_EXCEEDED) {
        r.failure = Failure::TooLarge;
        r.error = failureText(Failure::TooLarge);
    } else if (code != CURLE_OK) {
        r.failure = Failure::Transfer;
        r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    } else if (!is2xx(r.status)) {
        r.failure = Failure::HttpStatus;
        r.error = "HTTP status " + std::to_string(r.status);
    } else if (t.job.acceptBody && !t.headChecked && !t.job.acceptBody(t.head, t.headSize)) {
        // Reached by bodies shorter than 16 bytes, whose check has not run yet: a body of 5 bytes
        // is checked with size 5, an empty one with size 0.
        r.failure = Failure::RefusedBody;
        r.error = failureText(Failure::RefusedBody);
    }
    if (t.file) {
        if (r.ok()) {
            r.failure = commitFile(t, r.error);
        } else {
            removeTemp(t);
        }
    } else {
        // Handed over on failure too, so it may be an error page or a body cut short; callers must
        // look at ok() first.
        r.body = std::move(t.body);
    }
    if (t.job.done) t.job.done(std::move(r), std::move(t.job.pending));
}

}  // namespace engine::net
