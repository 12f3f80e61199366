#pragma once
// HTTP GET requests whose responses come back on the main thread.
//
// send() hands a request over; it starts at the beginning of the next frame (from the
// main-thread queue) with the client's connect time-out as it is then, so a caller may send
// and set the time-out in either order within one turn. The response's call-back runs on the
// main thread as a later frame's first work. A client destroyed (or replaced) before a response
// arrives drops it: no call-back ever runs on a client that is gone.
//
// Only http and https addresses are fetched; anything else fails without touching the network
// (the call-back still comes, on the next frame). Bodies are capped at the limits'
// maxResponseBytes (see Net.h).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/Net.h"
#include "engine/platform/Recording.h"

namespace engine {

class HttpClient;

struct HttpResponse {
    std::string url;  // as requested
    std::string tag;
    // The whole body arrived with a 2xx status.
    bool succeeded = false;
    long status = 0;  // the last HTTP status; 0 when the server never answered
    std::vector<char> body;
    std::string error;  // why it failed; "" when it succeeded
};

struct HttpRequest {
    std::string url;
    std::string tag;
    std::function<void(HttpClient* client, const HttpResponse& response)> onResponse;
};

class HttpClient {
public:
    static constexpr int kDefaultConnectTimeoutSeconds = 30;

    // The installed client (Http::get()).
    static HttpClient* getInstance();

    HttpClient();
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpRequest request);
    void setTimeoutForConnect(int seconds);

protected:
    using Alive = std::weak_ptr<HttpClient*>;
    // Starts the transfer (main thread); the implementation hands `alive` to deliver() when
    // the transfer is done.
    virtual void start(HttpRequest request, int connectTimeoutSeconds, Alive alive,
                       net::Pending pending) = 0;
    // May be called from any thread: runs the request's call-back on the main thread, unless
    // the client is gone by then.
    static void deliver(Alive alive, HttpRequest request, HttpResponse response,
                        net::Pending pending);

private:
    void startUnsent();

    struct Unsent {
        HttpRequest request;
        net::Pending pending;
    };
    int _connectTimeout = kDefaultConnectTimeoutSeconds;
    std::vector<Unsent> _unsent;
    std::shared_ptr<HttpClient*> _alive;  // reset in the destructor; posted work holds it weakly
};

class Http {
public:
    // Takes ownership; null installs a fresh RecordingHttpClient. The old client is destroyed
    // and its outstanding responses are dropped.
    static void set(std::unique_ptr<HttpClient> client);
    static HttpClient& get();
};

// The real client: libcurl on the shared worker thread.
class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;

protected:
    void start(HttpRequest request, int connectTimeoutSeconds, Alive alive,
               net::Pending pending) override;

private:
    uint64_t _owner;
};

// Keeps every request; a test answers them by index.
class RecordingHttpClient : public HttpClient {
public:
    struct Record {
        std::string url;
        std::string tag;
        int connectTimeoutSeconds = 0;
        bool answered = false;
    };

    const std::vector<Record>& requests() const { return _records; }
    // Every request's address, in the order they were sent.
    std::vector<std::string> urls() const;

    // Answers request i (on the next frame, as a real response would arrive). False when there
    // is no such request or it was answered already.
    bool respond(std::size_t i, long status, const std::string& body);
    bool fail(std::size_t i, const std::string& error);

protected:
    void start(HttpRequest request, int connectTimeoutSeconds, Alive alive,
               net::Pending pending) override;

private:
    struct Open {
        HttpRequest request;
        Alive alive;
        net::Pending pending;
    };
    bool answer(std::size_t i, HttpResponse response);

    std::vector<Record> _records;
    std::vector<Open> _open;  // parallel to _records
};

}  // namespace engine
