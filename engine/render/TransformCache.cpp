#include "engine/render/TransformCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Copies idle this many frames go; past the pixel budget every idle copy goes at once.
constexpr uint64_t kIdleFrames = 300;
constexpr size_t kPixelBudget = 16u << 20;  // 64 MB of RGBA
constexpr size_t kMaxEntries = 4096;

bool opaque(SDL_Surface* s) {
    Uint32 amask = s->format->Amask;
    if (amask == 0) return true;
    for (int y = 0; y < s->h; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}

}  // namespace

size_t TransformCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.texture);
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.angle, k.flip, k.smooth})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

TransformCache::~TransformCache() {
    for (auto& [key, entry] : _entries)
        if (entry.copy) SDL_DestroyTexture(entry.copy);
    for (Scratch& s : _scratch) SDL_DestroyTexture(s.texture);
}

bool TransformCache::boxOf(const Request& r, int* boxW, int* boxH) {
    if (!r.source || r.source->format->BytesPerPixel != 4 || r.w <= 0 || r.h <= 0 || r.src.w <= 0 ||
        r.src.h <= 0)
        return false;
    double rad = r.angle * 3.14159265358979 / 180.0;
    double cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    *boxW = std::max(1, static_cast<int>(std::ceil(r.w * cs + r.h * sn - 1e-6)));
    *boxH = std::max(1, static_cast<int>(std::ceil(r.w * sn + r.h * cs - 1e-6)));
    return true;
}

namespace {

// a + (b - a) * w / 256 on each 8-bit channel at once: red and blue, then green and alpha,
// each in a 16-bit lane that cannot carry into the next.
Uint32 lerpPixel(Uint32 a, Uint32 b, unsigned w) {
    Uint32 rb = ((a & 0x00FF00FF) * (256 - w) + (b & 0x00FF00FF) * w) >> 8;
    Uint32 ga = (((a >> 8) & 0x00FF00FF) * (256 - w) + ((b >> 8) & 0x00FF00FF) * w) >> 8;
    return (rb & 0x00FF00FF) | ((ga & 0x00FF00FF) << 8);
}

// Where a sample at `at` (pixel centres sit at half-pixels) falls between two pixels of the
// span first..last: both indices (the edges repeat) and the second one's weight out of 256.
struct Tap {
    int a, b;
    unsigned w;
};
Tap tapAt(double at, int first, int last) {
    at -= 0.5;
    int i = static_cast<int>(at + 1) - 1;  // floor, for at > -1
    unsigned w = std::min(static_cast<unsigned>((at - i) * 256), 256u);
    return {std::clamp(i, first, last), std::clamp(i + 1, first, last), w};
}

// out[i] = top[i] blended with bottom[i] by w / 256, for n pixels.
void blendRows(const Uint32* top, const Uint32* bottom, unsigned w, Uint32* out, int n) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in a 16-bit lane: a * (256 - w) + b * w never
    // passes 65280, so the lanes neither carry nor saturate. Exactly lerpPixel's result.
    const __m128i zero = _mm_setzero_si128(), wb = _mm_set1_epi16(static_cast<short>(w)),
                  wa = _mm_set1_epi16(static_cast<short>(256 - w));
    for (; i + 4 <= n; i += 4) {
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wa),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wa),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wb));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
#endif
    for (; i < n; ++i) out[i] = lerpPixel(top[i], bottom[i], w);
}

// Two pixels of `from` and the second one's weight out of 256, for one box column.
struct Column {
    uint16_t a, b, w;
};

