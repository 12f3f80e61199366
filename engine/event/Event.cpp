/*
 * Touches store view pixels; design-space positions are computed on each call from the Director's
 * current sizes.
 */
#include "engine/event/Event.h"

#include "engine/loop/Director.h"

namespace engine {

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_view); }
Vec2 Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(_previousView);
}
Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(_startView); }

}  // namespace engine
