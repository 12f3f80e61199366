#pragma once
// An embedded web page. On the platforms we run on there is no browser inside the app: the node
// records the address it was asked to show, and the window draws a panel with that address
// over the scene. Only addresses isOpenableUrl accepts are loaded (the rule the deployment
// check applies too); anything else (javascript:, file:, data:, a space, ...) is logged and
// ignored so a bad setting cannot run code or read local files.
//
// Like a phone's platform view it sits above the whole scene, whatever the z-orders: its
// global z-order is kPlatformViewZ, so it is drawn last and asked first about touches. A tap
// on the panel opens the page in the browser (through the URL opener) and goes no further;
// taps elsewhere pass by.
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;

class WebView : public Node {
public:
    static constexpr float kPlatformViewZ = 1.0e6f;

    static WebView* create() { return makeAutoreleased<WebView>(); }
    bool init() override;
    void onEnter() override;
    void cleanup() override;
    const char* typeName() const override { return "webview"; }

    // False (and the address unchanged) when the address is not http(s).
    bool loadURL(const std::string& url);
    const std::string& getURL() const { return _url; }
    // True when an address is loaded.
    bool hasPage() const { return !_url.empty(); }
    void reload();
    // How many times the page was (re)loaded; the window uses it to redraw the panel.
    int getLoadCount() const { return _loads; }
    void stopLoading() {}
    void setScalesPageToFit(bool fit) { _scalesToFit = fit; }
    bool getScalesPageToFit() const { return _scalesToFit; }

    // isOpenableUrl: the deployment check and the web view accept the same addresses.
    static bool isLoadableURL(const std::string& url);

private:
    bool isTapOnPanel(const Vec2& location) const;

    EventListenerTouchOneByOne* _tapListener = nullptr;  // owned by the dispatcher
    std::string _url;
    int _loads = 0;
    bool _scalesToFit = false;
};

}  // namespace engine