// row[i] = from[c.a] blended with from[c.b] by c.w / 256, for the n columns.
void spreadRow(const Uint32* from, const Column* columns, Uint32* row, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
    for (; i + 2 <= n; i += 2) {
        const Column& c0 = columns[i];
        const Column& c1 = columns[i + 1];
        auto pair = [](Uint32 p, Uint32 q) {
            return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(p)),
                                      _mm_cvtsi32_si128(static_cast<int>(q)));
        };
        __m128i a = _mm_unpacklo_epi8(pair(from[c0.a], from[c1.a]), zero);
        __m128i b = _mm_unpacklo_epi8(pair(from[c0.b], from[c1.b]), zero);
        __m128i wb = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(c0.w)),
                                        _mm_set1_epi16(static_cast<short>(c1.w)));
        __m128i sum =
            _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(whole, wb)), _mm_mullo_epi16(b, wb));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i),
                         _mm_packus_epi16(_mm_srli_epi16(sum, 8), zero));
    }
#endif
    for (; i < n; ++i) row[i] = lerpPixel(from[columns[i].a], from[columns[i].b], columns[i].w);
}

// Scaled (and perhaps flipped), not turned, smoothly: bilinear in two passes. Each box row
// first blends its two source rows over the shown columns, then every box pixel blends two
// pixels of that blended row, at columns and weights worked out once for all rows. Several
// times cheaper than SDL's own smooth scaling, which makes a fresh surface each time.
constexpr int kMaxColumns = 4096;
void scaleSmoothly(const TransformCache::Request& r, int maxX, int maxY, void* pixels, int pitch) {
    const double kx = static_cast<double>(r.src.w) / r.w, ky = static_cast<double>(r.src.h) / r.h;
    const bool flipX = r.flip & SDL_FLIP_HORIZONTAL, flipY = r.flip & SDL_FLIP_VERTICAL;
    const auto* src = static_cast<const Uint8*>(r.source->pixels);
    Column columns[kMaxColumns];
    for (int ox = 0; ox < r.w; ++ox) {
        double u = (ox + 0.5) * kx;
        Tap t = tapAt(r.src.x + (flipX ? r.src.w - u : u), r.src.x, maxX);
        columns[ox] = {static_cast<uint16_t>(t.a - r.src.x), static_cast<uint16_t>(t.b - r.src.x),
                       static_cast<uint16_t>(t.w)};
    }
    const int shown = maxX - r.src.x + 1;
    Uint32 blendedRow[kMaxColumns];
    for (int oy = 0; oy < r.h; ++oy) {
        double v = (oy + 0.5) * ky;
        Tap t = tapAt(r.src.y + (flipY ? r.src.h - v : v), r.src.y, maxY);
        const auto* top = reinterpret_cast<const Uint32*>(src + t.a * r.source->pitch) + r.src.x;
        const Uint32* from = top;
        if (t.w > 0 && t.a != t.b) {
            const auto* bottom =
                reinterpret_cast<const Uint32*>(src + t.b * r.source->pitch) + r.src.x;
            blendRows(top, bottom, t.w, blendedRow, shown);
            from = blendedRow;
        }
        spreadRow(from, columns,
                  reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + oy * pitch), r.w);
    }
}

// A still's unturned copy of an opaque picture is opaque too (turning leaves transparent
// corners).
bool smoothAndSolid(const TransformCache::Request& r) {
    return r.smooth && r.angle == 0 && r.opaqueSource;
}

}  // namespace

