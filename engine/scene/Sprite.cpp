/*
 * Ties a sprite to one cached texture: names are resolved by TextureCache, and show swaps the held
 * reference, picture name and content size together.
 */
#include "engine/scene/Sprite.h"

#include "engine/scene/Texture.h"

namespace engine {

Sprite* Sprite::create(const std::string& picture) {
    auto* s = new Sprite();
    s->initWithFile(picture);
    s->autorelease();
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& picture) {
    init();
    setTexture(picture);
    return _texture != nullptr;
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

void Sprite::setTexture(const std::string& picture) {
    show(picture, TextureCache::getInstance().addImage(picture));
}

bool Sprite::setTextureFitted(const std::string& picture, Size box, const PictureLimits& limits) {
    Texture* t = TextureCache::getInstance().addImageFitted(picture, box, limits);
    // A failure skips show and keeps the old picture, whereas setTexture passes null on and
    // empties the sprite.
    if (t) show(picture, t);
    return t != nullptr;
}

void Sprite::show(const std::string& picture, Texture* t) {
    _picture = picture;
    // This reference lifts the count above one, which keeps the cache from evicting the texture.
    if (t) t->retain();
    if (_texture) _texture->release();
    _texture = t;
    setContentSize(t ? t->getContentSize() : Size{});
}

}  // namespace engine
