#pragma once
// The interstitial loading screen, and the services base of the splash, the level selection
// and the level scenes (it extends Music). On every scene entry `loadInterAd` covers the scene
// with a picture and a filling bar while the host is asked to load and then show an
// interstitial; the cover removes itself.
//
// Timing with the stored values ("useCase" 2, "load" written as 1, "show" 1): the bar fills
// from 1.0 s to 2.0 s, "showAd" 2 is asked at 2.0 s, the cover goes at 2.2 s. With "useCase"
// neither 1 nor 2 the cover is removed at once and no interstitial is asked for.
#include "engine/base/Geometry.h"
#include "game/base/Music.h"

namespace engine {
class Menu;
class Node;
class ProgressBar;
class Sprite;
}  // namespace engine

class loadAd : public Music {
public:
    static constexpr const char* kCoverPicture = "promotion/Adloading/bg.png";
    static constexpr const char* kStripPicture = "promotion/Adloading/strip.png";
    static constexpr const char* kBarPicture = "promotion/Adloading/bar.png";
    // Node names of the cover and its parts.
    static constexpr const char* kCoverName = "loadingBg";
    static constexpr const char* kStripName = "loadingStrip";
    static constexpr const char* kBarName = "loadingBar";
    static constexpr int kCoverZ = 33;

    loadAd() = default;
    ~loadAd() override = default;

    // Remembers the layer to cover and the menu to disable (callers pass none), then showImage.
    void loadInterAd(engine::Node* layer, engine::Menu* menu);
    // Builds the cover and starts its two sequences.
    void showImage();

protected:
    engine::Node* hostLayer = nullptr;    // the scene layer covered
    engine::Menu* menu = nullptr;         // may be null
    engine::Sprite* loadingBg = nullptr;  // the latest cover; owned by the tree
    engine::Sprite* loadingStrip = nullptr;
    engine::Vec2 barPos;
    engine::ProgressBar* loadingBar = nullptr;
};
