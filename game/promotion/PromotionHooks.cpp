/*
 * Builds the promotion overlays for callers and passes feed requests on to the shared Promotion
 * instance. When an overlay cannot be made, its closing key is written here in its place, which
 * releases a caller that is polling it.
 */
#include "game/promotion/PromotionHooks.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/base/StoredKeys.h"
#include "game/promotion/GamePlay.h"
#include "game/promotion/OvraniPolicy.h"
#include "game/promotion/Promotion.h"

void openMoreAppsOverlay(engine::Node* host, int z) {
    if (GamePlay* overlay = GamePlay::scene(1, 2)) {
        host->addChild(overlay, z);
        return;
    }
    // Nothing to close: the caller must not wait for it.
    ELOG_ERROR("more-apps overlay: cannot be made; treated as closed");
    keys::set(keys::MoreAppClick, true);
}

void openPrivacyPopup(engine::Node* host, int z) {
    if (OvraniPolicy* popup = OvraniPolicy::createOvraniPolicy(nullptr, host)) {
        host->addChild(popup, z);
        // Creation leaves the popup without panels or a cross, so this call is what makes it
        // visible and gives the player a way to close it.
        popup->showpolicyBg();
        return;
    }
    ELOG_ERROR("privacy popup: cannot be made; treated as closed");
    keys::set(keys::privacyload, true);
}

void requestMoreAppsFeed() { Promotion::getInstance()->callforMoreApps(); }

void startLaunchPromotionRequests() {
    Promotion::getInstance()->callforMoreApps();
    Promotion::getInstance()->callForLinks();
}
