#include "engine/asset/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spng.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/asset/GifDecoder.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// ---- headers ----------------------------------------------------------------------------------

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool startsWith(const uint8_t* d, size_t n, const void* magic, size_t m, size_t at = 0) {
    return n >= at + m && std::memcmp(d + at, magic, m) == 0;
}
uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint32_t be16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t le16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t le24(const uint8_t* p) { return le16(p) | uint32_t{p[2]} << 16; }

// Every header reader: fills width and height, or says why it cannot.
using Problem = std::string;

Problem readPng(const uint8_t* d, size_t n, PictureHeader& h) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (n < 24 || !startsWith(d, n, "IHDR", 4, 12)) return "no PNG header";
    h.width = be32(d + 16);
    h.height = be32(d + 20);
    return {};
}

// The frame header (SOF) among the marker segments before the first scan. `scan` is where the
// entropy-coded data starts.
Problem readJpeg(const uint8_t* d, size_t n, PictureHeader& h, size_t& scan) {
    size_t i = 2;  // past SOI
    for (;;) {
        if (i >= n || d[i] != 0xff) return "JPEG markers cut short";
        while (i < n && d[i] == 0xff) ++i;  // fill bytes
        if (i >= n) return "JPEG markers cut short";
        const uint8_t marker = d[i++];
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length
        if (marker == 0xd9) return "JPEG without a frame";
        if (i + 2 > n) return "JPEG markers cut short";
        const size_t length = be16(d + i);
        if (length < 2 || i + length > n) return "JPEG markers cut short";
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7) return "JPEG frame header cut short";
            h.height = be16(d + i + 3);
            h.width = be16(d + i + 5);
            if (h.height == 0) return "JPEG whose height comes after its data";
            // The first scan follows the frame; find it for the completeness check.
            for (size_t j = i + length; j + 1 < n; ++j)
                if (d[j] == 0xff && d[j + 1] == 0xda) {
                    scan = j;
                    return {};
                }
            return "JPEG without image data";
        }
        if (marker == 0xda) return "JPEG scan before its frame";
        i += length;
    }
}

// Walks the blocks to the trailer. The declared size is the logical screen's, and every frame
// must lie inside it. `complete` tells whether the trailer was reached.
Problem readGif(const uint8_t* d, size_t n, PictureHeader& h, bool& complete) {
    if (n < 13) return "GIF header cut short";
    h.width = le16(d + 6);
    h.height = le16(d + 8);
    size_t i = 13;
    if (d[10] & 0x80) i += size_t{3} << ((d[10] & 7) + 1);  // global color table
    auto skipSubBlocks = [&] {
        while (i < n && d[i] != 0) i += size_t{d[i]} + 1;
        ++i;  // the terminator
        return i <= n;
    };
    bool frame = false;
    complete = false;
    while (i < n) {
        const uint8_t kind = d[i++];
        if (kind == 0x3b) {
            complete = true;
            break;
        }
        if (kind == 0x21) {  // extension: label, then sub-blocks
            ++i;
            if (!skipSubBlocks()) break;
        } else if (kind == 0x2c) {  // image descriptor
            if (i + 9 > n) break;
            if (le16(d + i) + le16(d + i + 4) > h.width ||
                le16(d + i + 2) + le16(d + i + 6) > h.height)
                return "GIF frame outside its screen";
            const uint8_t flags = d[i + 8];
            i += 9;
            if (flags & 0x80) i += size_t{3} << ((flags & 7) + 1);  // local color table
            ++i;                                                    // LZW code size
            frame = true;
            if (i > n || !skipSubBlocks()) break;
        } else {
            return "GIF block of an unknown kind";
        }
    }
    if (!frame) return "GIF without a frame";
    return {};
}

Problem readWebp(const uint8_t* d, size_t n, PictureHeader& h) {
    if (n < 30) return "WebP header cut short";
    if (startsWith(d, n, "VP8 ", 4, 12)) {
        // Frame tag (3 bytes), start code 9d 01 2a, then 14-bit width and height.
        if (!startsWith(d, n, "\x9d\x01\x2a", 3, 23)) return "WebP (lossy) without a frame";
        h.width = le16(d + 26) & 0x3fff;
        h.height = le16(d + 28) & 0x3fff;
    } else if (startsWith(d, n, "VP8L", 4, 12)) {
        // Signature 0x2f, then width - 1 and height - 1 in 14 bits each.
        if (d[20] != 0x2f) return "WebP (lossless) without a signature";
        const uint32_t bits = le16(d + 21) | uint32_t{le16(d + 23)} << 16;
        h.width = (bits & 0x3fff) + 1;
        h.height = ((bits >> 14) & 0x3fff) + 1;
    } else if (startsWith(d, n, "VP8X", 4, 12)) {
        // Flags (4 bytes), then the canvas's width - 1 and height - 1 in 24 bits each.
        h.width = le24(d + 24) + 1;
        h.height = le24(d + 27) + 1;
    } else {
        return "WebP of an unknown kind";
    }
    return {};
}

