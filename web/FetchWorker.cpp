// The browser's form of the engine's transfer worker (engine/net/CurlWorker.h): the same jobs
// and results, carried by the browser's own HTTP stack through emscripten_fetch instead of
// libcurl on a thread. Everything here runs on the main thread: the browser calls back from
// its event loop, between frames, and `done` posts to the Director's queue as on the desktop.
//
// Kept from libcurl's worker: only addresses isOpenableUrl accepts are fetched; a status
// outside 200-299 fails; the size cap is counted as the body arrives and ends the transfer once
// passed; the body check looks at the first bytes; the total time-out ends a transfer; a file
// job lands in a temporary file beside its target that is renamed over it only when
// everything passed; at most kMaxRunning at once, the rest waiting in order.
// What the browser decides instead: redirects (it follows up to 20, never to a scheme other
// than http(s)), proxies, and the connect time-out (inside the total one). The low-speed limit
// is not applied: XMLHttpRequest has no such setting.
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "engine/net/CurlWorker.h"
#include "engine/platform/UrlOpener.h"

namespace engine::net {

namespace {

constexpr std::size_t kHeadBytes = 16;

struct Transfer {
    Job job;
    emscripten_fetch_t* fetch = nullptr;
    Failure abort = Failure::None;  // set before closing the fetch ourselves
    bool dropped = false;           // cancelled: no `done`
};

bool is2xx(long status) { return status >= 200 && status < 300; }

// Ends a transfer before it is done. emscripten_fetch_close alone frees the fetch but leaves its
// XMLHttpRequest running, whose handlers would go on writing into the freed memory as the
// body arrives: the request is stopped, its handlers gone, first. (Fetch.xhrs is emscripten's
// list of them; a fetch's id is its place plus one.)
void closeInFlight(emscripten_fetch_t* fetch) {
    if (!fetch) return;
    EM_ASM(
        {
            var xhr = Fetch.xhrs[$0 - 1];
            if (xhr) {
                xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = null;
                xhr.onreadystatechange = null;
                xhr.abort();
            }
        },
        fetch->id);
    emscripten_fetch_close(fetch);
}

// The six characters mkstemp would give, for a name beside the target.
std::string partialName(const std::string& target) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = target + kPartialSuffix;
    for (int i = 0; i < 6; ++i) name += kChars[std::rand() % (sizeof kChars - 1)];
    return name;
}

// Writes the body into a temporary file beside the target, lets the job's check look at it and
// renames it into place; the temporary file never outlives a failure.
Failure commitFile(const Job& job, const char* data, std::size_t size, std::string& error) {
    const std::string temp = partialName(job.targetPath);
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(data, 1, size, f) == size;
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        std::remove(temp.c_str());
        return Failure::File;
    }
    if (job.acceptFile) {
        error = job.acceptFile(temp);
        if (!error.empty()) {
            std::remove(temp.c_str());
            return Failure::RefusedBody;
        }
    }
    if (std::rename(temp.c_str(), job.targetPath.c_str()) != 0) {
        error = std::string("cannot move the download into place: ") + std::strerror(errno);
        std::remove(temp.c_str());
        return Failure::File;
    }
    return Failure::None;
}

}  // namespace

// The worker's state; the browser's call-backs, which are free functions, reach it through
// g_state.
struct Transfers {
    std::vector<std::unique_ptr<Transfer>> running;
    std::deque<Job> waiting;

    void start(Job&& job);
    void startWaiting();
    // The fetch ended (succeeded, failed, or closed by us): report and forget it.
    void ended(emscripten_fetch_t* fetch, bool succeeded);
    Transfer* find(emscripten_fetch_t* fetch);
};

struct CurlWorker::State : Transfers {};

namespace {

Transfers* g_state = nullptr;

void onSuccess(emscripten_fetch_t* fetch);
void onError(emscripten_fetch_t* fetch);
void onProgress(emscripten_fetch_t* fetch);

}  // namespace

CurlWorker& CurlWorker::instance() {
    static CurlWorker* worker = new CurlWorker();
    return *worker;
}

uint64_t CurlWorker::newOwner() {
    static uint64_t next = 1;
    return next++;
}

void CurlWorker::submit(Job job) {
    if (!_state) g_state = _state = new State();
    if (_state->running.size() >= kMaxRunning) {
        _state->waiting.push_back(std::move(job));
        return;
    }
    _state->start(std::move(job));
}

void CurlWorker::cancelOwner(uint64_t owner) {
    if (!_state) return;
    std::erase_if(_state->waiting, [owner](const Job& j) { return j.owner == owner; });
    std::vector<emscripten_fetch_t*> closing;
    for (auto& t : _state->running)
        if (t->job.owner == owner) {
            t->dropped = true;
            closing.push_back(t->fetch);
        }
    for (emscripten_fetch_t* f : closing) closeInFlight(f);
    _state->startWaiting();
}

