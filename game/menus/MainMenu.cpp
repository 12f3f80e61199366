/*
 * Runs the main menu: its intro, its buttons, the rate-us popup and the waits for overlays opened
 * on top of it. init loads the scene files and prepares paused timelines, onEnter adds the music,
 * sound button, particle and exit dialog, and onEnterTransitionDidFinish starts the intro. Touches
 * enter through onTouchBegan, which picks a handler by position and by a flag per button, rate-us
 * excepted. The handlers share the blocked flag, which refuses new touches while an animation or
 * overlay is busy; timed callbacks and overlay polls clear it again.
 */
#include "game/menus/MainMenu.h"

#include <new>

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"
#include "game/base/Deployment.h"
#include "game/base/SceneFileParts.h"
#include "game/base/SceneTable.h"
#include "game/base/ScreenParts.h"
#include "game/base/StoredKeys.h"
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"
#include "game/promotion/PromotionHooks.h"
#include "game/promotion/Root.h"
#include "game/promotion/exitMenu.h"

namespace {

constexpr const char* kScreen = "MainMenu";
constexpr const char* kMusic = "bg.mp3";
constexpr const char* kWelcome = "sounds/welcome.mp3";
constexpr const char* kWelcomeShort = "welcome.mp3";  // the same file, through the "sounds" folder
constexpr const char* kSelection = frame::kSelectionSound;
constexpr const char* kTouchParticle = frame::kMoveParticle;

constexpr engine::Vec2 kRateUsPosition{480, 320};
constexpr engine::Vec2 kParticleHome = frame::kParticleHome;
constexpr int kRateUsZ = 2;
constexpr int kPrivacyZ = 3;
constexpr int kTouchParticleZ = frame::kTouchParticleZ;
constexpr int kMoreAppsZ = frame::kMoreAppsOverlayZ;

// Intro and character loop timings (seconds).
constexpr double kWelcomeDelay = 0.5, kIncomingDelay = 0.4, kIdleDelay = 2.0;
// Seconds between the tap on play and the change of scene, during which the button's outGoing
// animation is running.
constexpr double kPlayLeaveDelay = 1.5;
// Seconds after a tap on the title before it accepts the next one.
constexpr double kTitleGuard = 2.0;
// How long touches stay blocked while the rate-us popup moves in or out.
constexpr double kPopupSeconds = 0.5;

// Child and animation names here repeat the strings that init and the handlers pass to lookups and
// to screens::play, so both must change together. The character animations are not played directly
// below; the character files are handed to characters.setUp.
const engine::AssetRegistration kAssets{{
    .screen = kScreen,
    .sceneFiles =
        {
            {.file = MainMenu::kSceneFile,
             .children = {MainMenu::kPlayChild, "playParticle", MainMenu::kMoreFunChild,
                          MainMenu::kPrivacyChild, "char1", "char2", "title",
                          MainMenu::kRateUsChild},
             .animations = {"candyAni"},
             .frames = {0}},
            {.file = MainMenu::kPlayFile,
             .children = {},
             .animations = {"inComing", "ani", "outGoing"},
             .frames = {0}},
            {.file = MainMenu::kMoreFunFile,
             .children = {},
             .animations = {"inComing", "ani"},
             .frames = {0}},
            {.file = MainMenu::kTitleFile,
             .children = {},
             .animations = {"inComing", "ani", "touchani"},
             .frames = {0}},
            {.file = MainMenu::kCharFiles[0],
             .children = {},
             .animations = {"ani1", "ani2", "breathing"},
             .frames = {}},
            {.file = MainMenu::kCharFiles[1],
             .children = {},
             .animations = {"ani1", "ani2", "breathing"},
             .frames = {}},
            {.file = MainMenu::kRateUsFile,
             .children = {MainMenu::kYesChild, MainMenu::kNoChild},
             .animations = {"rateusShow", "rateusout"},
             .frames = {0}},
        },
    .pictures = {screens::kCornerPicture},
    .particles = {kTouchParticle},
    // "bg.mp3" and "welcome.mp3" are reached through the "sounds" asset folder; declared here
    // where the files live, since the checker looks at the folder's root only.
    .sounds = {"sounds/bg.mp3", kWelcome, kSelection},
    // The menu's buttons as the file shows them once it came on, the sound button the menu
    // makes; the rate-us popup's once it showed.
    .touch = {{.name = kScreen,
               .file = MainMenu::kSceneFile,
               .targets = {{.name = "play", .node = MainMenu::kPlayChild},
                           {.name = "more games", .node = MainMenu::kMoreFunChild},
                           {.name = "privacy page", .node = MainMenu::kPrivacyChild},
                           {.name = "rate us", .node = MainMenu::kRateUsChild},
                           {.name = "sound",
                            .picture = Music::kSoundOnPicture,
                            .at = MainMenu::kSoundButton}}},
              {.name = "MainMenu rate-us popup",
               .file = MainMenu::kRateUsFile,
               .rootAt = kRateUsPosition,
               .rootAnchor = {0.5f, 0.5f},
               .targets = {{.name = "yes", .node = MainMenu::kYesChild, .after = {"rateusShow"}},
                           {.name = "no", .node = MainMenu::kNoChild, .after = {"rateusShow"}}}}},
}};

}  // namespace

