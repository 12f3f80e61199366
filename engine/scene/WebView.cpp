#include "engine/scene/WebView.h"

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/UrlOpener.h"

namespace engine {

bool WebView::init() {
    setAnchorPoint({0.5f, 0.5f});
    setGlobalZOrder(kPlatformViewZ);
    return true;
}

void WebView::onEnter() {
    Node::onEnter();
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

void WebView::cleanup() {
    Node::cleanup();  // removes the tap listener with the node's others
    _tapListener = nullptr;
}

bool WebView::isTapOnPanel(const Vec2& location) const {
    if (!hasPage()) return false;
    if (!isVisibleToRoot()) return false;
    const Node* parent = getParent();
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
    return true;
}

void WebView::reload() {
    if (!_url.empty()) ++_loads;
}

}  // namespace engine
