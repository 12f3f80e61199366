#pragma once
// Hand-over points between the app shell and the screens that live in other folders.
//
// NOTE for the menus and level code: implement these in your own folder with ordinary (strong)
// definitions, e.g. game/menus/SceneFlow.cpp:
//     engine::Scene* createMainMenuScene() { return MainMenu::createScene(); }
// Until then game/app/SceneFlow.cpp carries weak stand-ins that return an empty placeholder
// scene (a layer named "MainMenuPlaceholder", ...) and log that they did. The game library is
// linked whole-archive, so a strong definition anywhere in game/ always wins over the weak one.
//
// The splash hands over to createMainMenuScene(); the screens may use the others to avoid
// including each other's headers.
namespace engine {
class Scene;
}

engine::Scene* createMainMenuScene();
engine::Scene* createSelectionScene();
// level 1 shopping, 2 cleaning, 3 candy making, 4 dress-up; anything else gives null.
engine::Scene* createLevelScene(int level);

// Launch starts the two promotion feed requests here (more apps, then the big-banner links).
// The feed client implements it with a strong definition (game/promotion/Promotion.cpp):
//     void startLaunchPromotionRequests() {
//         Promotion::getInstance()->callforMoreApps();
//         Promotion::getInstance()->callForLinks();
//     }
// Until it exists the weak stand-in only logs that no requests were made.
void startLaunchPromotionRequests();
