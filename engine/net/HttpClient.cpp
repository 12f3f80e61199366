/*
 * Carries GET requests from send() to a call-back on the main thread. send() queues a request and
 * posts startUnsent(), which hands the waiting batch to the subclass's start(); the subclass ends
 * each transfer through deliver(), which posts the call-back. Posted work holds the client only
 * weakly, so it does nothing once the client is gone. The pending token travels with its request
 * through every step, which keeps the request counted until its completion has run or been
 * dropped.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/net/CurlWorker.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

namespace {

// Built on first use with the recording kind, so nothing reaches the network until another client
// is installed.
std::unique_ptr<HttpClient>& installedClient() {
    static std::unique_ptr<HttpClient> client = std::make_unique<RecordingHttpClient>();
    return client;
}

}  // namespace

HttpClient* HttpClient::getInstance() { return &Http::get(); }

HttpClient::HttpClient() : _alive(std::make_shared<HttpClient*>(this)) {}

// Expires every Alive handed out: starts and deliveries still queued find nothing to lock and
// return.
HttpClient::~HttpClient() { _alive.reset(); }

// Zero and negative values become 1 second.
void HttpClient::setTimeoutForConnect(int seconds) { _connectTimeout = std::max(1, seconds); }

void HttpClient::send(HttpRequest request) {
    // Taken before the address check, so a refused request also counts as pending until its
    // failure is delivered.
    net::Pending pending = net::makePending();
    if (!isOpenableUrl(request.url)) {
        ELOG_WARN("http: refused '%s' (only http:// and https:// addresses)",
                  printable(request.url).c_str());
        HttpResponse response;
        response.error = "not an http(s) address";
        deliver(_alive, std::move(request), std::move(response), std::move(pending));
        return;
    }
    _unsent.push_back({std::move(request), std::move(pending)});
    // Each send posts its own work, but the first to run takes the whole batch: after three sends
    // in one turn it starts all three, and the other two find _unsent empty.
    net::postToMain([alive = Alive(_alive)] {
        if (auto self = alive.lock()) (*self)->startUnsent();
    });
}

void HttpClient::startUnsent() {
    // Swapped out first, so a send() made during start() goes into the emptied _unsent and cannot
    // disturb this loop.
    std::vector<Unsent> batch;
    batch.swap(_unsent);
    for (Unsent& u : batch)
        start(std::move(u.request), _connectTimeout, _alive, std::move(u.pending));
}

void HttpClient::deliver(Alive alive, HttpRequest request, HttpResponse response,
                         net::Pending pending) {
    // Every answer names the request it answers, however it came.
    response.url = request.url;
    response.tag = request.tag;
    net::postToMain([alive = std::move(alive), request = std::move(request),
                     response = std::move(response), pending = std::move(pending)] {
        // The lock keeps the pointer cell alive, not the client. Request and response belong to
        // the closure, so they outlast a client that the call-back replaces.
        auto self = alive.lock();
        if (!self) return;
        if (!response.succeeded)
            ELOG_DEBUG("http: %s failed: %s", printable(response.url).c_str(),
                       printable(response.error).c_str());
        if (!request.onResponse) return;
        request.onResponse(*self, response);
    });
}

void Http::set(std::unique_ptr<HttpClient> client) {
    installedClient() = client ? std::move(client) : std::make_unique<RecordingHttpClient>();
}

// The reference dies with the client at the next Http::set(), so fetch it again rather than keep
// it.
HttpClient& Http::get() { return *installedClient(); }

// ---- CurlHttpClient ---------------------------------------------------------------------------

CurlHttpClient::CurlHttpClient() : _owner(net::CurlWorker::newOwner()) {}

CurlHttpClient::~CurlHttpClient() { net::CurlWorker::instance().cancelOwner(_owner); }

void CurlHttpClient::start(HttpRequest request, int connectTimeoutSeconds, Alive alive,
                           net::Pending pending) {
    net::Job job;
    job.owner = _owner;
    // Copied here because the request itself is moved into the closure below.
    job.url = request.url;
    job.connectTimeoutSeconds = connectTimeoutSeconds;
    job.maxBytes = net::limits().maxResponseBytes;
    job.pending = std::move(pending);
    // Captures no `this`, since the client may be gone when the job ends.
    job.done = [request = std::move(request), alive = std::move(alive)](net::JobResult&& r,
                                                                        net::Pending&& p) {
        HttpResponse response;
        response.succeeded = r.ok();
        response.status = r.status;
        response.body = std::move(r.body);
        response.error = std::move(r.error);
        deliver(alive, request, std::move(response), std::move(p));
    };
    net::CurlWorker::instance().submit(std::move(job));
}

// ---- RecordingHttpClient ----------------------------------------------------------------------

void RecordingHttpClient::start(HttpRequest request, int connectTimeoutSeconds, Alive alive,
                                net::Pending pending) {
    // Both vectors grow together, so one index names a request in each. The token waits in _open,
    // which keeps an unanswered request pending.
    _records.push_back({request.url, request.tag, connectTimeoutSeconds, false});
    _open.push_back({std::move(request), std::move(alive), std::move(pending)});
}

std::vector<std::string> RecordingHttpClient::urls() const {
    std::vector<std::string> out;
    for (const Record& r : _records) out.push_back(r.url);
    return out;
}

bool RecordingHttpClient::answer(std::size_t i, HttpResponse response) {
    if (i >= _records.size() || _records[i].answered) return false;
    _records[i].answered = true;
    // The emptied slot stays in place so that later indexes do not shift.
    Open open = std::move(_open[i]);
    deliver(std::move(open.alive), std::move(open.request), std::move(response),
            std::move(open.pending));
    return true;
}

// 204 succeeds; 304 fails with "HTTP status 304" but still carries its body.
bool RecordingHttpClient::respond(std::size_t i, long status, const std::string& body) {
    HttpResponse r;
    r.status = status;
    r.succeeded = status >= 200 && status < 300;
    r.body.assign(body.begin(), body.end());
    if (!r.succeeded) r.error = "HTTP status " + std::to_string(status);
    return answer(i, std::move(r));
}

// Status stays 0, as when no server answered.
bool RecordingHttpClient::fail(std::size_t i, const std::string& error) {
    HttpResponse r;
    r.error = error;
    return answer(i, std::move(r));
}

}  // namespace engine
