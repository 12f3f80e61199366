/*
 * Builds and runs the common part of the selection and level screens, with a FrameTable row
 * deciding the variations. The init steps create listeners, particles, the scene-file node and
 * usually the buttons; onEnter then adds what the row defers. Each new touch must get past the
 * scene touch gate, the exit dialog and overlayFlag in touchPrologue before the common buttons are
 * tested and the onSceneTouch hooks see it. A button either changes the scene, after stopping
 * actions and dropping listeners, or starts a temporary state (overlay, screenshot) that a later
 * callback undoes.
 */
#include "game/frame/GameplayFrame.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/platform/Device.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/PhysicsWorld.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "game/base/SceneFileParts.h"
#include "game/base/SceneTable.h"
#include "game/base/StoredKeys.h"
#include "game/frame/LevelServices.h"
#include "game/promotion/PromotionHooks.h"
#include "game/promotion/exitMenu.h"

namespace {

const engine::AssetRegistration kFrameAssets{{
    .screen = "GameplayFrame",
    .sceneFiles = {},
    .pictures = {frame::kHomePicture, frame::kNextPicture, frame::kCameraPicture,
                 frame::kCornerPicture, frame::kHandPicture},
    .particles = {frame::kMoveParticle, frame::kTinyParticle},
    .sounds = {frame::kSelectionSound, frame::kCameraSound},
}};

// createTargetScene handles None, MainMenu and Selection before calling this, so 0 does not reach
// createLevelScene with the present enumerators. A new level target needs its own case here, or it
// would be built as level 0.
int levelOf(SceneTarget target) {
    switch (target) {
        case SceneTarget::Level1:
            return 1;
        case SceneTarget::Level2:
            return 2;
        case SceneTarget::Level3:
            return 3;
        case SceneTarget::Level4:
            return 4;
        default:
            return 0;
    }
}

// Actions of the whole tree: a level runs its sequences on its nodes as well as on its layer.
void stopActionsOfTree(engine::Node* node) {
    // stopAllActions covers just the node it is called on, so the recursion is what reaches nodes
    // nested several levels down.
    node->stopAllActions();
    for (engine::Node* child : node->getChildren()) stopActionsOfTree(child);
}

// The layer owns the button once it is added; the returned pointer is for later tests and
// visibility changes. A scale of 0, as for the camera in kShopping, gives a button that exists but
// has no touchable area until something scales it up.
engine::Sprite* makeButton(const char* picture, const char* name, const ButtonPlacement& place,
                           engine::Node* layer) {
    engine::Sprite* button = engine::Sprite::create(picture);
    button->setName(name);
    button->setPosition(place.position);
    button->setScale(place.scale);
    layer->addChild(button, place.z);
    return button;
}

}  // namespace

engine::Scene* createTargetScene(SceneTarget target) {
    switch (target) {
        case SceneTarget::None:
            return nullptr;
        case SceneTarget::MainMenu:
            return createMainMenuScene();
        case SceneTarget::Selection:
            return createSelectionScene();
        default:
            return createLevelScene(levelOf(target));
    }
}

// The row is held by reference, not copied, so it must outlive the frame. The constexpr rows at
// namespace scope do.
GameplayFrame::GameplayFrame(const FrameTable& table) : _table(table) {}
// placeTouchParticles clears _particlesHeld after its own release, so the extra reference is given
// back once, either there or here.
GameplayFrame::~GameplayFrame() {
    // Particles made in init for the entry hook are held until it adds them; a scene that
    // never entered still holds them.
    if (_particlesHeld)
        for (engine::ParticleSystem* particle : trailParticles)
            if (particle) particle->release();
}

// ---- initialisation steps ----------------------------------------------------------------------

bool GameplayFrame::initFrameLayer() {
    if (!engine::Layer::init()) return false;
    setName(_table.layerName);
    // The purge keeps what the picture budget holds rather than emptying the cache: screens
    // share most of their pictures, and decoding them again was most of a scene's build.
    engine::TextureCache::getInstance().trimToBudget();
    return true;
}

engine::Node* GameplayFrame::levelChild(engine::Node* parent, std::string_view path) const {
    return screens::childOf(parent, path, _table.layerName, _table.sceneFile);
}

