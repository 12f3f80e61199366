/*
 * Finds the pixels by which two pictures of one size differ, either counting and boxing them or
 * marking them in a new picture. Both entry points hold the pictures as RGBA32 for the length of
 * the call, freeing only converted copies, and share one pixel test, so at the same tolerance they
 * agree on which pixels differ.
 */
#include "engine/render/PictureCompare.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The surface in RGBA32, converted when it is in another layout; `owned` tells whether the
// caller must free the result.
SDL_Surface* asRgba(SDL_Surface* s, bool& owned) {
    owned = false;
    if (!s || s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    owned = true;
    return SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
}

// Both pictures in RGBA32 for the length of one comparison.
class RgbaPair {
public:
    // A missing picture or a failed conversion leaves a null pointer here; ok() must be checked
    // before the sizes or rows are used.
    RgbaPair(SDL_Surface* a, SDL_Surface* b) : _a(asRgba(a, _ownA)), _b(asRgba(b, _ownB)) {}
    ~RgbaPair() {
        if (_ownA) SDL_FreeSurface(_a);
        if (_ownB) SDL_FreeSurface(_b);
    }
    RgbaPair(const RgbaPair&) = delete;
    RgbaPair& operator=(const RgbaPair&) = delete;
    bool ok() const { return _a && _b && _a->w == _b->w && _a->h == _b->h; }
    const uint8_t* rowA(int y) const { return row(_a, y); }
    const uint8_t* rowB(int y) const { return row(_b, y); }
    int w() const { return _a->w; }
    int h() const { return _a->h; }

private:
    static const uint8_t* row(SDL_Surface* s, int y) {
        // Rows are stepped by pitch, not by width * 4, because SDL may pad the end of a row.
        return static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    }
    // The flags must stay declared before the pointers: members are initialized in this order, and
    // asRgba sets the flags while the pointers are initialized.
    bool _ownA = false, _ownB = false;
    SDL_Surface* _a;
    SDL_Surface* _b;
};

bool differs(const uint8_t* a, const uint8_t* b, int tolerance) {
    // With a tolerance of 8, channels of 100 and 108 match, while 100 and 109 differ.
    return std::abs(a[0] - b[0]) > tolerance || std::abs(a[1] - b[1]) > tolerance ||
           std::abs(a[2] - b[2]) > tolerance;
}

}  // namespace

PictureDifference comparePictures(SDL_Surface* expected, SDL_Surface* actual, int tolerance) {
    PictureDifference d;
    RgbaPair pair(expected, actual);
    if (!pair.ok()) {
        ELOG_ERROR("compare: pictures of different sizes, or one missing");
        // The result also has 0 differing pixels here; a width of 0 tells it from a match.
        return d;
    }
    d.width = pair.w();
    d.height = pair.h();
    // The box starts inside out (right and bottom are -1), so the first differing pixel sets all
    // four edges.
    d.left = d.width;
    d.top = d.height;
    for (int y = 0; y < d.height; ++y) {
        const uint8_t* a = pair.rowA(y);
        const uint8_t* b = pair.rowB(y);
        for (int x = 0; x < d.width; ++x, a += 4, b += 4) {
            if (!differs(a, b, tolerance)) continue;
            ++d.differing;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
        }
    }
    if (d.differing == 0) d.left = d.top = 0;
    return d;
}

SDL_Surface* differencePicture(SDL_Surface* expected, SDL_Surface* actual, int tolerance) {
    RgbaPair pair(expected, actual);
    if (!pair.ok()) {
        ELOG_ERROR("compare: pictures of different sizes, or one missing");
        return nullptr;
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, pair.w(), pair.h(), 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        ELOG_ERROR("compare: no picture for the difference: %s", SDL_GetError());
        return nullptr;
    }
    for (int y = 0; y < pair.h(); ++y) {
        const uint8_t* a = pair.rowA(y);
        const uint8_t* b = pair.rowB(y);
        uint8_t* o = static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y) * out->pitch;
        for (int x = 0; x < pair.w(); ++x, a += 4, b += 4, o += 4) {
            if (differs(a, b, tolerance)) {
                o[0] = 255, o[1] = 0, o[2] = 255;
            } else {
                // A channel of 200 becomes 50 and 255 becomes 63, so the magenta marks stand out.
                o[0] = b[0] / 4, o[1] = b[1] / 4, o[2] = b[2] / 4;
            }
            o[3] = 255;
        }
    }
    return out;
}

}  // namespace engine
