/*
 * Runs a shopping trip as one chain of drags and presses: products go to the trolley, then each is
 * scanned and its price tag dragged to the bag, and at the end the money goes to the cash machine.
 * Each finished drag lands in a follow-up method, which plays the reward and, mostly after timed
 * waits, makes the next slot ready; these ready flags are what keeps the order. Slots count from 0
 * while scene names and pictures count from 1. init must wire the nodes, timelines and callbacks
 * before the entry sequence offers the first product.
 */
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
using engine::CallFunc;
using engine::DelayTime;
using engine::Sequence;

namespace {

constexpr const char* kScreen = GamePlaySceneShopping::kFrame.layerName;
using screens::numbered;

// Lists what the level takes from its scene files, pictures and sounds. Child names are paths:
// bg/car is the child car of bg, the same node init looks up in two steps. A name changed in the
// scene or in init has to change here too.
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
    // One picture fewer than there are prices: tagFollowUp changes the scanned item only between
    // scans, so with 3 products it asks for pictures 1 and 2.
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
    if (!initFrameLayer()) return false;

    addCornerPicture();
    overlayFlag = false;

    registerFrameListeners(world);

    // A scene file that does not load leaves the level empty but its frame working, so home
    // and next still lead out.
    levelNode = screens::loadOrEmpty(kLevelFile, kScreen, "level1");
    addChild(levelNode, 0);
    engine::Node* bgNode = levelChild(levelNode, "bg");

    explosionParticle = levels::addRewardBurst(this);
    createTouchParticles();

    levelTimeline = screens::runTimelinePaused(levelNode, kLevelFile, kFirstFrame);

    popUpNode = levelChild(levelNode, "popUp");
    popUpTimeline = screens::runTimeline(popUpNode, kPopUpFile);

    carNode = levelChild(bgNode, "car");
    carTimeline = screens::runTimeline(carNode, kCarFile);

    adoptMoreAppsButton(levelNode);

    for (int n = 0; n < 2; ++n) {
        charNodes[n] = levelChild(levelNode, n == 0 ? "char1" : "char2");
        charTimelines[n] = screens::runTimeline(charNodes[n], kCharFiles[n]);
        // A second timeline on the same node lets breathing loop while charAni plays the duet on
        // the first.
        charBreathTimelines[n] = screens::runTimeline(charNodes[n], kCharFiles[n]);
        screens::play(charBreathTimelines[n], "breathing", true);
    }

    trolleyNode = levelChild(levelNode, "trali");
    scannerNode = levelChild(levelNode, "scanner");
    bagNode = levelChild(levelNode, "bag");
    scanItemSprite = levelSprite(bagNode, "itemScan");
    priceSprite = levelSprite(levelNode, "price");
    cashMachineNode = levelChild(levelNode, "dummyMachine");

    products.attach(this, levelTimeline, [this](int i) { productFollowUp(i); });
    products.setTarget(trolleyNode);
    tag.attach(this, levelTimeline, [this](int i) { tagFollowUp(i); });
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
    money.attach(this, levelTimeline, [this](int) { paymentFollowUp(); });
    money.setThing(0, levelChild(levelNode, "money"), moneyBoneNode);
    money.setTarget(cashMachineNode);
    // The callback is null because scanning goes on from checkScanner, which calls scanSequence
    // itself.
    scanner.attach(this, levelTimeline, explosionParticle, nullptr);
    scanner.setControl(scannerNode);
    // Money gets a fixed home, while products and tag record theirs from where they stand during
    // play.
    money.setHome(0, kMoneyHome);

    createCommonButtons();
    return true;
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneShopping::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    stopAllEffect();
    // Until the entry wait is over no product is ready, so earlier touches pick nothing. Homes are
    // recorded only then, from the positions the nodes have at that moment. The sequence runs on
    // this layer, so the captured this stays valid as long as it runs.
    runAction(Sequence::create(CallFunc::create([this] {
                                   playEffect(kStartSpeech);
                                   playLevel("charCome", false);
                                   screens::play(carTimeline, "carAni", true);
                               }),
                               DelayTime::create(kEntryWait), CallFunc::create([this] {
                                   playLevel("itemAni1", false);
                                   products.setReady(0, true);
                                   charAni();
                                   products.recordHomes();
                               }),
                               CallFunc::create([this] { playEffect(kShopSpeech); })));
}

void GamePlaySceneShopping::charAni() {
    levels::runCharacterDuet(this, charTimelines[0], charTimelines[1]);
}

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneShopping::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    // Products, then the scanner (which lets the tag be tested after it), then tag and money.
    if (products.tryPick(point)) return true;
    checkScanner(point);
    if (tag.tryPick(point)) return true;
    money.tryPick(point);
    return true;
}

void GamePlaySceneShopping::onSceneTouchMoved(engine::Touch*, const engine::Vec2& point) {
    // The point goes to all three carries unasked; a single touch picks from at most one, because
    // onSceneTouchBegan stops at the first pick.
    products.move(point);
    tag.move(point);
    money.move(point);
}

void GamePlaySceneShopping::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {
    products.release();
    tag.release();
    money.release();
}

// ---- checkout ----------------------------------------------------------------------------------

void GamePlaySceneShopping::checkScanner(const engine::Vec2& point) {
    // One scan is ready at a time: the one pressed is the scanner's current slot.
    if (scanner.tryPress(point)) scanSequence(scanner.current());
}

