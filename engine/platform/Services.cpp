/*
 * Resets the process-wide platform services in one pass. The network is shut down first, so its
 * worker has been joined by the time the host, URL opener and gate are cleared.
 */
#include "engine/platform/Services.h"

#include "engine/net/Net.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ProcessExit.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/WebViewHost.h"

namespace engine {

void Services::resetAll() {
    net::shutdown();
    AudioEngine::reset();
    Host::set(nullptr);
    Url::set(nullptr);
    WebViews::set(nullptr);
    Url::setGate(nullptr);
    ProcessExit::reset();
    Device::reset();
    Capture::set(nullptr);
}

}  // namespace engine
