#pragma once
// The one gate every picture the engine decodes passes, in every format it reads (PNG through
// libspng, GIF through GifDecoder.h, JPEG, WebP and BMP through SDL_image; anything else is
// refused). The declared size is read from the file's own header
// before a single pixel is decoded, and a picture over the side or the pixel limit is refused
// there, so a 34-byte file declaring 20000 x 20000 costs nothing but the look.
//
// Nothing here logs or keeps state: the texture cache logs its refusals, and the downloader's
// worker thread uses the same gate to prove a downloaded picture decodes whole before it may
// replace the stored one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

struct SDL_Surface;

namespace engine {

struct PictureLimits {
    // What a phone's GPU takes as one texture on every device we aim at.
    static constexpr uint32_t kDefaultMaxSide = 4096;
    // 4 Mi pixels is 16 MiB decoded: several full screens of the 960 x 640 design at twice its
    // resolution. No picture of the game comes near it.
    static constexpr uint64_t kDefaultMaxPixels = uint64_t{4096} * 1024;

    uint32_t maxSide = kDefaultMaxSide;
    uint64_t maxPixels = kDefaultMaxPixels;
};

enum class PictureFormat { Png, Jpeg, Gif, Webp, Bmp };
const char* formatName(PictureFormat format);  // "PNG", "JPEG", "GIF", "WebP", "BMP"

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    // The size the file declares (for a GIF its screen, which every frame must lie in).
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t pixels() const { return uint64_t{width} * height; }
    uint64_t decodedBytes() const { return pixels() * 4; }
};

// Reads the format and the declared size from the first bytes (a GIF is walked to its end, as
// each of its frames declares a place and a size of its own). False, with `problem` set, when
// the bytes are none of the five formats, are cut short before the size, or declare an empty
// picture.
bool readPictureHeader(const uint8_t* data, size_t size, PictureHeader& out, std::string& problem);

// "" when the header is within the limits, else why not ("20000 x 20000 (1525.9 MiB decoded)
// is over the limit of 4096 pixels a side").
std::string checkLimits(const PictureHeader& header, const PictureLimits& limits);

struct DecodedPicture {
    SDL_Surface* surface = nullptr;  // RGBA32, the caller's to free; null on failure
    PictureHeader header;            // what the file declared, when it could be read
    bool refused = false;            // over the limits: nothing was decoded
    std::string problem;             // why there is no surface
};

// Decodes the bytes of a picture file to RGBA32 through the gate. A `fitInto` box with both
// sides positive scales the picture down (never up), proportions kept, so that it fits inside
// the box: the surface then costs at most the box.
DecodedPicture decodePicture(const uint8_t* data, size_t size, const PictureLimits& limits,
                             Size fitInto = {});

// Whether the file is a picture that decodes whole within the limits: "" when it does, else
// why not. Safe on any thread.
std::string checkPictureFile(const std::string& path, const PictureLimits& limits);

}  // namespace engine
