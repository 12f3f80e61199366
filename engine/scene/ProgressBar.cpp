/*
 * Works out which part of a picture a percentage leaves visible, and animates that percentage. The
 * bar's setters clamp the percentage, mid-point and change rate as they store them, so the visible
 * part is computed on demand from values already in range. The two actions share one interpolation
 * and differ only in where the start value comes from.
 */
#include "engine/scene/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {

namespace {
// NaN is tested first because std::clamp would hand it back unchanged.
float clamp01(float v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

ProgressBar* ProgressBar::create(Sprite* sprite) { return makeAutoreleased<ProgressBar>(sprite); }

ProgressBar* ProgressBar::create(const std::string& picture) {
    return create(Sprite::create(picture));
}

bool ProgressBar::init(Sprite* sprite) {
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

ProgressBar::~ProgressBar() {
    if (_sprite) _sprite->release();
}

void ProgressBar::setSprite(Sprite* sprite) {
    if (sprite == _sprite) return;
    if (sprite) sprite->retain();
    if (_sprite) _sprite->release();
    _sprite = sprite;
    setContentSize(_sprite ? _sprite->getContentSize() : Size{});
}

void ProgressBar::setPercentage(float percent) {
    _percentage = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

void ProgressBar::setMidpoint(Vec2 m) { _midpoint = {clamp01(m.x), clamp01(m.y)}; }

void ProgressBar::setBarChangeRate(Vec2 r) { _changeRate = {clamp01(r.x), clamp01(r.y)}; }

Rect ProgressBar::getVisibleFraction() const {
    const float alpha = _percentage / 100;
    // Without this exit an axis with rate 0 would keep its full length at 0 %, and a rate of (0,
    // 0) would show the whole picture.
    if (alpha <= 0) return Rect{_midpoint.x, _midpoint.y, 0, 0};
    // Per axis the shown length is full where the rate is 0 and alpha where it is 1, centred
    // on the mid-point and pushed back inside [0, 1] when it would stick out.
    auto axis = [alpha](float mid, float rate, float& lo, float& len) {
        // With rate 1, alpha 0.4 and mid 0.9, len is 0.4 and lo 0.7; the end at 1.1 sticks out, so
        // lo becomes 0.6.
        len = (1 - rate) + alpha * rate;
        lo = mid - len / 2;
        if (lo < 0) lo = 0;
        if (lo + len > 1) lo = 1 - len;
        lo = std::max(0.0f, lo);
    };
    float x, w, y, h;
    axis(_midpoint.x, _changeRate.x, x, w);
    axis(_midpoint.y, _changeRate.y, y, h);
    return Rect{x, y, w, h};
}

Rect ProgressBar::getVisibleRect() const {
    Rect f = getVisibleFraction();
    const Size& s = getContentSize();
    return Rect{f.origin.x * s.width, f.origin.y * s.height, f.size.width * s.width,
                f.size.height * s.height};
}

// ---- actions
ProgressTo* ProgressTo::create(double duration, float percent) {
    auto* a = makeAutoreleased<ProgressTo>();
    a->setDuration(duration);
    a->_to = percent;
    return a;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* bar = dynamic_cast<ProgressBar*>(target)) _from = bar->getPercentage();
}

// From 20 to 80, t = 0.25 gives 35. A t outside 0..1 may overshoot, but setPercentage clamps the
// result.
void ProgressTo::update(double t) {
    if (auto* bar = dynamic_cast<ProgressBar*>(_target))
        bar->setPercentage(_from + (_to - _from) * static_cast<float>(t));
}

ProgressFromTo* ProgressFromTo::create(double duration, float from, float to) {
    auto* a = makeAutoreleased<ProgressFromTo>();
    a->setDuration(duration);
    a->_start = from;
    a->_to = to;
    return a;
}

void ProgressFromTo::startWithTarget(Node* target) {
    // Skips ProgressTo's version, which would read the start from the bar. _start stays untouched
    // so that clone can pass it on.
    ActionInterval::startWithTarget(target);
    _from = _start;
}

}  // namespace engine
