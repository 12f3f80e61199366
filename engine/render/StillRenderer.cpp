/*
 * Draws a scene into a private software-rendered surface and hands out a copy of its pixels, so
 * that surface and the pictures uploaded for it carry over to the next still of the same size.
 * Copies reuse a pooled surface when one fits. Releasers share ownership of the pool, and its
 * mutex guards the free list.
 */
#include "engine/render/StillRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

// Stills handed back after use, ready for the next copies. Shared with the releasers, which any
// thread may call.
struct StillRenderer::Pool {
    static constexpr size_t kKept = 2;
    std::mutex mutex;
    std::vector<SDL_Surface*> free;
    ~Pool() {
        for (SDL_Surface* s : free) SDL_FreeSurface(s);
    }
};

StillRenderer::StillRenderer() : _pool(std::make_shared<Pool>()) {}

StillRenderer::~StillRenderer() { release(); }

void StillRenderer::release() {
    // The Renderer draws through _sdl, so it goes first; _sdl draws into _surface, which goes
    // last.
    _renderer.reset();
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_surface) SDL_FreeSurface(_surface);
    _sdl = nullptr;
    _surface = nullptr;
}

StillRenderer::Release StillRenderer::releaser() const {
    // The captured shared_ptr keeps the pool alive after the StillRenderer has gone; the last
    // owner frees the stills in it.
    return [pool = _pool](SDL_Surface* still) {
        if (!still) return;
        std::lock_guard lock(pool->mutex);
        if (pool->free.size() < Pool::kKept)
            pool->free.push_back(still);
        else
            SDL_FreeSurface(still);
    };
}

SDL_Surface* StillRenderer::render(Scene* scene, float fade, int width, int height) {
    if (width <= 0 || height <= 0) {
        ELOG_ERROR("renderer: bad surface size %dx%d", width, height);
        return nullptr;
    }
    if (!_surface || _surface->w != width || _surface->h != height) {
        release();
        _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!_surface) {
            ELOG_ERROR("renderer: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
            return nullptr;
        }
        _sdl = SDL_CreateSoftwareRenderer(_surface);
        if (!_sdl) {
            ELOG_ERROR("renderer: no software renderer: %s", SDL_GetError());
            // Otherwise the next call would find a surface of the right size and use a null
            // _renderer.
            release();
            return nullptr;
        }
        _renderer = std::make_unique<Renderer>(_sdl, false, Renderer::Sampling::Smooth);
    }
    _renderer->renderFrame(scene, fade);
    SDL_Surface* still = nullptr;
    {
        // Once off the list a still belongs to this call, so the copy runs unlocked. Equal pitch
        // lets one memcpy take every row: 960x640 at a pitch of 3840 is 2457600 bytes.
        std::lock_guard lock(_pool->mutex);
        auto& free = _pool->free;
        auto fits = std::find_if(free.begin(), free.end(), [&](SDL_Surface* s) {
            return s->w == width && s->h == height && s->pitch == _surface->pitch;
        });
        if (fits != free.end()) {
            still = *fits;
            free.erase(fits);
        }
    }
    if (still)
        std::memcpy(still->pixels, _surface->pixels,
                    static_cast<size_t>(_surface->pitch) * static_cast<size_t>(height));
    else
        still = SDL_DuplicateSurface(_surface);
    if (!still)
        ELOG_ERROR("renderer: cannot copy a %dx%d still: %s", width, height, SDL_GetError());
    return still;
}

SDL_Surface* renderSceneToSurface(Scene* scene, float fade, int width, int height) {
    // The temporary goes only after the copy is made, so the still outlives it.
    return StillRenderer().render(scene, fade, width, height);
}

}  // namespace engine
