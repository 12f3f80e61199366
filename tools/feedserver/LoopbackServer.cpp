/*
 * Runs an HTTP server on a background thread and answers GET requests through one handler. The
 * handler counts the path, reads its first segment as the manner of answering and, where a
 * document is wanted, copies it out of the name map before sending. Documents, hit counts and the
 * stopping flag share one mutex, because server threads and the owner's thread both reach them.
 * Binding comes before the thread starts, so the port is settled when the constructor returns.
 * Stopping wakes paused answers first, then ends the listener and joins its thread.
 */
#include "tools/feedserver/LoopbackServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace loopback {

namespace {

constexpr std::size_t kHugeBytes = 100u * 1024 * 1024;
constexpr std::size_t kSlowChunk = 32;
constexpr int kSlowPauseMs = 50;
constexpr std::size_t kStallHead = 16;
// A stalled answer gives up by itself after this long, so a forgotten client cannot pin a
// server thread for ever.
constexpr int kStallMaxMs = 120000;

// The match is case-sensitive, so "A.PNG" falls through to the binary type.
std::string guessType(const std::string& name) {
    if (name.ends_with(".xml")) return "text/xml";
    if (name.ends_with(".png")) return "image/png";
    if (name.ends_with(".jpg") || name.ends_with(".jpeg")) return "image/jpeg";
    if (name.ends_with(".html")) return "text/html";
    return "application/octet-stream";
}

// "a/b/c" -> "a" and "b/c".
std::pair<std::string, std::string> firstSegment(const std::string& path) {
    // Drops one leading slash, so "/redirect/2/a.png" gives "redirect" and "2/a.png". Without a
    // further slash the second part is empty.
    std::string p = path.empty() || path[0] != '/' ? path : path.substr(1);
    auto slash = p.find('/');
    if (slash == std::string::npos) return {p, ""};
    return {p.substr(0, slash), p.substr(slash + 1)};
}

}  // namespace

LoopbackServer::LoopbackServer(int port) : _server(std::make_unique<httplib::Server>()) {
    _server->set_keep_alive_max_count(1);
    route();
    if (port > 0)
        _port = _server->bind_to_port("127.0.0.1", port) ? port : 0;
    else
        _port = _server->bind_to_any_port("127.0.0.1");
    // A failed bind leaves the port at 0 and starts no thread; ok() then reports false and stop()
    // has nothing to join.
    if (_port <= 0) {
        _port = 0;
        return;
    }
    // listen_after_bind() blocks until the server stops, hence a thread of its own. The wait below
    // is bounded at 5000 sleeps of 1 ms.
    _thread = std::thread([this] { _server->listen_after_bind(); });
    // stop() does nothing to a server that has not started listening yet, which would leave
    // the thread in accept() for ever: wait until it runs.
    for (int i = 0; i < 5000 && !_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() { stop(); }

std::string LoopbackServer::base() const { return "http://127.0.0.1:" + std::to_string(_port); }

std::string LoopbackServer::url(const std::string& path) const {
    return base() + (path.empty() || path[0] != '/' ? "/" : "") + path;
}

void LoopbackServer::put(const std::string& name, std::string body, std::string contentType) {
    std::lock_guard lock(_mutex);
    // A second put under the same name replaces the document.
    _documents[name] = {std::move(body), contentType.empty() ? guessType(name) : contentType};
}

int LoopbackServer::putFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int count = 0;
    // With ec passed, a folder that cannot be opened yields an empty range, and the count stays 0.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.starts_with(".")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        // Needs the bound port, since base() contains it. The 6 is the length of "{base}"; the
        // inserted address holds no brace, so searching on from just past its start cannot match
        // it again.
        if (entry.path().extension() == ".xml")
            for (std::size_t at = body.find("{base}"); at != std::string::npos;
                 at = body.find("{base}", at + 1))
                body.replace(at, 6, base());
        put(name, std::move(body));
        ++count;
    }
    return count;
}

void LoopbackServer::allowAnyOrigin() {
    _server->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
}

int LoopbackServer::hits(const std::string& path) const {
    std::lock_guard lock(_mutex);
    auto it = _hits.find(path);
    // Looks up with find() because operator[] would add an entry for a path never requested.
    return it == _hits.end() ? 0 : it->second;
}

int LoopbackServer::hitsStartingWith(const std::string& prefix) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const auto& [path, count] : _hits)
        if (path.compare(0, prefix.size(), prefix) == 0) n += count;
    return n;
}

// The flag is set under the mutex so that a pause() about to wait cannot miss the wake-up. The
// lock is released before the join, since handlers still finishing need it.
void LoopbackServer::stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    if (_server) _server->stop();
    if (_thread.joinable()) _thread.join();
}

