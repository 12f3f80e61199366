#pragma once
// The parental gate: a question a grown-up answers and a small child does not, shown before
// any address opens outside the app (a promoted app, the store's rate-us page, the privacy
// page's browser link), when the deployment asks for it (`parentalGate`, off by default).
//
// It needs no words: the sum of two numbers from 1 to 9 in large digits ("7 + 5 = ?"), three
// answers in large digits, and a close cross. The right answer closes the gate and opens the
// address; a wrong answer, the cross or the back key closes it and opens nothing. While it
// shows it takes every touch and key, so the scene under it (web views included, which it
// hides) reacts to none. Every target is at least kMinTarget design units on a side, 12 mm on
// the smallest phones the game runs on.
//
// Node names for scripts and tests: the layer "ParentalGate" with "question", "rightAnswer",
// "wrongAnswer1", "wrongAnswer2" (their places shuffled) and "close". The numbers come from
// rand(), the game's random source.
#include <functional>
#include <string>

#include "engine/scene/Scene.h"

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace engine

class ParentalGate : public engine::Layer {
public:
    static constexpr const char* kName = "ParentalGate";
    // 12 mm on a phone whose screen is 50 mm tall in landscape, where 640 design units are.
    static constexpr float kMinTarget = 154;
    // Above every screen and overlay; below nothing the gate must cover.
    static constexpr float kGlobalZ = 2.0e6f;
    static constexpr int kLocalZ = 100000;
    // Taken before every other listener, the exit dialog's back key included.
    static constexpr int kListenerPriority = -1000;

    static constexpr const char* kDimPicture = "parentalGate/dim.png";
    static constexpr const char* kPanelPicture = "parentalGate/panel.png";
    static constexpr const char* kAnswerPicture = "parentalGate/answer.png";
    static constexpr const char* kClosePicture = "parentalGate/close.png";
    // Where the three answers and the close cross stand.
    static constexpr float kAnswersY = 235;
    static constexpr float kAnswerX[3] = {300, 480, 660};
    static constexpr engine::Vec2 kCloseAt{815, 552};

    // Puts the gate in front of every link out (engine::Url's gate), or takes it away.
    static void install(bool on);
    // Shows the gate over the running scene; `open` runs when the right answer is tapped.
    // While one gate shows, another request is dropped (the first question stays). Null when
    // there is no running scene.
    static ParentalGate* ask(std::function<bool()> open);
    // The gate showing now, or null.
    static ParentalGate* showing();

    using engine::Layer::init;
    bool init(std::function<bool()> open);
    void onEnter() override;
    void onExit() override;

    int rightAnswer() const { return _right; }

protected:
    ~ParentalGate() override;

private:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onKey(int keyCode, engine::Event* event);
    void build();
    engine::Sprite* addPicture(const char* picture, const char* name, float x, float y);
    void addAnswer(const char* name, int value, float x);
    // Closes the gate; with `answered`, the address opens.
    void close(bool answered);
    void hideWebViews();

    std::function<bool()> _open;
    int _right = 0;
    bool _closed = false;
    engine::Node* _rightButton = nullptr;
    engine::Node* _wrongButtons[2] = {};
    engine::Node* _closeButton = nullptr;
    engine::EventListenerTouchOneByOne* _touches = nullptr;  // retained
    engine::EventListenerKeyboard* _keys = nullptr;          // retained
    std::vector<engine::Node*> _hidden;                      // web views hidden while it shows
};
