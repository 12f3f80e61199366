#pragma once
// Where a web page is really shown. The desktop has no such host: a WebView node keeps its
// address and the window draws a panel with it. On a phone the app puts a platform web view
// over the game at the node's place, and the node tells it where, what and when through this.
//
// For each view (its id is unique in the process) the calls come in this order: show, again
// whenever its frame changes and after a hide; load, only while it is shown (a page set
// before waits for the first show); hide; and remove once, last, when the node goes. A frame
// is in view pixels, origin top left, as touches are. Main thread only.
#include <memory>
#include <string>

namespace engine {

struct ViewFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ViewFrame&) const = default;
};

class WebViewHost {
public:
    virtual ~WebViewHost() = default;
    virtual void show(int id, const ViewFrame& frame) = 0;
    virtual void load(int id, const std::string& url) = 0;
    virtual void hide(int id) = 0;
    virtual void remove(int id) = 0;
};

class WebViews {
public:
    // Takes ownership; null installs none (the desktop's drawn panel).
    static void set(std::unique_ptr<WebViewHost> host);
    static WebViewHost* get();
    // Changes with every set(): a view shown on one host never sends its end to the next.
    static unsigned generation();
};

}  // namespace engine
