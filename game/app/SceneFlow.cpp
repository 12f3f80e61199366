// The weak stand-ins for the screens that other folders provide. A strong definition in
// game/menus or game/levels replaces each one at link time (the game library is linked
// whole-archive). They exist so the app runs end to end before those screens land.
#include "game/base/SceneTable.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {
engine::Scene* placeholderScene(const std::string& name) {
    ELOG_WARN("scene hand-over: %s is not built yet, showing an empty placeholder", name.c_str());
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    layer->setName(name + "Placeholder");
    scene->addChild(layer);
    return scene;
}
}  // namespace

__attribute__((weak)) engine::Scene* createMainMenuScene() { return placeholderScene("MainMenu"); }

__attribute__((weak)) engine::Scene* createSelectionScene() {
    return placeholderScene("GamePlayScenceSelection");
}

__attribute__((weak)) engine::Scene* createLevelScene(int level) {
    static const char* const names[] = {"GamePlaySceneShopping", "GamePlaySceneCleaning",
                                        "GamePlaySceneCandyMaking", "GamePlaySceneDressUp"};
    if (level < 1 || level > 4) {
        ELOG_ERROR("createLevelScene: no level %d (1..4)", level);
        return nullptr;
    }
    return placeholderScene(names[level - 1]);
}

__attribute__((weak)) void startLaunchPromotionRequests() {
    ELOG_INFO("launch: the promotion feed client is not built yet; no feed requests");
}
