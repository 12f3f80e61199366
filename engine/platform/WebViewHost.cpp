/*
 * Holds the one installed web view host and a counter raised by each set(), which lets callers
 * notice that the host they used was replaced.
 */
#include "engine/platform/WebViewHost.h"

namespace engine {

namespace {

struct Installed {
    std::unique_ptr<WebViewHost> host;
    unsigned generation = 0;
};

Installed& installed() {
    static Installed i;
    return i;
}

}  // namespace

void WebViews::set(std::unique_ptr<WebViewHost> host) {
    installed().host = std::move(host);
    ++installed().generation;
}

WebViewHost* WebViews::get() { return installed().host.get(); }

unsigned WebViews::generation() { return installed().generation; }

}  // namespace engine
