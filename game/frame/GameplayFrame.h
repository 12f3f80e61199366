#pragma once
// The frame shared by the level selection and the four level scenes: creation steps, the
// listeners, the row of common buttons (home, sound, next, camera, more apps), the entry hook,
// the first part of every touch, the more-apps polling and the screenshot. It is written once;
// where the five scenes differ, a constexpr FrameTable row says how (frame::kSelection,
// frame::kShopping, ...).
//
// The frame's set-up, in its usual order (each scene weaves its own work in between, so the
// parts are separate calls):
//   the layer's init and the picture-cache purge           initFrameLayer()
//   physics world and contacts, accelerometer, the
//   swallowing touch listener                              registerFrameListeners(world)
//   "black.png" in the top-left corner                     addCornerPicture()
//   the overlay flag cleared                               overlayFlag = false
//   the scene file's "moreGames" as more-apps button       adoptMoreAppsButton(sceneRoot)
//   the touch particle(s)                                  createTouchParticles()
//   home, sound, next, camera                              createCommonButtons()
// Scenes that create their buttons in the entry hook (candy making, dress-up:
// FrameTable::buttonsOnEntry) leave out the last; onEnter() does it. Every level takes the
// whole set-up, its scene file, level timeline, reward burst and more-apps button included,
// from initLevel(); the selection weaves its own. A scene overriding onEnter() or
// onEnterTransitionDidFinish() calls the frame's version.
//
// How a level builds on it (shopping as the example; its init() starts with initLevel()):
//
//     class GamePlaySceneShopping : public GameplayFrame {
//     public:
//         static constexpr const FrameTable& kFrame = frame::kShopping;
//         GamePlaySceneShopping() : GameplayFrame(kFrame) {}
//         static engine::Scene* createScene();  // createFrameScene: the scene kFrame asks for
//         using GameplayFrame::init;
//         bool init(engine::PhysicsWorld* world);  // the steps above and the level's set-up
//     protected:
//         // After the prologue; p is the touch in the layer's space.
//         bool onSceneTouchBegan(engine::Touch*, const engine::Vec2& p) override;
//         void onSceneTouchMoved(engine::Touch*, const engine::Vec2& p) override;
//         void onSceneTouchEnded(engine::Touch*, const engine::Vec2& p) override;
//     };
//
// A level shows and hides the frame's hint hand with showHandAt() / hideHand(), and leaves
// nodes out of the screenshot by overriding setScreenshotHidden().
//
// The touch rules every scene on the frame and every kit mechanism share:
//   - a button or thing takes a touch only when its box on the screen has an area and it and
//     its ancestors are shown (screens::touched); a drop zone is not touched (screens::hits);
//   - while the exit dialog is open the scene neither picks, moves, drops nor presses: the
//     prologue refuses, moves and ends are not passed on, a thing carried when it opened is let
//     go of (onSceneTouchEnded with a null touch) and goes home, and the touch gate a return
//     closed opens again only by the dialog's rule (reopenSceneTouch);
//   - leaving the scene (home, next, the level-complete popup, any other change) stops every
//     action of its tree and its looped sounds (leaveScene), so nothing of it plays on over the
//     next screen.
//
// Touch began runs touchPrologue(): the touch gate, the touch point in the layer's space, the
// overlay flag, the touch particle, then the common buttons in the row's test order. When the
// prologue lets the touch through, onSceneTouchBegan(touch, point) gets it and its result is
// returned. Moved and ended move or stop the touch particle first and then call
// onSceneTouchMoved / onSceneTouchEnded; cancelled is ended (candy making and dress-up stop the
// particle once more afterwards).
#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "engine/asset/TouchTargets.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"
#include "game/base/ScreenParts.h"
#include "game/promotion/loadAd.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class ParticleSystem;
class PhysicsContact;
class PhysicsContactPreSolve;
class PhysicsContactPostSolve;
class PhysicsWorld;
class Sprite;
class Timeline;
class Touch;
struct Acceleration;
}  // namespace engine
class exitMenu;

// The common buttons, as the prologue tests them.
enum class FrameButton : uint8_t { MoreApps, Home, Next, Camera };

// Where home and next lead.
enum class SceneTarget : uint8_t { None, MainMenu, Selection, Level1, Level2, Level3, Level4 };

