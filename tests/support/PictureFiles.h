#pragma once
// Picture files for the suites, as bytes: small real ones in each format the game reads, and
// hostile ones whose headers declare a huge size in a few dozen bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/asset/PictureDecoder.h"

namespace testing_support {

using PictureKind = engine::PictureFormat;
inline const char* kindName(PictureKind kind) { return engine::formatName(kind); }
inline constexpr PictureKind kEveryKind[] = {PictureKind::Png, PictureKind::Jpeg, PictureKind::Gif,
                                             PictureKind::Webp, PictureKind::Bmp};

// A real w x h picture of one color (GIF and WebP: a fixed 1 x 1 and 3 x 2 file, whatever
// w, h and the color say). `shade` makes pictures of the same size differ.
std::string realPicture(PictureKind kind, int w = 8, int h = 8, uint8_t shade = 120);
// A file that declares w x h in its header and holds next to nothing after it (a GIF of 34
// bytes, as a hostile feed sends). WebP sides go up to 16384.
std::string hugePicture(PictureKind kind, uint32_t w, uint32_t h);
// A GIF of one frame, w x h color indices (row by row, top first) into `palette` (0xRRGGBB
// each, at most 256), LZW-compressed as an encoder would; `transparent` names the see-through
// index (-1: none); `interlaced` stores the rows in the four-pass order.
std::string gifPicture(int w, int h, const std::vector<uint8_t>& indices,
                       const std::vector<uint32_t>& palette, int transparent = -1,
                       bool interlaced = false);

}  // namespace testing_support
