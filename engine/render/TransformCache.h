#pragma once
// Software rendering only: pictures already scaled, turned and flipped to the size they show
// at, so a sprite that keeps its transform is blitted 1:1 (SDL's fastest path, run-length
// encoded) instead of being resampled every frame. A transform is cached from its second
// sighting in consecutive frames on, so animated scales and turns, which change every frame,
// never pay for a copy they would use once. Copies unused for two seconds of frames go.
// Internal to the renderer.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

namespace engine {

class TransformCache {
public:
    struct Request {
        SDL_Texture* texture;  // what the copy stands in for (the cache key)
        SDL_Surface* source;   // its pixels, 32 bits a pixel
        SDL_Rect src;          // the part of the picture shown
        int w, h;              // the size it shows at, before turning
        double angle;          // degrees clockwise on screen
        int flip;              // SDL_RendererFlip bits, applied before turning
    };
    struct Copy {
        SDL_Texture* texture;
        int w, h;  // of the turned bounding box, centred where the quad's centre is
    };

    explicit TransformCache(SDL_Renderer* target) : _target(target) {}
    ~TransformCache();
    TransformCache(const TransformCache&) = delete;
    TransformCache& operator=(const TransformCache&) = delete;

    // The ready copy, or {nullptr} when the caller should draw directly this time.
    Copy find(const Request& request);
    // Drops every copy made from `texture` (it is being destroyed).
    void forget(SDL_Texture* texture);
    void endFrame();
    size_t size() const { return _entries.size(); }

    // Builds the transformed pixels (nearest sampling), transparent outside the picture.
    // Public for tests; null when the source is not 32 bits a pixel.
    static SDL_Surface* transform(const Request& request, int* boxW, int* boxH);

private:
    struct Key {
        SDL_Texture* texture;
        int sx, sy, sw, sh, w, h, angle, flip;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* copy = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };

    void evict(bool everythingIdle);

    SDL_Renderer* _target;
    std::unordered_map<Key, Entry, KeyHash> _entries;
    uint64_t _frame = 1;
    size_t _pixels = 0;
};

}  // namespace engine
