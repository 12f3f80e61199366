#include "game/levels/dressup/GamePlaySceneDressUp.h"

#include "engine/action/Action.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/AssetDeclaration.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/base/StoredKeys.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/LevelEnd.h"

using namespace dressup;
using screens::numbered;

namespace {

constexpr const char* kScreen = GamePlaySceneDressUp::kFrame.layerName;
constexpr int kCharLoopTag = 4;  // the second character's gesture loop on the layer

engine::AssetDeclaration declaration() {
    engine::SceneFileNeeds level{.file = kLevelFile};
    level.children = {"curtains",     "selecItem1", "char1",    "char2",     "doneBtn",
                      "doneBtn2",     "grid",       "grid/up",  "grid/down", "buttonGrid",
                      kSprinkleLayer, "bar",        "bar/bar1", "moreGames"};
    for (const CategorySlot& slot : kDecorLayers) level.children.push_back(slot.path);
    for (const char* item : kHandItems)
        level.children.push_back(std::string("char2/") + kCandyBone + "/" + item);
    level.children.push_back(std::string("char2/") + kCandyBone + "/" + kExtraItem);
    for (int n = 1; n <= kCategories; ++n) {
        level.children.push_back(numbered("handP", n));
        level.children.push_back(numbered("rect", n));
        level.children.push_back(numbered("buttonGrid/btn", n));
    }
    for (const char* a : kLevelAnimations) level.animations.push_back(a);

    engine::AssetDeclaration d{.screen = kScreen, .sceneFiles = {level}};
    d.sceneFiles.push_back({.file = kCurtainsFile,
                            .children = {"curtains", "baloons"},
                            .animations = {"curtainAni"},
                            .frames = {0}});
    for (const char* file : kCharFiles)
        d.sceneFiles.push_back({.file = file,
                                .children = {"centreBone"},
                                .animations = {"ani1", "ani2", "breathing"},
                                .frames = {0}});
    kit::Decorate::addPictures(kDecorateRow, d.pictures);
    for (int n = 1; n <= kItemsPerCategory; ++n)
        d.pictures.push_back(numbered(kSprinklesFolder, n, ".png"));
    d.sounds = {kStartSound, kDecoSound, kEatSound, kFinalisedSound};
    return d;
}

const engine::AssetRegistration kAssets{declaration()};

}  // namespace

GamePlaySceneDressUp::GamePlaySceneDressUp() : GameplayFrame(kFrame) {}
GamePlaySceneDressUp::~GamePlaySceneDressUp() = default;

engine::Scene* GamePlaySceneDressUp::createScene() {
    return createFrameScene<GamePlaySceneDressUp>();
}

GamePlaySceneDressUp* GamePlaySceneDressUp::create() {
    return createFrameLayer<GamePlaySceneDressUp>(nullptr);
}

bool GamePlaySceneDressUp::init() {
    LevelFile level;
    if (!initLevel(nullptr, level)) return false;
    levelNode = level.node;
    levelTimeline = level.timeline;
    explosionParticle = level.burst;
    steps.attach(this, explosionParticle, [this](int cue, int) { onCue(static_cast<Cue>(cue)); });
    steps.setTimeline(kit::kLevelTimeline, levelTimeline);

    curtainsNode = levelChild(levelNode, "curtains");
    curtainsTimeline = screens::runTimelinePaused(curtainsNode, kCurtainsFile, 0);
    screens::play(curtainsTimeline, "curtainAni", true);

    engine::Sprite* chosen = levelSprite(levelNode, "selecItem1");
    screens::setShown(chosen, false);
    if (chosen) chosen->setLocalZOrder(kChosenZ);

    for (int n = 0; n < 2; ++n) charNodes[n] = levelChild(levelNode, numbered("char", n + 1));
    characters.setUp(charNodes[0], charNodes[1], kCharFiles, /*gesturesAtFirstFrame=*/true);

    steps.setTimeline(kSecondCharacterTimeline, characters.gestures(1));

    lookUpCatalogue();
    decorate.setChosen(chosen);

    engine::Node* bones = charNodes[1] ? levelChild(charNodes[1], kCandyBone) : nullptr;
    for (size_t k = 0; k < handItems.size(); ++k) {
        handItems[k] = bones ? levelSprite(bones, kHandItems[k]) : nullptr;
        screens::setShown(handItems[k], false);
    }
    extraItemNode = bones ? levelSprite(bones, kExtraItem) : nullptr;
    screens::setShown(extraItemNode, false);

    barNode = levelChild(levelNode, "bar");
    screens::setShown(barNode, false);
    if (barNode) barNode->setLocalZOrder(kBarZ);
    return true;
}

