#include "engine/scene/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"

namespace engine {

Texture::~Texture() {
    if (rendererHandle && releaseHandle) releaseHandle(rendererHandle);
    if (_surface) SDL_FreeSurface(_surface);
}

size_t Texture::getByteSize() const {
    return _surface ? static_cast<size_t>(_surface->pitch) * static_cast<size_t>(_surface->h) : 0;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = _index.find(name); it != _index.end()) {
        _entries.splice(_entries.begin(), _entries, it->second);
        return it->second->texture;
    }
    if (_missing.count(name)) return nullptr;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        ELOG_WARN("picture not found: %s", name.c_str());
        _missing.insert(name);
        return nullptr;
    }
    // Stamped before decoding: a file replaced meanwhile then counts as changed.
    FileUtils::Stamp stamp = FileUtils::stampOf(path);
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
    return insert(name, rgba, std::move(path), stamp);
}

Texture* TextureCache::addSurface(const std::string& name, SDL_Surface* surface) {
    if (!surface) return nullptr;
    return insert(name, surface, {}, {});
}

Texture* TextureCache::insert(const std::string& name, SDL_Surface* surface, std::string path,
                              FileUtils::Stamp stamp) {
    auto* t = new Texture();
    t->_name = name;
    t->_surface = surface;
    t->_size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
    if (auto it = _index.find(name); it != _index.end()) drop(it->second);
    _entries.push_front({t, std::move(path), stamp});
    _index[name] = _entries.begin();
    _held += t->getByteSize();
    _missing.erase(name);
    // The picture just asked for stays, whatever it weighs.
    evictOverBudget(true);
    return t;
}

TextureCache::Entries::iterator TextureCache::drop(Entries::iterator it) {
    Texture* t = it->texture;
    _held -= t->getByteSize();
    _index.erase(t->getName());
    t->release();
    return _entries.erase(it);
}

void TextureCache::evictOverBudget(bool keepNewest) {
    auto it = _entries.end();
    while (_held > _budget && it != _entries.begin()) {
        --it;
        if (keepNewest && it == _entries.begin()) break;
        bool unused = it->texture->getReferenceCount() == 1;
        if (unused && !it->path.empty()) it = drop(it);
    }
}

void TextureCache::setBudget(size_t bytes) {
    _budget = bytes;
    evictOverBudget(false);
}

void TextureCache::trimToBudget() {
    _missing.clear();
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (!it->path.empty() && FileUtils::stampOf(it->path) != it->stamp)
            it = drop(it);
        else
            ++it;
    }
    evictOverBudget(false);
}

void TextureCache::removeAll() {
    for (Entry& e : _entries) e.texture->release();
    _entries.clear();
    _index.clear();
    _missing.clear();
    _held = 0;
}

}  // namespace engine
