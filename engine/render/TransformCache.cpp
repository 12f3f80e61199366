// The transform cache, in sections:
//   the key and the box
//   samplers: pixel blending, then one function per sampler (TransformCache.h lists them)
//   transformInto, transform and the scratch copy
//   the kept copies: find, forget, evict, endFrame
#include "engine/render/TransformCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/base/Geometry.h"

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

// ---- the key and the box ------------------------------------------------------------------------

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
    double rad = toRadians(r.angle);
    double cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    *boxW = std::max(1, static_cast<int>(std::ceil(r.w * cs + r.h * sn - 1e-6)));
    *boxH = std::max(1, static_cast<int>(std::ceil(r.w * sn + r.h * cs - 1e-6)));
    return true;
}

// ---- samplers -----------------------------------------------------------------------------------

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

// One request's box being filled: what every sampler reads.
struct Job {
    const TransformCache::Request& r;
    int bw, bh;  // the box
    void* pixels;
    int pitch;
    const Uint8* src;  // the picture's pixels
    // The last column and row of the shown part that lie inside the picture.
    int maxX, maxY;
    double kx, ky;  // picture pixels per box pixel, across and down
    bool flipX, flipY;
    // The shown part lies wholly inside the picture.
    bool within;

    Uint32* row(int oy) const {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + oy * pitch);
    }
    const Uint32* sourceRow(int y) const {
        return reinterpret_cast<const Uint32*>(src + y * r.source->pitch);
    }
};

// The box is the shown part scaled, unturned, within the column tables' reach.
bool unturned(const Job& j) { return j.r.angle == 0 && j.bw == j.r.w && j.bh == j.r.h; }

// Scaled (and perhaps flipped), not turned, smoothly: bilinear in two passes. Each box row
// first blends its two source rows over the shown columns, then every box pixel blends two
// pixels of that blended row, at columns and weights worked out once for all rows. Several
// times cheaper than SDL's own smooth scaling, which makes a fresh surface each time.
constexpr int kMaxColumns = 4096;
bool fitsScaleSmoothly(const Job& j) {
    const TransformCache::Request& r = j.r;
    return r.smooth && unturned(j) && j.bw <= kMaxColumns && r.src.x >= 0 && r.src.y >= 0 &&
           j.maxX >= r.src.x && j.maxY >= r.src.y && r.src.w <= kMaxColumns;
}
void scaleSmoothly(const Job& j) {
    const TransformCache::Request& r = j.r;
    Column columns[kMaxColumns];
    for (int ox = 0; ox < r.w; ++ox) {
        double u = (ox + 0.5) * j.kx;
        Tap t = tapAt(r.src.x + (j.flipX ? r.src.w - u : u), r.src.x, j.maxX);
        columns[ox] = {static_cast<uint16_t>(t.a - r.src.x), static_cast<uint16_t>(t.b - r.src.x),
                       static_cast<uint16_t>(t.w)};
    }
    const int shown = j.maxX - r.src.x + 1;
    Uint32 blendedRow[kMaxColumns];
    for (int oy = 0; oy < r.h; ++oy) {
        double v = (oy + 0.5) * j.ky;
        Tap t = tapAt(r.src.y + (j.flipY ? r.src.h - v : v), r.src.y, j.maxY);
        const Uint32* top = j.sourceRow(t.a) + r.src.x;
        const Uint32* from = top;
        if (t.w > 0 && t.a != t.b) {
            blendRows(top, j.sourceRow(t.b) + r.src.x, t.w, blendedRow, shown);
            from = blendedRow;
        }
        spreadRow(from, columns, j.row(oy), r.w);
    }
}

// The picture's column and row that nearest sampling takes at (u, v), picture pixels from the
// shown part's top left, clamped to the part inside the picture.
int nearestColumn(const Job& j, double u) {
    const SDL_Rect& s = j.r.src;
    return std::clamp(s.x + static_cast<int>(j.flipX ? s.w - u : u), s.x, j.maxX);
}
int nearestRow(const Job& j, double v) {
    const SDL_Rect& s = j.r.src;
    return std::clamp(s.y + static_cast<int>(j.flipY ? s.h - v : v), s.y, j.maxY);
}

