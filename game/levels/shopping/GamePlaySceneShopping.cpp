#include "game/levels/shopping/GamePlaySceneShopping.h"

#include <cstdlib>
#include <new>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/AssetDeclaration.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "game/menus/LevelUp.h"

using namespace shopping;
using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;

namespace {

std::string numbered(const char* prefix, int n, const char* suffix = "") {
    return prefix + std::to_string(n) + suffix;
}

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
                               .particles = {kExplosionParticle},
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
    d.sounds = {kStartSpeech,     kShopSpeech,       kCashSpeech,    kSelectionSound,
                kBasketSound,     kPressButtonSound, kScanningSound, kCardSound,
                kCompletionSound, kPopUpComeSound,   kPriceSpeech,   kLevelDoneSound};
    for (int n = 0; n < kExpressionCount; ++n)
        d.sounds.push_back(numbered(kExpressionPrefix, n, ".mp3"));
    return d;
}

const engine::AssetRegistration kAssets{declaration()};

engine::Node* child(engine::Node* parent, const char* name) {
    if (!parent) return nullptr;
    engine::Node* node = parent->getChildByName(name);
    if (!node) ELOG_ERROR("GamePlaySceneShopping: %s has no child \"%s\"", kLevelFile, name);
    return node;
}

engine::Sprite* spriteChild(engine::Node* parent, const char* name) {
    engine::Node* node = child(parent, name);
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (node && !sprite)
        ELOG_ERROR("GamePlaySceneShopping: \"%s\" in %s is not a sprite", name, kLevelFile);
    return sprite;
}

// Loads a timeline and runs it on `node`; null (logged by the loader) when either is missing.
engine::Timeline* runTimeline(const char* file, engine::Node* node) {
    if (!node) return nullptr;
    engine::Timeline* timeline = engine::SceneFile::loadTimeline(file);
    if (timeline) node->runAction(timeline);
    return timeline;
}

void play(engine::Timeline* timeline, const std::string& animation, bool loop) {
    if (timeline) timeline->play(animation, loop);
}

}  // namespace

GamePlaySceneShopping::GamePlaySceneShopping() : GameplayFrame(frames::kShopping) {}
GamePlaySceneShopping::~GamePlaySceneShopping() = default;

engine::Scene* GamePlaySceneShopping::createScene() {
    return createFrameScene<GamePlaySceneShopping>();
}

GamePlaySceneShopping* GamePlaySceneShopping::create(engine::PhysicsWorld* world) {
    return createFrameLayer<GamePlaySceneShopping>(world);
}

void GamePlaySceneShopping::resetLevelState() {
    moneyReady = moneyDragging = false;
    scanIndex = currentItem = currentTag = 0;
    for (int i = 0; i < kProducts; ++i) {
        scanReady[i] = itemReady[i] = itemDragging[i] = tagReady[i] = tagDragging[i] = false;
        itemPauseFrames[i] = kItemPauseFrames[i];
        tagPauseFrames[i] = kTagPauseFrame;
        itemHomePos[i] = tagHomePos[i] = {};
    }
}