bool GameplayFrame::initLevel(engine::PhysicsWorld* world) {
    const LevelSetUp& row = _table.level;
    if (!initFrameLayer()) return false;
    registerFrameListeners(world);
    // kCandyMaking stores 2 here. kShopping keeps the default -1, so whatever value was stored
    // before stays as it is.
    if (row.handOnScene >= 0) keys::set(keys::handOnScene, row.handOnScene);
    addCornerPicture();
    overlayFlag = false;
    createTouchParticles();
    levelNode = screens::loadOrEmpty(_table.sceneFile, _table.layerName, row.emptyName);
    // kShopping has firstFrame 0, which passes the test and holds the timeline on frame 0;
    // kCandyMaking keeps the default -1 and takes the other branch.
    levelTimeline = row.firstFrame >= 0
                        ? screens::runTimelinePaused(levelNode, _table.sceneFile, row.firstFrame)
                        : screens::runTimeline(levelNode, _table.sceneFile);
    levelNode->setPosition(0, 0);
    addChild(levelNode, 0);
    explosionParticle = frame::addRewardBurst(this);
    // Needs the loaded levelNode, and must precede createCommonButtons, which moves the more-apps
    // button only if it has already been found.
    adoptMoreAppsButton(levelNode);
    if (!_table.buttonsOnEntry) createCommonButtons();
    return true;
}

void GameplayFrame::registerFrameListeners(engine::PhysicsWorld* world) {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Rows without physics ignore the world argument, which createFrameScene passes as null for
    // them.
    if (_table.physics) {
        setPhyWorld(world);
        auto* contact = engine::EventListenerPhysicsContact::create();
        // onContactBegin is not virtual, so this lambda calls the frame's version even if a level
        // declares a function of the same name.
        contact->onContactBegin = [this](engine::PhysicsContact& c) { return onContactBegin(c); };
        dispatcher->addEventListenerWithSceneGraphPriority(contact, this);
    }

    engine::Device::setAccelerometerEnabled(true);
    // onAcceleration is virtual, so a level's override is reached from here without registering a
    // second listener.
    auto* acceleration = engine::EventListenerAcceleration::create(
        [this](engine::Acceleration* a, engine::Event* e) { onAcceleration(a, e); });
    dispatcher->addEventListenerWithSceneGraphPriority(acceleration, this);

    touchListener = screens::addTouchHandlers(this);
}

void GameplayFrame::addCornerPicture() { screens::addCornerPicture(this); }

void GameplayFrame::adoptMoreAppsButton(engine::Node* sceneRoot) {
    moreAppsButton = levelChild(sceneRoot, frame::kMoreAppsChild);
    if (!moreAppsButton) return;
    // kDressUp has -1 and keeps the z-order from its scene file; the other rows set 5.
    if (_table.moreAppsZ >= 0) moreAppsButton->setLocalZOrder(_table.moreAppsZ);
    if (_table.moreAppsFirstScale >= 0) moreAppsButton->setScale(_table.moreAppsFirstScale);
    // At scale 0 its bounding box is a single point: only an animation of the scene file could
    // make it a real target.
    moreAppsButton->setVisible(false);
    moreAppsButton->setScale(0);
}

void GameplayFrame::createTouchParticles() {
    // The count is capped at the array's three slots. With kShopping's count of 1, slots 1 and 2
    // stay null, which is why the loops over trailParticles test each pointer.
    const int count = std::min<int>(_table.trailParticles, static_cast<int>(trailParticles.size()));
    for (int i = 0; i < count; ++i) {
        engine::ParticleSystem* particle = engine::ParticleSystem::create(_table.touchParticleFile);
        // A count of 3 yields the names touchParticle, trailParticle1 and trailParticle2.
        particle->setName(i == 0 ? "touchParticle" : "trailParticle" + std::to_string(i));
        // Kept alive until the entry hook adds it to the tree.
        if (_table.buttonsOnEntry) particle->retain();
        trailParticles[i] = particle;
    }
    // Null if a row asks for no particles; the touch handlers test for that before using it.
    touchParticle = trailParticles[0];
    _particlesHeld = _table.buttonsOnEntry;
    if (!_table.buttonsOnEntry) placeTouchParticles();
}

void GameplayFrame::placeTouchParticles() {
    for (engine::ParticleSystem* particle : trailParticles) {
        if (!particle) continue;
        // onEnter can run more than once for the same layer. A particle that already has a parent
        // is not added again.
        if (!particle->getParent()) {
            particle->setPosition(frame::kParticleHome);
            addChild(particle, frame::kTouchParticleZ);
            // Nothing is emitted until touchPrologue calls resetSystem at the first accepted
            // touch.
            particle->stopSystem();
        }
        // The release comes after addChild, so the tree already holds its own reference. In the
        // reverse order the particle could be destroyed before it was added.
        if (_particlesHeld) particle->release();
    }
    _particlesHeld = false;
}

