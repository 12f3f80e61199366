#pragma once
// Two pictures of one size compared pixel by pixel, as golden-picture checks need them: how
// many pixels differ by more than a tolerance in some color channel, the box that holds them,
// and a picture showing where (the differing pixels marked on a dimmed copy of the actual one).
// Alpha is not compared: screens and their goldens are opaque.
struct SDL_Surface;

namespace engine {

struct PictureDifference {
    int width = 0, height = 0;
    long differing = 0;  // pixels with a channel apart by more than the tolerance
    // The box holding every differing pixel, in pixels from the top left, edges included;
    // meaningless while `differing` is 0.
    int left = 0, top = 0, right = -1, bottom = -1;

    // Differing pixels in percent of all of them.
    double percent() const {
        return width > 0 && height > 0
                   ? 100.0 * static_cast<double>(differing) / (static_cast<double>(width) * height)
                   : 0;
    }
};

// Both pictures must have the same size (any 32-bit format; other layouts are converted).
PictureDifference comparePictures(SDL_Surface* expected, SDL_Surface* actual, int tolerance);

// The actual picture dimmed to a quarter of its brightness, with every pixel that differs from
// the expected one by more than the tolerance in pure magenta; an RGBA32 surface the caller
// frees, or null (logged) when SDL cannot make one.
SDL_Surface* differencePicture(SDL_Surface* expected, SDL_Surface* actual, int tolerance);

}  // namespace engine
