#pragma once
// The privacy-policy popup: a panel over the main menu with the deployment's privacy page in a
// web view, closed for good by its cross.
//
// Caller contract: the main menu writes false under "privacyload", calls
// `createOvraniPolicy(nullptr, this)`, adds the popup at local z-order 3, calls showpolicyBg()
// and polls "privacyload" every 2 s; the cross writes true.
//
// Its touch listener only watches the cross and never claims a touch, so every tap also
// reaches the layers below. The web view is a platform view above everything: a tap on it
// opens the page in the browser. When "privacyload" already reads true, or the deployment has
// no privacy address, no web view is made.
#include "engine/scene/Scene.h"
#include "game/base/Music.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Menu;
class Sprite;
class Touch;
class WebView;
}  // namespace engine

class OvraniPolicy : public engine::Layer, public Music {
public:
    static constexpr const char* kBackPanelPicture = "privecypolicy/backPenal.png";
    static constexpr const char* kWhitePanelPicture = "privecypolicy/white.png";
    static constexpr const char* kCrossPicture = "privecypolicy/cross.png";
    // The close cross: where it stands and how large it is drawn.
    static constexpr engine::Vec2 kCrossAt{926.2f, 45.63f};
    static constexpr float kCrossScale = 0.72f;

    static OvraniPolicy* createOvraniPolicy(engine::Menu* menu, engine::Node* layer);
    static OvraniPolicy* create(engine::Menu* menu, engine::Node* layer);

    using engine::Layer::init;
    bool init(engine::Menu* menu, engine::Node* layer);
    void showpolicyBg();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    engine::WebView* getWebView() const { return webView; }
    engine::Sprite* getCloseButton() const { return closeButton; }

private:
    engine::Node* hostLayer = nullptr;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    engine::Sprite* backPanel = nullptr;
    engine::Sprite* whitePanel = nullptr;
    engine::WebView* webView = nullptr;
    engine::Sprite* closeButton = nullptr;
};
