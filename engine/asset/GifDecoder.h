#pragma once
// GIF pictures, decoded here rather than by SDL_image: its GIF reader frees memory it does not
// own on some damaged LZW data (found by fuzzing the picture gate), and a feed may send any
// bytes. Internal to the picture gate (PictureDecoder.cpp), which has already checked the
// header's sizes against its limits.
//
// The first frame only, on a transparent canvas of the logical screen's size (frames lie
// inside it, which the gate checks); its transparent color, if its control extension names
// one, is see-through. A frame whose pixel data ends before its last pixel, that has no color
// table, or whose LZW codes are not a valid stream does not decode.
#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_Surface;

namespace engine {

// RGBA32, the caller's to free; null with `problem` set when it does not decode.
SDL_Surface* decodeGif(const uint8_t* data, size_t size, std::string& problem);

}  // namespace engine
