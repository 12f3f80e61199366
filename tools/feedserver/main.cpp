// feedserver: serves a folder of feed documents and pictures on 127.0.0.1, for watching the
// promotion overlay fill in the window.
//
//   feedserver [--port N] [--any-origin] DIR
//
// Every file directly in DIR is served by its name (and in the other manners of
// LoopbackServer.h). In .xml documents "{base}" stands for the server's own address, so a feed
// can point at the pictures beside it whatever the port. --port 0 picks a free port. With
// --any-origin every answer lets any origin read it, so that the game on a web page (served
// from another port) may. Runs until interrupted.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/feedserver/LoopbackServer.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

int usage() {
    std::fprintf(stderr, "usage: feedserver [--port N] [--any-origin] DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8765;
    std::string dir;
    bool anyOrigin = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--any-origin"))
            anyOrigin = true;
        else if (argv[i][0] != '-' && dir.empty())
            dir = argv[i];
        else
            return usage();
    }
    std::error_code ec;
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
        std::fprintf(stderr, "feedserver: '%s' is not a folder\n", dir.c_str());
        return usage();
    }

    loopback::LoopbackServer server(port);
    if (!server.ok()) {
        std::fprintf(stderr, "feedserver: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    if (anyOrigin) server.allowAnyOrigin();
    int files = server.putFolder(dir);
    std::printf("feedserver: %d files of %s at %s/\n", files, dir.c_str(), server.base().c_str());
    std::printf("feedserver: start the game with --feed-base %s/ ; Ctrl-C ends\n",
                server.base().c_str());
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop) ::usleep(100 * 1000);
    server.stop();
    return 0;
}
