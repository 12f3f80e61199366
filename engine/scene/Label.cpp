/*
 * Measures text and keeps a label's content size in step with it. Creation and the setters that
 * affect size end in relayout, which calls measure; that resolves the font name to a file, takes
 * an opened face from a process-wide cache and sizes the text line by line. Without a usable face
 * the numbers are estimated from the font size, so a label still gets a size. The cache starts
 * SDL_ttf on first need and shuts it down when the fonts are released, after which the next
 * measurement starts it again.
 */
#include "engine/scene/Label.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

constexpr const char* kBundledFont = "fonts/DejaVuSans.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Only `s` is lowered, so the suffix must be passed in lower case: "A.TTF" matches ".ttf".
bool endsWith(const std::string& s, const char* suffix) {
    std::string lower;
    for (char c : s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string suf(suffix);
    return lower.size() >= suf.size() &&
           lower.compare(lower.size() - suf.size(), suf.size(), suf) == 0;
}

// Opened faces keyed by file and point size. Measuring happens on the main thread only.
class FontCache {
public:
    ~FontCache() { closeAll(); }

    // Returns a face the cache owns, valid until closeAll, or null when the caller must estimate.
    // A file that fails to open is refused at every size until closeAll, which spares repeated
    // disk access and warnings. A failed TTF_Init marks no file, so the next call tries again, but
    // it is logged once.
    TTF_Font* get(const std::string& file, int pointSize) {
        if (file.empty() || _broken.count(file)) return nullptr;
        auto key = std::make_pair(file, pointSize);
        if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
        if (!_initialised) {
            if (TTF_Init() != 0) {
                if (!_initFailedLogged)
                    ELOG_WARN("label: SDL_ttf did not start (%s); text sizes are estimated",
                              TTF_GetError());
                _initFailedLogged = true;
                return nullptr;
            }
            _initialised = true;
        }
        TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize);
        if (!font) {
            ELOG_WARN("label: cannot open font %s (%s); text sizes are estimated", file.c_str(),
                      TTF_GetError());
            _broken.insert(file);
            return nullptr;
        }
        _fonts.emplace(key, font);
        return font;
    }

    void closeAll() {
        // Faces must be closed before TTF_Quit. The flag reset below lets this run twice, as when
        // fonts are released and the static cache is later destroyed.
        for (auto& [key, font] : _fonts) TTF_CloseFont(font);
        _fonts.clear();
        _broken.clear();
        if (_initialised) TTF_Quit();
        _initialised = false;
    }

private:
    std::map<std::pair<std::string, int>, TTF_Font*> _fonts;
    std::set<std::string> _broken;
    bool _initialised = false;
    bool _initFailedLogged = false;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

// The file measured for a font name: the named font file when it exists, else the bundled
// DejaVu face, else the system's. "" when none is there.
std::string resolveFontFile(const std::string& fontName) {
    FileUtils& fu = FileUtils::getInstance();
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf")) {
        std::string path = fu.fullPathForFilename(fontName);
        if (!path.empty()) return path;
    }
    std::string path = fu.fullPathForFilename(kBundledFont);
    if (!path.empty()) return path;
    if (fu.isFileExist(kSystemFont)) return kSystemFont;
    return "";
}

// Never returns an empty list: "" gives one empty line, and "a\n" gives "a" and "", so a trailing
// newline adds a line of height.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is C3 A9 and counts as
// one.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

Size Label::measure(const std::string& text, const std::string& fontName, float fontSize,
                    float* lineHeight, std::string* fontFile) {
    // The negated comparison also catches NaN.
    if (!(fontSize > 0) || !std::isfinite(fontSize)) fontSize = 1;
    std::string file = resolveFontFile(fontName);
    // Fonts open at whole point sizes; fractional sizes scale the measurement.
    int points = std::max(1, static_cast<int>(std::lround(fontSize)));
    // Size 12.5 opens at 13 points and scales by 12.5 / 13; size 0.3 opens at 1 point and scales
    // by 0.3.
    float scale = fontSize / static_cast<float>(points);
    TTF_Font* font = fonts().get(file, points);
    if (fontFile) *fontFile = font ? file : "";

    float line = font ? static_cast<float>(TTF_FontLineSkip(font)) * scale : fontSize * 1.17f;
    if (lineHeight) *lineHeight = line;
    // Comes after the outputs are written, so an empty label still learns its line height and font
    // file.
    if (text.empty()) return {};

    float width = 0;
    std::vector<std::string> lines = splitLines(text);
    for (const std::string& l : lines) {
        float w = 0;
        int pw = 0, ph = 0;
        if (font && !l.empty() && TTF_SizeUTF8(font, l.c_str(), &pw, &ph) == 0)
            w = static_cast<float>(pw) * scale;
        else
            w = static_cast<float>(codePoints(l)) * fontSize * 0.55f;
        width = std::max(width, w);
    }
    // Rounded up once, after the lines are summed: three estimated lines at size 20 are 3 * 23.4 =
    // 70.2, giving 71.
    return {std::ceil(width), std::ceil(line * static_cast<float>(lines.size()))};
}

void Label::releaseFonts() { fonts().closeAll(); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return makeAutoreleased<Label>(text, fontName, fontSize);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize) {
    setAnchorPoint({0.5f, 0.5f});
    _text = text;
    _fontName = fontName;
    // A bad size becomes 12 here, while setFontSize ignores it and keeps the current one.
    _fontSize = fontSize > 0 && std::isfinite(fontSize) ? fontSize : 12;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setFontSize(float size) {
    if (!(size > 0) || !std::isfinite(size) || size == _fontSize) return;
    _fontSize = size;
    relayout();
}

void Label::setFontName(const std::string& name) {
    if (name == _fontName) return;
    _fontName = name;
    relayout();
}

void Label::setDimensions(float width, float height) {
    // With 0 as the first argument, std::max turns NaN into 0 too, meaning "fit the text".
    _dimensions = {std::max(0.0f, width), std::max(0.0f, height)};
    relayout();
}

void Label::relayout() {
    _textSize = measure(_text, _fontName, _fontSize, &_lineHeight, &_fontFile);
    // Each axis is chosen alone: a 200 by 0 box around 110 by 24 text gives 200 by 24.
    setContentSize({_dimensions.width > 0 ? _dimensions.width : _textSize.width,
                    _dimensions.height > 0 ? _dimensions.height : _textSize.height});
}

}  // namespace engine
