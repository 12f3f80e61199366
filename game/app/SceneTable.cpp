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
    int level;  // 1..4 for a level, 0 for a menu
    SceneFactory create;
};

constexpr std::array kScenes{
    SceneRow{0, &MainMenu::createScene},
    SceneRow{0, &GamePlayScenceSelection::createScene},
    SceneRow{1, &GamePlaySceneShopping::createScene},
    SceneRow{2, &GamePlaySceneCleaning::createScene},
    SceneRow{3, &GamePlaySceneCandyMaking::createScene},
    SceneRow{4, &GamePlaySceneDressUp::createScene},
};
constexpr const SceneRow& kMainMenu = kScenes[0];
constexpr const SceneRow& kSelection = kScenes[1];

const SceneRow* levelRow(int level) {
    for (const SceneRow& row : kScenes)
        if (row.level != 0 && row.level == level) return &row;
    return nullptr;
}

}  // namespace

engine::Scene* createMainMenuScene() { return kMainMenu.create(); }

engine::Scene* createSelectionScene() { return kSelection.create(); }

engine::Scene* createLevelScene(int level) {
    const SceneRow* row = levelRow(level);
    if (!row) {
        ELOG_ERROR("createLevelScene: no level %d (1..4)", level);
        return nullptr;
    }
    return row->create();
}
