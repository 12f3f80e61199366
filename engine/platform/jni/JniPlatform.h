#pragma once
// The phone's URL opener and web views: static methods of the app's Java class (the one the
// library's natives are registered on), called on the game's frame thread.
//
//   openUrl(String url)
//   showWebView(int id, int left, int top, int width, int height)   view pixels, top left
//   loadWebViewUrl(int id, String url)
//   hideWebView(int id)
//   removeWebView(int id)
//
// An address is checked before it leaves native code, by the rule the desktop's opener uses
// (isOpenableUrl, through UrlOpener::open and JniWebViews::load). The Java side must return at
// once: it hands the work to the UI thread and never waits for it (see android/README.md).
#include <jni.h>

#include <string>

#include "engine/platform/UrlOpener.h"
#include "engine/platform/WebViewHost.h"
#include "engine/platform/jni/JniHost.h"

namespace engine {

class JniUrlOpener : public UrlOpener {
public:
    // `classLoader` as for JniHost; `className` in JNI form.
    JniUrlOpener(JavaVM* vm, jobject classLoader, std::string className);

protected:
    bool openAccepted(const std::string& url) override;

private:
    JniHost _java;
    std::string _className;
};

class JniWebViews : public WebViewHost {
public:
    JniWebViews(JavaVM* vm, jobject classLoader, std::string className);

    void show(int id, const ViewFrame& frame) override;
    void load(int id, const std::string& url) override;
    void hide(int id) override;
    void remove(int id) override;

private:
    JniHost _java;
    std::string _className;
};

}  // namespace engine