// Scaled or flipped only, nearest: every row samples the same columns.
bool fitsScaleNearest(const Job& j) { return !j.r.smooth && unturned(j) && j.bw <= kMaxColumns; }
void scaleNearest(const Job& j) {
    int columns[kMaxColumns];
    for (int ox = 0; ox < j.bw; ++ox) columns[ox] = nearestColumn(j, (ox + 0.5) * j.kx);
    for (int oy = 0; oy < j.bh; ++oy) {
        Uint32* row = j.row(oy);
        const Uint32* from = j.sourceRow(nearestRow(j, (oy + 0.5) * j.ky));
        for (int ox = 0; ox < j.bw; ++ox) row[ox] = from[columns[ox]];
    }
}

// The other samplers walk the box row by row: each box pixel's centre goes back into the
// unturned quad, then into picture pixels (u, v); both are linear along a row. Outside the
// picture is transparent.
struct Walk {
    double cs, sn;  // the turn
    double du, dv;  // (u, v) from one box pixel to the next along a row
    double px0;     // the first box pixel's centre, across, from the box's centre

    explicit Walk(const Job& j) {
        double rad = toRadians(j.r.angle);
        cs = std::cos(rad);
        sn = std::sin(rad);
        du = cs * j.kx;
        dv = -sn * j.ky;
        px0 = 0.5 - j.bw / 2.0;
    }
    // (u, v) of the first pixel of box row oy.
    void rowStart(const Job& j, int oy, double& u, double& v) const {
        double py = oy + 0.5 - j.bh / 2.0;
        u = (px0 * cs + py * sn + j.r.w / 2.0) * j.kx;
        v = (-px0 * sn + py * cs + j.r.h / 2.0) * j.ky;
    }
};

// Turned (or too wide for the column tables), the shown part inside the picture, nearest:
// 16.16 fixed point, one unsigned compare per axis.
constexpr double kOne = 65536.0;
bool fitsTurnNearest(const Job& j) { return !j.r.smooth && j.within; }
void turnNearest(const Job& j) {
    const TransformCache::Request& r = j.r;
    const Walk walk(j);
    const int64_t du16 = std::llround(walk.du * kOne), dv16 = std::llround(walk.dv * kOne);
    const uint64_t w16 = static_cast<uint64_t>(r.src.w) << 16;
    const uint64_t h16 = static_cast<uint64_t>(r.src.h) << 16;
    for (int oy = 0; oy < j.bh; ++oy) {
        Uint32* row = j.row(oy);
        double u, v;
        walk.rowStart(j, oy, u, v);
        int64_t u16 = std::llround(u * kOne), v16 = std::llround(v * kOne);
        for (int ox = 0; ox < j.bw; ++ox, u16 += du16, v16 += dv16) {
            if (static_cast<uint64_t>(u16) >= w16 || static_cast<uint64_t>(v16) >= h16) {
                row[ox] = 0;
                continue;
            }
            int sx = static_cast<int>(u16 >> 16), sy = static_cast<int>(v16 >> 16);
            if (j.flipX) sx = r.src.w - 1 - sx;
            if (j.flipY) sy = r.src.h - 1 - sy;
            row[ox] = j.sourceRow(r.src.y + sy)[r.src.x + sx];
        }
    }
}

