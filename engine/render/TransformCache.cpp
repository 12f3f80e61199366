#include "engine/render/TransformCache.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// Copies idle this many frames go; past the pixel budget every idle copy goes at once.
constexpr uint64_t kIdleFrames = 60;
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
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.angle, k.flip})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

TransformCache::~TransformCache() {
    for (auto& [key, entry] : _entries)
        if (entry.copy) SDL_DestroyTexture(entry.copy);
}

SDL_Surface* TransformCache::transform(const Request& r, int* boxW, int* boxH) {
    if (!r.source || r.source->format->BytesPerPixel != 4 || r.w <= 0 || r.h <= 0 || r.src.w <= 0 ||
        r.src.h <= 0)
        return nullptr;
    double rad = r.angle * 3.14159265358979 / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    int bw =
        std::max(1, static_cast<int>(std::ceil(std::fabs(r.w * cs) + std::fabs(r.h * sn) - 1e-6)));
    int bh =
        std::max(1, static_cast<int>(std::ceil(std::fabs(r.w * sn) + std::fabs(r.h * cs) - 1e-6)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, r.source->format->format);
    if (!out) return nullptr;
    SDL_LockSurface(r.source);
    const auto* src = static_cast<const Uint8*>(r.source->pixels);
    int maxX = std::min(r.src.x + r.src.w, r.source->w) - 1,
        maxY = std::min(r.src.y + r.src.h, r.source->h) - 1;
    for (int oy = 0; oy < bh; ++oy) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + oy * out->pitch);
        for (int ox = 0; ox < bw; ++ox) {
            // Back from the box pixel's centre into the unturned quad, then into the picture.
            double px = ox + 0.5 - bw / 2.0, py = oy + 0.5 - bh / 2.0;
            double lx = px * cs + py * sn + r.w / 2.0, ly = -px * sn + py * cs + r.h / 2.0;
            if (lx < 0 || ly < 0 || lx >= r.w || ly >= r.h) {
                row[ox] = 0;
                continue;
            }
            if (r.flip & SDL_FLIP_HORIZONTAL) lx = r.w - lx;
            if (r.flip & SDL_FLIP_VERTICAL) ly = r.h - ly;
            int sx = std::clamp(r.src.x + static_cast<int>(lx * r.src.w / r.w), r.src.x, maxX);
            int sy = std::clamp(r.src.y + static_cast<int>(ly * r.src.h / r.h), r.src.y, maxY);
            row[ox] = reinterpret_cast<const Uint32*>(src + sy * r.source->pitch)[sx];
        }
    }
    SDL_UnlockSurface(r.source);
    *boxW = bw;
    *boxH = bh;
    return out;
}

TransformCache::Copy TransformCache::find(const Request& r) {
    int angle = static_cast<int>(std::lround(r.angle * 100)) % 36000;
    if (angle < 0) angle += 36000;
    Key key{r.texture, r.src.x, r.src.y, r.src.w, r.src.h, r.w, r.h, angle, r.flip};
    auto [it, fresh] = _entries.try_emplace(key);
    Entry& e = it->second;
    uint64_t seen = e.lastUsed;
    e.lastUsed = _frame;
    if (e.copy) return {e.copy, e.w, e.h};
    // First sighting, or not seen in the frame before: likely animated, draw directly.
    if (fresh || seen + 1 < _frame) return {nullptr, 0, 0};

    Request exact = r;
    exact.angle = angle / 100.0;
    SDL_Surface* pixels = transform(exact, &e.w, &e.h);
    if (!pixels) return {nullptr, 0, 0};
    e.copy = SDL_CreateTextureFromSurface(_target, pixels);
    bool solid = opaque(pixels);
    SDL_FreeSurface(pixels);
    if (!e.copy) return {nullptr, 0, 0};
    SDL_SetTextureBlendMode(e.copy, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    _pixels += static_cast<size_t>(e.w) * static_cast<size_t>(e.h);
    return {e.copy, e.w, e.h};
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
}

void TransformCache::evict(bool everythingIdle) {
    for (auto it = _entries.begin(); it != _entries.end();) {
        const Entry& e = it->second;
        bool idle = everythingIdle ? e.lastUsed < _frame : e.lastUsed + kIdleFrames < _frame;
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
    else if (_frame % 30 == 0)
        evict(false);
    ++_frame;
}

}  // namespace engine
