#pragma once
// A node showing a picture. Its content size is the picture's size; a missing picture leaves
// an empty sprite (size zero, nothing drawn) after one log line.
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Texture;
struct PictureLimits;

class Sprite : public Node {
public:
    static Sprite* create() { return makeAutoreleased<Sprite>(); }
    static Sprite* create(const std::string& picture);
    const char* typeName() const override { return "sprite"; }
    bool init() override;
    bool initWithFile(const std::string& picture);

    // Swaps the picture; the content size follows it.
    void setTexture(const std::string& picture);
    // Swaps to the picture decoded within `limits` and scaled down to fit `box` (see
    // TextureCache::addImageFitted). False, and the sprite unchanged, when it cannot be had.
    bool setTextureFitted(const std::string& picture, Size box, const PictureLimits& limits);
    const std::string& getPictureName() const { return _picture; }
    Texture* getTexture() const { return _texture; }
    void setFlippedX(bool f) { _flipX = f; }
    void setFlippedY(bool f) { _flipY = f; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }

protected:
    ~Sprite() override;

private:
    void show(const std::string& picture, Texture* texture);

    std::string _picture;
    Texture* _texture = nullptr;
    bool _flipX = false, _flipY = false;
};

}  // namespace engine
