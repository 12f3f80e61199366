/*
 * Moves, copies and frees the SDL surface a Picture owns, so that one Picture at a time is
 * responsible for it.
 */
#include "engine/asset/Picture.h"

#include <SDL.h>

namespace engine {

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        reset(other._surface);
        other._surface = nullptr;
    }
    return *this;
}

Picture Picture::copyOf(SDL_Surface* surface) {
    return Picture(surface ? SDL_DuplicateSurface(surface) : nullptr);
}

int Picture::width() const { return _surface ? _surface->w : 0; }
int Picture::height() const { return _surface ? _surface->h : 0; }

void Picture::reset(SDL_Surface* surface) {
    // Passing the surface already held keeps it alive instead of storing a freed pointer.
    if (_surface && _surface != surface) SDL_FreeSurface(_surface);
    _surface = surface;
}

}  // namespace engine
