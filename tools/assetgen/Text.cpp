/*
 * Renders label text into alpha masks with SDL_ttf, using one bold font held for the whole run.
 * The font has to be opened before the first render and closed after the last; only rendering
 * takes the lock, because each call changes the shared font's size.
 */
#include "tools/assetgen/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <iostream>
#include <mutex>

namespace assetgen {

namespace {

// SDL_ttf shares one FreeType library and font object; text is rendered under this lock.
std::mutex g_textLock;
TTF_Font* g_font = nullptr;

}  // namespace

bool openLabelFont() {
    const std::string bold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
    if (TTF_Init() != 0 || !(g_font = TTF_OpenFont(bold.c_str(), 64))) {
        std::cerr << bold << ": cannot open font: " << TTF_GetError() << "\n";
        // SDL_ttf is still running only if it was opening the font that failed; then it is shut
        // down again.
        if (TTF_WasInit()) TTF_Quit();
        return false;
    }
    return true;
}

void closeLabelFont() {
    // Makes closing twice, or after a failed open, do nothing.
    if (!g_font) return;
    TTF_CloseFont(g_font);
    g_font = nullptr;
    TTF_Quit();
}

TextMask renderText(const std::string& text, int fontSize, V2 room) {
    TextMask mask;
    std::lock_guard<std::mutex> lock(g_textLock);
    int size = fontSize;
    if (size <= 0) {
        // Fit: measure at a reference size, then scale into the room the shape leaves.
        constexpr int kProbe = 64;
        TTF_SetFontSize(g_font, kProbe);
        int tw = 0, th = 0;
        // Text that can't be measured or has no width returns the mask unfilled.
        if (TTF_SizeUTF8(g_font, text.c_str(), &tw, &th) != 0 || tw <= 0) return mask;
        // The tighter direction decides: text 240 wide and 75 high at size 64, in a room of 120 by
        // 40, gives k = 0.5 and size 32.
        const float k = std::min(room.x / static_cast<float>(tw),
                                 room.y / static_cast<float>(TTF_FontHeight(g_font)));
        // The lower limit wins over the fit, so a long label in a tiny room can still stick out.
        size = std::clamp(static_cast<int>(kProbe * k), 6, 96);
    }
    TTF_SetFontSize(g_font, size);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(g_font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return mask;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return mask;
    mask.w = argb->w;
    mask.h = argb->h;
    mask.fontSize = size;
    mask.alpha.resize(static_cast<size_t>(mask.w) * mask.h);
    for (int y = 0; y < mask.h; ++y) {
        // Rows are found through the pitch, as a surface may pad them; in ARGB8888 the top byte of
        // each pixel is its alpha.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < mask.w; ++x)
            mask.alpha[static_cast<size_t>(y) * mask.w + x] = row[x] >> 24;
    }
    SDL_FreeSurface(argb);
    return mask;
}

}  // namespace assetgen
