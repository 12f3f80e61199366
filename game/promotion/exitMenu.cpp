/*
 * Asks the player to confirm leaving the app, opened and closed by the back key. init() loads a
 * background and a dialog panel and registers the key listener; from then on a released key
 * toggles between openDialog() and closeDialog(), and touches are tested against the panel's two
 * buttons. Other screens learn of the dialog through two stored keys: "touchState" is false while
 * it is open and for a short delay after it closes, and "exitVisible" is true while it shows.
 */
#include "game/promotion/exitMenu.h"

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/loop/Director.h"
#include "engine/platform/ProcessExit.h"
#include "engine/scene/Menu.h"
#include "engine/timeline/Timeline.h"
#include "game/base/SceneFileParts.h"
#include "game/base/ScreenParts.h"
#include "game/base/StoredKeys.h"

using engine::Node;

namespace {

// Declares the files, child paths and animations that the code below looks up by name. A node or
// animation renamed in the scene file has to change here and in the constants together.
const engine::AssetRegistration kAssets{{
    .screen = "exitMenu",
    .sceneFiles =
        {{.file = exitMenu::kBackgroundFile, .children = {}, .animations = {}, .frames = {}},
         {.file = exitMenu::kDialogFile,
          .children = {exitMenu::kPanelChild,
                       std::string(exitMenu::kPanelChild) + "/" + exitMenu::kYesChild,
                       std::string(exitMenu::kPanelChild) + "/" + exitMenu::kNoChild},
          .animations = {"exitIn", "exitOut"},
          .frames = {0}}},
    .pictures = {},
    .particles = {},
    .sounds = {},
    // The dialog's buttons once its panel has slid up.
    .touch = {{.name = "exitMenu",
               .file = exitMenu::kDialogFile,
               .rootAt = exitMenu::kRootAt,
               .rootAnchor = {0.5f, 0.5f},
               .targets = {{.name = "yes (leave)",
                            .node = std::string(exitMenu::kPanelChild) + "/" + exitMenu::kYesChild,
                            .after = {"exitIn"}},
                           {.name = "no (stay)",
                            .node = std::string(exitMenu::kPanelChild) + "/" + exitMenu::kNoChild,
                            .after = {"exitIn"}}}}},
}};

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// Never returns null, so the touch code can use the result unchecked. If the panel itself is
// missing, its substitute has no children, and both button lookups then fall back in the same way.
Node* childOrEmpty(Node* parent, const char* name, const char* file) {
    Node* child = parent->getChildByName(name);
    if (!child) {
        ELOG_ERROR("exitMenu: %s has no child \"%s\"; its button cannot be hit", file, name);
        child = Node::create();
        child->setName(name);
        child->setVisible(false);
        // Far outside the design area, so no touch ever reaches it.
        child->setPosition(-100000, -100000);
        parent->addChild(child);
    }
    return child;
}

}  // namespace

exitMenu::exitMenu() = default;

// The listener's call-back holds a raw pointer to this dialog, so it must leave the dispatcher
// before the object goes. keyListener is still null when init() stopped early.
exitMenu::~exitMenu() {
    removeKeyListener();
    if (keyListener) keyListener->release();
}

exitMenu* exitMenu::createExitMenu(engine::Menu* menu, Node* layer) {
    return engine::makeAutoreleased<exitMenu>(menu, layer);
}

exitMenu* exitMenu::addTo(Node* scene, const char* screen) {
    // No menu is passed, so setMenuEnabled() does nothing for dialogs made this way; the scene
    // serves as the host layer.
    exitMenu* dialog = createExitMenu(nullptr, scene);
    if (!dialog) {
        ELOG_ERROR("%s: the exit dialog could not be built", screen);
        return nullptr;
    }
    dialog->setGlobalZOrder(kGlobalZ);
    scene->addChild(dialog, kLocalZ);
    return dialog;
}

bool exitMenu::init(engine::Menu* givenMenu, Node* layer) {
    if (!engine::Layer::init()) return false;
    ELOG_DEBUG("EM 1");
    setName("exitMenu");
    menu = givenMenu;
    hostLayer = layer;
    ELOG_DEBUG("EM 2");
    ELOG_DEBUG("EM 3");
    // Read once, before loadDefault() uses it; a later change of the stored key does not reach
    // this dialog.
    onMain = keys::get(keys::isOnMain);
    ELOG_DEBUG("EM 4");
    ELOG_DEBUG("EM 5");

    touchListener = screens::addTouchBeganHandler(this);
    ELOG_DEBUG("EM 6");
    if (onMain || keys::get(keys::isOnLoading)) ELOG_DEBUG("EM 7");
    ELOG_DEBUG("EM 8");
    ELOG_DEBUG("EM 9");
    ELOG_DEBUG("EM 10");
    ELOG_DEBUG("EM 11");
    ELOG_DEBUG("EM 13");

    loadDefault();
    ELOG_DEBUG("EM 14");
    return true;
}