Problem readBmp(const uint8_t* d, size_t n, PictureHeader& h) {
    if (n < 26) return "BMP header cut short";
    const uint32_t info = le16(d + 14) | le16(d + 16) << 16;
    if (info == 12) {  // the old OS/2 header: 16-bit sides
        h.width = le16(d + 18);
        h.height = le16(d + 20);
        return {};
    }
    // Signed 32-bit sides; a negative height is a picture stored top row first.
    auto side = [&](size_t at) {
        const int64_t v = static_cast<int32_t>(le16(d + at) | le16(d + at + 2) << 16);
        return static_cast<uint32_t>(std::min<int64_t>(v < 0 ? -v : v, UINT32_MAX));
    };
    h.width = side(18);
    h.height = side(22);
    return {};
}

// ---- decoding ---------------------------------------------------------------------------------

// PNGs through libspng: every chunk's CRC-32 is checked, which already covers every compressed
// byte; the zlib stream's own Adler-32 over the inflated pixels is not, as it was a fifth of
// the decoding time. So a picture decodes in about half the time SDL_image's libpng path takes.
SDL_Surface* decodePng(const uint8_t* data, size_t size, const PictureLimits& limits,
                       std::string& problem) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
    if (!ctx) {
        problem = "out of memory";
        return nullptr;
    }
    SDL_Surface* out = nullptr;
    spng_ihdr ihdr{};
    size_t bytes = 0;
    const uint32_t side = std::min<uint32_t>(limits.maxSide, INT32_MAX);
    int rc = spng_set_image_limits(ctx, side, side);
    if (rc == 0) rc = spng_set_png_buffer(ctx, data, size);
    if (rc == 0) rc = spng_get_ihdr(ctx, &ihdr);
    if (rc == 0) rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes);
    if (rc == 0) {
        out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(ihdr.width),
                                             static_cast<int>(ihdr.height), 32,
                                             SDL_PIXELFORMAT_RGBA32);
        if (!out || static_cast<size_t>(out->pitch) * static_cast<size_t>(out->h) != bytes) {
            problem = out ? "unexpected row layout" : SDL_GetError();
            SDL_FreeSurface(out);
            out = nullptr;
        } else {
            rc = spng_decode_image(ctx, out->pixels, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        }
    }
    if (rc != 0) {
        problem = spng_strerror(rc);
        SDL_FreeSurface(out);
        out = nullptr;
    }
    spng_ctx_free(ctx);
    return out;
}

// JPEG, WebP and BMP through SDL_image's loader for that one format (never its guess from
// the content, which would reach formats the gate does not read).
SDL_Surface* decodeWithSdlImage(const uint8_t* data, size_t size, PictureFormat format,
                                std::string& problem) {
    // SDL_image initialises its codecs lazily and without a lock: once, here, before any
    // worker thread can race the main thread to it.
    static std::once_flag codecs;
    std::call_once(codecs, [] { IMG_Init(IMG_INIT_JPG | IMG_INIT_WEBP); });
    if (size > static_cast<size_t>(INT_MAX)) {
        problem = "file too large";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    SDL_Surface* loaded = nullptr;
    switch (format) {
        case PictureFormat::Jpeg:
            loaded = IMG_LoadJPG_RW(rw);
            break;
        case PictureFormat::Webp:
            loaded = IMG_LoadWEBP_RW(rw);
            break;
        case PictureFormat::Bmp:
            loaded = IMG_LoadBMP_RW(rw);
            break;
        case PictureFormat::Png:
        case PictureFormat::Gif:
            break;
    }
    SDL_RWclose(rw);
    if (!loaded) {
        problem = IMG_GetError();
        if (problem.empty()) problem = "does not decode";
        return nullptr;
    }
    // Most pictures decode straight to RGBA; only the others pay for a conversion.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32) return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) problem = SDL_GetError();
    return rgba;
}

// Scales down to fit the box, proportions kept; the surface itself when it fits already.
SDL_Surface* fitInto(SDL_Surface* s, Size box, std::string& problem) {
    const double scale = std::min({1.0, double{box.width} / s->w, double{box.height} / s->h});
    if (scale >= 1.0) return s;
    const int w = std::max(1, static_cast<int>(std::lround(s->w * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(s->h * scale)));
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (small && SDL_SoftStretchLinear(s, nullptr, small, nullptr) != 0) {
        SDL_FreeSurface(small);
        small = nullptr;
    }
    if (!small) problem = SDL_GetError();
    SDL_FreeSurface(s);
    return small;
}

}  // namespace

const char* formatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return "PNG";
        case PictureFormat::Jpeg:
            return "JPEG";
        case PictureFormat::Gif:
            return "GIF";
        case PictureFormat::Webp:
            return "WebP";
        case PictureFormat::Bmp:
            return "BMP";
    }
    return "?";
}