// Turned (or too wide), the shown part inside the picture, smoothly: the same fixed point for
// the inside test, and the sample point (half a pixel back, pixel centres sit at halves) in
// the picture's own, possibly flipped, direction: its four pixels and the blend weights come
// from shifts and masks.
bool fitsTurnSmoothly(const Job& j) { return j.r.smooth && j.within; }
void turnSmoothly(const Job& j) {
    const TransformCache::Request& r = j.r;
    const Walk walk(j);
    const int64_t du16 = std::llround(walk.du * kOne), dv16 = std::llround(walk.dv * kOne);
    const uint64_t w16 = static_cast<uint64_t>(r.src.w) << 16;
    const uint64_t h16 = static_cast<uint64_t>(r.src.h) << 16;
    const int64_t dsu = j.flipX ? -du16 : du16, dsv = j.flipY ? -dv16 : dv16;
    const int lastX = r.src.w - 1, lastY = r.src.h - 1;
    const Uint8* shown = j.src + r.src.y * r.source->pitch + r.src.x * 4;
    for (int oy = 0; oy < j.bh; ++oy) {
        Uint32* row = j.row(oy);
        double u, v;
        walk.rowStart(j, oy, u, v);
        int64_t u16 = std::llround(u * kOne), v16 = std::llround(v * kOne);
        int64_t su = std::llround(((j.flipX ? r.src.w - u : u) - 0.5) * kOne);
        int64_t sv = std::llround(((j.flipY ? r.src.h - v : v) - 0.5) * kOne);
        for (int ox = 0; ox < j.bw; ++ox, u16 += du16, v16 += dv16, su += dsu, sv += dsv) {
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
    }
}

// Any request, pixel by pixel in floating point: the yardstick of the samplers above, and
// what is left for a shown part reaching outside the picture.
void sampleEachPixel(const Job& j) {
    const TransformCache::Request& r = j.r;
    const Walk walk(j);
    // Smoothly: the four pixels around (u, v), blended by distance.
    auto blended = [&](double u, double v) {
        Tap x = tapAt(r.src.x + (j.flipX ? r.src.w - u : u), r.src.x, j.maxX);
        Tap y = tapAt(r.src.y + (j.flipY ? r.src.h - v : v), r.src.y, j.maxY);
        const Uint32* top = j.sourceRow(y.a);
        const Uint32* bottom = j.sourceRow(y.b);
        return lerpPixel(lerpPixel(top[x.a], top[x.b], x.w),
                         lerpPixel(bottom[x.a], bottom[x.b], x.w), y.w);
    };
    for (int oy = 0; oy < j.bh; ++oy) {
        Uint32* row = j.row(oy);
        double u, v;
        walk.rowStart(j, oy, u, v);
        for (int ox = 0; ox < j.bw; ++ox, u += walk.du, v += walk.dv) {
            bool inside = u >= 0 && v >= 0 && u < r.src.w && v < r.src.h;
            row[ox] = !inside    ? 0
                      : r.smooth ? blended(u, v)
                                 : j.sourceRow(nearestRow(j, v))[nearestColumn(j, u)];
        }
    }
}

// A still's unturned copy of an opaque picture is opaque too (turning leaves transparent
// corners).
bool smoothAndSolid(const TransformCache::Request& r) {
    return r.smooth && r.angle == 0 && r.opaqueSource;
}

}  // namespace

// ---- transformInto, transform and the scratch copy ----------------------------------------------

void TransformCache::transformInto(const Request& r, int bw, int bh, void* pixels, int pitch) {
    SDL_LockSurface(r.source);
    const Job job{r,
                  bw,
                  bh,
                  pixels,
                  pitch,
                  static_cast<const Uint8*>(r.source->pixels),
                  std::min(r.src.x + r.src.w, r.source->w) - 1,
                  std::min(r.src.y + r.src.h, r.source->h) - 1,
                  static_cast<double>(r.src.w) / r.w,
                  static_cast<double>(r.src.h) / r.h,
                  (r.flip & SDL_FLIP_HORIZONTAL) != 0,
                  (r.flip & SDL_FLIP_VERTICAL) != 0,
                  r.src.x >= 0 && r.src.y >= 0 && r.src.x + r.src.w <= r.source->w &&
                      r.src.y + r.src.h <= r.source->h};
    // The first sampler that fits, the fastest first.
    if (r.reference)
        sampleEachPixel(job);
    else if (fitsScaleSmoothly(job))
        scaleSmoothly(job);
    else if (fitsScaleNearest(job))
        scaleNearest(job);
    else if (fitsTurnNearest(job))
        turnNearest(job);
    else if (fitsTurnSmoothly(job))
        turnSmoothly(job);
    else
        sampleEachPixel(job);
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

// ---- the kept copies ----------------------------------------------------------------------------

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
