#pragma once
// The leave-the-app dialog every scene with a menu carries. The back key (codes 6 and 7)
// opens and closes it; "no" closes it; "yes" ends the process with status 0 at once. While it
// is open the scene's touch gate is off; it comes back 1.5 s after the dialog closes.
//
// Caller contract (addTo does it): on entering, a scene calls `createExitMenu(nullptr, this)`, sets
// the returned layer's global z-order to 10 and adds it at local z-order 30. Building it switches
// the touch gate on (unless the host says "isOnMain").
//
// While it is open nothing of the scene below reacts, and the gate opens again only by the
// dialog's own rule: 1.5 s after the last close (holdsGate() says so until then; a reopening
// within those 1.5 s cancels that close's gate). The scene hears of an opening through
// setOnOpen(), to let go of whatever a finger was carrying.
//
// The keyboard listener has a fixed priority (it is not tied to the scene graph), so the
// dialog removes it itself when it leaves the tree: a back press only ever reaches the
// dialog of the scene on stage.
#include <functional>

#include "engine/scene/Scene.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Menu;
class Touch;
class Timeline;
}  // namespace engine

class exitMenu : public engine::Layer {
public:
    static constexpr const char* kBackgroundFile = "Armatures/black.csb";
    static constexpr const char* kDialogFile = "exitMenu.csb";
    // Both files' roots are centred here; the dialog's panel and its buttons in the file.
    static constexpr engine::Vec2 kRootAt{480, 320};
    static constexpr const char* kPanelChild = "text";
    static constexpr const char* kYesChild = "yes";
    static constexpr const char* kNoChild = "no";
    static constexpr int kKeyPriority = 3;
    static constexpr double kGateBackSeconds = 1.5;
    // A close writes false under "exitVisible" again this long after it.
    static constexpr double kVisibleClearSeconds = 0.1;
    static constexpr int kGateBackTag = 0x6578;  // the close's gate-back delay on this layer

    static constexpr float kGlobalZ = 10;
    static constexpr int kLocalZ = 30;

    static exitMenu* createExitMenu(engine::Menu* menu, engine::Node* layer);
    // The caller contract in one call: the dialog built for `scene` and added to it at the two
    // z-orders above; null, logged under `screen`'s name, when it could not be built.
    static exitMenu* addTo(engine::Node* scene, const char* screen);

    using engine::Layer::init;
    bool init(engine::Menu* menu, engine::Node* layer);
    void loadDefault();
    void onKeyReleased(int keyCode, engine::Event* event);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    void onEnter() override;
    void onExit() override;

    bool isDialogOpen() const { return dialogOpen; }
    // Open, or closed less than 1.5 s ago: the touch gate is the dialog's until it opens it.
    bool holdsGate() const { return dialogOpen || gateBackPending; }
    // Called each time the dialog opens, after the gate has closed.
    void setOnOpen(std::function<void()> onOpen) { this->onOpen = std::move(onOpen); }
    engine::Node* getDialogNode() const { return dialogNode; }
    engine::Node* getBackgroundNode() const { return backgroundNode; }

    exitMenu();

protected:
    ~exitMenu() override;

private:
    void openDialog();
    // The back key and "no" close the same way; the back key also clears "exitVisible" at once.
    void closeDialog(bool clearVisibleAtOnce);
    void addKeyListener();
    void removeKeyListener();
    void playTimeline(const char* animation);
    void setMenuEnabled(bool enabled);

    engine::Menu* menu = nullptr;
    engine::Node* hostLayer = nullptr;
    bool onMain = false;
    bool dialogOpen = false;
    bool gateBackPending = false;  // a close's gate-back delay is running
    std::function<void()> onOpen;
    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    engine::EventListenerKeyboard* keyListener = nullptr;  // retained while registered
    engine::Node* backgroundNode = nullptr;
    engine::Node* dialogNode = nullptr;
    engine::Timeline* dialogTimeline = nullptr;
    engine::Node* textNode = nullptr;
    engine::Node* yesButton = nullptr;
    engine::Node* noButton = nullptr;
};
