#include "game/levels/shopping/GamePlaySceneShopping.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/AssetDeclaration.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/LevelEnd.h"

using namespace shopping;

namespace {

constexpr const char* kScreen = GamePlaySceneShopping::kFrame.layerName;
using screens::numbered;

engine::AssetDeclaration declaration() {
    engine::SceneFileNeeds level{
        .file = kLevelFile, .children = {}, .animations = {}, .frames = {}};
    level.children = {
        "bg",           "bg/car",
        "trali",        "scanner",
        "bag",          "bag/itemScan",
        "price",        "tag",
        "tag/price_0",  "money",
        "dummyMachine", "char1",
        "char2",        "char2/centreBone/rightArmBone/rightArmBone1/rightHandBone/moneyBone",
        "popUp",        "moreGames"};
    for (int k = 1; k <= kProducts; ++k) {
        level.children.push_back(numbered("bg/item", k));
        level.children.push_back(numbered("itemT", k));
        level.animations.push_back(numbered("itemAni", k));
        level.animations.push_back(numbered("itemMove", k));
    }
    for (const char* a : kFixedLevelAnimations) level.animations.push_back(a);
    level.frames.push_back(kFirstFrame);
    for (int f : kItemPauseFrames) level.frames.push_back(f);
    level.frames.push_back(kTagPauseFrame);
    level.frames.push_back(kMoneyPauseFrame);

    engine::AssetDeclaration d{.screen = "GamePlaySceneShopping",
                               .sceneFiles = {level},
                               .pictures = {},
                               .particles = {},
                               .sounds = {}};
    d.sceneFiles.push_back(
        {.file = kCarFile, .children = {}, .animations = {"carAni"}, .frames = {}});
    for (const char* file : kCharFiles)
        d.sceneFiles.push_back({.file = file,
                                .children = {"centreBone"},
                                .animations = {"breathing", "ani1", "ani2"},
                                .frames = {}});
    d.sceneFiles.push_back(
        {.file = kPopUpFile, .children = {}, .animations = {"in", "out"}, .frames = {}});
    for (int n = 1; n <= kProducts; ++n)
        d.pictures.push_back(numbered(kPricePrefix, n, kPictureSuffix));
    for (int n = 1; n < kProducts; ++n)
        d.pictures.push_back(numbered(kScanItemPrefix, n, kPictureSuffix));
    d.sounds = {kStartSpeech,      kShopSpeech,    kCashSpeech, kSelectionSound, kBasketSound,
                kPressButtonSound, kScanningSound, kCardSound,  kPopUpComeSound, kPriceSpeech};
    return d;
}

const engine::AssetRegistration kAssets{declaration()};

}  // namespace

GamePlaySceneShopping::GamePlaySceneShopping() : GameplayFrame(kFrame) {}
GamePlaySceneShopping::~GamePlaySceneShopping() = default;

engine::Scene* GamePlaySceneShopping::createScene() {
    return createFrameScene<GamePlaySceneShopping>();
}

GamePlaySceneShopping* GamePlaySceneShopping::create(engine::PhysicsWorld* world) {
    return createFrameLayer<GamePlaySceneShopping>(world);
}

