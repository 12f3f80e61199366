/*
 * Keeps a platform web view in step with a scene node or, with no host installed, opens the
 * address when the node is tapped. loadURL and reload only raise a load counter; syncPlatform, run
 * from them, from onEnter and from update, compares what was last sent with the present state and
 * sends the difference. Because the host can be replaced at run time, the node remembers which
 * host generation it has talked to.
 */
#include "engine/scene/WebView.h"

#include <atomic>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

namespace {

int nextPlatformId() {
    static std::atomic<int> last{0};
    return ++last;
}

// The installed host when it is the one that knows the view (generation `known`).
WebViewHost* hostKnowing(unsigned known) {
    // An id means nothing to a host installed later, so hide and remove are sent only while the
    // generation is still the one syncPlatform recorded.
    return known == WebViews::generation() ? WebViews::get() : nullptr;
}

}  // namespace

WebView::WebView() : _id(nextPlatformId()) {}

WebView::~WebView() {
    if (WebViewHost* host = hostKnowing(_hostGeneration)) host->remove(_id);
}

bool WebView::init() {
    setAnchorPoint({0.5f, 0.5f});
    setGlobalZOrder(kPlatformViewZ);
    return true;
}

void WebView::onEnter() {
    Node::onEnter();
    if (WebViews::get()) {
        // The platform's view takes its own touches; this node only keeps it in place.
        scheduleUpdate();
        // Comes after Node::onEnter because syncPlatform returns early unless the node is running.
        syncPlatform();
        return;
    }
    // Registered once; the dispatcher drops it at this node's cleanup.
    if (_tapListener) return;
    _tapListener = EventListenerTouchOneByOne::create();
    _tapListener->setSwallowTouches(true);
    _tapListener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!isTapOnPanel(touch->getLocation())) return false;
        Url::open(_url);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        _tapListener, this);
}

void WebView::onExit() {
    hidePlatform();
    Node::onExit();
}

void WebView::update(float) { syncPlatform(); }

ViewFrame WebView::frameInView() const {
    const Director* director = Director::getInstance();
    const Size size = getContentSize();
    const Size design = director->getWinSize();
    const Rect r = size.width > 0 && size.height > 0 ? getWorldBoundingBox()
                                                     : Rect{0, 0, design.width, design.height};
    const Vec2 topLeft = director->convertToUI({r.getMinX(), r.getMaxY()});
    const Vec2 bottomRight = director->convertToUI({r.getMaxX(), r.getMinY()});
    auto pixel = [](float v) { return static_cast<int>(std::lround(v)); };
    // The size is the difference of the rounded edges, not a rounded width: edges at 10.4 and 20.6
    // give 10 and 21, so 11 wide, and two views sharing an edge meet without a gap.
    return {pixel(topLeft.x), pixel(topLeft.y), pixel(bottomRight.x) - pixel(topLeft.x),
            pixel(bottomRight.y) - pixel(topLeft.y)};
}

void WebView::syncPlatform() {
    WebViewHost* host = WebViews::get();
    if (!host || !isRunning()) return;
    if (!isVisibleToRoot()) {
        hidePlatform();
        return;
    }
    if (_hostGeneration != WebViews::generation()) {
        // A host installed since: it knows nothing of this view yet.
        _hostGeneration = WebViews::generation();
        // Forgetting what was sent makes the two checks below send the frame and the page again.
        _shown = false;
        _loadsSent = 0;
    }
    const ViewFrame frame = frameInView();
    if (!_shown || frame != _frame) {
        host->show(_id, frame);
        _shown = true;
        _frame = frame;
    }
    // Loads made while hidden or off the stage stay pending here; several of them end in one load
    // of the latest address.
    if (_loadsSent != _loads && hasPage()) {
        host->load(_id, _url);
        _loadsSent = _loads;
    }
}

void WebView::hidePlatform() {
    if (!_shown) return;
    _shown = false;
    if (WebViewHost* host = hostKnowing(_hostGeneration)) host->hide(_id);
}

void WebView::cleanup() {
    Node::cleanup();  // removes the tap listener with the node's others
    // The null pointer lets the next onEnter register a new listener.
    _tapListener = nullptr;
}

bool WebView::isTapOnPanel(const Vec2& location) const {
    if (!hasPage()) return false;
    if (!isVisibleToRoot()) return false;
    const Node* parent = getParent();
    // The bounding box is in the parent's space, so the touch is converted to that space, not to
    // the node's own.
    Vec2 p = parent ? parent->convertToNodeSpace(location) : location;
    return getBoundingBox().containsPoint(p);
}

bool WebView::isLoadableURL(const std::string& url) { return isOpenableUrl(url); }

bool WebView::loadURL(const std::string& url) {
    if (!isLoadableURL(url)) {
        ELOG_WARN("webview '%s': refusing to load '%s' (only http and https pages are shown)",
                  getName().c_str(), printable(url).c_str());
        return false;
    }
    _url = url;
    ++_loads;
    ELOG_INFO("webview '%s': showing %s", getName().c_str(), _url.c_str());
    syncPlatform();
    return true;
}

void WebView::reload() {
    if (_url.empty()) return;
    ++_loads;
    syncPlatform();
}

}  // namespace engine