void TransformCache::transformInto(const Request& r, int bw, int bh, void* pixels, int pitch) {
    double kx = static_cast<double>(r.src.w) / r.w, ky = static_cast<double>(r.src.h) / r.h;
    bool flipX = r.flip & SDL_FLIP_HORIZONTAL, flipY = r.flip & SDL_FLIP_VERTICAL;
    SDL_LockSurface(r.source);
    const auto* src = static_cast<const Uint8*>(r.source->pixels);
    int maxX = std::min(r.src.x + r.src.w, r.source->w) - 1,
        maxY = std::min(r.src.y + r.src.h, r.source->h) - 1;
    // The source column and row of (u, v), picture pixels from the shown part's top left.
    auto column = [&](double u) {
        return std::clamp(r.src.x + static_cast<int>(flipX ? r.src.w - u : u), r.src.x, maxX);
    };
    auto sourceRow = [&](double v) {
        int sy = std::clamp(r.src.y + static_cast<int>(flipY ? r.src.h - v : v), r.src.y, maxY);
        return reinterpret_cast<const Uint32*>(src + sy * r.source->pitch);
    };
    // Smoothly: the four pixels around (u, v), blended by distance.
    auto blended = [&](double u, double v) {
        Tap x = tapAt(r.src.x + (flipX ? r.src.w - u : u), r.src.x, maxX);
        Tap y = tapAt(r.src.y + (flipY ? r.src.h - v : v), r.src.y, maxY);
        const auto* top = reinterpret_cast<const Uint32*>(src + y.a * r.source->pitch);
        const auto* bottom = reinterpret_cast<const Uint32*>(src + y.b * r.source->pitch);
        return lerpPixel(lerpPixel(top[x.a], top[x.b], x.w),
                         lerpPixel(bottom[x.a], bottom[x.b], x.w), y.w);
    };
    if (r.angle == 0 && r.smooth && bw == r.w && bh == r.h && bw <= kMaxColumns && r.src.x >= 0 &&
        r.src.y >= 0 && maxX >= r.src.x && maxY >= r.src.y && r.src.w <= kMaxColumns) {
        scaleSmoothly(r, maxX, maxY, pixels, pitch);
        SDL_UnlockSurface(r.source);
        return;
    }
    if (r.angle == 0 && !r.smooth && bw == r.w && bh == r.h && bw <= kMaxColumns) {
        // Scaled or flipped only: every row samples the same columns.
        int columns[kMaxColumns];
        for (int ox = 0; ox < bw; ++ox) columns[ox] = column((ox + 0.5) * kx);
        for (int oy = 0; oy < bh; ++oy) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + oy * pitch);
            const Uint32* from = sourceRow((oy + 0.5) * ky);
            for (int ox = 0; ox < bw; ++ox) row[ox] = from[columns[ox]];
        }
        SDL_UnlockSurface(r.source);
        return;
    }
    // Otherwise each box pixel's centre goes back into the unturned quad, then into picture
    // pixels (u, v); both are linear along a row. Outside the picture is transparent.
    double rad = r.angle * 3.14159265358979 / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    double du = cs * kx, dv = -sn * ky;
    double px0 = 0.5 - bw / 2.0;
    // Nearest, inside the picture: 16.16 fixed point, one unsigned compare per axis.
    constexpr double kOne = 65536.0;
    const bool within = r.src.x >= 0 && r.src.y >= 0 && r.src.x + r.src.w <= r.source->w &&
                        r.src.y + r.src.h <= r.source->h;
    const bool fixed = !r.smooth && within;
    const int64_t du16 = std::llround(du * kOne), dv16 = std::llround(dv * kOne);
    const uint64_t w16 = static_cast<uint64_t>(r.src.w) << 16;
    const uint64_t h16 = static_cast<uint64_t>(r.src.h) << 16;
    for (int oy = 0; oy < bh; ++oy) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + oy * pitch);
        double py = oy + 0.5 - bh / 2.0;
        double u = (px0 * cs + py * sn + r.w / 2.0) * kx;
        double v = (-px0 * sn + py * cs + r.h / 2.0) * ky;
        if (fixed) {
            int64_t u16 = std::llround(u * kOne), v16 = std::llround(v * kOne);
            for (int ox = 0; ox < bw; ++ox, u16 += du16, v16 += dv16) {
                if (static_cast<uint64_t>(u16) >= w16 || static_cast<uint64_t>(v16) >= h16) {
                    row[ox] = 0;
                    continue;
                }
                int sx = static_cast<int>(u16 >> 16), sy = static_cast<int>(v16 >> 16);
                if (flipX) sx = r.src.w - 1 - sx;
                if (flipY) sy = r.src.h - 1 - sy;
                const Uint8* line = src + (r.src.y + sy) * r.source->pitch;
                row[ox] = reinterpret_cast<const Uint32*>(line)[r.src.x + sx];
            }
            continue;
        }
        if (r.smooth && within) {
            // Smoothly, inside the picture: the same fixed point for the inside test, and the
            // sample point (half a pixel back, pixel centres sit at halves) in the picture's
            // own, possibly flipped, direction: its four pixels and the blend weights come
            // from shifts and masks.
            int64_t u16 = std::llround(u * kOne), v16 = std::llround(v * kOne);
            int64_t su = std::llround(((flipX ? r.src.w - u : u) - 0.5) * kOne);
            int64_t sv = std::llround(((flipY ? r.src.h - v : v) - 0.5) * kOne);
            const int64_t dsu = flipX ? -du16 : du16, dsv = flipY ? -dv16 : dv16;
            const int lastX = r.src.w - 1, lastY = r.src.h - 1;
            const Uint8* shown = src + r.src.y * r.source->pitch + r.src.x * 4;
            for (int ox = 0; ox < bw; ++ox, u16 += du16, v16 += dv16, su += dsu, sv += dsv) {
                if (static_cast<uint64_t>(u16) >= w16 || static_cast<uint64_t>(v16) >= h16) {
                    row[ox] = 0;
                    continue;
                }
                const int ix = static_cast<int>(su >> 16), iy = static_cast<int>(sv >> 16);
                const unsigned wx = static_cast<unsigned>(su >> 8) & 255u,
                               wy = static_cast<unsigned>(sv >> 8) & 255u;
                const int x0 = std::clamp(ix, 0, lastX), x1 = std::clamp(ix + 1, 0, lastX);
                const int y0 = std::clamp(iy, 0, lastY), y1 = std::clamp(iy + 1, 0, lastY);
                const auto* top = reinterpret_cast<const Uint32*>(shown + y0 * r.source->pitch);
                const auto* bottom = reinterpret_cast<const Uint32*>(shown + y1 * r.source->pitch);
                row[ox] = lerpPixel(lerpPixel(top[x0], top[x1], wx),
                                    lerpPixel(bottom[x0], bottom[x1], wx), wy);
            }
            continue;
        }
        for (int ox = 0; ox < bw; ++ox, u += du, v += dv) {
            bool inside = u >= 0 && v >= 0 && u < r.src.w && v < r.src.h;
            row[ox] = !inside ? 0 : r.smooth ? blended(u, v) : sourceRow(v)[column(u)];
        }
    }
    SDL_UnlockSurface(r.source);
}

