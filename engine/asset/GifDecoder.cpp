/*
 * Turns the first frame of a GIF into a newly made RGBA32 surface. decodeGif walks the blocks with
 * one running offset, remembering the color table and transparent index it passes, until it meets
 * an image descriptor. From there readData joins the frame's sub-blocks, decodeLzw expands them to
 * one color index per pixel, and a last loop maps the indices through the table onto the canvas.
 * It returns after that frame, so whatever follows it is not read.
 */
#include "engine/asset/GifDecoder.h"

#include <SDL.h>

#include <array>
#include <vector>

namespace engine {

namespace {

uint32_t le16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }

constexpr int kMaxCodes = 4096;  // codes are at most 12 bits

// The image data: a minimum code size, then sub-blocks of up to 255 bytes, joined here.
bool readData(const uint8_t* d, size_t n, size_t& i, std::vector<uint8_t>& out) {
    // On success `i` is left on the zero terminator, not past it. A block that would run beyond
    // `n` fails before any of it is copied.
    while (i < n && d[i] != 0) {
        const size_t length = d[i];
        if (i + 1 + length > n) return false;
        out.insert(out.end(), d + i + 1, d + i + 1 + length);
        i += 1 + length;
    }
    return i < n;  // the terminator is there
}

// The LZW stream into `pixels` color indices (exactly its size); false when the stream is not
// valid or ends before the last pixel.
bool decodeLzw(const std::vector<uint8_t>& data, int minimumCodeSize,
               std::vector<uint8_t>& pixels) {
    // Codes below `clear` stand for themselves and new strings are numbered from clear + 2. A
    // minimum size of 2 gives clear 4, end 5 and first new code 6, read 3 bits at a time.
    const int clear = 1 << minimumCodeSize, end = clear + 1;
    // A string is kept as an earlier code plus one last byte; `first` caches its opening byte,
    // which saves walking back for it.
    std::array<uint16_t, kMaxCodes> prefix{};
    std::array<uint8_t, kMaxCodes> suffix{}, first{};
    std::array<uint8_t, kMaxCodes> stack{};
    for (int c = 0; c < clear; ++c) suffix[c] = first[c] = static_cast<uint8_t>(c);
    int codeSize = minimumCodeSize + 1, next = clear + 2, previous = -1;
    size_t bit = 0, out = 0;
    const size_t bits = data.size() * 8;
    while (out < pixels.size()) {
        if (bit + codeSize > bits) return false;
        int code = 0;
        // Codes are packed lowest bit first and may straddle bytes.
        for (int k = 0; k < codeSize; ++k, ++bit) code |= ((data[bit >> 3] >> (bit & 7)) & 1) << k;
        if (code == clear) {
            codeSize = minimumCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return false;  // ended before the last pixel
        // After a clear there is no string to extend, so the code must be a plain color and adds
        // no table entry.
        if (previous < 0) {
            if (code >= clear) return false;
            pixels[out++] = static_cast<uint8_t>(code);
            previous = code;
            continue;
        }
        int walk;
        // With clear 4, the codes 4, 1, 6 reach 6 while `next` is still 6: the pixels are 1, then
        // 1 1, and entry 6 becomes prefix 1, suffix 1.
        if (code < next) {
            walk = code;
        } else if (code == next && next < kMaxCodes) {
            walk = previous;  // the string of `previous` followed by its own first byte
        } else {
            return false;
        }
        // The string of `walk`, last byte first, then written out in order.
        size_t depth = 0;
        if (code == next) stack[depth++] = first[previous];
        // A prefix is always a lower code than its entry, so the walk ends at a plain color and
        // fits the stack.
        for (int c = walk; c >= clear; c = prefix[c]) stack[depth++] = suffix[c];
        stack[depth++] = static_cast<uint8_t>(walk < clear ? walk : first[walk]);
        while (depth > 0 && out < pixels.size()) pixels[out++] = stack[--depth];
        // A full table stops growing but stays in use until a clear. The width grows once `next`
        // needs another bit: reaching 8 moves from 3 bits to 4.
        if (next < kMaxCodes) {
            prefix[next] = static_cast<uint16_t>(previous);
            first[next] = first[previous];
            suffix[next] = code == next ? first[previous] : first[code];
            ++next;
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        previous = code;
    }
    return true;
}

}  // namespace

SDL_Surface* decodeGif(const uint8_t* d, size_t n, std::string& problem) {
    problem = "GIF cut short";
    if (n < 13) return nullptr;
    const int width = static_cast<int>(le16(d + 6)), height = static_cast<int>(le16(d + 8));
    size_t i = 13;
    const uint8_t* palette = nullptr;
    size_t colors = 0;
    // The low three bits give the table's size: 7 means 256 colors, 768 bytes. Its bounds are
    // checked only when a frame uses it.
    if (d[10] & 0x80) {
        colors = size_t{1} << ((d[10] & 7) + 1);
        palette = d + i;
        i += 3 * colors;
    }
    int transparent = -1;
    while (i < n) {
        const uint8_t kind = d[i++];
        if (kind == 0x21) {  // an extension: a graphic control one names the transparent color
            if (i + 1 >= n) return nullptr;
            const uint8_t label = d[i++];
            // `i` stays on the length byte here, because the skipping loop below starts from it. A
            // later control extension replaces an earlier one's color.
            if (label == 0xf9 && i + 5 <= n && d[i] == 4)
                transparent = (d[i + 1] & 1) ? d[i + 4] : -1;
            while (i < n && d[i] != 0) i += size_t{d[i]} + 1;
            ++i;
            continue;
        }
        if (kind != 0x2c) {
            problem = "GIF without a frame";
            return nullptr;
        }
        // Nine descriptor bytes and at least one more for the code size.
        if (i + 10 > n) return nullptr;
        const int left = static_cast<int>(le16(d + i)), top = static_cast<int>(le16(d + i + 2));
        const int w = static_cast<int>(le16(d + i + 4)), h = static_cast<int>(le16(d + i + 6));
        const uint8_t flags = d[i + 8];
        i += 9;
        if (flags & 0x80) {
            colors = size_t{1} << ((flags & 7) + 1);
            palette = d + i;
            i += 3 * colors;
        }
        if (i >= n) return nullptr;
        // Covers whichever table is in force, local or global.
        if (!palette || palette + 3 * colors > d + n) {
            problem = "GIF without colors";
            return nullptr;
        }
        if (left + w > width || top + h > height) {
            problem = "GIF frame outside its screen";
            return nullptr;
        }
        const int minimumCodeSize = d[i++];
        std::vector<uint8_t> data;
        if (minimumCodeSize < 1 || minimumCodeSize > 11 || !readData(d, n, i, data)) {
            problem = minimumCodeSize < 1 || minimumCodeSize > 11 ? "GIF with a bad code size"
                                                                  : "GIF cut short";
            return nullptr;
        }
        std::vector<uint8_t> indices(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (!decodeLzw(data, minimumCodeSize, indices)) {
            problem = "GIF pixel data damaged or cut short";
            return nullptr;
        }
        SDL_Surface* out =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!out) {
            problem = SDL_GetError();
            return nullptr;
        }
        // Pixels the frame skips or does not cover keep alpha 0.
        SDL_memset(out->pixels, 0, static_cast<size_t>(out->pitch) * static_cast<size_t>(height));
        // Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from 2,
        // then every 2nd from 1.
        const bool interlaced = flags & 0x40;
        const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        int pass = 0, row = 0;
        for (int y = 0; y < h; ++y) {
            auto* px = static_cast<uint8_t*>(out->pixels) +
                       static_cast<size_t>(top + (interlaced ? row : y)) * out->pitch + left * 4;
            for (int x = 0; x < w; ++x, px += 4) {
                const uint8_t index = indices[static_cast<size_t>(y) * w + x];
                // Without a transparent color this compares with -1, which no index equals.
                if (index == transparent) continue;
                // A color past the table (some encoders round it down) shows black.
                const uint8_t* rgb = index < colors ? palette + 3 * index : nullptr;
                px[0] = rgb ? rgb[0] : 0;
                px[1] = rgb ? rgb[1] : 0;
                px[2] = rgb ? rgb[2] : 0;
                px[3] = 255;
            }
            if (interlaced) {
                // Passes that have no row in a short frame are skipped: with h = 5 the rows come
                // as 0, 4, 2, 1, 3.
                row += steps[pass];
                while (row >= h && pass < 3) row = starts[++pass];
            }
        }
        problem.clear();
        return out;
    }
    problem = "GIF without a frame";
    return nullptr;
}

}  // namespace engine
