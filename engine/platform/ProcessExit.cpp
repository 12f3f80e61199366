/*
 * Records the first exit request in one shared state and then passes its status to the handler, if
 * one is set; a handler installed later is not told of it.
 */
#include "engine/platform/ProcessExit.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
struct ExitState {
    ProcessExit::Handler handler;
    bool requested = false;
    int status = 0;
};
ExitState& state() {
    static ExitState s;
    return s;
}
}  // namespace

void ProcessExit::requestExit(int status) {
    ExitState& s = state();
    if (s.requested) {
        ELOG_INFO("exit: already leaving with status %d; request for %d ignored", s.status, status);
        return;
    }
    // Set before the handler runs, so a request made from inside the handler is ignored instead of
    // recursing.
    s.requested = true;
    s.status = status;
    ELOG_INFO("exit: requested with status %d", status);
    // Copied so a handler that replaces itself does not destroy the running closure.
    Handler handler = s.handler;
    if (handler) handler(status);
}

void ProcessExit::setHandler(Handler handler) { state().handler = std::move(handler); }
bool ProcessExit::exitRequested() { return state().requested; }
int ProcessExit::exitStatus() { return state().status; }

void ProcessExit::reset() { state() = ExitState{}; }

}  // namespace engine
