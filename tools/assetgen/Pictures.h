#pragma once
// Picture entries: the style keys of `pictures.manifest.json`, their expansion into one spec
// per file (single pictures, animation frames, series), and drawing a spec to a PNG file.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/assetgen/Colour.h"
#include "tools/assetgen/Geometry.h"
#include "tools/assetgen/Manifest.h"

namespace assetgen {

struct ShapeDef;

// Keys that style a picture (allowed in "defaults" too).
extern const std::set<std::string> kPictureStyleKeys;

struct PictureSpec {
    std::string path;
    int w = 0, h = 0;
    const ShapeDef* shape = nullptr;
    Rgba fill;
    bool outlineAuto = true;  // darker shade of the fill, following hue variation
    std::optional<Rgba> outline;
    std::optional<Rgba> gradient;
    std::optional<Rgba> textColour;
    std::optional<Rgba> labelPlate;  // a rounded plate behind the label, as wide as it needs
    std::string label;
    int fontSize = 0;  // 0: fit the label into the shape
    bool shadow = true;
    float radius = -1;  // negative: the shape's default
    float outlineWidth = -1;
    int points = 5;
    Direction direction = Direction::Up;
    std::string motif;           // a pattern over the body (Motifs.h); empty: none
    std::optional<Rgba> accent;  // a second colour some shapes use for a detail (hair, shoes)
    std::string variant;         // which of its looks a shape draws; empty: its first
    int count = 1;               // how many of a thing a shape draws (dots, coins)
    // Small pictures painted on the face, each with its own shape and style: a house on the home
    // button, a product on a price screen. `glyphAt` is a glyph's centre in the picture that
    // carries it (pixels from the top left), unset: the face's centre (where a label goes).
    std::vector<PictureSpec> glyphs;
    std::optional<V2> glyphAt;
    // Who the label is for, when a child need not read it: "grown-up", "title" (the game's
    // name) or "with-picture" (a word a picture beside it also says). Empty: a child must read
    // it, which the text check reports.
    std::string textRole;
    // Larger than the picture: it sits centred on a transparent canvas of this size (icons, and
    // the "canvas" key: a clear margin that grows a touch target's box while the drawing stays).
    int canvasW = 0, canvasH = 0;
    // An icon entry's picture until resolveIcons() fills the rest in from it.
    std::string iconOf;
    std::string hash;
    std::string origin;  // manifest and entry, for messages
};

// Expands one raw manifest entry (with the file's defaults) into `out`.
void expandPictureEntry(const json& raw, const json& defaults, std::vector<PictureSpec>& out,
                        const std::string& origin);

// Gives each icon (an entry with "icon") the look of the picture it names, scaled to fit its
// square and centred there, without the label; once every manifest is expanded, since the
// named picture may come from any of them. Problems are appended to `errors`.
void resolveIcons(std::vector<PictureSpec>& pictures, std::vector<std::string>& errors);

// Draws the picture and writes it as PNG. Returns an error message, empty on success; the font
// size the label was drawn at (0 without a label) goes to `textSize`.
std::string drawPicture(const PictureSpec& s, const std::filesystem::path& file, int& textSize);

}  // namespace assetgen