bool GamePlaySceneShopping::init(engine::PhysicsWorld* world) {
    LevelFile level;
    if (!initLevel(world, level)) return false;
    levelNode = level.node;
    levelTimeline = level.timeline;
    explosionParticle = level.burst;
    steps.attach(this, explosionParticle,
                 [this](int cue, int slot) { onCue(static_cast<Cue>(cue), slot); });
    engine::Node* bgNode = levelChild(levelNode, "bg");

    popUpNode = levelChild(levelNode, "popUp");
    popUpTimeline = screens::runTimeline(popUpNode, kPopUpFile);

    carNode = levelChild(bgNode, "car");
    carTimeline = screens::runTimeline(carNode, kCarFile);

    steps.setTimeline(kit::kLevelTimeline, levelTimeline);
    steps.setTimeline(kCarTimeline, carTimeline);
    steps.setTimeline(kPopUpTimeline, popUpTimeline);

    for (int n = 0; n < 2; ++n) charNodes[n] = levelChild(levelNode, numbered("char", n + 1));
    characters.setUp(charNodes[0], charNodes[1], kCharFiles);

    trolleyNode = levelChild(levelNode, "trali");
    scannerNode = levelChild(levelNode, "scanner");
    bagNode = levelChild(levelNode, "bag");
    scanItemSprite = levelSprite(bagNode, "itemScan");
    priceSprite = levelSprite(levelNode, "price");
    cashMachineNode = levelChild(levelNode, "dummyMachine");

    products.attach(this, levelTimeline,
                    [this](int i) { steps.run(this, kProductFollowUps[i], i + 1); });
    products.setTarget(trolleyNode);
    tag.attach(this, levelTimeline,
               [this](int j) { steps.runFollowUp(this, kTagFollowUp, j, kProducts); });
    tag.setTarget(bagNode);
    engine::Node* tagNode = levelChild(levelNode, "tag");
    screens::setShown(tagNode, true);
    tagPriceSprite = levelSprite(tagNode, "price_0");
    for (int k = 1; k <= kProducts; ++k) {
        engine::Node* shelfItem = levelChild(bgNode, numbered("item", k));
        screens::setShown(shelfItem, true);
        products.setThing(k - 1, levelChild(levelNode, numbered("itemT", k)), shelfItem);
        tag.setThing(k - 1, tagNode);
    }

    moneyBoneNode = screens::childOf(
        charNodes[1], "centreBone/rightArmBone/rightArmBone1/rightHandBone/moneyBone", kScreen,
        kCharFiles[1]);
    screens::setShown(moneyBoneNode, false);
    money.attach(this, levelTimeline, [this](int) { steps.run(this, kPaid); });
    money.setThing(0, levelChild(levelNode, "money"), moneyBoneNode);
    money.setTarget(cashMachineNode);
    scanner.attach(steps, [this](int i) {
        tag.setReady(i, true);
        // One tag serves every scan: where it stands now is home for all of them.
        tag.recordHomes();
    });
    scanner.setControl(scannerNode);
    money.setHome(0, kMoneyHome);
    return true;
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneShopping::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    steps.run(this, kEntrySteps);
}

void GamePlaySceneShopping::charAni() { characters.runDuet(this); }

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneShopping::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    // Products, then the scanner (which lets the tag be tested after it), then tag and money.
    if (products.tryPick(point)) return true;
    scanner.tryPress(point);
    if (tag.tryPick(point)) return true;
    money.tryPick(point);
    return true;
}

void GamePlaySceneShopping::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    products.move(point);
    tag.move(point);
    money.move(point);
}

void GamePlaySceneShopping::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    products.release();
    tag.release();
    money.release();
}

// ---- cues --------------------------------------------------------------------------------------

void GamePlaySceneShopping::onCue(Cue cue, int slot) {
    switch (cue) {
        case Cue::FirstProductReady:
            products.setReady(0, true);
            charAni();
            products.recordHomes();
            break;
        case Cue::ProductReady:
            products.setReady(slot, true);
            break;
        case Cue::ScanReady:
            scanner.setReady(slot, true);
            break;
        case Cue::ShowPrice: {
            const std::string price = numbered(kPricePrefix, slot + 1, kPictureSuffix);
            if (priceSprite) priceSprite->setTexture(price);
            if (tagPriceSprite) tagPriceSprite->setTexture(price);
            break;
        }
        case Cue::ShowNextScanItem:
            if (scanItemSprite)
                scanItemSprite->setTexture(
                    numbered(kScanItemPrefix, scanner.current() + 1, kPictureSuffix));
            break;
        case Cue::MoneyReady:
            money.setReady(0, true);
            screens::setShown(moneyBoneNode, true);
            break;
        case Cue::LevelEnd:
            levelEnd();
            break;
    }
}

void GamePlaySceneShopping::levelEnd() { kit::showLevelComplete(*this, kLevelNumber); }