struct ButtonPlacement {
    bool present = false;
    engine::Vec2 position;
    int z = 1;
    float scale = 1;
};

struct HandPointerSpec {
    bool present = false;
    // Dress-up places the hand when it is made; shopping and cleaning place it when they show it.
    bool placed = false;
    engine::Vec2 position;
    int z = 7;
    // Music::shakeNodeEase (true) or Music::shakeNode, by `shake` each way over `seconds`.
    bool eased = true;
    engine::Vec2 shake;
    float seconds = 0.5f;
};

// A level's set-up (initLevel).
struct LevelSetUp {
    const char* emptyName = nullptr;  // the empty node that stands in for a scene file that fails
    int handOnScene = -1;             // stored under "handOnScene"; < 0: not written
    int firstFrame = -1;              // the level timeline shows it and stays; < 0: left idle
};

// One scene's differences from the others.
struct FrameTable {
    const char* layerName;  // the scene layer's node name (its class name)
    const char* sceneFile;  // the main scene file; its child "moreGames" is the more-apps button
    bool physics;           // created with a physics world (selection, shopping, cleaning)
    bool buttonsOnEntry;    // buttons, trail particles and hand made in the entry hook, and
                            // the exit dialog added after the engine's entry work
    const char* touchParticleFile;
    int trailParticles;  // touch-trail particles made; the first follows the finger
    // More apps: position (when placed), local z-order (< 0 leaves it), a first scale (< 0 none).
    bool placeMoreApps;
    engine::Vec2 moreAppsPosition;
    int moreAppsZ;
    float moreAppsFirstScale;
    ButtonPlacement home, next, camera;
    engine::Vec2 sound;
    std::array<FrameButton, 4> tests;  // the prologue's test order
    int testCount;
    SceneTarget homeTarget;
    bool homeWithInterScene;   // runWithInterScene rather than runScene (the same fade)
    bool homeSwitchesGateOff;  // shopping, cleaning, selection
    bool homeContinues;        // the handler goes on after the home hit
    SceneTarget nextTarget;
    int handPointerPosition;  // written under "HandPointerPosition" by home; < 0: not written
    HandPointerSpec hand;
    LevelSetUp level = {};  // the levels' rows
};

