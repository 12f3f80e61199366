/*
 * Plays a list of pictures on a sprite over the action's duration. Starting notes the sprite's
 * current picture, update turns progress into an index and sets a texture when that index changes,
 * and stop can put the noted picture back.
 */
#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animate* Animate::create(std::vector<std::string> pictures, double delayPerFrame,
                         bool restoreOriginal) {
    auto* a = new Animate();
    a->autorelease();
    a->_pictures = std::move(pictures);
    a->_delay = delayPerFrame;
    a->_restore = restoreOriginal;
    a->setDuration(delayPerFrame * static_cast<double>(a->_pictures.size()));
    return a;
}
void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no index, so the first update after a start or restart sets its picture.
    _shown = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    _original = sprite ? sprite->getPictureName() : std::string();
    if (!sprite) ELOG_ERROR("Animate: '%s' is not a sprite", target->getName().c_str());
}
void Animate::stop() {
    if (_restore && _target)
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setTexture(_original);
    ActionInterval::stop();
}
void Animate::update(double t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (!sprite || _pictures.empty()) return;
    // Progress 1 would land one past the end: with 4 pictures, 0.5 gives 2, and 1.0 gives 4, cut
    // to 3.
    int frame = std::min(static_cast<int>(_pictures.size()) - 1,
                         static_cast<int>(t * static_cast<double>(_pictures.size())));
    if (frame != _shown) {
        _shown = frame;
        sprite->setTexture(_pictures[static_cast<size_t>(frame)]);
    }
}

}  // namespace engine
