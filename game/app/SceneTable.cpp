// The scene table: every screen another screen leads to, bound to its create function. This is
// the one file that includes every screen.
#include "game/base/SceneTable.h"

#include <array>

#include "engine/base/Log.h"
#include "game/levels/candy/GamePlaySceneCandyMaking.h"
#include "game/levels/cleaning/GamePlaySceneCleaning.h"
#include "game/levels/dressup/GamePlaySceneDressUp.h"
#include "game/levels/shopping/GamePlaySceneShopping.h"
#include "game/menus/GamePlayScenceSelection.h"
#include "game/menus/MainMenu.h"

namespace {

using SceneFactory = engine::Scene* (*)();

struct SceneRow {
    const char* screen;   // the screen layer's name
    int level;            // 1..4 for a level, 0 for a menu
    SceneFactory create;  // null: the screen is not built yet
};

constexpr std::array kScenes{
    SceneRow{"MainMenu", 0, &MainMenu::createScene},
    SceneRow{"GamePlayScenceSelection", 0, &GamePlayScenceSelection::createScene},
    SceneRow{"GamePlaySceneShopping", 1, &GamePlaySceneShopping::createScene},
    SceneRow{"GamePlaySceneCleaning", 2, &GamePlaySceneCleaning::createScene},
    SceneRow{"GamePlaySceneCandyMaking", 3, &GamePlaySceneCandyMaking::createScene},
    SceneRow{"GamePlaySceneDressUp", 4, &GamePlaySceneDressUp::createScene},
};
constexpr const SceneRow& kMainMenu = kScenes[0];
constexpr const SceneRow& kSelection = kScenes[1];

// Set by tests only, and consulted only for a level that is not built yet.
std::array<SceneFactory, 4> standIns{};

const SceneRow* levelRow(int level) {
    for (const SceneRow& row : kScenes)
        if (row.level != 0 && row.level == level) return &row;
    return nullptr;
}

SceneFactory factoryOf(const SceneRow& row) {
    return row.create ? row.create : standIns[row.level - 1];
}

}  // namespace

engine::Scene* createMainMenuScene() { return kMainMenu.create(); }

engine::Scene* createSelectionScene() { return kSelection.create(); }

bool isLevelAvailable(int level) {
    const SceneRow* row = levelRow(level);
    return row && factoryOf(*row);
}

engine::Scene* createLevelScene(int level) {
    const SceneRow* row = levelRow(level);
    if (!row) {
        ELOG_ERROR("createLevelScene: no level %d (1..4)", level);
        return nullptr;
    }
    const SceneFactory create = factoryOf(*row);
    if (!create) {
        ELOG_WARN("createLevelScene: level %d (%s) is not built yet", level, row->screen);
        return nullptr;
    }
    return create();
}

void setLevelStandIn(int level, SceneFactory create) {
    if (levelRow(level)) standIns[level - 1] = create;
}
