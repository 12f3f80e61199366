#pragma once
// Pictures the benchmarks make in code.
#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace bench {

// A round picture with soft edges, as the game's pictures have transparent borders; the
// caller's to free.
inline SDL_Surface* softDisc(int size, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float a = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * size / 4, 0.0f, 1.0f);
            row[x] = SDL_MapRGBA(s->format, c.r, c.g, c.b, static_cast<Uint8>(a * 255));
        }
    }
    return s;
}

}  // namespace bench
