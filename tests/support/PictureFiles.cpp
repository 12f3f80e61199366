/*
 * Makes picture files as byte strings in memory, either by encoding a one-color SDL surface, by
 * returning fixed bytes, or by writing format headers by hand. The little- and big-endian helpers
 * supply the header fields, and literals holding zero bytes carry an explicit length because a
 * plain literal would end at the first zero. The GIF builder does its own LZW compression: it
 * orders the pixels, turns them into codes, packs the codes into bits and cuts the result into
 * blocks.
 */
#include "tests/support/PictureFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace testing_support {

namespace {

// A 1 x 1 GIF89a (a two-color palette, one frame, the trailer).
const std::string kTinyGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01\x00\x00\x00\x00"
    "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
    43);
// A 3 x 2 lossless WebP, as libwebp encodes it.
const std::string kTinyWebp(
    "\x52\x49\x46\x46\x3e\x00\x00\x00\x57\x45\x42\x50\x56\x50\x38\x4c\x31\x00\x00\x00\x2f\x02\x40"
    "\x00\x00\x2f\x40\x90\x6d\x9b\xa2\xd9\x76\x90\x0b\x04\x52\x3c\x4e\x20\x8b\x05\xd3\x90\xce\x40"
    "\xba\x9a\xff\xa0\x0f\xc3\xcf\x30\x40\x21\xdb\x08\x70\xe8\x5e\x93\x03\xb8\x88\xfe\xc7\xb9\x02"
    "\x00",
    70);

// The braces build the string from single characters, so zero bytes are kept: 0x0102 gives 02 01
// here and 01 02 in be16.
std::string le16(uint32_t v) { return {char(v & 0xff), char((v >> 8) & 0xff)}; }
std::string be16(uint32_t v) { return {char((v >> 8) & 0xff), char(v & 0xff)}; }
std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xffff); }
std::string le24(uint32_t v) { return le16(v & 0xffff) + char((v >> 16) & 0xff); }

enum class Encoder { Png, Jpeg, Bmp };

std::string saved(SDL_Surface* s, Encoder encoder) {
    // A memory stream cannot grow, so the buffer starts at raw pixel size plus 64 KiB for headers
    // and poorly compressing pictures; 8 x 8 gets 256 + 65536 bytes.
    std::string buffer(static_cast<size_t>(s->w) * s->h * 4 + 65536, '\0');
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    // The 0 after the stream tells the encoders not to close it, since its position is still
    // needed below.
    int rc = encoder == Encoder::Jpeg  ? IMG_SaveJPG_RW(s, rw, 0, 90)
             : encoder == Encoder::Bmp ? SDL_SaveBMP_RW(s, rw, 0)
                                       : IMG_SavePNG_RW(s, rw, 0);
    // The write position after encoding is the file's length.
    const Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    if (rc != 0 || size <= 0)
        throw std::runtime_error(std::string("cannot encode: ") + IMG_GetError());
    buffer.resize(static_cast<size_t>(size));
    return buffer;
}

}  // namespace

std::string realPicture(PictureKind kind, int w, int h, uint8_t shade) {
    if (kind == PictureKind::Gif) return kTinyGif;
    if (kind == PictureKind::Webp) return kTinyWebp;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // Red rises and blue falls with the shade: 120 gives (120, 100, 135).
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, shade, 100, 255 - shade, 255));
    std::string out = saved(s, kind == PictureKind::Jpeg  ? Encoder::Jpeg
                               : kind == PictureKind::Bmp ? Encoder::Bmp
                                                          : Encoder::Png);
    SDL_FreeSurface(s);
    return out;
}

std::string hugePicture(PictureKind kind, uint32_t w, uint32_t h) {
    switch (kind) {
        // The 13 is the IHDR data length: two 4-byte sides and 5 bytes of settings.
        case PictureKind::Png:
            // Signature and IHDR (its CRC left zero: nothing gets that far).
            return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
                   std::string("\x08\x06\x00\x00\x00", 5) + be32(0) + be32(0) + "IEND" + be32(0);
        // JPEG stores height before width, and its lengths count their own two bytes: 11 is 2 + 1
        // + 2 + 2 + 4. Sides keep only their low 16 bits, as in the GIF case.
        case PictureKind::Jpeg:
            // SOI, a baseline frame header of one component, a scan header, EOI.
            return std::string("\xff\xd8\xff\xc0", 4) + be16(11) + '\x08' + be16(h) + be16(w) +
                   std::string("\x01\x01\x11\x00", 4) + std::string("\xff\xda", 2) + be16(8) +
                   std::string("\x01\x01\x00\x00\x3f\x00", 6) + std::string("\xff\xd9", 2);
        case PictureKind::Gif:
            // Header, logical screen without a palette, one frame of that size, trailer.
            return "GIF89a" + le16(w) + le16(h) + std::string(3, '\0') + '\x2c' + le16(0) +
                   le16(0) + le16(w) + le16(h) + std::string("\x00\x02\x00", 3) + '\x3b';
        // The canvas is stored as side minus one in 24 bits, so w and h must be at least 1.
        case PictureKind::Webp: {
            // An extended header whose canvas is w x h, and nothing else.
            std::string chunk = "VP8X" + std::string("\x0a\x00\x00\x00", 4) + std::string(4, '\0') +
                                le24(w - 1) + le24(h - 1);
            // 0x16 is 22: "WEBP" (4) plus the 18-byte chunk.
            return "RIFF" + std::string("\x16\x00\x00\x00", 4) + "WEBP" + chunk;
        }
        case PictureKind::Bmp:
            // File header and the start of a BITMAPINFOHEADER (40 bytes), sides in 32 bits.
            return "BM" + std::string(12, '\0') + le16(40) + le16(0) + le16(w & 0xffff) +
                   le16(w >> 16) + le16(h & 0xffff) + le16(h >> 16) + std::string(24, '\0');
    }
    return {};
}

