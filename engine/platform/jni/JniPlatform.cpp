/*
 * Turns requests to open an address, or to show, load, hide and remove a web view, into static
 * void calls on one Java class. JniHost derives each signature from the argument list, so a change
 * in the number, order or type of arguments here needs the same change in the Java method.
 */
#include "engine/platform/jni/JniPlatform.h"

#include <utility>

#include "engine/base/Log.h"

namespace engine {

JniUrlOpener::JniUrlOpener(JavaVM* vm, jobject classLoader, std::string className)
    : _java(vm, classLoader), _className(std::move(className)) {}

bool JniUrlOpener::openAccepted(const std::string& url) {
    // True means the Java method was found and returned without throwing, not that a page has
    // opened.
    if (!_java.callStatic(_className, "openUrl", {url})) return false;
    ELOG_INFO("url: opening '%s'", url.c_str());
    return true;
}

JniWebViews::JniWebViews(JavaVM* vm, jobject classLoader, std::string className)
    : _java(vm, classLoader), _className(std::move(className)) {}

void JniWebViews::show(int id, const ViewFrame& f) {
    _java.callStatic(_className, "showWebView", {id, f.left, f.top, f.width, f.height});
}

void JniWebViews::load(int id, const std::string& url) {
    // The node checked it already; nothing but http(s) reaches the Java side in any case.
    if (!isOpenableUrl(url)) {
        ELOG_WARN("webview %d: refused to load '%s' (only http:// and https:// addresses)", id,
                  url.c_str());
        return;
    }
    _java.callStatic(_className, "loadWebViewUrl", {id, url});
}

void JniWebViews::hide(int id) { _java.callStatic(_className, "hideWebView", {id}); }

void JniWebViews::remove(int id) { _java.callStatic(_className, "removeWebView", {id}); }

}  // namespace engine
