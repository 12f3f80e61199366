/*
 * Draws a popup layer of two panels, a cross and, in some cases, a web view, and records its
 * closing in the stored key privacyload. Creation only hides and disables the menu, if one is
 * given, and adds the touch handler; showpolicyBg() then builds the pictures. The key works both
 * ways: read there, it decides whether a page is loaded, and a tap on the cross sets it true.
 * Until showpolicyBg() has run there is no cross, and taps do nothing.
 */
#include "game/promotion/OvraniPolicy.h"

#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/WebView.h"
#include "game/base/Deployment.h"
#include "game/base/SceneFileParts.h"
#include "game/base/ScreenParts.h"
#include "game/base/StoredKeys.h"

namespace {

// The declared target takes its place and scale from the constants showpolicyBg() draws the cross
// with, so both change together.
const engine::AssetRegistration kAssets{{
    .screen = "OvraniPolicy",
    .pictures = {OvraniPolicy::kBackPanelPicture, OvraniPolicy::kWhitePanelPicture,
                 OvraniPolicy::kCrossPicture},
    .touch = {{.name = "OvraniPolicy",
               .targets = {{.name = "close",
                            .picture = OvraniPolicy::kCrossPicture,
                            .at = OvraniPolicy::kCrossAt,
                            .scale = OvraniPolicy::kCrossScale}}}},
}};

engine::Sprite* addPicture(engine::Node* layer, const char* picture, const char* name, float x,
                           float y, int z) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setName(name);
    sprite->setPosition(x, y);
    layer->addChild(sprite, z);
    return sprite;
}

}  // namespace

OvraniPolicy* OvraniPolicy::createOvraniPolicy(engine::Menu* menu, engine::Node* layer) {
    return create(menu, layer);
}

OvraniPolicy* OvraniPolicy::create(engine::Menu* menu, engine::Node* layer) {
    return engine::makeAutoreleased<OvraniPolicy>(menu, layer);
}

bool OvraniPolicy::init(engine::Menu* menu, engine::Node* layer) {
    if (!engine::Layer::init()) return false;
    setName("OvraniPolicy");
    hostLayer = layer;
    touchListener = screens::addTouchBeganHandler(this);
    if (menu) {
        menu->setEnabled(false);
        menu->setVisible(false);
    }
    return true;
}

void OvraniPolicy::showpolicyBg() {
    // The back panel at z 4 stands over the white panel at 0 although it is added first; the cross
    // at 8 tops both.
    backPanel = addPicture(this, kBackPanelPicture, "backPanel", 480, 320, 4);
    whitePanel = addPicture(this, kWhitePanelPicture, "whitePanel", 480, 320, 0);
    const std::string& page = Deployment::current().privacyUrl;
    if (keys::get(keys::privacyload)) {
        ELOG_DEBUG("OvraniPolicy: the page was shown already; no web view");
    } else if (page.empty()) {
        ELOG_INFO("OvraniPolicy: no privacy page address in this deployment; no web view");
    } else {
        webView = engine::WebView::create();
        webView->setName("webView");
        webView->loadURL(page);
        webView->setPosition(475.26f, 304.47f);
        webView->setContentSize({800, 400});
        webView->setScalesPageToFit(true);
        addChild(webView, 0);
    }
    closeButton = addPicture(this, kCrossPicture, "closeButton", kCrossAt.x, kCrossAt.y, 8);
    closeButton->setScale(kCrossScale);
}

bool OvraniPolicy::onTouchBegan(engine::Touch* touch, engine::Event*) {
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    // A null cross means showpolicyBg() has not run, a hidden one that the popup was closed
    // already; either way the tap is ignored.
    if (!closeButton || !closeButton->isVisible()) return false;
    if (screens::hits(closeButton, p)) {
        keys::set(keys::privacyload, true);
        backPanel->setVisible(false);
        if (webView) {
            // The popup layer itself stays in its parent, so the web view is detached here. The
            // parent may have held its last reference, hence the cleared pointer.
            webView->removeFromParent();
            webView = nullptr;
        }
        closeButton->setVisible(false);
        whitePanel->setVisible(false);
    }
    return false;
}
