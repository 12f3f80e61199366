#pragma once
// A small HTTP server on 127.0.0.1 for the network tests and the demo feed. It serves
// documents put into it by name, in several manners chosen by the path's first segment:
//
//   /NAME, /ok/NAME       the document with its length
//   /nolength/NAME        the document without a length (the connection's end ends it)
//   /slow/NAME            the document with its length, 32 bytes every 50 ms
//   /stall/NAME           its length and first 16 bytes, then nothing until the client gives
//                         up or the server stops
//   /truncated/NAME       its full length announced, half of it sent, then the connection cut
//   /huge                 100 MB without a length: a PNG signature and then filler
//   /redirect/N/PATH      N redirects (302) in a row, then PATH
//   /redirect-to?to=URL   one redirect to URL (whatever its scheme)
//   /status/CODE          that status with a short text body
//
// Anything else is a 404. Every request is counted by its path. One connection serves one
// request. stop() (and the destructor) ends stalled and slow answers at once.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace loopback {

class LoopbackServer {
public:
    // Port 0 picks a free one.
    explicit LoopbackServer(int port = 0);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool ok() const { return _port > 0; }
    // "http://127.0.0.1:PORT" (no trailing slash).
    std::string base() const;
    std::string url(const std::string& path) const;  // base() + "/" + path

    // The content type is guessed from the name when empty (.xml, .png, .jpg, else binary).
    void put(const std::string& name, std::string body, std::string contentType = "");
    // Puts every regular file directly in `dir` by its name (dot-files left out); in .xml documents
    // "{base}" is replaced by base(), so a feed can point at the pictures beside it. Returns how
    // many.
    int putFolder(const std::string& dir);
    // Every answer says any origin may read it (Access-Control-Allow-Origin: *), as a feed
    // host must for the game on a web page, whose origin is another. Before the first request.
    void allowAnyOrigin();
    // Requests seen for that path ("/ok/a.png"); hits of every path starting with `prefix`.
    int hits(const std::string& path) const;
    int hitsStartingWith(const std::string& prefix) const;

    void stop();

private:
    struct Document {
        std::string body;
        std::string type;
    };
    void route();
    bool find(const std::string& name, Document& out) const;
    // Sleeps up to `ms`; false when the server is stopping.
    bool pause(int ms);

    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::map<std::string, Document> _documents;
    std::map<std::string, int> _hits;
};

}  // namespace loopback
