#pragma once
// The screens one screen may lead to. A screen changes scene only through these: the scene
// table in game/app binds each screen to its class, so no screen includes another screen's
// header to leave for it, and a level that has not been built yet is a row that says so.
namespace engine {
class Scene;
}

engine::Scene* createMainMenuScene();
engine::Scene* createSelectionScene();
// Level 1 shopping, 2 cleaning, 3 candy making, 4 dress-up. Null, logged, for a level that is
// not built yet and for a number outside 1..4; callers stay on their screen then.
engine::Scene* createLevelScene(int level);
// Level n (1..4) has been built into the game.
bool isLevelAvailable(int level);

// For tests of a level whose successor is not built yet: `create` stands in for level n until
// that level exists (a built level always wins, and null withdraws the stand-in).
void setLevelStandIn(int level, engine::Scene* (*create)());
