#pragma once
// Software rendering only: pictures already scaled, turned and flipped to the size they show
// at, so a sprite that keeps its transform is blitted 1:1 (SDL's fastest path, run-length
// encoded) instead of being resampled every frame. A transform is cached from its second
// sighting in consecutive frames on, so animated scales and turns, which change every frame,
// never pay for a copy they would use once. Copies unused for ten seconds of frames go: a
// looping animation that holds a pose for a frame or two keeps those copies from one turn of
// the loop to the next, so a steady loop stops making (and allocating) new ones. Sightings sit
// in two kept lists, so looking up a transform never allocates. A still renderer keeps its
// smooth (bilinear) copies the same way, each still counting as a frame. Internal to the
// renderer.
//
// Samplers (transformInto), the first that fits a request fills its box:
//   scaleSmoothly   unturned, bilinear: two passes (rows blended, then columns from a table),
//                   SSE2 four and two pixels at a time where the compiler targets it
//   scaleNearest    unturned, nearest: one column table for every row
//   turnNearest     turned, the shown part inside the picture: 16.16 fixed point
//   turnSmoothly    turned and bilinear, the same: weights from shifts and masks
//   sampleEachPixel everything else (a part reaching outside the picture), per pixel in
//                   floating point
// Request::reference sends a request through sampleEachPixel whatever it is: the yardstick the
// others are held to (tests/engine/render/renderer_test.cpp compares them).
#include <SDL.h>

#include <compare>
#include <cstdint>
#include <unordered_map>
#include <vector>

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
        bool smooth = false;   // bilinear rather than nearest (stills)
        // The whole picture has no transparent pixel (known from its upload): an unturned
        // smooth copy of it needs no blending.
        bool opaqueSource = false;
        // Bypasses the fast samplers (see the top of this file).
        bool reference = false;
    };
    struct Copy {
        SDL_Texture* texture;
        int w, h;            // of the turned bounding box, centred where the quad's centre is
        bool solid = false;  // no transparent pixel: drawn at full opacity it needs no blending
    };

    explicit TransformCache(SDL_Renderer* target) : _target(target) {}
    ~TransformCache();
    TransformCache(const TransformCache&) = delete;
    TransformCache& operator=(const TransformCache&) = delete;

    // The ready copy, or {nullptr} when the caller should draw directly this time.
    Copy find(const Request& request);
    // The transform drawn into a kept streaming texture, for pictures drawn directly: SDL's
    // own turning allocates several surfaces a call, this allocates nothing once the scratch
    // is big enough. Valid until the next call; {nullptr} when it cannot be made.
    Copy scratch(const Request& request);
    // Drops every copy made from `texture` (it is being destroyed).
    void forget(SDL_Texture* texture);
    void endFrame();
    // Ready copies held.
    size_t size() const { return _entries.size(); }

    // Builds the transformed pixels, transparent outside the picture.
    // Public for tests; null when the source is not 32 bits a pixel.
    static SDL_Surface* transform(const Request& request, int* boxW, int* boxH);
    // The size of the turned bounding box; false when the request cannot be drawn.
    static bool boxOf(const Request& request, int* boxW, int* boxH);
    // Writes the box's pixels (boxOf's size) into `pixels`, rows `pitch` bytes apart.
    static void transformInto(const Request& request, int boxW, int boxH, void* pixels, int pitch);

private:
    struct Key {
        SDL_Texture* texture;
        int sx, sy, sw, sh, w, h, angle, flip, smooth;
        auto operator<=>(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* copy = nullptr;
        int w = 0, h = 0;
        bool solid = false;
        uint64_t lastUsed = 0;
    };

    void evict(bool everythingIdle);

    SDL_Renderer* _target;
    struct Scratch {
        Uint32 format;
        SDL_Texture* texture;
        int w, h;
    };

    std::unordered_map<Key, Entry, KeyHash> _entries;
    std::vector<Scratch> _scratch;  // one per pixel format met
    // Transforms drawn directly in the frame before (sorted) and in this one.
    std::vector<Key> _sightedBefore, _sightedNow;
    uint64_t _frame = 1;
    bool _keepsSmooth = false;  // a still's cache: idle copies are looked for every frame
    size_t _pixels = 0;
};

}  // namespace engine