// Takes slot i from the beam to a tag that can be dragged. Every wait counts from the end of the
// step before, so a longer kScanBeamWait moves the price, the reward and the tag back by the same
// amount.
void GamePlaySceneShopping::scanSequence(int i) {
    const std::string price = numbered(kPricePrefix, i + 1, kPictureSuffix);
    runAction(Sequence::create(CallFunc::create([this] {
                                   playLevel("scannerOn", false);
                                   playEffect(kScanningSound, true);
                               }),
                               DelayTime::create(kScanBeamWait), CallFunc::create([this, price] {
                                   // Ends the looped scanning sound. It stops every effect, so it
                                   // has to stay ahead of the reward and cheer.
                                   stopAllEffect();
                                   // The price display and the tag get the same picture, number i
                                   // + 1: slot 0 shows picture 1.
                                   if (priceSprite) priceSprite->setTexture(price);
                                   if (tagPriceSprite) tagPriceSprite->setTexture(price);
                               }),
                               DelayTime::create(kScanPriceWait), CallFunc::create([this] {
                                   levels::reward(*this, explosionParticle);
                                   levels::cheer(*this);
                               }),
                               DelayTime::create(kScanTagComeWait),
                               CallFunc::create([this] { playLevel("tagCome", false); }),
                               DelayTime::create(kScanTagReadyWait), CallFunc::create([this, i] {
                                   playLevel("tagAni", true);
                                   tag.setReady(i, true);
                                   // One tag serves every scan: where it stands now is home for all
                                   // of them.
                                   tag.recordHomes();
                               })));
}

// ---- follow-ups --------------------------------------------------------------------------------

void GamePlaySceneShopping::productFollowUp(int i) {
    const ProductFollowUp& row = kProductFollowUps[i];
    // The last product's row has to be the checkout one: the other two branches offer product i +
    // 1, which would not exist.
    if (row.toCheckout) {
        levels::reward(*this, explosionParticle);
        levels::cheer(*this);
        runAction(Sequence::create(DelayTime::create(kCheckoutWait),
                                   CallFunc::create([this] { playLevel("bgChange", false); }),
                                   DelayTime::create(kBgChangeWait),
                                   CallFunc::create([this] { playLevel("bagCome", false); }),
                                   DelayTime::create(kBagComeWait), CallFunc::create([this] {
                                       showHandAt(kHandAtScanner);
                                       // Opens checkout at slot 0; tagFollowUp opens the later
                                       // slots one at a time.
                                       scanner.setReady(0, true);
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

// The argument is the slot to open, so slot 1 plays itemAni2. Slot 0 does not come through here:
// the entry sequence opens it without cheer or burst.
void GamePlaySceneShopping::offerProduct(int i) {
    levels::cheer(*this);
    levels::burst(explosionParticle);
    products.setReady(i, true);
    playLevel(numbered("itemAni", i + 1), true);
}

void GamePlaySceneShopping::tagFollowUp(int j) {
    levels::reward(*this, explosionParticle);
    levels::cheer(*this);
    // With 3 products, tags 0 and 1 lead to another scan and tag 2 leads to payment.
    if (j + 1 < kProducts) {
        runAction(Sequence::create(
            DelayTime::create(kBagGoWait), CallFunc::create([this] { playLevel("bagGo", false); }),
            DelayTime::create(kBagBackWait), CallFunc::create([this] {
                playLevel("bagCome", false);
                // scanner.current() is still j here, since slot j + 1 is made ready only at the
                // next step. The picture is therefore j + 1: after the first tag it is picture 1.
                if (scanItemSprite)
                    scanItemSprite->setTexture(
                        numbered(kScanItemPrefix, scanner.current() + 1, kPictureSuffix));
            }),
            DelayTime::create(kNextScanWait), CallFunc::create([this, j] {
                showHandAt(kHandAtScanner);
                scanner.setReady(j + 1, true);
            })));
        return;
    }
    // After the last tag the popup comes in, the price is spoken and the popup leaves; then the
    // machine opens, and only after that can the money be taken. The popup has its own timeline,
    // so its in and out do not touch the level's animations.
    runAction(Sequence::create(
        DelayTime::create(kPopUpInWait), CallFunc::create([this] {
            screens::play(popUpTimeline, "in", false);
            playEffect(kPopUpComeSound);
        }),
        DelayTime::create(kPriceSpeechWait), CallFunc::create([this] { playEffect(kPriceSpeech); }),
        DelayTime::create(kPopUpShownWait),
        CallFunc::create([this] { screens::play(popUpTimeline, "out", false); }),
        DelayTime::create(kCashSpeechWait), CallFunc::create([this] {
            playEffect(kCashSpeech);
            playLevel("machineOpen", false);
        }),
        DelayTime::create(kMoneyReadyWait), CallFunc::create([this] {
            playLevel("moneyAni", true);
            money.setReady(0, true);
            screens::setShown(moneyBoneNode, true);
        })));
}

void GamePlaySceneShopping::paymentFollowUp() {
    levels::reward(*this, explosionParticle);
    levels::cheer(*this);
    runAction(Sequence::create(DelayTime::create(kLevelEndWait),
                               CallFunc::create([this] { levelEnd(); })));
}

// lastLevel is left at false, so the popup keeps its next button. The result is ignored: with no
// popup the level's own buttons remain.
void GamePlaySceneShopping::levelEnd() { kit::showLevelComplete(*this, kLevelNumber); }

// ---- helpers -----------------------------------------------------------------------------------

void GamePlaySceneShopping::playLevel(const std::string& animation, bool loop) {
    // The carries and the scanner were attached to this same timeline, so their pause frames and
    // the animations started here share it.
    screens::play(levelTimeline, animation, loop);
}