MainMenu::MainMenu() = default;

MainMenu::~MainMenu() {
    // Made in init and handed to the tree on entry; a menu that never entered still owns it.
    if (touchParticle && !touchParticle->getParent()) touchParticle->release();
}

// Returns a scene even when the layer could not be created; it is then simply without a menu.
engine::Scene* MainMenu::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainMenu* layer = create()) scene->addChild(layer);
    return scene;
}

MainMenu* MainMenu::create() { return engine::makeAutoreleased<MainMenu>(); }

// Only a failing base layer makes this return false. The scene files are optional from here on:
// the root has an empty substitute, and the rate-us block is skipped when its file is missing.
bool MainMenu::init() {
    if (!engine::Layer::init()) return false;
    setName(kScreen);

    // The key is set before the feed is requested, so menus built later skip the request for as
    // long as the stored value stays true.
    if (!keys::get(keys::dDone)) {
        keys::set(keys::dDone, true);
        requestMoreAppsFeed();
    }
    Root::getInstance()->showAds(Root::kBanner);

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::Device::setAccelerometerEnabled(true);
    dispatcher->addEventListenerWithSceneGraphPriority(
        engine::EventListenerAcceleration::create(
            [this](engine::Acceleration* a, engine::Event* e) { onAcceleration(a, e); }),
        this);

    touchListener = screens::addTouchHandlers(this);
    screens::addCornerPicture(this);

    // Starting state of the touch gates: play and more games are open at once, the title waits for
    // the last step of the intro, and privacy opens only when an overlay poll has finished.
    blocked = false;
    titleFlag = false;
    keys::set(keys::internetoff, false);
    playFlag = true;
    moreFunFlag = true;
    privacyFlag = false;

    touchParticle = engine::ParticleSystem::create(kTouchParticle);
    touchParticle->setName("touchParticle");
    touchParticle->retain();  // until onEnter adds it

    // A scene file that does not load leaves the menu empty but on stage, with its music and
    // its exit dialog, rather than a scene with no layer that not even the back key leaves.
    menuRoot = screens::loadOrEmpty(kSceneFile, kScreen, "root", screens::kDesignSize);
    addChild(menuRoot, 0);
    // This timeline and those of the play button, more games button and title are created paused;
    // the intro in onEnterTransitionDidFinish sets them going.
    menuTimeline = screens::runTimelinePaused(menuRoot, kSceneFile);

    playButton = screens::childOf(menuRoot, kPlayChild, kScreen, kSceneFile);
    playTimeline = screens::runTimelinePaused(playButton, kPlayFile);
    playParticle = screens::stoppedParticleOf(menuRoot, "playParticle", kScreen, kSceneFile);

    moreFunButton = screens::childOf(menuRoot, kMoreFunChild, kScreen, kSceneFile);
    moreFunTimeline = screens::runTimelinePaused(moreFunButton, kMoreFunFile);
    // Starts invisible and at zero scale, ahead of the inComing animation that the intro plays on
    // it.
    if (moreFunButton) {
        moreFunButton->setVisible(false);
        moreFunButton->setScale(0);
    }

    privacyButton = screens::childOf(menuRoot, kPrivacyChild, kScreen, kSceneFile);
    if (privacyButton) {
        privacyButton->setScale(0);
        privacyButton->setVisible(false);
        privacyButton->setOpacity(0);
    }

    // The array counts from 0 and the file from 1: chars[0] is "char1" and chars[1] is "char2".
    for (int k = 0; k < 2; ++k)
        chars[k] =
            screens::childOf(menuRoot, screens::numbered("char", k + 1), kScreen, kSceneFile);
    characters.setUp(chars[0], chars[1], kCharFiles);

    title = screens::childOf(menuRoot, "title", kScreen, kSceneFile);
    titleTimeline = screens::runTimelinePaused(title, kTitleFile);

    rateUsButton = screens::childOf(menuRoot, kRateUsChild, kScreen, kSceneFile);
    // The popup is added once and stays a child of the menu; opening and closing it is purely a
    // matter of its timeline and the yes and no flags.
    rateUsPopup = engine::SceneFile::loadNode(kRateUsFile);
    if (rateUsPopup) {
        rateUsPopup->setPosition(kRateUsPosition);
        rateUsPopup->setAnchorPoint({0.5f, 0.5f});
        addChild(rateUsPopup, kRateUsZ);
        rateUsTimeline = screens::runTimelinePaused(rateUsPopup, kRateUsFile);
        yesButton = screens::childOf(rateUsPopup, kYesChild, kScreen, kRateUsFile);
        noButton = screens::childOf(rateUsPopup, kNoChild, kScreen, kRateUsFile);
    }

    // The popup's buttons are in the tree from the start, so these flags keep them from reacting
    // until onRateUs has shown the popup.
    noFlag = false;
    yesFlag = false;
    return true;
}

