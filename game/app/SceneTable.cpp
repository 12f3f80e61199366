// The menus' side of the scene hand-over points (game/app/SceneFlow.h), and the dispatch to
// the level folders' factories (LevelScenes.h).
#include "game/base/SceneTable.h"

#include "engine/base/Log.h"
#include "game/menus/GamePlayScenceSelection.h"
#include "game/menus/LevelScenes.h"
#include "game/menus/MainMenu.h"

namespace {
using LevelFactory = engine::Scene* (*)();

LevelFactory levelFactory(int level) {
    switch (level) {
        case 1:
            return createShoppingScene;
        case 2:
            return createCleaningScene;
        case 3:
            return createCandyMakingScene;
        case 4:
            return createDressUpScene;
        default:
            return nullptr;
    }
}
}  // namespace

bool isLevelAvailable(int level) { return levelFactory(level) != nullptr; }

engine::Scene* createMainMenuScene() { return MainMenu::createScene(); }

engine::Scene* createSelectionScene() { return GamePlayScenceSelection::createScene(); }

engine::Scene* createLevelScene(int level) {
    LevelFactory factory = levelFactory(level);
    if (!factory) {
        if (level < 1 || level > 4)
            ELOG_ERROR("createLevelScene: no level %d (1..4)", level);
        else
            ELOG_WARN("createLevelScene: level %d is not built yet", level);
        return nullptr;
    }
    return factory();
}
