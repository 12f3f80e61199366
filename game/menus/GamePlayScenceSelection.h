#pragma once
// The level selection: two characters, four level buttons and home, on the gameplay frame.
// It refuses every touch until its entry animation is over, 3.5 s after the entry transition.
// Level button k opens level k (once that level is built; until then the tap is logged and
// the screen stays); home goes back to the main menu.
//
// The fourth level button keeps the position its scene file gives it: it does not creep
// 20 units to the left on every accepted tap (that walked it off the screen).
#include "game/frame/GameplayFrame.h"
#include "game/frame/LevelServices.h"

namespace engine {
class Timeline;
}

class GamePlayScenceSelection : public GameplayFrame {
public:
    static constexpr const FrameTable& kFrame = frame::kSelection;
    static constexpr const char* kSceneFile = kFrame.sceneFile;
    static constexpr const char* kButtonsFile = "selectionBtns.csb";
    static constexpr const char* kCharFiles[2] = {"selec_char1.csb", "selec_char2.csb"};
    static constexpr engine::Vec2 kRootAt{480, 320};  // the file's root, centred there
    // The level buttons: "btn" + k in the file's child "btns".
    static constexpr const char* kButtonsChild = "btns";
    static constexpr const char* kButtonPrefix = "btn";
    static constexpr int kLevelButtons = 4;
    static constexpr double kButtonsInDelay = 1.0;
    static constexpr double kTouchesFromDelay = 2.5;  // after the buttons came in: 3.5 s in all

    static engine::Scene* createScene();
    // The frame's buttons and the level buttons, for the asset declaration.
    static engine::TouchScreen touchScreen();
    static GamePlayScenceSelection* create(engine::PhysicsWorld* world);

    using GameplayFrame::init;
    bool init(engine::PhysicsWorld* world);
    void onEnterTransitionDidFinish() override;
    // The frame's buttons and the touch particle of this screen.
    void LoadButton();

    engine::Node* getLevelButton(int k) const {
        return k >= 1 && k <= 4 ? levelButtons[k - 1] : nullptr;
    }

    GamePlayScenceSelection();

protected:
    ~GamePlayScenceSelection() override;
    bool onSceneTouchBegan(engine::Touch* touch, const engine::Vec2& point) override;

private:
    void openLevel(int k);

    engine::Node* selectionRoot = nullptr;
    engine::Timeline* birdTimeline = nullptr;
    engine::Timeline* sceneTimeline = nullptr;
    engine::Node* buttonsNode = nullptr;
    engine::Timeline* buttonsTimeline = nullptr;
    engine::Node* levelButtons[4] = {};
    engine::Node* chars[2] = {};
    frame::Characters characters;
};