void exitMenu::loadDefault() {
    // Away from the main screen, building the dialog opens the touch gate, undoing a false value
    // left in the store.
    if (!onMain) keys::set(keys::touchState, true);
    ELOG_DEBUG("EM 50");
    dialogOpen = false;

    if (!keyListener) {
        keyListener = engine::EventListenerKeyboard::create();
        // This reference keeps the listener usable after onExit() takes it off the dispatcher, so
        // onEnter() can register the same one again. The destructor gives it back.
        keyListener->retain();
        keyListener->onKeyReleased = [this](int code, engine::Event* e) { onKeyReleased(code, e); };
    }
    addKeyListener();
    ELOG_DEBUG("EM 51");

    // Both scene files sit centred, drawn at global order 2, at local z 0. A file that failed
    // to load still gives the dialog a node to hold, so a broken asset shows nothing instead of
    // taking the scene down.
    auto place = [this](const char* file, const char* role) {
        engine::Node* node = screens::loadOrEmpty(file, "exitMenu", role);
        node->setName(role);
        node->setPosition(kRootAt);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setGlobalZOrder(2);
        addChild(node, 0);
        return node;
    };
    backgroundNode = place(kBackgroundFile, "backgroundNode");
    backgroundNode->setVisible(false);
    ELOG_DEBUG("EM 52");

    dialogNode = place(kDialogFile, "dialogNode");
    ELOG_DEBUG("EM 53");

    // Without a timeline, playTimeline() does nothing, yet opening and closing still change the
    // flags and the stored keys.
    dialogTimeline = screens::runTimelinePaused(dialogNode, kDialogFile);
    if (!dialogTimeline)
        ELOG_ERROR("exitMenu: %s has no timeline; the dialog cannot open or close", kDialogFile);
    ELOG_DEBUG("EM 54");

    // The panel has to be found first, because both buttons are looked up among its children.
    textNode = childOrEmpty(dialogNode, kPanelChild, kDialogFile);
    yesButton = childOrEmpty(textNode, kYesChild, kDialogFile);
    noButton = childOrEmpty(textNode, kNoChild, kDialogFile);
    ELOG_DEBUG("EM 55");
}

void exitMenu::addKeyListener() {
    // loadDefault() has already registered the listener when the first onEnter() comes; the check
    // keeps it from being added twice.
    if (keyListener && !keyListener->isRegistered())
        dispatcher()->addEventListenerWithFixedPriority(keyListener, kKeyPriority);
}

void exitMenu::removeKeyListener() {
    if (keyListener && keyListener->isRegistered()) dispatcher()->removeEventListener(keyListener);
}

void exitMenu::onEnter() {
    engine::Layer::onEnter();
    // Back in a tree after leaving one: answer the back key again.
    addKeyListener();
}

void exitMenu::onExit() {
    // The key listener is not tied to the scene graph; without this a back press would still
    // reach the dialog of a scene that has gone.
    removeKeyListener();
    engine::Layer::onExit();
}

void exitMenu::playTimeline(const char* animation) {
    if (dialogTimeline) dialogTimeline->play(animation, false);
}

void exitMenu::setMenuEnabled(bool enabled) {
    if (menu) menu->setEnabled(enabled);
}

// Shuts the touch gate and disables the menu before the player can answer, then tells onOpen last,
// when the dialog's state is complete.
void exitMenu::openDialog() {
    dialogOpen = true;
    // An earlier close's gate would otherwise open under the dialog.
    stopActionByTag(kGateBackTag);
    // The stopped action can no longer clear this flag itself. If the player closes and reopens
    // within the delay, touchState therefore stays false throughout.
    gateBackPending = false;
    if (hostLayer) hostLayer->setScaleY(1);
    keys::set(keys::touchState, false);
    playTimeline("exitIn");
    backgroundNode->setVisible(true);
    keys::set(keys::exitVisible, true);
    setMenuEnabled(false);
    if (onOpen) onOpen();
}

// The menu comes back at once, but touchState only after kGateBackSeconds. clearVisibleAtOnce is
// true for the back key and false for the "no" button, which leaves exitVisible to the shorter
// timer below.
void exitMenu::closeDialog(bool clearVisibleAtOnce) {
    dialogOpen = false;
    // The newest close decides when the gate opens.
    stopActionByTag(kGateBackTag);
    gateBackPending = true;
    engine::Action* gateBack = runAction(engine::Sequence::create(
        engine::DelayTime::create(kGateBackSeconds), engine::CallFunc::create([this] {
            gateBackPending = false;
            keys::set(keys::touchState, true);
        })));
    // The tag is how openDialog() and a later close find this pending action and stop it.
    if (gateBack) gateBack->setTag(kGateBackTag);
    playTimeline("exitOut");
    backgroundNode->setVisible(false);
    if (clearVisibleAtOnce) keys::set(keys::exitVisible, false);
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kVisibleClearSeconds),
        engine::CallFunc::create([] { keys::set(keys::exitVisible, false); })));
    setMenuEnabled(true);
}

// Acts on release, and the same key both opens and closes, with dialogOpen deciding which.
void exitMenu::onKeyReleased(int keyCode, engine::Event*) {
    if (keyCode != static_cast<int>(engine::KeyCode::Back) &&
        keyCode != static_cast<int>(engine::KeyCode::Backspace))
        return;
    if (dialogOpen)
        closeDialog(true);
    else
        openDialog();
}

bool exitMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The buttons are children of the panel, so the point is converted into the panel's space;
    // their hit areas then follow the panel as it slides.
    engine::Vec2 p = textNode->convertToNodeSpace(touch->getLocation());
    // "no" closes it whatever its state; "exitVisible" then only goes after 0.1 s.
    if (screens::hits(noButton, p)) closeDialog(false);
    if (screens::hits(yesButton, p)) {
        // Written directly rather than left to a timer, since the app is about to end.
        keys::set(keys::exitVisible, false);
        engine::Director::getInstance()->end();
        engine::ProcessExit::requestExit(0);
    }
    // Both buttons act on touch-down, so nothing waits for the finger to lift; the result is false
    // whether or not a button was hit.
    return false;
}