void MainMenu::onEnter() {
    playbackGroundMusic(kMusic);
    addSoundButton(kSoundButton, this);
    // The parent test makes a repeated entry harmless: once the particle is in the tree, it is
    // neither added nor released a second time.
    if (touchParticle && !touchParticle->getParent()) {
        touchParticle->setPosition(kParticleHome);
        addChild(touchParticle, kTouchParticleZ);
        // Gives back the reference taken in init. It must follow addChild, when the tree already
        // holds the particle; the other way round the particle could be destroyed before it is
        // added.
        touchParticle->release();
        // Keeps the particle quiet until a touch resets it.
        touchParticle->stopSystem();
    }
    exitDialog = exitMenu::addTo(this, kScreen);
    engine::Layer::onEnter();
}

void MainMenu::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    using engine::CallFunc;
    using engine::DelayTime;

    characters.runDuet(this);

    blocked = false;

    runAction(engine::Sequence::create(DelayTime::create(kWelcomeDelay),
                                       CallFunc::create([this] { playEffect(kWelcome); }),
                                       DelayTime::create(kIncomingDelay), CallFunc::create([this] {
                                           screens::play(moreFunTimeline, "inComing", false);
                                           screens::play(titleTimeline, "inComing", false);
                                           screens::play(playTimeline, "inComing", false);
                                           screens::play(menuTimeline, "candyAni", true);
                                       }),
                                       DelayTime::create(kIdleDelay), CallFunc::create([this] {
                                           screens::play(playTimeline, "ani", true);
                                           screens::play(moreFunTimeline, "ani", true);
                                           screens::play(titleTimeline, "ani", true);
                                           titleFlag = true;
                                       })));
}

// Runs the callback as an action of this layer, so stopAllActions drops whatever is still pending.
// Anything that must survive that call has to be scheduled after it, as onPlay does.
void MainMenu::after(double seconds, std::function<void()> fn) {
    runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                       engine::CallFunc::create(std::move(fn))));
}

// ---- touches ----------------------------------------------------------------------------------

bool MainMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    ELOG_DEBUG(" __ %d  __ e = %d", isSceneTouchEnable() ? 1 : 0, blocked ? 1 : 0);
    // Tested before the particle is touched, so a refused tap leaves no visible trace.
    if (blocked) return false;

    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    if (touchParticle) {
        touchParticle->setPosition(point);
        touchParticle->resetSystem();
    }

    // These tests are not exclusive: one touch can reach several handlers if their areas overlap,
    // and blocked is not read again in between. The flags settle some overlaps by order. onPrivacy
    // clears the more games and play flags, for example, so a touch that opened the privacy page
    // cannot also start the game.
    if (privacyFlag && screens::hits(privacyButton, point)) onPrivacy();
    if (moreFunFlag && screens::hits(moreFunButton, point)) onMoreFun();
    if (playFlag && screens::hits(playButton, point)) onPlay();
    if (titleFlag && screens::hits(title, point)) onTitle();
    // Has no flag of its own; only blocked holds it back. The same touch cannot go on to hit yes
    // or no, since onRateUs raises their flags half a second later.
    if (screens::hits(rateUsButton, point)) onRateUs();
    if (yesFlag && screens::hits(yesButton, point)) onYes();
    if (noFlag && screens::hits(noButton, point)) {
        onNo();
        return true;
    }
    return true;
}

void MainMenu::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (touchParticle) touchParticle->setPosition(convertToNodeSpace(touch->getLocation()));
}

void MainMenu::onTouchEnded(engine::Touch*, engine::Event*) {
    if (touchParticle) touchParticle->stopSystem();
}

// A cancelled touch has to stop the particle like a lifted finger, or it would go on emitting with
// no touch to follow.
void MainMenu::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    onTouchEnded(touch, event);
}

void MainMenu::onAcceleration(engine::Acceleration*, engine::Event*) {}

