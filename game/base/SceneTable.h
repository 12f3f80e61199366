#pragma once
// The screens one screen may lead to. A screen changes scene only through these: the scene
// table in game/app binds each screen to its class, so no screen includes another screen's
// header to leave for it.
namespace engine {
class Scene;
}

engine::Scene* createMainMenuScene();
engine::Scene* createSelectionScene();
// Level 1 shopping, 2 cleaning, 3 candy making, 4 dress-up. Null, logged, for a number outside
// 1..4; callers stay on their screen then.
engine::Scene* createLevelScene(int level);
