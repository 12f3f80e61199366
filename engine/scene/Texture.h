#pragma once
// Decoded pictures, shared by every sprite that shows them. Pictures are looked up through
// FileUtils and decoded once; a missing or unreadable picture logs once per name.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace engine {

class Texture : public Ref {
public:
    const std::string& getName() const { return _name; }
    Size getContentSize() const { return _size; }
    // RGBA pixels for the renderer.
    SDL_Surface* getSurface() const { return _surface; }
    // The renderer keeps its own GPU copy here.
    void* rendererHandle = nullptr;
    void (*releaseHandle)(void*) = nullptr;

protected:
    ~Texture() override;

private:
    friend class TextureCache;
    Texture() = default;
    std::string _name;
    Size _size;
    SDL_Surface* _surface = nullptr;
};

class TextureCache {
public:
    static TextureCache& getInstance();
    // The picture under that name, or null (logged once per name).
    Texture* addImage(const std::string& name);
    // Registers a picture made in code (e.g. a screenshot) under a name.
    Texture* addSurface(const std::string& name, SDL_Surface* surface);
    void removeAll();
    size_t size() const { return _textures.size(); }

private:
    std::unordered_map<std::string, Texture*> _textures;
    std::unordered_set<std::string> _missing;
};

}  // namespace engine