// Hands out a copy made under the lock, so a later put() cannot change an answer already being
// sent.
bool LoopbackServer::find(const std::string& name, Document& out) const {
    std::lock_guard lock(_mutex);
    auto it = _documents.find(name);
    if (it == _documents.end()) return false;
    out = it->second;
    return true;
}

bool LoopbackServer::pause(int ms) {
    std::unique_lock lock(_mutex);
    // wait_for returns the predicate's value: false after the full time, true once stopping, at
    // once if that was already so. The mutex is free during the wait, so other requests go on.
    return !_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return _stopping; });
}

void LoopbackServer::route() {
    _server->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(_mutex);
            // Counted before any lookup, so a path answered with 404 counts too.
            ++_hits[req.path];
        }
        auto [mode, rest] = firstSegment(req.path);
        Document doc;
        auto notFound = [&] {
            res.status = 404;
            res.set_content("not found", "text/plain");
        };

        if (mode == "status") {
            // atoi gives 0 for text that is no number, which becomes 500 like any code outside 100
            // to 599.
            int code = std::atoi(rest.c_str());
            res.status = code >= 100 && code <= 599 ? code : 500;
            res.set_content("status " + std::to_string(res.status), "text/plain");
            return;
        }
        if (mode == "redirect-to") {
            res.set_redirect(req.get_param_value("to"), 302);
            return;
        }
        if (mode == "redirect") {
            auto [count, target] = firstSegment(rest);
            int n = std::atoi(count.c_str());
            // "/redirect/3/a.png" leads to "/redirect/2/a.png", then "/redirect/1/a.png", then
            // "/a.png": three redirects. A count of 0 or less still gives one.
            res.set_redirect(
                n > 1 ? "/redirect/" + std::to_string(n - 1) + "/" + target : "/" + target, 302);
            return;
        }
        if (mode == "huge") {
            res.set_content_provider("image/png", [](std::size_t offset, httplib::DataSink& sink) {
                static const std::string signature("\x89PNG\r\n\x1a\n", 8);
                std::string chunk(64 * 1024, '\0');
                if (offset == 0) chunk.replace(0, signature.size(), signature);
                // Without an announced length, done() is what ends the body.
                if (offset >= kHugeBytes) {
                    sink.done();
                    return true;
                }
                chunk.resize(std::min(chunk.size(), kHugeBytes - offset));
                return sink.write(chunk.data(), chunk.size());
            });
            return;
        }

        // An unknown first segment belongs to the name, so "/a/b.png" looks for "a/b.png". A
        // document named "slow" is reached as "/ok/slow".
        bool plain = !(mode == "ok" || mode == "nolength" || mode == "slow" || mode == "stall" ||
                       mode == "truncated");
        const std::string name = plain ? req.path.substr(1) : rest;
        if (!find(name, doc)) return notFound();
        // Shared because the content providers run after this handler has returned.
        auto body = std::make_shared<std::string>(std::move(doc.body));

        if (plain || mode == "ok") {
            res.set_content(*body, doc.type);
        } else if (mode == "nolength") {
            res.set_content_provider(doc.type, [body](std::size_t offset, httplib::DataSink& sink) {
                if (offset < body->size())
                    return sink.write(body->data() + offset, body->size() - offset);
                sink.done();
                return true;
            });
        } else if (mode == "slow") {
            res.set_content_provider(
                body->size(), doc.type,
                [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // Pauses before each piece: 100 bytes go out as 32, 32, 32 and 4. Returning
                    // false drops the connection.
                    if (!pause(kSlowPauseMs)) return false;
                    std::size_t n = std::min(kSlowChunk, body->size() - offset);
                    return sink.write(body->data() + offset, n);
                });
        } else if (mode == "stall") {
            res.set_content_provider(
                body->size(), doc.type,
                [this, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // A 40-byte body sends 16 bytes, and the next call arrives with offset 16 and
                    // waits.
                    if (offset == 0)
                        return sink.write(body->data(), std::min(kStallHead, body->size()));
                    // Holds the connection open, sending nothing, until the client has gone
                    // or the server stops.
                    for (int waited = 0; waited < kStallMaxMs; waited += 50) {
                        if (!sink.is_writable() || !pause(50)) return false;
                    }
                    return false;
                });
        } else {  // truncated
            res.set_content_provider(
                body->size(), doc.type,
                [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // Of 101 bytes announced, 50 are sent; the call at offset 50 then fails.
                    std::size_t half = body->size() / 2;
                    if (offset >= half) return false;  // cuts the connection
                    return sink.write(body->data() + offset, half - offset);
                });
        }
    });
}

}  // namespace loopback
