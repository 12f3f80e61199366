#pragma once
// Where the menus and the gameplay frame open the promotion overlays and ask for the more-apps
// feed. The overlays themselves (the more-apps overlay `GamePlay`, the privacy popup
// `OvraniPolicy`) and the feed client (`Promotion`) belong to the promotion code; it replaces
// each function below with an ordinary (strong) definition, for example in GamePlay.cpp:
//
//     void openMoreAppsOverlay(engine::Node* host, int z) {
//         host->addChild(GamePlay::scene(1, 2), z);
//     }
//     void openPrivacyPopup(engine::Node* host, int z) {
//         OvraniPolicy* popup = OvraniPolicy::createOvraniPolicy(nullptr, host);
//         host->addChild(popup, z);
//         popup->showpolicyBg();
//     }
//     void requestMoreAppsFeed() { Promotion::getInstance()->callforMoreApps(); }
//
// Until then game/promotion/Overlays.cpp carries weak stand-ins. Callers write false under
// the overlay's closing key ("MoreAppClick", "privacyload") before they call, and poll the key
// every 2 s; an overlay writes true when the player closes it. Having no overlay to show, the
// stand-ins log and write true one frame later (as if the player had closed it at once), so
// the caller's next poll finds it closed and the screen never locks up.
namespace engine {
class Node;
}

// Adds the more-apps overlay to `host` at local z-order `z` (callers pass 31).
void openMoreAppsOverlay(engine::Node* host, int z);
// Adds the privacy-policy popup to `host` at `z` (the main menu passes 3) and shows it.
void openPrivacyPopup(engine::Node* host, int z);
// Asks the promotion feed client for the more-apps feed (the main menu's first visit a run).
void requestMoreAppsFeed();