SDL_Surface* TransformCache::transform(const Request& r, int* boxW, int* boxH) {
    int bw = 0, bh = 0;
    if (!boxOf(r, &bw, &bh)) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, r.source->format->format);
    if (!out) return nullptr;
    transformInto(r, bw, bh, out->pixels, out->pitch);
    *boxW = bw;
    *boxH = bh;
    return out;
}

TransformCache::Copy TransformCache::scratch(const Request& r) {
    int bw = 0, bh = 0;
    if (!boxOf(r, &bw, &bh)) return {nullptr, 0, 0};
    Uint32 format = r.source->format->format;
    auto it = std::find_if(_scratch.begin(), _scratch.end(),
                           [format](const Scratch& s) { return s.format == format; });
    if (it == _scratch.end()) it = _scratch.insert(_scratch.end(), {format, nullptr, 0, 0});
    if (!it->texture || it->w < bw || it->h < bh) {
        // Grows by half again, so a picture growing frame by frame does not remake it each time.
        int w = std::max(bw, it->w + it->w / 2), h = std::max(bh, it->h + it->h / 2);
        SDL_Texture* grown = SDL_CreateTexture(_target, format, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!grown) return {nullptr, 0, 0};
        if (it->texture) SDL_DestroyTexture(it->texture);
        *it = {format, grown, w, h};
    }
    SDL_Rect area{0, 0, bw, bh};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(it->texture, &area, &pixels, &pitch) != 0) return {nullptr, 0, 0};
    transformInto(r, bw, bh, pixels, pitch);
    SDL_UnlockTexture(it->texture);
    // Live frames' scratch copies always blend.
    return {it->texture, bw, bh, smoothAndSolid(r)};
}