std::vector<engine::TouchTarget> frameTouchTargets(const FrameTable& t) {
    std::vector<engine::TouchTarget> out;
    auto button = [&](const char* name, const char* picture, const ButtonPlacement& b) {
        if (b.present)
            out.push_back({.name = name, .picture = picture, .at = b.position, .scale = b.scale});
    };
    button("home", frame::kHomePicture, t.home);
    out.push_back({.name = "sound", .picture = Music::kSoundOnPicture, .at = t.sound});
    // Only the first testCount entries count as tested. For kSelection that is 2 of
    // kMoreAppsFirst, MoreApps and Home; Next sits at index 2, so the search ends at its limit and
    // next is left out.
    const bool nextTested = std::find(t.tests.begin(), t.tests.begin() + t.testCount,
                                      FrameButton::Next) != t.tests.begin() + t.testCount;
    if (nextTested) button("next", frame::kNextPicture, t.next);
    button("camera", frame::kCameraPicture, t.camera);
    engine::TouchTarget moreApps{.name = "more apps", .node = frame::kMoreAppsChild, .scale = 0};
    // The same condition makes createCommonButtons move the real node, so the two places have to
    // change together.
    if (t.placeMoreApps) moreApps.movedTo = t.moreAppsPosition;
    out.push_back(moreApps);
    return out;
}

// A button the row does not have leaves its member null, such as the camera in kSelection, and
// setFrameButtonsVisible skips it.
void GameplayFrame::createCommonButtons() {
    if (_table.placeMoreApps && moreAppsButton)
        moreAppsButton->setPosition(_table.moreAppsPosition);
    if (_table.home.present)
        homeButton = makeButton(frame::kHomePicture, "home", _table.home, this);
    addSoundButton(_table.sound, this);
    if (_table.next.present)
        nextButton = makeButton(frame::kNextPicture, "next", _table.next, this);
    if (_table.camera.present)
        cameraButton = makeButton(frame::kCameraPicture, "camera", _table.camera, this);
}

void GameplayFrame::createHandPointer() {
    // onEnter calls this on each entry; testing handPointer keeps it to a single hand. The
    // position is set before the shake starts because the shake moves relative to where the hand
    // stands.
    if (!_table.hand.present || handPointer) return;
    handPointer = engine::Sprite::create(frame::kHandPicture);
    handPointer->setName("hand");
    if (_table.hand.placed) handPointer->setPosition(_table.hand.position);
    startHandShake();
    handPointer->setVisible(false);
    addChild(handPointer, _table.hand.z);
}

// handPointer must exist: createHandPointer calls this after making it, and showHandAt returns
// early without one.
void GameplayFrame::startHandShake() {
    const HandPointerSpec& hand = _table.hand;
    if (hand.eased)
        shakeNodeEase(handPointer, hand.shake.x, hand.shake.y, hand.seconds);
    else
        shakeNode(handPointer, hand.shake.x, hand.shake.y, hand.seconds);
}

void GameplayFrame::addExitDialog() {
    exitDialog = exitMenu::addTo(this, _table.layerName);
    // What a finger carries when the dialog opens goes home; its lift later finds nothing.
    if (exitDialog)
        exitDialog->setOnOpen([this] {
            if (touchParticle) touchParticle->stopSystem();
            // Called directly because onTouchEnded does not pass ends on while the dialog is open.
            // Overrides must accept the null touch and must not take the zero point for a real
            // drop position.
            onSceneTouchEnded(nullptr, {});
        });
}

void GameplayFrame::setPhyWorld(engine::PhysicsWorld* world) {
    physicsWorld = world;
    // A static frame around the visible area, on its own node at the centre.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Node* edge = engine::Node::create();
    edge->setName("edgeBox");
    edge->setPhysicsBody(
        engine::PhysicsBody::createEdgeBox(visible, engine::PHYSICSBODY_MATERIAL_DEFAULT, 3));
    // The edge box is centred on its node, so half the visible size puts its sides on the borders:
    // an area of 960 by 640 gives a centre of 480, 320.
    edge->setPosition(visible.width / 2, visible.height / 2);
    addChild(edge);
}

// ---- entry hook -------------------------------------------------------------------------------

