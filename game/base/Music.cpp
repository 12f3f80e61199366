/*
 * Gives a screen object its audio, sound button, touch gate, scene changes and node shakes. The
 * touch gate is read from the settings store at each check, while the sound flag is read once in
 * the constructor and changed here only by toggleSound. A press on the button goes through
 * menuSoundCallback to toggleSound, which brings the store, the cached flag, the music volume and
 * the button pictures into line. The button pointers stay null until addSoundButton runs, and the
 * methods that use them later check for that.
 */
#include "game/base/Music.h"

#include "engine/action/Action.h"
#include "engine/asset/AssetDeclaration.h"
#include "engine/base/Log.h"
#include "engine/loop/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/base/StoredKeys.h"

namespace {
const engine::AssetRegistration kAssets{{
    .screen = "Music",
    .sceneFiles = {},
    .pictures = {Music::kSoundOnPicture, Music::kSoundOffPicture},
    .particles = {},
    .sounds = {},
}};
}  // namespace

Music::Music() : _soundFlag(keys::get(keys::soundState)) {
    engine::AudioEngine::setBackgroundMusicVolume(_soundFlag ? 1.0f : 0.0f);
}

Music::~Music() = default;

// With the flag off the file is not started at volume 0 but skipped, and its name is not kept.
// Turning the sound on later starts toggleSound's own track instead.
void Music::playbackGroundMusic(const char* file) {
    ELOG_DEBUG("sound is on?? %d", _soundFlag ? 1 : 0);
    if (_soundFlag) engine::AudioEngine::playBackgroundMusic(file, true);
}

unsigned Music::playEffect(const char* file, bool loop) {
    const unsigned id = engine::AudioEngine::playEffect(file, loop, 1.0f, 0.0f, 1.0f);
    // Id 0 counts as no effect started, so it is never kept for stopping. One-shots are left out
    // so that stopLoopedEffects lets them finish.
    if (loop && id != 0) _loopedEffects.push_back(id);
    return id;
}

// Goes to the shared audio engine, so effects started by other screen objects stop too. The list
// is emptied because its ids are now spent.
void Music::stopAllEffect() {
    engine::AudioEngine::stopAllEffects();
    _loopedEffects.clear();
}

void Music::stopLoopedEffects() {
    for (unsigned id : _loopedEffects) engine::AudioEngine::stopEffect(id);
    _loopedEffects.clear();
}

void Music::addSoundButton(const engine::Vec2& pos, engine::Node* layer) {
    const char* picture = _soundFlag ? kSoundOnPicture : kSoundOffPicture;
    // Normal and selected state each get their own sprite, since a node can have only one parent.
    // The callback captures this object, which must therefore outlive the menu item.
    _soundItem = engine::MenuItemSprite::create(
        engine::Sprite::create(picture), engine::Sprite::create(picture),
        [this](engine::Ref* sender) { menuSoundCallback(sender); });
    _soundItem->setName(kSoundItemName);
    _soundItem->setPosition(pos);
    _soundMenu = engine::Menu::createWithItem(_soundItem);
    _soundMenu->setName(kSoundMenuName);
    // With the menu at the layer's origin, the item's position reads directly as a point in the
    // layer.
    _soundMenu->setPosition(0, 0);
    layer->addChild(_soundMenu, 1);
}

void Music::addSoundButton(float x, float y, engine::Node* layer) { addSoundButton({x, y}, layer); }

void Music::menuSoundCallback(engine::Ref* sender) {
    // Only the latest button counts: a second addSoundButton call replaces _soundItem, and presses
    // on the earlier item are then ignored.
    if (sender && sender == _soundItem) toggleSound();
}

void Music::toggleSound() {
    // The gate is read before the pulse but tested after it, so a press with the gate closed still
    // shrinks the button to 0.8 and back over 0.4 seconds without changing the sound.
    bool gate = isSceneTouchEnable();
    if (_soundItem) {
        _soundItem->runAction(
            engine::Sequence::create(engine::EaseCubicInOut(engine::ScaleTo::create(0.2, 0.8f)),
                                     engine::EaseCubicInOut(engine::ScaleTo::create(0.2, 1.0f))));
    }
    ELOG_DEBUG("is touch :: %d", gate ? 1 : 0);
    if (!gate) return;

    const char* picture;
    if (_soundFlag) {
        keys::set(keys::soundState, false);
        _soundFlag = false;
        // Turning off only mutes the music and does not stop it; effects keep their own gain.
        engine::AudioEngine::setBackgroundMusicVolume(0.0f);
        ELOG_DEBUG("sound off call");
        picture = kSoundOffPicture;
    } else {
        keys::set(keys::soundState, true);
        _soundFlag = true;
        engine::AudioEngine::setBackgroundMusicVolume(1.0f);
        ELOG_DEBUG("sound on call");
        ELOG_DEBUG("sound is on?? %d", 1);
        engine::AudioEngine::playBackgroundMusic("bg.mp3", true);
        picture = kSoundOnPicture;
    }
    if (_soundItem) {
        _soundItem->setNormalImage(engine::Sprite::create(picture));
        _soundItem->setSelectedImage(engine::Sprite::create(picture));
    }
}

void Music::showSoundBtn() {
    if (!_soundMenu) return;
    _soundMenu->setVisible(true);
    _soundMenu->setEnabled(true);
}

void Music::hideSoundBtn() {
    if (!_soundMenu) return;
    _soundMenu->setVisible(false);
    _soundMenu->setEnabled(false);
}

// The gate lives in the store, so closing it on one screen also closes it for the next one until
// something opens it again.
void Music::enableSceneTouch() { keys::set(keys::touchState, true); }
void Music::disableSceneTouch() { keys::set(keys::touchState, false); }
bool Music::isSceneTouchEnable() { return keys::get(keys::touchState); }

void Music::runScene(engine::Scene* scene) {
    if (!scene) {
        ELOG_ERROR("runScene: no scene to change to; staying on the current one");
        return;
    }
    engine::Director::getInstance()->replaceSceneWithFade(scene, kFadeSeconds);
}

// No interstitial is shown here: the scene entered asks for one itself (loadAd).
void Music::runWithInterScene(engine::Scene* scene) { runScene(scene); }

// The easing wraps the whole round trip, not each leg: with t = 0.5 one curve spans 1 second, slow
// at the resting point and fastest around the far point. The two moves cancel out, so repeating
// them does not make the node drift.
void Music::shakeNodeEase(engine::Node* node, float dx, float dy, float t) {
    if (!node) return;
    node->runAction(
        engine::RepeatForever::create(engine::EaseExponentialInOut(engine::Sequence::create(
            engine::MoveBy::create(t, {dx, dy}), engine::MoveBy::create(t, {-dx, -dy})))));
}

void Music::shakeNode(engine::Node* node, float dx, float dy, float t) {
    if (!node) return;
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(t, {dx, dy}), engine::MoveBy::create(t, {-dx, -dy}))));
}
