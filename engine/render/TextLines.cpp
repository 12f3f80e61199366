/*
 * Turns a text, pixel size and font file into a kept texture, starting SDL_ttf, searching for the
 * default font, opening fonts and rasterising only when a lookup needs it. A failure that leaves
 * no usable font latches, and later lookups return null at once. Each line carries the frame it
 * was last found in, which decides what trimming drops.
 */
#include "engine/render/TextLines.h"

#include <charconv>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

std::string findFont() {
    // The asset folder may carry its own copy; otherwise the system's DejaVu.
    std::string bundled = FileUtils::getInstance().fullPathForFilename("fonts/DejaVuSans.ttf");
    if (!bundled.empty()) return bundled;
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/local/share/fonts/DejaVuSans.ttf"}) {
        if (FileUtils::getInstance().isFileExist(path)) return path;
    }
    return {};
}

}  // namespace

TextLines::~TextLines() {
    for (auto& [key, line] : _lines) {
        SDL_DestroyTexture(line.texture);
        SDL_FreeSurface(line.surface);
    }
    // Fonts must be closed before TTF_Quit.
    for (auto& [size, font] : _fonts) TTF_CloseFont(font);
    if (_started) TTF_Quit();
}

TextLine* TextLines::find(std::string_view text, int pixelSize, const std::string& fontFile) {
    if (text.empty() || pixelSize <= 0 || _failed) return nullptr;
    if (!_started) {
        if (TTF_Init() != 0) {
            ELOG_ERROR("renderer: cannot start SDL_ttf: %s", TTF_GetError());
            _failed = true;
            return nullptr;
        }
        _started = true;
        _defaultFont = findFont();
    }
    // A font that failed once is replaced at every size, so its texts share the default font's
    // lines.
    const std::string& file =
        fontFile.empty() || _badFonts.count(fontFile) ? _defaultFont : fontFile;
    if (file.empty()) {
        ELOG_ERROR(
            "renderer: no DejaVuSans.ttf found (assets fonts/ or the system's fonts); text not "
            "drawn");
        _failed = true;
        return nullptr;
    }
    // The key is built in a kept buffer, so finding a line drawn before allocates nothing.
    char digits[16];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, pixelSize).ptr;
    // The separators keep size and text apart: without them size 2 with "47" and size 24 with "7"
    // would give the same key.
    _key.assign(file).append(1, '\x1f');
    _key.append(digits, static_cast<size_t>(digitsEnd - digits)).append(1, '\x1f').append(text);
    if (auto it = _lines.find(_key); it != _lines.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    // A new font starts as a null entry; a failed open erases it, so the destructor closes only
    // opened fonts.
    TTF_Font*& font = _fonts[{file, pixelSize}];
    if (!font) {
        font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font) {
            ELOG_ERROR("renderer: cannot open font %s: %s", file.c_str(), TTF_GetError());
            _fonts.erase({file, pixelSize});
            if (file == _defaultFont) {
                _failed = true;
                return nullptr;
            }
            _badFonts.insert(file);
            // Goes one level deep at most: in that call file is _defaultFont, whose failure
            // returns null.
            return find(text, pixelSize, _defaultFont);
        }
    }
    SDL_Surface* s =
        TTF_RenderUTF8_Blended(font, std::string(text).c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    TextLine line;
    line.texture = SDL_CreateTextureFromSurface(_target, s);
    line.w = s->w;
    line.h = s->h;
    line.lastUsed = _frame;
    if (!line.texture) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    if (_keepSurfaces)
        line.surface = s;
    else
        SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    if (_smooth) SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
    // Map elements stay put when the table grows, so the pointer holds until the line is erased.
    auto [it, inserted] = _lines.emplace(_key, line);
    return &it->second;
}

void TextLines::trim(const std::function<void(SDL_Texture*)>& going) {
    if (_lines.size() <= kMaxLines) return;
    for (auto it = _lines.begin(); it != _lines.end();) {
        // Adding to lastUsed avoids an unsigned wrap in the first frames. At frame 10 a line last
        // used at 7 goes (9 < 10) and one used at 8 stays, so more than kMaxLines may remain.
        if (it->second.lastUsed + 2 < _frame) {
            going(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            SDL_FreeSurface(it->second.surface);
            it = _lines.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