namespace frame {

using engine::Vec2;

inline constexpr const char* kHomePicture = "home.png";
inline constexpr const char* kNextPicture = "next.png";
inline constexpr const char* kCameraPicture = "camera.png";
inline constexpr const char* kCornerPicture = screens::kCornerPicture;
inline constexpr const char* kHandPicture = "hand-XS.png";
inline constexpr const char* kMoveParticle = "particles/moveParticle.plist";
inline constexpr const char* kTinyParticle = "particles/tinyExp.plist";
inline constexpr const char* kSelectionSound = "sounds/selection.mp3";
inline constexpr const char* kCameraSound = "sounds/camera.mp3";
inline constexpr const char* kScreenshotFile = "GalleryImageName.png";
inline constexpr const char* kMoreAppsChild = "moreGames";
inline constexpr int kMoreAppsOverlayZ = 31;
inline constexpr int kTouchParticleZ = 6;
inline constexpr Vec2 kParticleHome{480, 320};

inline constexpr std::array<FrameButton, 4> kMoreAppsFirst{FrameButton::MoreApps, FrameButton::Home,
                                                           FrameButton::Next, FrameButton::Camera};
inline constexpr std::array<FrameButton, 4> kHomeFirst{FrameButton::Home, FrameButton::Next,
                                                       FrameButton::MoreApps, FrameButton::Camera};

inline constexpr FrameTable kSelection{
    .layerName = "GamePlayScenceSelection",
    .sceneFile = "Selection.csb",
    .physics = true,
    .buttonsOnEntry = false,
    .touchParticleFile = kTinyParticle,
    .trailParticles = 1,
    .placeMoreApps = false,
    .moreAppsPosition = {},
    .moreAppsZ = 5,
    .moreAppsFirstScale = -1,
    .home = {true, {340, 40}, 1, 1},
    .next = {true, {210, 550}, 1, 0},  // never shown and never tested
    .camera = {},
    .sound = {410, 40},
    .tests = kMoreAppsFirst,
    .testCount = 2,
    .homeTarget = SceneTarget::MainMenu,
    .homeWithInterScene = true,
    .homeSwitchesGateOff = true,
    .homeContinues = true,
    .nextTarget = SceneTarget::None,
    .handPointerPosition = -1,
    .hand = {},
};

inline constexpr FrameTable kShopping{
    .layerName = "GamePlaySceneShopping",
    .sceneFile = "level1.csb",
    .physics = true,
    .buttonsOnEntry = false,
    .touchParticleFile = kMoveParticle,
    .trailParticles = 1,
    .placeMoreApps = true,
    .moreAppsPosition = {80, 40},
    .moreAppsZ = 5,
    .moreAppsFirstScale = -1,
    .home = {true, {170, 40}, 1, 1},
    .next = {true, {310, 40}, 1, 1},
    .camera = {true, {380, 40}, 3, 0},
    .sound = {240, 40},
    .tests = kHomeFirst,
    .testCount = 4,
    .homeTarget = SceneTarget::Selection,
    .homeWithInterScene = true,
    .homeSwitchesGateOff = true,
    .homeContinues = true,
    .nextTarget = SceneTarget::Level2,
    .handPointerPosition = 4,
    .hand = {true, false, {}, 7, true, {0, -5}, 0.5f},
    .level = {.emptyName = "level1", .firstFrame = 0},
};

inline constexpr FrameTable kCleaning{
    .layerName = "GamePlaySceneCleaning",
    .sceneFile = "level2.csb",
    .physics = true,
    .buttonsOnEntry = false,
    .touchParticleFile = kMoveParticle,
    .trailParticles = 1,
    .placeMoreApps = true,
    .moreAppsPosition = {900, 40},
    .moreAppsZ = 5,
    .moreAppsFirstScale = -1,
    .home = {true, {920, 110}, 1, 1},
    .next = {true, {920, 250}, 1, 1},
    .camera = {true, {920, 320}, 3, 0},
    .sound = {920, 180},
    .tests = kHomeFirst,
    .testCount = 4,
    .homeTarget = SceneTarget::Selection,
    .homeWithInterScene = true,
    .homeSwitchesGateOff = true,
    .homeContinues = true,
    .nextTarget = SceneTarget::Level3,
    .handPointerPosition = 1,
    .hand = {true, false, {}, 7, true, {0, -5}, 0.5f},
    .level = {.emptyName = "level2", .firstFrame = 0},
};

inline constexpr FrameTable kCandyMaking{
    .layerName = "GamePlaySceneCandyMaking",
    .sceneFile = "level3.csb",
    .physics = false,
    .buttonsOnEntry = true,
    .touchParticleFile = kMoveParticle,
    .trailParticles = 3,
    .placeMoreApps = true,
    .moreAppsPosition = {900, 40},
    .moreAppsZ = 5,
    .moreAppsFirstScale = -1,
    .home = {true, {920, 110}, 1, 1},
    .next = {true, {920, 250}, 1, 1},
    .camera = {true, {920, 320}, 3, 0},
    .sound = {920, 180},
    .tests = kMoreAppsFirst,
    .testCount = 4,
    .homeTarget = SceneTarget::Selection,
    .homeWithInterScene = false,
    .homeSwitchesGateOff = false,
    .homeContinues = false,
    .nextTarget = SceneTarget::Level4,
    .handPointerPosition = 1,
    .hand = {},  // the level uses hand nodes of its scene file
    .level = {.emptyName = "level3", .handOnScene = 2},
};

inline constexpr FrameTable kDressUp{
    .layerName = "GamePlaySceneDressUp",
    .sceneFile = "level4.csb",
    .physics = false,
    .buttonsOnEntry = true,
    .touchParticleFile = kMoveParticle,
    .trailParticles = 3,
    .placeMoreApps = true,
    .moreAppsPosition = {900, 40},
    .moreAppsZ = -1,
    .moreAppsFirstScale = 0.65f,
    .home = {true, {920, 110}, 1, 1},
    .next = {true, {920, 320}, 1, 0},
    .camera = {true, {920, 250}, 3, 1},
    .sound = {920, 180},
    .tests = kMoreAppsFirst,
    .testCount = 4,
    .homeTarget = SceneTarget::Selection,
    .homeWithInterScene = false,
    .homeSwitchesGateOff = false,
    .homeContinues = false,
    .nextTarget = SceneTarget::Level4,  // replays the last level
    .handPointerPosition = 2,
    .hand = {true, true, {455, 200}, 1, false, {2, -5}, 0.2f},
    .level = {.emptyName = "level4", .handOnScene = 2},
};

}  // namespace frame

