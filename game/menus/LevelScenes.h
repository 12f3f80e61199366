#pragma once
// The four level scenes, as their folders provide them, and whether each exists yet.
//
// Each level defines its factory with an ordinary definition in its own folder, e.g. in
// game/levels/shopping/GamePlaySceneShopping.cpp:
//
//     engine::Scene* createShoppingScene() { return GamePlaySceneShopping::createScene(); }
//
// The declarations below are weak and have no definition here: until a level lands, its
// factory's address is null, isLevelAvailable(n) is false, and the buttons that lead to it
// (selection, a level's next, the level-complete popup) log and stay on their screen.
// createLevelScene(n) (game/app/SceneFlow.h) dispatches to these.
namespace engine {
class Scene;
}

engine::Scene* createShoppingScene() __attribute__((weak));     // level 1
engine::Scene* createCleaningScene() __attribute__((weak));     // level 2
engine::Scene* createCandyMakingScene() __attribute__((weak));  // level 3
engine::Scene* createDressUpScene() __attribute__((weak));      // level 4

// Level numbers 1..4 whose scene has been built into the game.
bool isLevelAvailable(int level);
