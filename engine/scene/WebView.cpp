#include "engine/scene/WebView.h"

#include <cctype>

#include "engine/base/Log.h"

namespace engine {

bool WebView::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool WebView::isLoadableURL(const std::string& url) {
    size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
    if (scheme != "http" && scheme != "https") return false;
    // Something must follow the scheme, and no control characters or spaces may hide in it.
    if (url.size() == colon + 3) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool WebView::loadURL(const std::string& url) {
    if (!isLoadableURL(url)) {
        ELOG_WARN("webview '%s': refusing to load '%s' (only http and https pages are shown)", getName().c_str(),
                  url.c_str());
        return false;
    }
    _url = url;
    ++_loads;
    ELOG_INFO("webview '%s': showing %s", getName().c_str(), _url.c_str());
    return true;
}

void WebView::reload() {
    if (!_url.empty()) ++_loads;
}

}  // namespace engine