// The frame's buttons as touch targets of a screen on it: home, sound, next and camera where the
// row puts them (next and the camera at their scale; the selection's next, never tested, is left
// out) and the more-apps button, which the frame keeps at scale 0.
std::vector<engine::TouchTarget> frameTouchTargets(const FrameTable& table);

// Builds the target's scene through the scene table; null for None.
engine::Scene* createTargetScene(SceneTarget target);

class GameplayFrame : public engine::Layer, public loadAd {
public:
    // What touchPrologue decided.
    enum class Prologue {
        Refused,   // gate off or overlay up: the touch is not claimed
        Left,      // a button changed the scene; the handler returns false at once
        Continue,  // the scene's own handling follows
    };

    const FrameTable& frameTable() const { return _table; }

    // ---- entry hook and touch handlers (overrides call these)
    void onEnter() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void onAcceleration(engine::Acceleration* acceleration, engine::Event* event);
    // Physics contacts are registered and vetoed. The world solves nothing, so only begin is
    // ever called; the other two keep the usual set of handlers.
    bool onContactBegin(engine::PhysicsContact& contact);
    bool onContactPreSolve(engine::PhysicsContact& contact, engine::PhysicsContactPreSolve& solve);
    void onContactPostSolve(engine::PhysicsContact& contact,
                            const engine::PhysicsContactPostSolve& solve);

    // Stores the world and adds the static edge box node ("edgeBox") at the visible centre.
    void setPhyWorld(engine::PhysicsWorld* world);
    // Polls "MoreAppClick" every 2 s until the more-apps overlay has been closed.
    void moreappCheck();
    // The capture's completion: gate on, buttons and level nodes back. Ignores its arguments.
    void onScreenShot(bool ok, const std::string& path);

    // ---- state, for the scenes and tests
    bool isOverlayUp() const { return overlayFlag; }
    engine::Sprite* getHomeButton() const { return homeButton; }
    engine::Sprite* getNextButton() const { return nextButton; }
    engine::Sprite* getCameraButton() const { return cameraButton; }
    engine::Node* getMoreAppsButton() const { return moreAppsButton; }
    engine::ParticleSystem* getTouchParticle() const { return touchParticle; }
    engine::Sprite* getHandPointer() const { return handPointer; }
    exitMenu* getExitDialog() const { return exitDialog; }
    // A level's scene file and its timeline (null on the selection).
    engine::Node* getLevelNode() const { return levelNode; }
    engine::Timeline* getLevelTimeline() const { return levelTimeline; }

    // ---- the shared touch rules (see the top of this file)
    // The exit dialog is open: nothing of this scene reacts.
    bool isExitDialogOpen() const;
    // Opens the touch gate a return (or the screenshot) closed for a moment, unless the exit
    // dialog holds it: then only the dialog opens it, 1.5 s after it closes.
    void reopenSceneTouch();
    // Every action of the scene's tree stopped, and the looped sounds it started.
    void leaveScene();
    void onExitTransitionDidStart() override;

    // ---- the hint hand, as the level kit drives it
    // The hand pointer at a point, visible (its bobbing goes on around the point); hidden.
    // No-ops when the row has no hand; a level whose hint hand is a node of its own scene file
    // overrides both.
    virtual void showHandAt(const engine::Vec2& point);
    virtual void hideHand();

protected:
    explicit GameplayFrame(const FrameTable& table);
    ~GameplayFrame() override;

    // ---- initialisation steps
    // The layer's own init, the node name, the texture-cache purge.
    bool initFrameLayer();
    // The physics world and contact listener (rows with physics), accelerometer,
    // the swallowing one-by-one touch listener.
    void registerFrameListeners(engine::PhysicsWorld* world);
    // "black.png" hanging from the top-left corner, z-order 20.
    void addCornerPicture();
    // Takes `sceneRoot`'s child "moreGames" as the more-apps button (z-order and first
    // scale as the row says), invisible at scale 0.
    void adoptMoreAppsButton(engine::Node* sceneRoot);
    // The touch particle(s); placed and added now unless the row makes buttons on entry.
    void createTouchParticles();
    // More-apps placement, home, sound, next, camera as the row says.
    void createCommonButtons();

