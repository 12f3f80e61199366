// The picture gate: any bytes, as a file of any of the formats the engine reads. The declared
// size is read before decoding, so nothing over the limits is ever decoded; a decoded picture
// is never larger than its header declares, nor than the box it was fitted into.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "engine/asset/PictureDecoder.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::silenceLogs(), true);
    (void)quiet;
    // Small limits keep each run fast and test the limits themselves.
    const engine::PictureLimits limits{256, 256 * 128};
    const engine::Size box = size % 2 ? engine::Size{40, 30} : engine::Size{};
    engine::DecodedPicture d = engine::decodePicture(data, size, limits, box);
    if (d.surface) {
        if (d.refused || !d.problem.empty()) std::abort();
        if (d.header.width > limits.maxSide || d.header.height > limits.maxSide ||
            d.header.pixels() > limits.maxPixels)
            std::abort();
        if (static_cast<uint32_t>(d.surface->w) > d.header.width ||
            static_cast<uint32_t>(d.surface->h) > d.header.height)
            std::abort();
        if (box.width > 0 && (d.surface->w > 40 || d.surface->h > 30)) std::abort();
        if (d.surface->format->format != SDL_PIXELFORMAT_RGBA32) std::abort();
        SDL_FreeSurface(d.surface);
    } else if (d.problem.empty()) {
        std::abort();
    }
    return 0;
}
