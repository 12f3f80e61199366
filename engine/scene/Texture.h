#pragma once
// Decoded pictures, shared by every sprite that shows them and kept across scenes. Pictures
// are looked up through FileUtils and decoded once, through the picture gate (PictureDecoder.h)
// with the cache's limits; a missing, unreadable or refused picture logs one line per name.
//
// The cache holds decoded pixels up to a memory budget. Whenever it holds more, pictures that
// no node uses any more go, least recently asked for first. A picture still in use stays
// whatever it weighs: dropping it would free nothing while a sprite holds it, and the next
// sprite asking for it would decode a second copy. Pictures made in code (addSurface) cannot
// be decoded again, so only removeAll drops them.
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/asset/PictureDecoder.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"

struct SDL_Surface;

namespace engine {

class Texture : public Ref {
public:
    const std::string& getName() const { return _name; }
    Size getContentSize() const { return _size; }
    // RGBA pixels for the renderer.
    SDL_Surface* getSurface() const { return _surface; }
    // Bytes of decoded pixels.
    size_t getByteSize() const;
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
    // What a phone can spare for decoded pictures: 64 MiB is about 27 full screens of
    // 960 x 640 RGBA, several times what one screen of the game shows.
    static constexpr size_t kDefaultBudgetBytes = size_t{64} << 20;

    static TextureCache& getInstance();
    // The picture under that name, or null (logged once per name).
    Texture* addImage(const std::string& name);
    // The picture decoded within `limits` (besides the cache's own) and scaled down to fit
    // `box`, in pixels: a picture whose size comes from outside (a download shown in a slot)
    // then costs at most its box. Kept apart from the picture at its own size; null (logged
    // once per name and box) when it cannot be had.
    Texture* addImageFitted(const std::string& name, Size box, const PictureLimits& limits);
    // Why addImage gave null for that name ("not found", "refused: ...", "does not decode:
    // ..."); "" when it did not.
    std::string problemOf(const std::string& name) const;
    // Registers a picture made in code (e.g. a screenshot) under a name.
    Texture* addSurface(const std::string& name, SDL_Surface* surface);

    // What the gate lets through; applies to pictures decoded afterwards.
    void setLimits(const PictureLimits& limits) { _limits = limits; }
    const PictureLimits& getLimits() const { return _limits; }

    void setBudget(size_t bytes);
    size_t getBudget() const { return _budget; }
    // Decoded bytes the cache holds now, pictures in use included.
    size_t getHeldBytes() const { return _held; }

    // Keeps only what the budget holds: unused pictures over it go, least recently used
    // first. Pictures whose file changed since they were decoded go too (a download may have
    // replaced one), and names that were missing are looked for again.
    void trimToBudget();
    // Drops everything, code-made pictures included.
    void removeAll();
    size_t size() const { return _entries.size(); }
    bool contains(const std::string& name) const { return _index.count(name) != 0; }
    // The files of the decoded pictures held, most recently asked for first.
    std::vector<std::string> getFilePaths() const;
    // Decodes a picture file to RGBA32 as the cache does (within its limits), without keeping
    // it: the caller frees the surface. Null, with `problem` set, when the file cannot be
    // read, is refused or does not decode.
    static SDL_Surface* decodeFile(const std::string& path, std::string& problem);

private:
    struct Entry {
        Texture* texture;
        std::string path;  // "" for pictures made in code
        FileUtils::Stamp stamp;
    };
    using Entries = std::list<Entry>;  // most recently asked for first

    Texture* insert(const std::string& name, SDL_Surface* surface, std::string path,
                    FileUtils::Stamp stamp);
    // addImage and addImageFitted: the entry `key` holds the file `name` decoded within the
    // limits and fitted into `box` (no box: its own size).
    Texture* load(const std::string& key, const std::string& name, Size box,
                  const PictureLimits& limits);
    Entries::iterator drop(Entries::iterator it);
    // Drops unused decoded pictures, oldest first, until the budget holds the rest.
    void evictOverBudget(bool keepNewest);

    Entries _entries;
    std::unordered_map<std::string, Entries::iterator> _index;
    std::unordered_map<std::string, std::string> _missing;  // name -> why
    PictureLimits _limits;
    size_t _budget = kDefaultBudgetBytes;
    size_t _held = 0;
};

}  // namespace engine