void GameplayFrame::onEnter() {
    // These rows get here what their init left out. placeTouchParticles also ends the extra
    // reference taken in createTouchParticles.
    if (_table.buttonsOnEntry) {
        createCommonButtons();
        placeTouchParticles();
        createHandPointer();
    }
    loadInterAd(this, nullptr);
    if (!_table.buttonsOnEntry) {
        createHandPointer();
        addExitDialog();
    }
    engine::Layer::onEnter();
    // During Layer::onEnter these rows still have a null exitDialog on first entry, which
    // isExitDialogOpen reads as closed.
    if (_table.buttonsOnEntry) addExitDialog();
}

// ---- touches ----------------------------------------------------------------------------------

engine::Vec2 GameplayFrame::touchPointOf(engine::Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

bool GameplayFrame::isExitDialogOpen() const { return exitDialog && exitDialog->isDialogOpen(); }

void GameplayFrame::reopenSceneTouch() {
    if (exitDialog && exitDialog->holdsGate()) return;
    enableSceneTouch();
}

// point is written only once the gate and dialog tests pass, so a caller may rely on it only when
// the result is Continue.
GameplayFrame::Prologue GameplayFrame::touchPrologue(engine::Touch* touch, engine::Vec2& point) {
    if (!isSceneTouchEnable() || isExitDialogOpen()) return Prologue::Refused;
    point = touchPointOf(touch);
    // Tested before the particle is restarted, so a touch on the overlay draws no trail beneath
    // it.
    if (overlayFlag) return Prologue::Refused;
    if (touchParticle) {
        touchParticle->setPosition(point);
        touchParticle->resetSystem();
    }
    for (int i = 0; i < _table.testCount; ++i) {
        switch (_table.tests[i]) {
            case FrameButton::MoreApps:
                // Opening the overlay does not end the prologue: later buttons are still tested
                // and this same touch can reach the scene. overlayFlag refuses touches from the
                // next one on.
                if (screens::touched(moreAppsButton, point)) openMoreApps();
                break;
            case FrameButton::Home:
                if (screens::touched(homeButton, point)) {
                    goHome();
                    // With kShopping the loop goes on to Next, MoreApps and Camera and the level
                    // still receives the touch, although the new scene has been requested.
                    // kCandyMaking returns Left at once.
                    if (!_table.homeContinues) return Prologue::Left;
                }
                break;
            case FrameButton::Next:
                // The target test keeps goNext from ever being run with None, for which
                // createTargetScene returns null.
                if (_table.nextTarget != SceneTarget::None && screens::touched(nextButton, point)) {
                    goNext();
                    return Prologue::Left;
                }
                break;
            case FrameButton::Camera:
                if (screens::touched(cameraButton, point)) takeScreenshot();
                break;
        }
    }
    return Prologue::Continue;
}

bool GameplayFrame::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::Vec2 point;
    // Refused and Left both become false, so the touch is not claimed and no moved or ended call
    // follows for it.
    if (touchPrologue(touch, point) != Prologue::Continue) return false;
    return onSceneTouchBegan(touch, point);
}

void GameplayFrame::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // A finger that went down before the dialog opened moves nothing under it.
    if (isExitDialogOpen()) return;
    const engine::Vec2 point = touchPointOf(touch);
    if (touchParticle) touchParticle->setPosition(point);
    onSceneTouchMoved(touch, point);
}

void GameplayFrame::onTouchEnded(engine::Touch* touch, engine::Event*) {
    // Stopped before the dialog test, so the trail ends with the finger even when the dialog keeps
    // the end from the scene.
    if (touchParticle) touchParticle->stopSystem();
    if (isExitDialogOpen()) return;
    onSceneTouchEnded(touch, touchPointOf(touch));
}

void GameplayFrame::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    // Goes through the virtual onTouchEnded, so a level's override handles cancelled touches too.
    onTouchEnded(touch, event);
    if (_table.trailParticles > 1 && touchParticle) touchParticle->stopSystem();
}

// The default claims the touch, so a scene that overrides only the moved or ended hook still gets
// those calls.
bool GameplayFrame::onSceneTouchBegan(engine::Touch*, const engine::Vec2&) { return true; }
void GameplayFrame::onSceneTouchMoved(engine::Touch*, const engine::Vec2&) {}
void GameplayFrame::onSceneTouchEnded(engine::Touch*, const engine::Vec2&) {}

void GameplayFrame::onAcceleration(engine::Acceleration*, engine::Event*) {}

bool GameplayFrame::onContactBegin(engine::PhysicsContact&) { return false; }
bool GameplayFrame::onContactPreSolve(engine::PhysicsContact&, engine::PhysicsContactPreSolve&) {
    return false;
}
void GameplayFrame::onContactPostSolve(engine::PhysicsContact&,
                                       const engine::PhysicsContactPostSolve&) {}

