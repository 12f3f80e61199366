/*
 * Writes a surface's pixels to a PNG file through libpng's simplified API, taking them as R, G, B,
 * A bytes without checking the surface's format.
 */
#include "tools/assetgen/Png.h"

#include <png.h>

namespace assetgen {

std::string savePngUnfiltered(SDL_Surface* surface, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface->w);
    image.height = static_cast<png_uint_32>(surface->h);
    image.format = PNG_FORMAT_RGBA;
    // This flag is what switches the row filters off.
    image.flags = PNG_IMAGE_FLAG_FAST;
    if (!png_image_write_to_file(&image, path.c_str(), 0, surface->pixels, surface->pitch, nullptr))
        return std::string("cannot write PNG: ") + image.message;
    return {};
}

}  // namespace assetgen