bool GamePlaySceneShopping::init(engine::PhysicsWorld* world) {
    if (!initFrameLayer()) return false;

    resetLevelState();
    addCornerPicture();
    overlayFlag = false;

    registerFrameListeners(world);

    // A scene file that does not load leaves the level empty but its frame working, so home
    // and next still lead out.
    levelNode = engine::SceneFile::loadNode(kLevelFile);
    if (!levelNode) {
        ELOG_ERROR("GamePlaySceneShopping: %s did not load; the level stays empty", kLevelFile);
        levelNode = engine::Node::create();
        levelNode->setName("level1");
    }
    addChild(levelNode, 0);
    bgNode = child(levelNode, "bg");

    explosionParticle = engine::ParticleSystem::create(kExplosionParticle);
    explosionParticle->setName("explosion");
    explosionParticle->setPosition(kExplosionPosition);
    addChild(explosionParticle, kExplosionZ);
    explosionParticle->stopSystem();
    explosionParticle->setScale(kExplosionScale);
    createTouchParticles();

    levelTimeline = runTimeline(kLevelFile, levelNode);
    if (levelTimeline) levelTimeline->gotoFrameAndPause(kFirstFrame);

    popUpNode = child(levelNode, "popUp");
    popUpTimeline = runTimeline(kPopUpFile, popUpNode);

    carNode = child(bgNode, "car");
    carTimeline = runTimeline(kCarFile, carNode);

    adoptMoreAppsButton(levelNode);

    for (int n = 0; n < 2; ++n) {
        charNodes[n] = child(levelNode, n == 0 ? "char1" : "char2");
        charTimelines[n] = runTimeline(kCharFiles[n], charNodes[n]);
        charBreathTimelines[n] = runTimeline(kCharFiles[n], charNodes[n]);
        play(charBreathTimelines[n], "breathing", true);
    }

    engine::Node* tag = child(levelNode, "tag");
    for (int k = 1; k <= kProducts; ++k) {
        carriedItems[k - 1] = child(levelNode, numbered("itemT", k).c_str());
        tagSlots[k - 1] = tag;
        setShown(tag, true);
        shelfItems[k - 1] = child(bgNode, numbered("item", k).c_str());
        setShown(shelfItems[k - 1], true);
    }

    moneyNode = child(levelNode, "money");
    bagNode = child(levelNode, "bag");
    priceSprite = spriteChild(levelNode, "price");
    tagPriceSprite = spriteChild(tag, "price_0");
    cashMachineNode = child(levelNode, "dummyMachine");
    moneyBoneNode =
        charNodes[1]
            ? engine::findNodeByPath(
                  charNodes[1], "centreBone/rightArmBone/rightArmBone1/rightHandBone/moneyBone")
            : nullptr;
    if (!moneyBoneNode) ELOG_ERROR("GamePlaySceneShopping: char2 has no money bone");
    setShown(moneyBoneNode, false);
    trolleyNode = child(levelNode, "trali");
    scannerNode = child(levelNode, "scanner");
    scanItemSprite = spriteChild(bagNode, "itemScan");

    createCommonButtons();
    return true;
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneShopping::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    stopAllEffect();
    runAction(Sequence::create(CallFunc::create([this] {
                                   playEffect(kStartSpeech);
                                   playLevel("charCome", false);
                                   play(carTimeline, "carAni", true);
                               }),
                               DelayTime::create(kEntryWait), CallFunc::create([this] {
                                   playLevel("itemAni1", false);
                                   itemReady[0] = true;
                                   charAni();
                                   for (int i = 0; i < kProducts; ++i)
                                       if (carriedItems[i])
                                           itemHomePos[i] = carriedItems[i]->getPosition();
                               }),
                               CallFunc::create([this] { playEffect(kShopSpeech); })));
}

void GamePlaySceneShopping::charAni() {
    runAction(engine::RepeatForever::create(
        Sequence::create(DelayTime::create(kCharFirstWait), CallFunc::create([this] {
                             play(charTimelines[0], "ani1", false);
                             play(charTimelines[1], "ani2", false);
                         }),
                         DelayTime::create(kCharSecondWait), CallFunc::create([this] {
                             play(charTimelines[0], "ani2", false);
                             play(charTimelines[1], "ani1", false);
                         }),
                         DelayTime::create(kCharRestWait))));
}

// ---- the phase table's view of the members -----------------------------------------------------

GamePlaySceneShopping::Carry GamePlaySceneShopping::carryAt(const CarryRow& row, int i) {
    switch (row.phase) {
        case Phase::Shelves:
            return {&itemReady[i], &itemDragging[i], carriedItems[i],   shelfItems[i],
                    trolleyNode,   itemHomePos[i],   itemPauseFrames[i]};
        case Phase::Checkout:
            return {&tagReady[i], &tagDragging[i], tagSlots[i],      nullptr,
                    bagNode,      tagHomePos[i],   tagPauseFrames[i]};
        case Phase::Payment:
            break;
    }
    return {&moneyReady,     &moneyDragging, moneyNode,       moneyBoneNode,
            cashMachineNode, kMoneyHome,     kMoneyPauseFrame};
}

int GamePlaySceneShopping::currentOf(Phase phase) const {
    switch (phase) {
        case Phase::Shelves:
            return currentItem;
        case Phase::Checkout:
            return currentTag;
        case Phase::Payment:
            break;
    }
    return 0;
}

void GamePlaySceneShopping::setCurrent(Phase phase, int i) {
    if (phase == Phase::Shelves) currentItem = i;
    if (phase == Phase::Checkout) currentTag = i;
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneShopping::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    // Products, then the scanner (which lets the tag be tested after it), then tag and money.
    if (tryPick(kShelvesRow, point)) return true;
    checkScanner(point);
    if (tryPick(kCheckoutRow, point)) return true;
    tryPick(kPaymentRow, point);
    return true;
}

void GamePlaySceneShopping::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    for (const CarryRow* row : kCarryRows) carry(*row, point);
}

void GamePlaySceneShopping::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    for (const CarryRow* row : kCarryRows) giveBack(*row);
}