TransformCache::Copy TransformCache::find(const Request& r) {
    int angle = static_cast<int>(std::lround(r.angle * 100)) % 36000;
    if (angle < 0) angle += 36000;
    Key key{r.texture, r.src.x, r.src.y, r.src.w, r.src.h, r.w, r.h, angle, r.flip, r.smooth};
    if (auto it = _entries.find(key); it != _entries.end()) {
        it->second.lastUsed = _frame;
        return {it->second.copy, it->second.w, it->second.h, it->second.solid};
    }
    // First sighting, or not seen in the frame before: likely animated, draw directly.
    // A smooth copy (a still's) is made at once: the still would otherwise resample the
    // picture all the same, and copies the next still does not use go straight away.
    _keepsSmooth |= r.smooth;
    if (!r.smooth && !std::binary_search(_sightedBefore.begin(), _sightedBefore.end(), key)) {
        _sightedNow.push_back(key);
        return {nullptr, 0, 0};
    }

    Request exact = r;
    exact.angle = angle / 100.0;
    Entry e;
    if (r.smooth) {
        // Drawn straight into the copy's own pixels.
        if (!boxOf(exact, &e.w, &e.h)) return {nullptr, 0, 0};
        e.copy = SDL_CreateTexture(_target, r.source->format->format, SDL_TEXTUREACCESS_STREAMING,
                                   e.w, e.h);
        void* pixels = nullptr;
        int pitch = 0;
        if (!e.copy || SDL_LockTexture(e.copy, nullptr, &pixels, &pitch) != 0) {
            if (e.copy) SDL_DestroyTexture(e.copy);
            return {nullptr, 0, 0};
        }
        transformInto(exact, e.w, e.h, pixels, pitch);
        SDL_UnlockTexture(e.copy);
        e.solid = smoothAndSolid(exact);
    } else {
        SDL_Surface* pixels = transform(exact, &e.w, &e.h);
        if (!pixels) return {nullptr, 0, 0};
        e.copy = SDL_CreateTextureFromSurface(_target, pixels);
        e.solid = opaque(pixels);
        SDL_FreeSurface(pixels);
        if (!e.copy) return {nullptr, 0, 0};
    }
    e.lastUsed = _frame;
    _pixels += static_cast<size_t>(e.w) * static_cast<size_t>(e.h);
    _entries.emplace(key, e);
    return {e.copy, e.w, e.h, e.solid};
}

void TransformCache::forget(SDL_Texture* texture) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->first.texture == texture) {
            if (it->second.copy) {
                SDL_DestroyTexture(it->second.copy);
                _pixels -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h);
            }
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    auto ofTexture = [texture](const Key& k) { return k.texture == texture; };
    std::erase_if(_sightedBefore, ofTexture);
    std::erase_if(_sightedNow, ofTexture);
}

void TransformCache::evict(bool everythingIdle) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        const Entry& e = it->second;
        bool idle = everythingIdle || it->first.smooth ? e.lastUsed < _frame
                                                       : e.lastUsed + kIdleFrames < _frame;
        if (idle) {
            if (e.copy) {
                SDL_DestroyTexture(e.copy);
                _pixels -= static_cast<size_t>(e.w) * static_cast<size_t>(e.h);
            }
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

void TransformCache::endFrame() {
    if (_pixels > kPixelBudget || _entries.size() > kMaxEntries)
        evict(true);
    else if (_frame % 30 == 0 || _keepsSmooth)
        evict(false);
    _sightedBefore.swap(_sightedNow);
    _sightedNow.clear();
    std::sort(_sightedBefore.begin(), _sightedBefore.end());
    ++_frame;
}

}  // namespace engine
