/*
 * Plays the shopping level by passing control round a loop of touches, carries and timed steps. A
 * touch goes to the carries and the scanner; a finished drop or scan calls back a lambda set in
 * init, which runs a step list or readies the tag, and the steps send cues to onCue, which makes
 * the next thing ready. Nodes and step lists come from constant tables that also feed the asset
 * declaration. The wiring in init must be done before the entry steps run, since they play on the
 * timelines registered there.
 */
#include "game/levels/shopping/GamePlaySceneShopping.h"

#include <string>

#include "engine/asset/AssetDeclaration.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/base/SceneFileParts.h"
#include "game/frame/LevelServices.h"
#include "game/levels/kit/LevelEnd.h"

using namespace shopping;

namespace {

using screens::numbered;

// Builds the declaration from the same tables the level plays from, so a product count or pause
// frame changed there carries over. The car and pop-up animation names are written out by hand and
// must be kept in step with the step lists.
engine::AssetDeclaration declaration() {
    engine::SceneFileNeeds level{
        .file = kLevelFile, .children = {}, .animations = {}, .frames = {}};
    kit::declare(GamePlaySceneShopping::children(), level.children);
    // Animation names count products from 1 while the code's slots count from 0, so twelve
    // products give itemAni1 to itemAni12 and itemMove1 to itemMove12.
    for (int k = 1; k <= kProducts; ++k) {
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
    // One picture fewer than there are prices: ShowNextScanItem is sent only by kNextScan, between
    // two scans, so twelve products need item1 to item11. The first scan uses the picture the
    // bag's sprite already has.
    for (int n = 1; n < kProducts; ++n)
        d.pictures.push_back(numbered(kScanItemPrefix, n, kPictureSuffix));
    d.sounds = {kStartSpeech,      kShopSpeech,    kCashSpeech, kSelectionSound, kBasketSound,
                kPressButtonSound, kScanningSound, kCardSound,  kPopUpComeSound, kPriceSpeech};
    d.touch = {GamePlaySceneShopping::touchScreen()};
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

// Ties node paths to the members that receive them. The one table serves declaration(),
// touchScreen() and the look-up in init, so a path is kept in one place. Entries made with checked
// or declared name no member.
std::span<const kit::Child<GamePlaySceneShopping>> GamePlaySceneShopping::children() {
    using L = GamePlaySceneShopping;
    // Static storage keeps the returned span valid after the call ends.
    static constexpr kit::Child<L> kChildren[] = {
        kit::checked<L>("bg"),
        kit::child<&L::carNode>("bg/car"),
        kit::child<&L::trolleyNode>("trali"),
        kit::child<&L::scannerNode>("scanner"),
        kit::child<&L::bagNode>("bag"),
        kit::child<&L::scanItemSprite>("bag/itemScan"),
        kit::child<&L::priceSprite>("price"),
        kit::child<&L::tagNode>("tag"),
        kit::child<&L::tagPriceSprite>("tag/price_0"),
        kit::child<&L::moneyNode>("money"),
        kit::child<&L::cashMachineNode>("dummyMachine"),
        kit::child<&L::charNodes>("char", 2),
        kit::child<&L::moneyBoneNode>(kMoneyBone),
        kit::child<&L::popUpNode>("popUp"),
        kit::declared<L>(frame::kMoreAppsChild),
        kit::child<&L::shelfItems>("bg/item", kProducts),
        kit::child<&L::carriedItems>("itemT", kProducts),
    };
    return kChildren;
}

engine::TouchScreen GamePlaySceneShopping::touchScreen() {
    using L = GamePlaySceneShopping;
    engine::TouchScreen s{
        .name = kFrame.layerName, .file = kLevelFile, .targets = frameTouchTargets(kFrame)};
    // Products are hit on their shelf stand-ins; the scanner is due once the bag has come.
    s.add(kit::touchTargets(kShelvesRow, kit::pathsOf<&L::shelfItems>(children())));
    // The after entry names the animation that kToCheckout plays before it makes scan 0 ready.
    s.targets.push_back({.name = kScannerRow.name,
                         .node = kit::pathOf<&L::scannerNode>(children()),
                         .after = {"bagCome"}});
    s.add(kit::touchTargets(kCheckoutRow, kit::pathsOf<&L::tagNode>(children())));
    s.add(kit::touchTargets(kPaymentRow, kit::pathsOf<&L::moneyNode>(children())));
    return s;
}

// Returns false before any of the level's own wiring if initLevel fails. The look-up has to come
// next, because the node members are null until it fills them and the calls below pass them on.
bool GamePlaySceneShopping::init(engine::PhysicsWorld* world) {
    if (!initLevel(world)) return false;
    kit::lookUp(*this, levelNode, children());

    popUpTimeline = screens::runTimeline(popUpNode, kPopUpFile);
    carTimeline = screens::runTimeline(carNode, kCarFile);
    characters.setUp(charNodes[0], charNodes[1], kCharFiles);
    // Cues travel through the step runner as plain integers; the cast restores the type that the
    // tables gave to kit::call.
    steps.attach(this, explosionParticle,
                 [this](int cue, int slot) { onCue(static_cast<Cue>(cue), slot); });
    // These numbers must match the ones the steps name: kit::loop("carAni", kCarTimeline) plays on
    // whatever is registered under 1.
    steps.setTimeline(kit::kLevelTimeline, levelTimeline);
    steps.setTimeline(kCarTimeline, carTimeline);
    steps.setTimeline(kPopUpTimeline, popUpTimeline);

    // Dropping product i runs its follow-up with slot i + 1, the product to offer next, so after
    // index 0 ProductReady readies slot 1. After index 11 the slot is 12, past the last product,
    // but kToCheckout sends no ProductReady and gives ScanReady its own slot 0.
    products.attach(this, levelTimeline,
                    [this](int i) { steps.run(this, kProductFollowUps[i], i + 1); });
    products.setTarget(trolleyNode);
    tag.attach(this, levelTimeline,
               [this](int j) { steps.runFollowUp(this, kTagFollowUp, j, kProducts); });
    tag.setTarget(bagNode);
    screens::setShown(tagNode, true);
    for (int k = 0; k < kProducts; ++k) {
        screens::setShown(shelfItems[k], true);
        products.setThing(k, carriedItems[k], shelfItems[k]);
        // The twelve tag slots share one node, whereas each product slot has its own pair.
        tag.setThing(k, tagNode);
    }

    screens::setShown(moneyBoneNode, false);
    money.attach(this, levelTimeline, [this](int) { steps.run(this, kPaid); });
    money.setThing(0, moneyNode, moneyBoneNode);
    money.setTarget(cashMachineNode);
    // The money gets a fixed home; the products and the tag have theirs recorded while the level
    // runs.
    money.setHome(0, kMoneyHome);
    scanner.attach(steps, [this](int i) {
        tag.setReady(i, true);
        // One tag serves every scan: where it stands now is home for all of them.
        tag.recordHomes();
    });
    scanner.setControl(scannerNode);
    return true;
}

// ---- entry -------------------------------------------------------------------------------------

void GamePlaySceneShopping::onEnterTransitionDidFinish() {
    GameplayFrame::onEnterTransitionDidFinish();
    steps.run(this, kEntrySteps);
}

// Started by the FirstProductReady cue and not from init, so the idle loop does not begin while
// the characters are still coming in.
void GamePlaySceneShopping::charAni() { characters.runDuet(this); }

// ---- touches -----------------------------------------------------------------------------------

bool GamePlaySceneShopping::onSceneTouchBegan(engine::Touch*, const engine::Vec2& point) {
    // Products, then the scanner (which lets the tag be tested after it), then tag and money.
    if (products.tryPick(point)) return true;
    // The result is not used, so a touch that starts a scan still goes on to the tag and the
    // money. Every path returns true, whether or not something was hit.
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

// The end point is not handed on, so each carry settles its drop from what it learnt in the pick
// and the moves.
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
            // Homes are taken here and not in init because charCome has by now had its 3.333 s to
            // play.
            products.recordHomes();
            break;
        case Cue::ProductReady:
            products.setReady(slot, true);
            break;
        case Cue::ScanReady:
            scanner.setReady(slot, true);
            break;
        case Cue::ShowPrice: {
            // Slots count from 0 and files from 1, so slot 3 gives price/price4.png. Each sprite
            // is tested by itself, so a missing one does not hold back the other.
            const std::string price = numbered(kPricePrefix, slot + 1, kPictureSuffix);
            if (priceSprite) priceSprite->setTexture(price);
            if (tagPriceSprite) tagPriceSprite->setTexture(price);
            break;
        }
        // Takes the scanner's current index and not the slot: an index of 4 gives
        // itemScan/item5.png.
        case Cue::ShowNextScanItem:
            if (scanItemSprite)
                scanItemSprite->setTexture(
                    numbered(kScanItemPrefix, scanner.current() + 1, kPictureSuffix));
            break;
        // Undoes the hiding done in init, so the copy in the hand appears only once the money can
        // be taken.
        case Cue::MoneyReady:
            money.setReady(0, true);
            screens::setShown(moneyBoneNode, true);
            break;
        case Cue::LevelEnd:
            kit::showLevelComplete(*this, kLevelNumber);
            break;
    }
}
