#pragma once
// The level-complete popup a level scene lays over itself: a reward animation, a
// congratulation text and three buttons (home to the main menu, replay, next level). It
// ignores taps until its reward sequence is over, 1.48 s after showLevel(); after that every
// tap plays the click sound, and the popup never claims a touch, so the level below still
// gets it.
//
// Calling order of a level at its end (kit::showLevelComplete, game/levels/kit/LevelEnd.h):
//     playEffect("sounds/star-particles-2.mp3");
//     LevelUp* popup = LevelUp::createLevelUp(nullptr, this, levelNumber);
//     addChild(popup, 20);
//     popup->showLevel();
//     popup->returncapture();   // the last level only: it has no next level
#include "engine/scene/Scene.h"
#include "game/base/Music.h"
#include "game/frame/GameplayFrame.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Menu;
class ParticleSystem;
class Timeline;
class Touch;
}  // namespace engine

class LevelUp : public engine::Layer, public Music {
public:
    static constexpr const char* kSceneFile = "levelUpMenu.csb";
    // Its buttons in the file.
    static constexpr const char* kHomeChild = "home";
    static constexpr const char* kReplayChild = "replay";
    static constexpr const char* kNextChild = "next";
    static constexpr const char* kSparklesSound = "sounds/when-sparkles-drop.mp3";
    static constexpr const char* kCongratulationSound = "sounds/congratulation.mp3";
    static constexpr const char* kSelectionSound = frame::kSelectionSound;
    // The sound a level plays just before it shows the popup.
    static constexpr const char* kLevelDoneSound = "sounds/star-particles-2.mp3";
    static constexpr int kRootZ = 15;
    static constexpr engine::Vec2 kRootAt{480, 320};  // the file's root, centred there
    static constexpr float kRootGlobalZ = 10;
    // The reward sequence: hearts, then the star and readiness.
    static constexpr double kFirstHeartDelay = 0.33, kSecondHeartDelay = 0.15, kStarDelay = 1.0;

    static LevelUp* createLevelUp(engine::Menu* menu, engine::Node* host, int level);
    static LevelUp* create(engine::Menu* menu, engine::Node* host, int level);

    using engine::Layer::init;
    bool init(engine::Menu* menu, engine::Node* host, int level);

    void showLevel();
    // The last level's variant: the final text instead of the first, and no next button.
    void returncapture();
    // Fades to level n (1..4) when it is built; anything else does nothing.
    void runSceneNumber(unsigned int n);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    bool isReady() const { return ready; }
    int getLevel() const { return level; }

    LevelUp();

protected:
    ~LevelUp() override;

private:
    // True when level n exists (1..4) and so may be left for; the last level's next has none.
    bool canRun(unsigned int n) const;
    // The level below, when it is one on the gameplay frame.
    GameplayFrame* hostFrame() const;
    // Before a button changes the scene: every listener removed, the level's tree stopped.
    void leaveHost();

    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    engine::Node* hostLayer = nullptr;
    int level = 0;
    engine::Node* popupRoot = nullptr;
    engine::Timeline* popupTimeline = nullptr;
    engine::Node* home = nullptr;
    engine::Node* replay = nullptr;
    engine::Node* next = nullptr;
    engine::Node* text = nullptr;
    engine::Node* popup = nullptr;
    engine::ParticleSystem* heart1 = nullptr;
    engine::ParticleSystem* heart2 = nullptr;
    engine::ParticleSystem* star = nullptr;
    bool ready = false;
};
