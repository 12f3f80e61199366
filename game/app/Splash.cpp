#include "game/app/Splash.h"

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/loop/Director.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/base/SceneTable.h"
#include "game/base/StoredKeys.h"

namespace {
const engine::AssetRegistration kAssets{{
    .screen = "Splash",
    .sceneFiles = {{.file = Splash::kLoadingFile,
                    .children = {},
                    .animations = {"loadingAni", "Empty"},
                    .frames = {}}},
    .pictures = {},
    .particles = {},
    .sounds = {},
}};
}  // namespace

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (Splash* layer = create()) scene->addChild(layer);
    return scene;
}

Splash* Splash::create() { return engine::makeAutoreleased<Splash>(); }

bool Splash::init() {
    if (!engine::Layer::init()) return false;
    setName("Splash");
    // Keeps what the picture budget holds rather than emptying the cache: pictures decoded
    // for one screen serve the next ones.
    engine::TextureCache::getInstance().trimToBudget();

    keys::set(keys::rulesMetaResponce, "NULL");
    keys::set(keys::rulesExitMetaResponce, "NULL");
    keys::set(keys::exitImagePath, "NULL");
    keys::set(keys::adImagePath, "NULL");
    keys::set(keys::newImagePath, "NULL");

    keys::set(keys::laodingImages, true);
    keys::set(keys::downloadAdImageComplete, false);
    keys::set(keys::downloadExitImageComplete, false);
    keys::set(keys::downloadThumbImageComplete, false);
    keys::set(keys::status, false);

    showLoading();
    return true;
}

void Splash::showLoading() {
    disableSceneTouch();
    // When the file does not load the screen stays empty; the timed hand-over still happens.
    loadingNode = screens::loadOrEmpty(kLoadingFile, "Splash", "loadingNode");
    loadingNode->setName("loadingNode");
    loadingTimeline = screens::runTimeline(loadingNode, kLoadingFile);
    addChild(loadingNode, kLoadingZ);
    makeLoad();
}

void Splash::makeLoad() {
    using namespace engine;
    // Plain pointers are safe in these call-backs: the sequence runs on this layer and dies
    // with it, and the timeline lives as long as the loading node, a child of this layer.
    runAction(Sequence::create(
        CallFunc::create([this] {
            if (loadingTimeline) loadingTimeline->play("loadingAni", true);
        }),
        DelayTime::create(kLoopSeconds), CallFunc::create([this] {
            if (loadingTimeline) loadingTimeline->play("Empty", false);
        }),
        DelayTime::create(kEndSeconds), CallFunc::create([this] {
            enableSceneTouch();
            Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
            runScene(createMainMenuScene());
        })));
}