namespace {

// The header reading shared by readPictureHeader and decodePicture; `complete` says whether
// the file reaches its format's end marker (JPEG and GIF; PNG and WebP decoders check that
// themselves).
bool readHeader(const uint8_t* d, size_t n, PictureHeader& h, bool& complete,
                std::string& problem) {
    complete = true;
    h = {};
    if (startsWith(d, n, kPngSignature, sizeof kPngSignature)) {
        h.format = PictureFormat::Png;
        problem = readPng(d, n, h);
    } else if (startsWith(d, n, "\xff\xd8\xff", 3)) {
        h.format = PictureFormat::Jpeg;
        size_t scan = 0;
        problem = readJpeg(d, n, h, scan);
        // Entropy-coded data never holds ff d9 (an ff there is followed by 00 or a restart
        // marker), so one after the scan's start is the end of the image.
        if (problem.empty()) {
            complete = false;
            for (size_t j = scan; j + 1 < n && !complete; ++j)
                complete = d[j] == 0xff && d[j + 1] == 0xd9;
        }
    } else if (startsWith(d, n, "GIF87a", 6) || startsWith(d, n, "GIF89a", 6)) {
        h.format = PictureFormat::Gif;
        problem = readGif(d, n, h, complete);
    } else if (startsWith(d, n, "RIFF", 4) && startsWith(d, n, "WEBP", 4, 8)) {
        h.format = PictureFormat::Webp;
        problem = readWebp(d, n, h);
    } else if (startsWith(d, n, "BM", 2)) {
        h.format = PictureFormat::Bmp;
        problem = readBmp(d, n, h);
    } else {
        problem = "not a PNG, JPEG, GIF, WebP or BMP picture";
    }
    if (problem.empty() && (h.width == 0 || h.height == 0)) problem = "declares an empty picture";
    return problem.empty();
}

}  // namespace

bool readPictureHeader(const uint8_t* data, size_t size, PictureHeader& out, std::string& problem) {
    bool complete = true;
    return readHeader(data, size, out, complete, problem);
}

std::string checkLimits(const PictureHeader& h, const PictureLimits& limits) {
    char mib[32];
    std::snprintf(mib, sizeof mib, " (%.1f MiB decoded)", h.decodedBytes() / 1048576.0);
    const std::string size = std::to_string(h.width) + " x " + std::to_string(h.height) + mib;
    if (h.width > limits.maxSide || h.height > limits.maxSide)
        return size + " is over the limit of " + std::to_string(limits.maxSide) + " pixels a side";
    if (h.pixels() > limits.maxPixels)
        return size + " is over the limit of " + std::to_string(limits.maxPixels) + " pixels";
    return {};
}

DecodedPicture decodePicture(const uint8_t* data, size_t size, const PictureLimits& limits,
                             Size box) {
    DecodedPicture out;
    bool complete = true;
    if (!readHeader(data, size, out.header, complete, out.problem)) return out;
    out.problem = checkLimits(out.header, limits);
    if (!out.problem.empty()) {
        out.refused = true;
        return out;
    }
    if (!complete) {
        out.problem = std::string(formatName(out.header.format)) + " cut short (no end marker)";
        return out;
    }
    SDL_Surface* s = out.header.format == PictureFormat::Png
                         ? decodePng(data, size, limits, out.problem)
                     : out.header.format == PictureFormat::Gif
                         ? decodeGif(data, size, out.problem)
                         : decodeWithSdlImage(data, size, out.header.format, out.problem);
    if (!s) return out;
    // The limits were checked on the declared size; a decoder that made more of the file
    // than it declares is not to be trusted with it.
    if (static_cast<uint32_t>(s->w) > out.header.width ||
        static_cast<uint32_t>(s->h) > out.header.height) {
        out.problem = "decoded " + std::to_string(s->w) + " x " + std::to_string(s->h) +
                      ", larger than its header declares";
        SDL_FreeSurface(s);
        return out;
    }
    if (box.width > 0 && box.height > 0) s = fitInto(s, box, out.problem);
    out.surface = s;
    return out;
}

std::string checkPictureFile(const std::string& path, const PictureLimits& limits) {
    const std::vector<uint8_t> bytes = FileUtils::getInstance().getDataFromFile(path);
    if (bytes.empty()) return "empty or unreadable";
    DecodedPicture d = decodePicture(bytes.data(), bytes.size(), limits);
    if (!d.surface) return d.problem;
    SDL_FreeSurface(d.surface);
    return {};
}

}  // namespace engine
