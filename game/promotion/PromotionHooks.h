#pragma once
// Where the launch, the menus and the gameplay frame reach the promotion layer: the more-apps
// overlay (`GamePlay`), the privacy popup (`OvraniPolicy`) and the promotion feed client
// (`Promotion`). They are plain functions so their callers need none of those classes.
//
// The overlays' contract: the caller writes false under the overlay's closing key
// ("MoreAppClick", "privacyload") before it calls, and polls the key every 2 s; the overlay
// writes true when the player closes it. An overlay that cannot be made writes true at once,
// so the caller's next poll finds it closed and the screen never locks up.
namespace engine {
class Node;
}

// Adds the more-apps overlay to `host` at local z-order `z` (callers pass 31).
void openMoreAppsOverlay(engine::Node* host, int z);
// Adds the privacy-policy popup to `host` at `z` (the main menu passes 3) and shows it.
void openPrivacyPopup(engine::Node* host, int z);
// Asks the feed client for the more-apps feed (the main menu's first visit in a run).
void requestMoreAppsFeed();
// The launch's two feed requests: the more-apps feed, then the big-banner links.
void startLaunchPromotionRequests();
