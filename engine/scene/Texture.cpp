/*
 * Decodes pictures and keeps them as textures in a list ordered from most to least recently asked
 * for, with an index from key to list entry. A hit moves to the front; a new entry goes in at the
 * front, then others are evicted from the back while the held bytes exceed the budget. The cache
 * owns one reference to each entry, so a count of one marks a texture nobody else retains. Failed
 * loads are remembered by key, so repeated requests neither search nor log again.
 */
#include "engine/scene/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/Log.h"

namespace engine {

Texture::~Texture() {
    if (rendererHandle && releaseHandle) releaseHandle(rendererHandle);
    if (_surface) SDL_FreeSurface(_surface);
}

size_t Texture::getByteSize() const {
    // Pitch includes row padding, so this is the pixel memory really held. The cache adds it on
    // insert and subtracts it on drop, so it must not change in between.
    return _surface ? static_cast<size_t>(_surface->pitch) * static_cast<size_t>(_surface->h) : 0;
}

SDL_Surface* TextureCache::decodeFile(const std::string& path, std::string& problem) {
    // A path of its own (a golden picture, a benchmark's file), not an asset name: read as it is,
    // through the same regular-file and size check, and not looked up in the asset folders.
    std::vector<uint8_t> bytes;
    if (!FileUtils::readChecked(path, FileUtils::kMaxFileBytes, bytes, problem)) return nullptr;
    // Nothing is cached here: the surface passes to the caller, or is null with the reason in
    // problem.
    DecodedPicture d = decodePicture(bytes.data(), bytes.size(), getInstance()._limits);
    problem = std::move(d.problem);
    return d.surface;
}

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& name) { return load(name, name, {}, _limits); }

Texture* TextureCache::addImageFitted(const std::string& name, Size box,
                                      const PictureLimits& limits) {
    // Boxes that round alike share an entry: 99.6 x 50.2 and 100 x 50 both end in "@100x50".
    const std::string key = name + "@" + std::to_string(std::lround(box.width)) + "x" +
                            std::to_string(std::lround(box.height));
    // The caller's limits can only tighten the cache's own side and pixel limits, not loosen them.
    PictureLimits both = limits;
    both.maxSide = std::min(both.maxSide, _limits.maxSide);
    both.maxPixels = std::min(both.maxPixels, _limits.maxPixels);
    return load(key, name, box, both);
}

std::string TextureCache::problemOf(const std::string& name) const {
    auto it = _missing.find(name);
    return it == _missing.end() ? std::string() : it->second;
}

Texture* TextureCache::load(const std::string& key, const std::string& name, Size box,
                            const PictureLimits& limits) {
    if (name.empty()) return nullptr;
    if (auto it = _index.find(key); it != _index.end()) {
        // Splicing moves the list node without invalidating its iterator, so the index stays
        // correct.
        _entries.splice(_entries.begin(), _entries, it->second);
        return it->second->texture;
    }
    if (_missing.count(key)) return nullptr;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        ELOG_WARN("picture not found: %s%s", name.c_str(),
                  FileUtils::getInstance().whyNotFound(name).c_str());
        _missing.emplace(key, "not found");
        return nullptr;
    }
    // Stamped before decoding: a file replaced meanwhile then counts as changed.
    FileUtils::Stamp stamp = FileUtils::stampOf(path);
    std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
    DecodedPicture d = decodePicture(bytes.data(), bytes.size(), limits, box);
    if (!d.surface) {
        if (d.refused) {
            ELOG_WARN("picture refused: %s (%s, %s)", path.c_str(), formatName(d.header.format),
                      d.problem.c_str());
            _missing.emplace(key, "refused: " + d.problem);
        } else {
            ELOG_WARN("picture unreadable: %s (%s)", path.c_str(), d.problem.c_str());
            _missing.emplace(key, "does not decode: " + d.problem);
        }
        return nullptr;
    }
    return insert(key, d.surface, std::move(path), stamp);
}

// The texture takes the surface over and frees it. The empty path marks an entry that cannot be
// reloaded from disk, so neither eviction nor the changed-file check drops it.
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
    // drop erases the index by name, so it must run before the new entry is indexed or it would
    // remove that one.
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
    // Size and name are read before the release, which may destroy the texture.
    _held -= t->getByteSize();
    _index.erase(t->getName());
    t->release();
    return _entries.erase(it);
}

void TextureCache::evictOverBudget(bool keepNewest) {
    auto it = _entries.end();
    while (_held > _budget && it != _entries.begin()) {
        --it;
        // A texture just inserted still has a count of one, so without this stop it could be
        // destroyed before the caller receives it.
        if (keepNewest && it == _entries.begin()) break;
        bool unused = it->texture->getReferenceCount() == 1;
        // drop returns the entry after the removed one, so the next decrement lands on the one
        // before it. Entries in use or without a path are passed over, and the total may therefore
        // stay above the budget.
        if (unused && !it->path.empty()) it = drop(it);
    }
}

void TextureCache::setBudget(size_t bytes) {
    _budget = bytes;
    evictOverBudget(false);
}

void TextureCache::trimToBudget() {
    // Forgetting failures gives pictures that could not be loaded another try.
    _missing.clear();
    for (auto it = _entries.begin(); it != _entries.end();) {
        // Changed files are dropped even while in use: holders keep the old texture through their
        // own references, and the next request decodes the new file.
        if (!it->path.empty() && FileUtils::stampOf(it->path) != it->stamp)
            it = drop(it);
        else
            ++it;
    }
    evictOverBudget(false);
}

std::vector<std::string> TextureCache::getFilePaths() const {
    std::vector<std::string> paths;
    for (const Entry& e : _entries)
        if (!e.path.empty()) paths.push_back(e.path);
    return paths;
}

void TextureCache::removeAll() {
    // Only the cache's references go; textures retained elsewhere live on uncounted.
    for (Entry& e : _entries) e.texture->release();
    _entries.clear();
    _index.clear();
    _missing.clear();
    _held = 0;
}

}  // namespace engine
