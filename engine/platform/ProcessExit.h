#pragma once
// Ending the process on the game's request (the exit dialog's "yes").
//
// The game never calls exit() itself: it asks here. The request is always recorded; the
// runner installs a handler that ends its loop, closes the store and leaves with the status.
// Without a handler (tests) nothing else happens, so a test sees the request and lives on.
// Only the first request counts: once the app is on its way out, later ones are logged and
// ignored. Main thread only.
#include <functional>

namespace engine {

class ProcessExit {
public:
    using Handler = std::function<void(int status)>;

    static void requestExit(int status);
    static void setHandler(Handler handler);
    static bool exitRequested();
    static int exitStatus();  // 0 until requested
    // Forgets the request and the handler.
    static void reset();
};

}  // namespace engine