    // A node of the row's scene file below `parent` (findNodeByPath rules); null, logged with
    // the screen's and the file's names, when it is missing. (A level takes its own nodes
    // through its kit::Child table.)
    engine::Node* levelChild(engine::Node* parent, std::string_view path) const;

    // The whole set-up of a level, the same for all four: the layer, the listeners (and the
    // physics world the row asks for), the row's "handOnScene", the corner picture, the
    // overlay flag, the touch particles; the row's scene file at the origin under the frame,
    // z 0, with its level timeline running (at the row's first frame, or idle); the reward
    // burst; the scene file's more-apps button; and the common buttons, unless the row makes
    // them on entry. A file that does not load leaves an empty node of the row's empty name, so
    // the frame still works and its buttons still lead out. False when the layer's init fails.
    bool initLevel(engine::PhysicsWorld* world);

    // ---- the prologue and the scene's share of each touch
    // onSceneTouchEnded also lets go of what is carried when the exit dialog opens; its touch is
    // null then.
    Prologue touchPrologue(engine::Touch* touch, engine::Vec2& point);
    virtual bool onSceneTouchBegan(engine::Touch* touch, const engine::Vec2& point);
    virtual void onSceneTouchMoved(engine::Touch* touch, const engine::Vec2& point);
    virtual void onSceneTouchEnded(engine::Touch* touch, const engine::Vec2& point);

    // ---- screenshot hooks
    // Right after "sounds/camera.mp3" (cleaning: its completion sound and burst stop).
    virtual void onCameraTapped() {}
    // Hides (true) or restores (false) the level nodes a screenshot leaves out.
    virtual void setScreenshotHidden(bool /*hidden*/) {}

    // ---- helpers
    // The touch in the layer's node space (its design-space location -> layer).
    engine::Vec2 touchPointOf(engine::Touch* touch) const;

    // ---- the frame's members (nodes are owned by the tree)
    engine::PhysicsWorld* physicsWorld = nullptr;
    exitMenu* exitDialog = nullptr;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* nextButton = nullptr;
    engine::Sprite* cameraButton = nullptr;
    engine::Node* moreAppsButton = nullptr;
    engine::ParticleSystem* touchParticle = nullptr;  // == trailParticles[0]
    std::array<engine::ParticleSystem*, 3> trailParticles{};
    bool overlayFlag = false;
    engine::Sprite* handPointer = nullptr;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    // A level's scene file, its level timeline and its reward burst ("explosion"), from
    // initLevel.
    engine::Node* levelNode = nullptr;
    engine::Timeline* levelTimeline = nullptr;
    engine::ParticleSystem* explosionParticle = nullptr;

private:
    void placeTouchParticles();
    void createHandPointer();
    void startHandShake();
    void addExitDialog();
    void openMoreApps();
    // Leave for the row's home and next targets.
    void goHome();
    void goNext();
    void takeScreenshot();
    void setFrameButtonsVisible(bool visible);

    const FrameTable& _table;
    bool _particlesHeld = false;  // made in init, waiting for the entry hook to add them
};

// The factories every frame scene shares. A frame class names its row as `kFrame` (the row its
// constructor passes on). create(world) allocates, runs init(world) and hands the layer to the
// autorelease pool (null on failure); createScene() makes the scene the row asks for, with a
// physics world (selection, shopping, cleaning) or plain (candy making, dress-up; the world
// passed on is then null), and adds the layer.
template <class Frame>
Frame* createFrameLayer(engine::PhysicsWorld* world) {
    return engine::makeAutoreleased<Frame>(world);
}

template <class Frame>
engine::Scene* createFrameScene() {
    engine::Scene* scene =
        Frame::kFrame.physics ? engine::Scene::createWithPhysics() : engine::Scene::create();
    if (auto* layer = Frame::create(scene->getPhysicsWorld())) scene->addChild(layer);
    return scene;
}
