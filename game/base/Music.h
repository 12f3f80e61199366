#pragma once
// The scene services every screen inherits beside its engine layer: audio, the sound on/off
// button, the global touch gate, scene changes with a 0.5 s fade and two ready-made node
// effects. Each screen object is its own services object; the state of record is the
// settings store ("soundState", "touchState"), so every screen sees the same values. The
// sound flag is cached at construction and only updated by this object's own toggle.
//
// Music is a plain mixin, not a node: the button nodes belong to the layer they are added to.
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Node;
class Ref;
class Scene;
}  // namespace engine

class Music {
public:
    // Seconds of every scene change's fade.
    static constexpr double kFadeSeconds = 0.5;
    // Node names of the sound button, for the harness and scripts.
    static constexpr const char* kSoundItemName = "sound";
    static constexpr const char* kSoundMenuName = "soundMenu";
    static constexpr const char* kSoundOnPicture = "soundOn.png";
    static constexpr const char* kSoundOffPicture = "soundOff.png";

    // Reads "soundState" and applies it to the music volume (1.0 on, 0.0 off).
    Music();
    virtual ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // ---- audio
    // Starts the file as looped background music when the cached sound flag is set.
    void playbackGroundMusic(const char* file);
    // Plays an effect at pitch 1, pan 0, gain 1, whatever the sound flag says.
    unsigned playEffect(const char* file, bool loop = false);
    void stopAllEffect();
    // Stops the looped effects this object started (a one-shot, such as the click of the button
    // that leaves the screen, plays on).
    void stopLoopedEffects();

    // ---- sound button
    // Adds a one-item menu at (0, 0), z-order 1, to `layer`, with the item at `pos`.
    void addSoundButton(const engine::Vec2& pos, engine::Node* layer);
    void addSoundButton(float x, float y, engine::Node* layer);
    void menuSoundCallback(engine::Ref* sender);
    // Pulses the button; flips the sound state only while the touch gate is on.
    void toggleSound();
    void showSoundBtn();
    void hideSoundBtn();

    // ---- touch gate ("touchState")
    void enableSceneTouch();
    void disableSceneTouch();
    bool isSceneTouchEnable();

    // ---- scene changes: both replace the running scene with a 0.5 s fade
    void runScene(engine::Scene* scene);
    void runWithInterScene(engine::Scene* scene);

    // ---- node effects (run forever on `node`)
    // Eased (exponential in-out) there-and-back move by (dx, dy), t seconds each way.
    void shakeNodeEase(engine::Node* node, float dx, float dy, float t);
    // The same without easing.
    void shakeNode(engine::Node* node, float dx, float dy, float t);

    // ---- state, for subclasses and tests
    bool soundFlag() const { return _soundFlag; }
    engine::MenuItemSprite* soundItem() const { return _soundItem; }
    engine::Menu* soundMenu() const { return _soundMenu; }

protected:
    bool _soundFlag = true;
    engine::MenuItemSprite* _soundItem = nullptr;  // owned by the tree
    engine::Menu* _soundMenu = nullptr;            // owned by the tree

private:
    std::vector<unsigned> _loopedEffects;  // started here and not stopped by stopAllEffect since
};