// Closes the menu in three ways: blocked, scene touch disabled and the button flags cleared. The
// poll started at the end undoes them all when the overlay reports that it is closed.
void MainMenu::onPrivacy() {
    stopAllEffect();
    blocked = true;
    disableSceneTouch();
    moreFunFlag = false;
    playFlag = false;
    playEffect(kSelection);
    // Must be reset before the overlay opens. The poll takes true as "closed", so a value left
    // from an earlier visit would end the wait while the page is still up.
    keys::set(keys::privacyload, false);
    openPrivacyPopup(this, kPrivacyZ);
    privacyFlag = false;
    privacyload();
}

// Follows the same pattern as onPrivacy with its own key, but leaves it to the poll's callback to
// set blocked.
void MainMenu::onMoreFun() {
    stopAllEffect();
    playEffect(kSelection);
    moreFunFlag = false;
    playFlag = false;
    privacyFlag = false;
    keys::set(keys::MoreAppClick, false);
    openMoreAppsOverlay(this, kMoreAppsZ);
    morefunload();
}

// The order matters. Input is shut off first, then the layer's actions are stopped, and only then
// is the departure scheduled, because stopAllActions would otherwise cancel it too.
void MainMenu::onPlay() {
    stopAllEffect();
    playEffect(kSelection);
    if (touchParticle) touchParticle->resetSystem();
    if (playParticle) playParticle->resetSystem();
    blocked = true;
    screens::play(playTimeline, "outGoing", false);
    // Clears every listener of the dispatcher, not just this layer's, so no other input handler
    // acts during the 1.5 s before the scene changes.
    engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    // Ends the intro and any delayed callback still waiting, such as one that would set blocked
    // back to false.
    stopAllActions();
    stopAllEffect();
    after(kPlayLeaveDelay, [this] {
        playEffect(kSelection);
        runScene(createSelectionScene());
    });
}

void MainMenu::onTitle() {
    titleFlag = false;
    playEffect(kWelcomeShort);
    screens::play(titleTimeline, "touchani", false);
    // The guard runs on the title node rather than on the layer, so stopping the layer's own
    // actions does not cancel it. title cannot be null here, as the touch has just hit it.
    title->runAction(
        engine::Sequence::create(engine::DelayTime::create(kTitleGuard),
                                 engine::CallFunc::create([this] { titleFlag = true; })));
}

// Blocks the menu for the 0.5 s of the show animation, then opens yes and no. playFlag stays off
// beyond that, so the play button cannot be triggered while the popup waits for an answer; onYes
// and onNo turn it back on.
void MainMenu::onRateUs() {
    screens::play(rateUsTimeline, "rateusShow", false);
    blocked = true;
    playFlag = false;
    after(kPopupSeconds, [this] {
        blocked = false;
        yesFlag = true;
        noFlag = true;
    });
}

void MainMenu::onYes() {
    const std::string url = Deployment::current().storePageUrl(kAppId);
    // An empty address is logged and nothing is opened, yet the popup closes as usual and the menu
    // becomes usable again.
    if (url.empty())
        ELOG_WARN("MainMenu: no store page address in this deployment; rate-us opens nothing");
    else
        engine::Url::open(url);
    screens::play(rateUsTimeline, "rateusout", false);
    blocked = true;
    after(kPopupSeconds, [this] {
        playFlag = true;
        blocked = false;
    });
    yesFlag = false;
}

// Closes the popup without opening a page. Play returns together with the end of the block, 0.5 s
// later, so taps during the closing animation do nothing.
void MainMenu::onNo() {
    screens::play(rateUsTimeline, "rateusout", false);
    blocked = true;
    after(kPopupSeconds, [this] {
        blocked = false;
        playFlag = true;
    });
    noFlag = false;
}

// ---- the overlay polls ------------------------------------------------------------------------

void MainMenu::privacyload() { pollOverlayClosed(keys::privacyload); }

void MainMenu::morefunload() { pollOverlayClosed(keys::MoreAppClick); }

// Both polls: blocked until the overlay has written true under its key.
void MainMenu::pollOverlayClosed(const keys::BoolKey& closedKey) {
    const keys::BoolKey* key = &closedKey;  // the keys are constants with static storage
    // The callback's result steers the poll: false means the overlay is still open and the check
    // is to be repeated, true ends it.
    screens::pollOverlay(this, [this, key] {
        // Set again on each check, not just once, so that another callback clearing blocked in the
        // meantime does not leave the menu open under the overlay.
        blocked = true;
        if (!keys::get(*key)) return false;
        blocked = false;
        // Undoes the disableSceneTouch of onPrivacy; the more games path reaches this line too,
        // though it did not disable scene touch itself.
        enableSceneTouch();
        moreFunFlag = true;
        playFlag = true;
        // Turned on after either overlay, although init left it off: this is the one place that
        // lets the privacy button react.
        privacyFlag = true;
        return true;
    });
}
