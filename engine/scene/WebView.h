#pragma once
// An embedded web page. Only addresses isOpenableUrl accepts are loaded (the rule the deployment
// check applies too); anything else (javascript:, file:, data:, a space, ...) is logged and
// ignored so a bad setting cannot run code or read local files.
//
// When a WebViewHost is installed (a phone), the page is the platform's: while the node runs
// and is visible to the root it is shown at the node's frame in view pixels (a node without a
// size covers the view), followed as it moves, hidden when it is not visible or leaves the
// stage, and removed when the node goes.
//
// Without one (the desktop) there is no browser inside the app: the node records the address,
// and the window draws a panel with it over the scene. Like a phone's platform view it sits
// above the whole scene, whatever the z-orders: its global z-order is kPlatformViewZ, so it is
// drawn last and asked first about touches. A tap on the panel opens the page in the browser
// (through the URL opener) and goes no further; taps elsewhere pass by.
#include <string>

#include "engine/platform/WebViewHost.h"
#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;

class WebView : public Node {
public:
    static constexpr float kPlatformViewZ = 1.0e6f;

    static WebView* create() { return makeAutoreleased<WebView>(); }
    WebView();
    ~WebView() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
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

    // The id the platform knows this view by.
    int getPlatformId() const { return _id; }
    // Where the platform shows it: the world bounding box in view pixels.
    ViewFrame frameInView() const;

private:
    bool isTapOnPanel(const Vec2& location) const;
    // Brings the platform's view up to date: shown or hidden, its frame, its page.
    void syncPlatform();
    void hidePlatform();

    EventListenerTouchOneByOne* _tapListener = nullptr;  // owned by the dispatcher
    std::string _url;
    int _loads = 0;
    bool _scalesToFit = false;

    int _id;
    unsigned _hostGeneration = 0;  // of the host that knows this view; 0: none does
    bool _shown = false;
    ViewFrame _frame;
    int _loadsSent = 0;
};

}  // namespace engine