void CurlWorker::shutdown() {
    if (!_state) return;
    _state->waiting.clear();
    std::vector<emscripten_fetch_t*> closing;
    for (auto& t : _state->running) {
        t->dropped = true;
        closing.push_back(t->fetch);
    }
    for (emscripten_fetch_t* f : closing) closeInFlight(f);
    delete _state;
    g_state = _state = nullptr;
}

void Transfers::start(Job&& job) {
    if (!isOpenableUrl(job.url)) {
        JobResult r;
        r.failure = Failure::BadUrl;
        r.error = "not an http(s) address: " + job.url;
        if (job.done) job.done(std::move(r), std::move(job.pending));
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs =
        static_cast<unsigned long>(std::lround(limits().totalTimeoutSeconds * 1000));
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    Transfer* raw = t.get();
    running.push_back(std::move(t));
    raw->fetch = emscripten_fetch(&attr, raw->job.url.c_str());
    if (!raw->fetch) {
        // No request was made (the address could not be handed to the browser): the job ends
        // now instead of waiting for ever, and the next one may start.
        Job failed = std::move(raw->job);
        running.pop_back();
        JobResult r;
        r.failure = Failure::Transfer;
        r.error = "the browser took no request for " + failed.url;
        if (failed.done) failed.done(std::move(r), std::move(failed.pending));
    }
}

void Transfers::startWaiting() {
    while (running.size() < kMaxRunning && !waiting.empty()) {
        Job next = std::move(waiting.front());
        waiting.pop_front();
        start(std::move(next));
    }
}

Transfer* Transfers::find(emscripten_fetch_t* fetch) {
    for (auto& t : running)
        if (t->fetch == fetch) return t.get();
    return nullptr;
}

void Transfers::ended(emscripten_fetch_t* fetch, bool succeeded) {
    auto it = std::find_if(running.begin(), running.end(),
                           [fetch](const auto& t) { return t->fetch == fetch; });
    if (it == running.end()) return;
    std::unique_ptr<Transfer> t = std::move(*it);
    running.erase(it);
    if (t->dropped) return;  // closed by cancelOwner or shutdown: no completion

    JobResult r;
    r.status = fetch->status == static_cast<unsigned short>(-1) ? 0 : fetch->status;
    const auto* data = reinterpret_cast<const unsigned char*>(fetch->data);
    const std::size_t size = static_cast<std::size_t>(fetch->numBytes);
    if (t->abort != Failure::None) {
        r.failure = t->abort;
        r.error = "body larger than the cap";
    } else if (!succeeded && !is2xx(r.status)) {
        r.failure = r.status == 0 ? Failure::Transfer : Failure::HttpStatus;
        r.error = r.status == 0 ? std::string("transfer failed: ") + fetch->statusText
                                : "HTTP status " + std::to_string(r.status);
    } else if (t->job.maxBytes && size > t->job.maxBytes) {
        r.failure = Failure::TooLarge;
        r.error = "body larger than the cap";
    } else if (t->job.acceptBody && !t->job.acceptBody(data, std::min(size, kHeadBytes))) {
        r.failure = Failure::RefusedBody;
        r.error = "body refused by its check";
    } else if (!t->job.targetPath.empty()) {
        r.failure = commitFile(t->job, fetch->data, size, r.error);
    } else {
        r.body.assign(fetch->data, fetch->data + size);
    }
    if (t->job.done) t->job.done(std::move(r), std::move(t->job.pending));
}

namespace {

void onSuccess(emscripten_fetch_t* fetch) {
    if (g_state) g_state->ended(fetch, true);
    emscripten_fetch_close(fetch);
    if (g_state) g_state->startWaiting();
}

void onError(emscripten_fetch_t* fetch) {
    // Also called from inside emscripten_fetch_close for a fetch still in flight; that close
    // frees the fetch itself.
    const bool closing =
        g_state && g_state->find(fetch) &&
        (g_state->find(fetch)->dropped || g_state->find(fetch)->abort != Failure::None);
    if (g_state) g_state->ended(fetch, false);
    if (!closing) emscripten_fetch_close(fetch);
    if (g_state) g_state->startWaiting();
}

// The cap counts every byte as it arrives, so a body that keeps coming is cut off early.
void onProgress(emscripten_fetch_t* fetch) {
    if (!g_state) return;
    Transfer* t = g_state->find(fetch);
    if (!t || !t->job.maxBytes || t->abort != Failure::None) return;
    const uint64_t seen =
        std::max<uint64_t>(fetch->totalBytes, fetch->dataOffset + fetch->numBytes);
    if (seen <= t->job.maxBytes) return;
    t->abort = Failure::TooLarge;
    closeInFlight(fetch);  // calls onError, which reports the failure
}

}  // namespace

}  // namespace engine::net