bool GamePlaySceneShopping::tryPick(const CarryRow& row, const engine::Vec2& point) {
    engine::Vec2 p = point;
    if (row.hitInBgSpace && bgNode) p = bgNode->convertToNodeSpace(convertToWorldSpace(point));
    for (int i = 0; i < row.slots; ++i) {
        Carry c = carryAt(row, i);
        if (!*c.ready || !c.carried || !hits(row.hitStandIn ? c.standIn : c.carried, p)) continue;
        playEffect(kSelectionSound);
        if (row.swapsWithStandIn) {
            setShown(c.carried, true);
            if (row.placeAtTouch) c.carried->setPosition(point);
            setShown(c.standIn, false);
        }
        if (levelTimeline) levelTimeline->gotoFrameAndPause(c.pauseFrame);
        setCurrent(row.phase, i);
        *c.dragging = true;
        showHandAt(row.hand);
        return true;
    }
    return false;
}

void GamePlaySceneShopping::carry(const CarryRow& row, const engine::Vec2& point) {
    const int i = currentOf(row.phase);
    Carry c = carryAt(row, i);
    if (!*c.ready || !*c.dragging || !c.carried) return;
    c.carried->setPosition(point);
    if (touchParticle) touchParticle->stopSystem();
    // The drop happens the moment the boxes touch, not when the finger lifts.
    if (!c.target || !c.carried->getBoundingBox().intersectsRect(c.target->getBoundingBox()))
        return;
    hideHand();
    *c.dragging = false;
    *c.ready = false;
    drop(row, i);
}

void GamePlaySceneShopping::drop(const CarryRow& row, int i) {
    const std::string animation =
        row.dropNumbered ? numbered(row.dropAnimation, i + 1) : row.dropAnimation;
    const Phase phase = row.phase;
    runAction(Sequence::create(CallFunc::create([this, animation, sound = row.dropSound] {
                                   playLevel(animation, false);
                                   playEffect(sound);
                               }),
                               DelayTime::create(row.dropWait),
                               CallFunc::create([this, phase, i] { followUp(phase, i); })));
}

void GamePlaySceneShopping::giveBack(const CarryRow& row) {
    const int i = currentOf(row.phase);
    Carry c = carryAt(row, i);
    if (!*c.dragging) return;
    *c.dragging = false;
    disableSceneTouch();
    hideHand();
    if (c.carried) c.carried->runAction(engine::MoveTo::create(kReturnSeconds, c.home));
    const std::string animation =
        row.returnNumbered ? numbered(row.returnAnimation, i + 1) : row.returnAnimation;
    runAction(Sequence::create(
        DelayTime::create(kReturnSeconds),
        CallFunc::create([this, animation, loop = row.returnLooped, swap = row.swapsWithStandIn,
                          carried = c.carried, standIn = c.standIn] {
            playLevel(animation, loop);
            if (swap) {
                setShown(standIn, true);
                setShown(carried, false);
            }
            enableSceneTouch();
        })));
}

// ---- checkout ----------------------------------------------------------------------------------

void GamePlaySceneShopping::checkScanner(const engine::Vec2& point) {
    for (int i = 0; i < kProducts; ++i) {
        if (!hits(scannerNode, point) || !scanReady[i]) continue;
        playEffect(kPressButtonSound);
        scanReady[i] = false;
        hideHand();
        scanIndex = i;
        scanSequence(i);
    }
}

void GamePlaySceneShopping::scanSequence(int i) {
    const std::string price = numbered(kPricePrefix, i + 1, kPictureSuffix);
    runAction(Sequence::create(CallFunc::create([this] {
                                   playLevel("scannerOn", false);
                                   playEffect(kScanningSound, true);
                               }),
                               DelayTime::create(kScanBeamWait), CallFunc::create([this, price] {
                                   stopAllEffect();
                                   if (priceSprite) priceSprite->setTexture(price);
                                   if (tagPriceSprite) tagPriceSprite->setTexture(price);
                               }),
                               DelayTime::create(kScanPriceWait), CallFunc::create([this] {
                                   playEffect(kCompletionSound);
                                   reward();
                                   expression();
                               }),
                               DelayTime::create(kScanTagComeWait),
                               CallFunc::create([this] { playLevel("tagCome", false); }),
                               DelayTime::create(kScanTagReadyWait), CallFunc::create([this, i] {
                                   playLevel("tagAni", true);
                                   tagReady[i] = true;
                                   // One tag serves every scan: where it stands now is home for all
                                   // of them.
                                   const engine::Vec2 at =
                                       tagSlots[i] ? tagSlots[i]->getPosition() : engine::Vec2{};
                                   for (engine::Vec2& home : tagHomePos) home = at;
                               })));
}

// ---- follow-ups --------------------------------------------------------------------------------

