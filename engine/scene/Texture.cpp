#include "engine/scene/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

Texture::~Texture() {
    if (rendererHandle && releaseHandle) releaseHandle(rendererHandle);
    if (_surface) SDL_FreeSurface(_surface);
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = _textures.find(name); it != _textures.end()) return it->second;
    if (_missing.count(name)) return nullptr;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        ELOG_WARN("picture not found: %s", name.c_str());
        _missing.insert(name);
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        ELOG_WARN("picture unreadable: %s (%s)", path.c_str(), IMG_GetError());
        _missing.insert(name);
        return nullptr;
    }
    // Most pictures decode straight to RGBA; only the others pay for a conversion.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        ELOG_WARN("picture unreadable: %s (%s)", path.c_str(), SDL_GetError());
        _missing.insert(name);
        return nullptr;
    }
    return addSurface(name, rgba);
}

Texture* TextureCache::addSurface(const std::string& name, SDL_Surface* surface) {
    if (!surface) return nullptr;
    auto* t = new Texture();
    t->_name = name;
    t->_surface = surface;
    t->_size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (auto it = _textures.find(name); it != _textures.end()) it->second->release();
    _textures[name] = t;
    _missing.erase(name);
    return t;
}

void TextureCache::removeAll() {
    for (auto& [name, t] : _textures) t->release();
    _textures.clear();
    _missing.clear();
}

}  // namespace engine
