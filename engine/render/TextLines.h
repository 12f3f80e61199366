#pragma once
// Lines of text rasterised by SDL_ttf in white (the renderer tints them as it draws), kept by
// font file, pixel size and text, so a steady label costs no rasterising and no allocation a
// frame. A font opens once per file and pixel size; one that does not open is logged once and
// DejaVu Sans (the asset folder's copy, else the system's) stands in for it. Without any font
// no text is drawn, logged once. Internal to the renderer: one set of lines per renderer,
// since each line is a texture of that renderer.
#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace engine {

struct TextLine {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;  // kept for the software renderer's transformed copies
    int w = 0, h = 0;
    unsigned long lastUsed = 0;
};

class TextLines {
public:
    // `keepSurfaces`: each line keeps its pixels too (software renderers resample from them);
    // `smooth`: lines are sampled bilinearly.
    TextLines(SDL_Renderer* target, bool keepSurfaces, bool smooth)
        : _target(target), _keepSurfaces(keepSurfaces), _smooth(smooth) {}
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    // The line of `text` at `pixelSize` in `fontFile` (the default font when empty or
    // unusable); null when it cannot be drawn. Valid until the next trim.
    TextLine* find(std::string_view text, int pixelSize, const std::string& fontFile);
    // SDL_ttf would not start, or no font opens at all.
    bool failed() const { return _failed; }

    // A frame begins: lines found from now on count as used in it.
    void startFrame() { ++_frame; }
    // Once more lines are kept than kMaxLines, those not drawn in the last two frames go;
    // `going` is told of each line's texture just before it is destroyed.
    void trim(const std::function<void(SDL_Texture*)>& going);

private:
    static constexpr size_t kMaxLines = 256;

    SDL_Renderer* _target;
    bool _keepSurfaces;
    bool _smooth;
    bool _started = false;
    bool _failed = false;
    std::string _defaultFont;
    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
    std::unordered_set<std::string> _badFonts;
    std::unordered_map<std::string, TextLine> _lines;
    std::string _key;  // scratch for looking lines up
    unsigned long _frame = 0;
};

}  // namespace engine