// ---- the buttons ------------------------------------------------------------------------------

void GameplayFrame::openMoreApps() {
    overlayFlag = true;
    stopAllEffect();
    playEffect(frame::kSelectionSound);
    // Must be cleared before polling starts: a true left from an earlier overlay would make the
    // first poll drop overlayFlag while the new overlay is still up.
    keys::set(keys::MoreAppClick, false);
    moreappCheck();
    openMoreAppsOverlay(this, frame::kMoreAppsOverlayZ);
}

void GameplayFrame::moreappCheck() {
    // Returning true ends the polling. As the key is looked at every 2 s, touches can stay refused
    // for up to about that long after the overlay closes.
    screens::pollOverlay(this, [this] {
        if (!keys::get(keys::MoreAppClick)) return false;
        overlayFlag = false;
        return true;
    });
}

void GameplayFrame::leaveScene() {
    stopActionsOfTree(this);
    stopLoopedEffects();
}

void GameplayFrame::onExitTransitionDidStart() {
    // Whichever way the scene was left; home, next and the popup's buttons did it already, so
    // the frame between their tap and the change ran nothing of the scene either.
    leaveScene();
    engine::Layer::onExitTransitionDidStart();
}

void GameplayFrame::goHome() {
    if (_table.homeSwitchesGateOff) disableSceneTouch();
    leaveScene();
    stopAllEffect();
    // Played after stopAllEffect, which would otherwise cut off the tap sound as well.
    playEffect(frame::kSelectionSound);
    // kShopping stores 4 here; kSelection has -1 and leaves the stored value alone.
    if (_table.handPointerPosition >= 0)
        keys::set(keys::HandPointerPosition, _table.handPointerPosition);
    // Has to happen before the target scene is built: frame scenes register their listeners during
    // init, and a later removal would take those away too.
    engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    engine::Scene* scene = createTargetScene(_table.homeTarget);
    if (_table.homeWithInterScene)
        runWithInterScene(scene);
    else
        runScene(scene);
}

void GameplayFrame::goNext() {
    engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    leaveScene();
    stopAllEffect();
    playEffect(frame::kSelectionSound);
    runScene(createTargetScene(_table.nextTarget));
}

// Showing makes every existing button visible; no earlier hidden state is remembered.
void GameplayFrame::setFrameButtonsVisible(bool visible) {
    for (engine::Node* button :
         {static_cast<engine::Node*>(homeButton), static_cast<engine::Node*>(cameraButton),
          static_cast<engine::Node*>(nextButton)})
        if (button) button->setVisible(visible);
}

void GameplayFrame::takeScreenshot() {
    // The gate stays shut until onScreenShot, so no button can be pressed while the screen is
    // stripped for the picture. Everything hidden below has its counterpart there, and a new
    // hidden item needs one too.
    disableSceneTouch();
    playEffect(frame::kCameraSound);
    onCameraTapped();
    setFrameButtonsVisible(false);
    setScreenshotHidden(true);
    hideSoundBtn();
    setScale(1, 1);
    // As at set-up, the purge keeps what the picture budget holds: emptying the cache would
    // only make the screens after this one decode their pictures again.
    engine::TextureCache::getInstance().trimToBudget();
    // The layer stays alive until the capture reports back, even if the scene goes meanwhile.
    engine::RefPtr<GameplayFrame> self(this);
    engine::Capture::captureScreen(
        [self](bool ok, const std::string& path) { self->onScreenShot(ok, path); },
        frame::kScreenshotFile);
}

void GameplayFrame::onScreenShot(bool, const std::string&) {
    // Runs for a failed capture as well, since otherwise the buttons would stay hidden and the
    // gate shut. An exit dialog that holds the gate by now keeps it closed.
    reopenSceneTouch();
    setFrameButtonsVisible(true);
    showSoundBtn();
    setScreenshotHidden(false);
}

void GameplayFrame::showHandAt(const engine::Vec2& point) {
    if (!handPointer) return;
    // A move-by remembers where it started, so the shake is restarted around the new point.
    handPointer->stopAllActions();
    handPointer->setPosition(point);
    startHandShake();
    handPointer->setVisible(true);
}

void GameplayFrame::hideHand() {
    // The shake goes on running while the hand is hidden; showHandAt stops and restarts it at the
    // next point.
    if (handPointer) handPointer->setVisible(false);
}
