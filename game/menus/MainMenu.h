#pragma once
// The title screen: animated title and characters, play, more fun (the more-apps overlay),
// privacy (the privacy popup) and a rate-us prompt with yes and no. It starts the background
// music and asks for the banner.
//
// It does not consult the global touch gate: its own blocked flag refuses every touch, and one
// flag per button enables that button. Play leads to the level selection 1.5 s after the tap
// (plus the fade); the more-fun and privacy buttons lock the menu until their overlay writes
// its closing key, which the menu polls every 2 s.
#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"
#include "game/base/Music.h"
#include "game/base/StoredKeys.h"
#include "game/frame/LevelServices.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class ParticleSystem;
class Timeline;
class Touch;
struct Acceleration;
}  // namespace engine
class exitMenu;

class MainMenu : public engine::Layer, public Music {
public:
    static constexpr const char* kSceneFile = "mainMenu.csb";
    static constexpr const char* kPlayFile = "MainplayBtn.csb";
    static constexpr const char* kMoreFunFile = "MainmoreFun.csb";
    static constexpr const char* kTitleFile = "Maintitle.csb";
    static constexpr const char* kRateUsFile = "rateusland.csb";
    static constexpr const char* kCharFiles[2] = {"main_char1.csb", "main_char2.csb"};
    // The rate-us link: the deployment's store page base with this app id.
    static constexpr const char* kAppId = "com.tallowby.marbletopdiner";
    static constexpr engine::Vec2 kSoundButton{670, 40};
    // The buttons in the menu's scene file, and the rate-us popup's.
    static constexpr const char* kPlayChild = "playBtn";
    static constexpr const char* kMoreFunChild = "moreFun";
    static constexpr const char* kPrivacyChild = "privacybtn";
    static constexpr const char* kRateUsChild = "rateusbtn";
    static constexpr const char* kYesChild = "yes";
    static constexpr const char* kNoChild = "no";

    static engine::Scene* createScene();
    static MainMenu* create();

    using engine::Layer::init;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event);

    // The 2 s polls for the end of the privacy popup and of the more-apps overlay.
    void privacyload();
    void morefunload();

    // ---- state, for tests
    bool isBlocked() const { return blocked; }
    bool isPlayEnabled() const { return playFlag; }
    bool isMoreFunEnabled() const { return moreFunFlag; }
    bool isPrivacyEnabled() const { return privacyFlag; }
    bool isTitleEnabled() const { return titleFlag; }
    bool isYesEnabled() const { return yesFlag; }
    bool isNoEnabled() const { return noFlag; }

    MainMenu();

protected:
    ~MainMenu() override;

private:
    void pollOverlayClosed(const keys::BoolKey& closedKey);
    void onPrivacy();
    void onMoreFun();
    void onPlay();
    void onTitle();
    void onRateUs();
    void onYes();
    void onNo();
    // Runs `fn` on the layer after `seconds`.
    void after(double seconds, std::function<void()> fn);

    engine::EventListenerTouchOneByOne* touchListener = nullptr;
    engine::Node* menuRoot = nullptr;
    engine::Timeline* menuTimeline = nullptr;
    engine::Node* playButton = nullptr;
    engine::Timeline* playTimeline = nullptr;
    engine::ParticleSystem* playParticle = nullptr;
    engine::Node* moreFunButton = nullptr;
    engine::Timeline* moreFunTimeline = nullptr;
    engine::Node* privacyButton = nullptr;
    engine::Node* chars[2] = {};
    frame::Characters characters;
    engine::Node* title = nullptr;
    engine::Timeline* titleTimeline = nullptr;
    engine::Node* rateUsButton = nullptr;
    engine::Node* rateUsPopup = nullptr;
    engine::Timeline* rateUsTimeline = nullptr;
    engine::Node* yesButton = nullptr;
    engine::Node* noButton = nullptr;
    engine::ParticleSystem* touchParticle = nullptr;
    exitMenu* exitDialog = nullptr;

    bool blocked = false;
    bool playFlag = false;
    bool moreFunFlag = false;
    bool privacyFlag = false;
    bool titleFlag = false;
    bool yesFlag = false;
    bool noFlag = false;
};