void GamePlaySceneShopping::followUp(Phase phase, int i) {
    switch (phase) {
        case Phase::Shelves:
            productFollowUp(i);
            break;
        case Phase::Checkout:
            tagFollowUp(i);
            break;
        case Phase::Payment:
            paymentFollowUp();
            break;
    }
}

void GamePlaySceneShopping::productFollowUp(int i) {
    const ProductFollowUp& row = kProductFollowUps[i];
    if (row.toCheckout) {
        playEffect(kCompletionSound);
        reward();
        expression();
        runAction(Sequence::create(DelayTime::create(kCheckoutWait),
                                   CallFunc::create([this] { playLevel("bgChange", false); }),
                                   DelayTime::create(kBgChangeWait),
                                   CallFunc::create([this] { playLevel("bagCome", false); }),
                                   DelayTime::create(kBagComeWait), CallFunc::create([this] {
                                       showHandAt(kHandAtScanner);
                                       scanReady[0] = true;
                                   })));
        return;
    }
    if (row.bgMove) {
        playLevel(row.bgMove, false);
        runAction(Sequence::create(DelayTime::create(kBgMoveWait),
                                   CallFunc::create([this, i] { offerProduct(i + 1); })));
        return;
    }
    offerProduct(i + 1);
}

void GamePlaySceneShopping::offerProduct(int i) {
    expression();
    reward();
    itemReady[i] = true;
    playLevel(numbered("itemAni", i + 1), true);
}

void GamePlaySceneShopping::tagFollowUp(int j) {
    playEffect(kCompletionSound);
    reward();
    expression();
    if (j + 1 < kProducts) {
        runAction(Sequence::create(DelayTime::create(kBagGoWait),
                                   CallFunc::create([this] { playLevel("bagGo", false); }),
                                   DelayTime::create(kBagBackWait), CallFunc::create([this] {
                                       playLevel("bagCome", false);
                                       if (scanItemSprite)
                                           scanItemSprite->setTexture(numbered(
                                               kScanItemPrefix, scanIndex + 1, kPictureSuffix));
                                   }),
                                   DelayTime::create(kNextScanWait), CallFunc::create([this, j] {
                                       showHandAt(kHandAtScanner);
                                       scanReady[j + 1] = true;
                                   })));
        return;
    }
    runAction(Sequence::create(DelayTime::create(kPopUpInWait), CallFunc::create([this] {
                                   play(popUpTimeline, "in", false);
                                   playEffect(kPopUpComeSound);
                               }),
                               DelayTime::create(kPriceSpeechWait),
                               CallFunc::create([this] { playEffect(kPriceSpeech); }),
                               DelayTime::create(kPopUpShownWait),
                               CallFunc::create([this] { play(popUpTimeline, "out", false); }),
                               DelayTime::create(kCashSpeechWait), CallFunc::create([this] {
                                   playEffect(kCashSpeech);
                                   playLevel("machineOpen", false);
                               }),
                               DelayTime::create(kMoneyReadyWait), CallFunc::create([this] {
                                   playLevel("moneyAni", true);
                                   moneyReady = true;
                                   setShown(moneyBoneNode, true);
                               })));
}

void GamePlaySceneShopping::paymentFollowUp() {
    playEffect(kCompletionSound);
    reward();
    expression();
    runAction(Sequence::create(DelayTime::create(kLevelEndWait),
                               CallFunc::create([this] { levelEnd(); })));
}

void GamePlaySceneShopping::levelEnd() {
    playEffect(kLevelDoneSound);
    LevelUp* popup = LevelUp::createLevelUp(nullptr, this, kLevelNumber);
    if (!popup) {
        // Its buttons are the only way on; without them the level keeps its own.
        ELOG_ERROR("GamePlaySceneShopping: no level-complete popup; home and next stay");
        return;
    }
    addChild(popup, kLevelUpZ);
    popup->showLevel();
    for (engine::Node* button :
         {static_cast<engine::Node*>(homeButton), static_cast<engine::Node*>(nextButton),
          static_cast<engine::Node*>(cameraButton)})
        if (button) button->setScale(0);
    hideSoundBtn();
}

// ---- helpers -----------------------------------------------------------------------------------

void GamePlaySceneShopping::playLevel(const std::string& animation, bool loop) {
    play(levelTimeline, animation, loop);
}

void GamePlaySceneShopping::reward() {
    if (explosionParticle) explosionParticle->resetSystem();
}

void GamePlaySceneShopping::expression() {
    playEffect(numbered(kExpressionPrefix, std::rand() % kExpressionCount, ".mp3").c_str());
}

void GamePlaySceneShopping::setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}
