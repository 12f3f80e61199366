#pragma once
#include <SDL.h>

#include <string>

namespace assetgen {

// Writes RGBA rows without PNG's per-row filters: the pictures are flat colour that deflate
// packs well anyway, and unfiltered rows decode several times faster when a screen is built.
// Returns an error message, empty on success.
std::string savePngUnfiltered(SDL_Surface* surface, const std::string& path);

}  // namespace assetgen
