#pragma once
// A picture shown in part, by a percentage: a bar that grows from a mid-point along the axes
// of its change rate, or a radial sweep around the mid-point. The picture is held by the bar
// (not a child), so only the renderer's drawProgress decides how much of it shows.
#include <string>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressBar : public Node {
public:
    enum class Type { Radial, Bar };

    // Null sprite or a missing picture still gives a bar (it shows nothing).
    static ProgressBar* create(Sprite* sprite);
    static ProgressBar* create(const std::string& picture);
    using Node::init;
    bool init(Sprite* sprite);
    const char* typeName() const override { return "progress"; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    void setType(Type t) { _type = t; }
    Type getType() const { return _type; }

    // 0..100; values outside are clamped (NaN reads as 0).
    void setPercentage(float percent);
    float getPercentage() const { return _percentage; }

    // Bar: the point the bar grows from; radial: the centre of the sweep. Both in [0, 1] of the
    // picture (clamped), x right and y up.
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return _midpoint; }
    // Bar only: per axis, 1 grows with the percentage, 0 stays full ((1, 0): horizontal bar).
    void setBarChangeRate(Vec2 r);
    Vec2 getBarChangeRate() const { return _changeRate; }
    // Radial: sweep counter-clockwise instead of clockwise.
    void setReverseDirection(bool r) { _reverse = r; }
    bool isReverseDirection() const { return _reverse; }

    // Bar: the part of the picture shown, in [0, 1]^2 (origin bottom left, y up; the renderer
    // flips y for texture rows). An empty rect at 0 %.
    Rect getVisibleFraction() const;
    // The same in the bar's own space (content-size units).
    Rect getVisibleRect() const;

protected:
    ~ProgressBar() override;

private:
    Sprite* _sprite = nullptr;
    Type _type = Type::Radial;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _changeRate{1, 1};
    bool _reverse = false;
};

// Moves a ProgressBar's percentage from its current value to `percent` over `duration`.
// On any other target it does nothing.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(double duration, float percent);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    Action* clone() const override { return create(_duration, _to); }

protected:
    float _from = 0, _to = 0;
};

// Moves the percentage from `from` to `to` over `duration`.
class ProgressFromTo : public ProgressTo {
public:
    static ProgressFromTo* create(double duration, float from, float to);
    void startWithTarget(Node* target) override;
    Action* clone() const override { return create(_duration, _start, _to); }

private:
    float _start = 0;
};

}  // namespace engine