// Needs at least one pixel and w * h indices, as the first is read unconditionally. Each index
// must fit the padded color table.
std::string gifPicture(int w, int h, const std::vector<uint8_t>& indices,
                       const std::vector<uint32_t>& palette, int transparent, bool interlaced) {
    // The table size must be a power of two and is stored as its exponent minus one: 5 colors need
    // 3 bits, so 8 entries and a flag byte of 0x82.
    int bitsPerColor = 1;
    while ((1u << bitsPerColor) < palette.size()) ++bitsPerColor;
    std::string out = "GIF89a" + le16(w) + le16(h) + char(0x80 | (bitsPerColor - 1)) + '\0' + '\0';
    for (size_t c = 0; c < (size_t{1} << bitsPerColor); ++c) {
        // Entries past the given palette are padded with black.
        const uint32_t rgb = c < palette.size() ? palette[c] : 0;
        out += {char(rgb >> 16), char((rgb >> 8) & 0xff), char(rgb & 0xff)};
    }
    if (transparent >= 0)
        out += std::string("\x21\xf9\x04\x01\x00\x00", 6) + char(transparent) + '\0';
    out += '\x2c' + le16(0) + le16(0) + le16(w) + le16(h) + char(interlaced ? 0x40 : 0);
    // The rows in the order they are stored.
    std::vector<int> rows;
    if (interlaced) {
        // Each pair is a pass's first row and step; 8 rows are stored as 0, 4, 2, 6, 1, 3, 5, 7.
        for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < h; y += step) rows.push_back(y);
    } else {
        for (int y = 0; y < h; ++y) rows.push_back(y);
    }
    std::vector<uint8_t> stream;
    for (int y : rows)
        stream.insert(stream.end(), indices.begin() + y * w, indices.begin() + (y + 1) * w);
    // LZW, least significant bit first, the code size growing as the decoder's does.
    const int minimum = std::max(2, bitsPerColor);
    // The two codes after the plain indices are reserved for clear and end; with a minimum of 2
    // they are 4 and 5, and new strings start at 6.
    const int clear = 1 << minimum;
    int codeSize = minimum + 1, next = clear + 2;
    std::string packed;
    uint32_t buffer = 0;
    int filled = 0;
    // Adds a code above the bits still waiting, then moves out whole bytes. At most 7 bits stay
    // behind, so a 12-bit code always fits the 32-bit buffer.
    auto emit = [&](int code) {
        buffer |= static_cast<uint32_t>(code) << filled;
        filled += codeSize;
        while (filled >= 8) {
            packed += char(buffer & 0xff);
            buffer >>= 8;
            filled -= 8;
        }
    };
    // Maps a known string's code plus one more index to the longer string's code.
    std::map<std::pair<int, uint8_t>, int> table;
    emit(clear);
    int prefix = stream[0];
    // Extends the current string while the table knows it, otherwise emits it and stores the
    // extension. Pixels 1 1 1 1 with a minimum of 2 emit 4 (clear), 1, 6, 1, 5 (end).
    for (size_t k = 1; k < stream.size(); ++k) {
        auto found = table.find({prefix, stream[k]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        // Codes have at most 12 bits, and this encoder never clears the table midway.
        if (next >= 4096) throw std::runtime_error("picture too large for this encoder");
        table[{prefix, stream[k]}] = next++;
        // The decoder adds each string one code later than this loop, so the width grows only once
        // next passes the power of two: from 3 to 4 bits at 9, not 8.
        if (next > (1 << codeSize) && codeSize < 12) ++codeSize;
        prefix = stream[k];
    }
    emit(prefix);
    emit(clear + 1);
    if (filled > 0) packed += char(buffer & 0xff);
    out += char(minimum);
    // Data goes in blocks of at most 255 bytes behind a length byte: 600 bytes become 255, 255 and
    // 90. The zero appended last ends the list.
    for (size_t at = 0; at < packed.size(); at += 255) {
        const std::string block = packed.substr(at, 255);
        out += char(block.size()) + block;
    }
    return out + '\0' + '\x3b';
}

}  // namespace testing_support
