// Weak stand-ins for the promotion overlays; see Overlays.h. The game library is linked
// whole-archive, so a strong definition anywhere in game/ replaces each of them.
#include "game/promotion/PromotionHooks.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/base/StoredKeys.h"

namespace {
// The write comes a frame later, after the caller has started polling, as a real close would.
void closeSoon(engine::Node* host, const keys::BoolKey& key) {
    if (!host) {
        keys::set(key, true);
        return;
    }
    const keys::BoolKey* k = &key;  // the keys are constants with static storage
    host->runAction(engine::CallFunc::create([k] { keys::set(*k, true); }));
}
}  // namespace

__attribute__((weak)) void openMoreAppsOverlay(engine::Node* host, int /*z*/) {
    ELOG_WARN("more-apps overlay: not built yet; treating it as closed");
    closeSoon(host, keys::MoreAppClick);
}

__attribute__((weak)) void openPrivacyPopup(engine::Node* host, int /*z*/) {
    ELOG_WARN("privacy popup: not built yet; treating it as closed");
    closeSoon(host, keys::privacyload);
}

__attribute__((weak)) void requestMoreAppsFeed() {
    ELOG_INFO("more-apps feed: the feed client is not built yet; no request made");
}
