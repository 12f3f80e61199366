#pragma once
// A node showing one or more lines of text. Its content size is measured from the text and
// the font size (SDL_ttf with the DejaVu face when it can be found, otherwise an estimate),
// so layout and hit tests work the same with or without a renderer.
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // fontName is a font file ("fonts/x.ttf") or a family name; fonts we cannot open fall back
    // to the bundled DejaVu face for measuring.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                       float fontSize) {
        return create(text, fontName, fontSize);
    }
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize) {
        return create(text, fontFile, fontSize);
    }
    static Label* create() { return create("", "", 12); }
    using Node::init;
    bool init(const std::string& text, const std::string& fontName, float fontSize);
    const char* typeName() const override { return "label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    float getFontSize() const { return _fontSize; }
    void setFontSize(float size);
    const std::string& getFontName() const { return _fontName; }
    void setFontName(const std::string& name);

    // The text color (alpha included); the node color and opacity still tint it when drawn.
    void setTextColor(const Color4B& c) { _textColor = c; }
    const Color4B& getTextColor() const { return _textColor; }

    void setAlignment(TextHAlignment h) { _hAlign = h; }
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        _hAlign = h;
        _vAlign = v;
    }
    void setHorizontalAlignment(TextHAlignment h) { _hAlign = h; }
    void setVerticalAlignment(TextVAlignment v) { _vAlign = v; }
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }

    // A fixed box for the text; 0 on an axis means "fit the text". Lines do not wrap, the
    // box only places them (by the alignments).
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }

    // Measured size of the text alone, before the fixed box applies.
    Size getTextSize() const { return _textSize; }
    // Height of one line at the current font size.
    float getLineHeight() const { return _lineHeight; }
    // The font file used for measuring (and by the renderer), or "" when only estimated.
    const std::string& getResolvedFontFile() const { return _fontFile; }

    // Measures text without making a node; exposed for tests and the renderer.
    static Size measure(const std::string& text, const std::string& fontName, float fontSize,
                        float* lineHeight = nullptr, std::string* fontFile = nullptr);
    // Closes cached fonts (the renderer or tests call it at shutdown).
    static void releaseFonts();

private:
    void relayout();

    std::string _text;
    std::string _fontName;
    std::string _fontFile;
    float _fontSize = 12;
    float _lineHeight = 0;
    Color4B _textColor;
    TextHAlignment _hAlign = TextHAlignment::Center;
    TextVAlignment _vAlign = TextVAlignment::Center;
    Size _dimensions;
    Size _textSize;
};

}  // namespace engine