void GamePlaySceneDressUp::lookUpCatalogue() {
    decorate.attach(
        this, explosionParticle, [this](int c) { categoryDropped(c); },
        [this](int c, int item) { decorationApplied(c, item); });
    for (int c = 0; c < kCategories; ++c) {
        engine::Node* hand = levelChild(levelNode, numbered("handP", c + 1));
        screens::setShown(hand, false);
        decorLayers[c] = levelSprite(levelNode, kDecorLayers[c].path);
        if (decorLayers[c] && kDecorLayers[c].scaledToOne) decorLayers[c]->setScale(1);
        decorate.setCategory(c, hand, levelChild(levelNode, numbered("rect", c + 1)),
                             decorLayers[c]);
    }
    sprinkleLayer = levelSprite(levelNode, kSprinkleLayer);
    screens::setShown(sprinkleLayer, false);

    roomDone.attach(steps, decorate);
    roomDone.setButton(levelChild(levelNode, "doneBtn"));
    candyDone.attach(steps, decorate);
    candyDone.setButton(levelChild(levelNode, "doneBtn2"));

    gridNode = levelChild(levelNode, "grid");
    screens::setShown(gridNode, false);
    buttonGridNode = levelChild(levelNode, "buttonGrid");
    decorate.setButtonGrid(buttonGridNode);
    for (int i = 0; i < kCategories; ++i)
        decorate.setButton(i, levelChild(buttonGridNode, numbered("btn", i + 1)));
    decorate.setGrid(gridNode, levelChild(gridNode, "up"), levelChild(gridNode, "down"));
    decorate.makeThumbnails();
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneDressUp::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    decorate.swingHands();
    steps.run(this, kEntrySteps);
    // The first character's loop; the second one's starts with the buttons.
    levels::runCharacterDuet(this, characters.gestures(0), nullptr);
}

void GamePlaySceneDressUp::charAni() {
    charLoopAction = levels::runCharacterDuet(this, nullptr, characters.gestures(1));
    // The finale stops it through its tag: the pointer dangles once home stops every action.
    charLoopAction->setTag(kCharLoopTag);
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneDressUp::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    roomDone.tryPress(point);
    candyDone.tryPress(point);
    if (decorate.touchBegan(point) == kit::Decorate::Began::Button) return false;
    return true;
}

void GamePlaySceneDressUp::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    decorate.touchMoved(point);
}

void GamePlaySceneDressUp::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    decorate.touchEnded();
}

// ---- decorations -------------------------------------------------------------------------------

void GamePlaySceneDressUp::categoryDropped(int) {
    // Every later drop offers the room's button again, at scale 0 once it has been pressed.
    roomDone.categoryDropped();
    candyDone.categoryDropped();
}

void GamePlaySceneDressUp::decorationApplied(int c, int item) {
    // The candy's parts are dressed in the hand too, out of sight until the finale.
    if (c >= kCandyGroup.first && c < kCandyGroup.end) {
        if (engine::Sprite* copy = handItems[c - kCandyGroup.first])
            copy->setTexture(decorate.decorationPicture(c, item));
    }
    if (c != kSprinkledCategory) return;
    const std::string sprinkles = numbered(kSprinklesFolder, item + 1, ".png");
    for (engine::Sprite* layer : {sprinkleLayer, extraItemNode})
        if (layer) layer->setTexture(sprinkles);
    screens::setShown(sprinkleLayer, true);
}

// ---- cues --------------------------------------------------------------------------------------

void GamePlaySceneDressUp::onCue(Cue cue) {
    switch (cue) {
        case Cue::SecondCharacterLoop:
            charAni();
            break;
        case Cue::StopSecondCharacterLoop:
            stopActionByTag(kCharLoopTag);
            charLoopAction = nullptr;
            break;
        case Cue::ShowCopiesInHand:
            screens::setShown(extraItemNode, true);
            for (engine::Sprite* copy : handItems) screens::setShown(copy, true);
            break;
        case Cue::LevelEnd:
            kit::showLevelComplete(*this, kLevelNumber, /*lastLevel=*/true);
            break;
    }
}
