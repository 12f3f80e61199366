#pragma once
// Labels: DejaVu Sans Bold rendered through SDL_ttf into a coverage mask.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Geometry.h"

namespace assetgen {

inline constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";

// Opens the label font for the whole run; false (with a message on stderr) when it cannot.
bool openLabelFont();
void closeLabelFont();

struct TextMask {
    int w = 0, h = 0;
    int fontSize = 0;
    std::vector<uint8_t> alpha;
};

// Renders `text` at `fontSize`, or (0) at the largest size up to 96 that fits `room`.
// Safe to call from several threads: SDL_ttf's shared font is used under a lock.
TextMask renderText(const std::string& text, int fontSize, V2 room);

}  // namespace assetgen
