#pragma once
// The first scene: resets the per-run promotion values, shows the looping loading animation of
// "promotion/loadingSc.csb" for 3 s, plays its "Empty" ending, and 0.5 s later fades to the main
// menu. The touch gate is off for the whole time it shows, whatever the last run left; it comes
// back on in the call-back that starts the change to the main menu. It reacts to no touch.
#include "engine/scene/Scene.h"
#include "game/promotion/loadAd.h"

namespace engine {
class Timeline;
}

class Splash : public engine::Layer, public loadAd {
public:
    static constexpr const char* kLoadingFile = "promotion/loadingSc.csb";
    static constexpr int kLoadingZ = 20;
    static constexpr double kLoopSeconds = 3.0;
    static constexpr double kEndSeconds = 0.5;

    static engine::Scene* createScene();
    static Splash* create();

    bool init() override;
    void showLoading();
    void makeLoad();

    engine::Node* getLoadingNode() const { return loadingNode; }
    engine::Timeline* getLoadingTimeline() const { return loadingTimeline; }

private:
    engine::Node* loadingNode = nullptr;          // owned by the tree
    engine::Timeline* loadingTimeline = nullptr;  // owned by loadingNode's actions
};
