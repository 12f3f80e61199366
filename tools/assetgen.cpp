// assetgen: turns the sources under assets/ into the asset folder the game loads.
//
//   assetgen SRC_DIR OUT_DIR [--jobs N]
//
// Pictures and sounds are described by manifests (any number of `pictures.manifest.json` and
// `sounds.manifest.json` anywhere under SRC_DIR) and drawn or synthesised here, so the
// repository holds no binary files. Every other source file (scene files, particle files,
// deployment.json, fonts) is copied as is, and the DejaVu fonts are copied into fonts/.
// The manifest format is documented in assets/README.md, which is what authors read.
//
// Rebuilds are incremental: OUT_DIR/.manifest-index.json maps every output to its kind, plus a
// hash of the entry that produced each generated file. A picture or sound is redrawn only when
// its entry changed or the file is missing; a copy is rewritten only when its content differs;
// outputs that no manifest or source produces any more are removed.
//
// Manifest errors are collected for all files, printed as `FILE: entry: message`, and stop the
// run before anything is written, so a broken manifest fails the build loudly.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// Bump when drawing or synthesis changes, so existing outputs get redrawn.
constexpr const char* kDrawVersion = "2";
// Both fonts named in run() must exist here even when no picture has a label, because they are
// outputs in their own right.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// The leading dot also keeps a file of this name out of the source walk, and checkOutputPath()
// refuses it as an output, so nothing can overwrite the index.
constexpr const char* kIndexName = ".manifest-index.json";
constexpr const char* kPictureManifest = "pictures.manifest.json";
constexpr const char* kSoundManifest = "sounds.manifest.json";
// Bounds memory as well as size: drawPicture() holds four floats per pixel, so a 4096 x 4096
// picture needs about 268 MB for its colour buffer, and several workers may draw at once.
constexpr int kMaxSide = 4096;
// Limits the files from one entry, both for series and for "frames".
constexpr int kMaxSeries = 10000;
// Samples per second. The 11000 Hz limit on tones written in a manifest sits just under half of
// this rate.
constexpr int kSampleRate = 22050;
constexpr double kMaxSoundSeconds = 4.0;
constexpr float kPi = 3.14159265358979f;

// Marks a mistake in a manifest, as opposed to a failure of the program. parseManifest() catches
// it for each entry, so one bad entry does not hide the errors in the others; other exceptions
// travel up to main().
struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn lets callers use a checked value straight after the test without an else branch.
[[noreturn]] void fail(const std::string& message) { throw ManifestError(message); }

// ---- colours ----------------------------------------------------------------------------------

struct Rgba {
    // Channels run from 0 to 1 and are not multiplied by alpha. The default is opaque black.
    float r = 0, g = 0, b = 0, a = 1;
};

// Accepts exactly "#rrggbb" or "#rrggbbaa" and returns nothing for any other text. For example
// "#ff8000" becomes r 1, g 128/255 = 0.502, b 0, and alpha keeps its preset 1 because the loop
// stops after three pairs.
std::optional<Rgba> parseHex(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float channels[4] = {0, 0, 0, 1};
    // i steps over pairs of digits while c counts channels; the length test above guarantees that
    // every pair is complete and c stays below 4.
    for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
        int value = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char ch = text[k];
            int digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                return std::nullopt;
            value = value * 16 + digit;
        }
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

// Always writes the eight-digit form. finalise() puts this text into the hash, so two colours that
// round to the same bytes count as the same colour.
std::string toHex(const Rgba& c) {
    // Room for '#', eight digits and the terminating zero.
    char buffer[10];
    auto byte = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b),
                  byte(c.a));
    return buffer;
}

// Straight interpolation, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so
// callers keep it within 0 to 1.
Rgba mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// The target takes its alpha from c, so lightening or darkening never changes transparency.
// darken(c, 0.35) leaves 65% of each channel, for example 0.8 becomes 0.52.
Rgba lighten(const Rgba& c, float k) { return mix(c, {1, 1, 1, c.a}, k); }
Rgba darken(const Rgba& c, float k) { return mix(c, {0, 0, 0, c.a}, k); }
Rgba withAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}
// Weighted brightness from 0 to 1, with green counting most. drawPicture() uses it to choose a
// readable text colour.
float luminance(const Rgba& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Hue is in degrees and may have any value; the other arguments run from 0 to 1. The strongest
// channel gets c, the next one x and the weakest 0, and m then lifts all three to the wanted
// lightness.
Rgba fromHsl(float h, float s, float l, float a) {
    // fmod keeps the sign of its argument, so one pass is not enough: -30 stays -30, plus 360
    // gives 330, and the outer fmod brings values that reached 360 or more back into range.
    h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f);
    const float c = (1 - std::fabs(2 * l - 1)) * s;
    const float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
    const float m = l - c / 2;
    float r = 0, g = 0, b = 0;
    if (h < 60)
        r = c, g = x;
    else if (h < 120)
        r = x, g = c;
    else if (h < 180)
        g = c, b = x;
    else if (h < 240)
        g = x, b = c;
    else if (h < 300)
        r = x, b = c;
    else
        r = c, b = x;
    return {r + m, g + m, b + m, a};
}

// Converts to hue, saturation and lightness, turns the hue and converts back, keeping alpha.
// Black, white and greys come back unchanged, so a series with a grey fill has the same fill in
// every file.
Rgba shiftHue(const Rgba& c, float degrees) {
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    const float l = (mx + mn) / 2, d = mx - mn;
    // This also protects the divisions below: d is zero for greys, and for pure black or white the
    // saturation formula would divide by zero too.
    if (d < 1e-5f) return c;  // grey has no hue to turn
    const float s = d / (1 - std::fabs(2 * l - 1));
    float h;
    // Adding 6 before fmod keeps the hue positive when blue exceeds green, where the plain
    // quotient would be negative.
    if (mx == c.r)
        h = 60 * std::fmod((c.g - c.b) / d + 6, 6.0f);
    else if (mx == c.g)
        h = 60 * ((c.b - c.r) / d + 2);
    else
        h = 60 * ((c.r - c.g) / d + 4);
    // Rounding can push the saturation slightly above 1, hence the limit.
    return fromHsl(h + degrees, std::min(s, 1.0f), l, c.a);
}

// Mixes in one byte at a time, so the order of characters matters, and wraps modulo 2^64. Its
// values are stored in the index and pick the default pastels, so changing a constant redraws
// every generated file and recolours unstyled pictures.
uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
    return h;
}

// Fixed width of 16 hex digits, so the result is never empty; run() relies on an empty hash to
// mean a copied file.
std::string hexHash(const std::string& text) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(fnv1a(text)));
    return buffer;
}

// ---- name patterns ----------------------------------------------------------------------------

// A placeholder is %d or %Nd / %0Nd (printf widths); %% is a literal percent sign.
// Returns the formatted text; placeholders beyond `values` stay as written.
std::string formatPattern(const std::string& pattern, const std::vector<int>& values,
                          int* placeholders = nullptr) {
    std::string out;
    size_t next = 0;
    int count = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        // The first zero is a flag, not part of the width: "%03d" has zero set and width 3, so 7
        // becomes "007", whereas "%3d" pads with spaces.
        const bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero) ++j;
        int width = 0;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
            width = width * 10 + (pattern[j++] - '0');
        // Not a placeholder after all: emit the percent sign alone and let the loop handle the
        // following characters as ordinary text. A label such as "50%" therefore survives
        // unchanged.
        if (j >= pattern.size() || pattern[j] != 'd' || width > 9) {
            out += '%';
            continue;
        }
        // Counted whether or not a value is left for it, which is what lets countPlaceholders()
        // pass an empty list.
        ++count;
        if (next < values.size()) {
            std::string digits = std::to_string(values[next++]);
            // Width is a minimum only; longer numbers are never cut.
            if (static_cast<int>(digits.size()) < width)
                digits.insert(0, static_cast<size_t>(width) - digits.size(), zero ? '0' : ' ');
            out += digits;
        } else {
            out.append(pattern, i, j - i + 1);
        }
        // Jump to the 'd'; the loop's own increment moves past it.
        i = j;
    }
    if (placeholders) *placeholders = count;
    return out;
}

int countPlaceholders(const std::string& pattern) {
    int count = 0;
    formatPattern(pattern, {}, &count);
    return count;
}

// ---- typed access to manifest entries ---------------------------------------------------------

void checkKeys(const json& object, const std::set<std::string>& allowed, const char* what) {
    for (const auto& [key, value] : object.items()) {
        (void)value;
        if (!allowed.count(key)) fail("unknown key \"" + key + "\" in " + what);
    }
}

// The reference points into `object`, so it is usable only while that object lives and is not
// changed.
const json& require(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) fail(std::string("missing \"") + key + "\"");
    return *it;
}

std::string getString(const json& object, const char* key, const std::string& fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_string()) fail(std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

std::string requireString(const json& object, const char* key) {
    const json& value = require(object, key);
    if (!value.is_string() || value.get<std::string>().empty())
        fail(std::string("\"") + key + "\" must be a non-empty string");
    return value.get<std::string>();
}

// The limits apply only to a value that is present; the fallback is returned unchecked. That is
// how "fontSize" can fall back to 0 and "radius" to -1, both outside their allowed ranges, to mean
// "not given".
int getInt(const json& object, const char* key, int fallback, int lo, int hi) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // Compared as long long before narrowing, so a number too large for int is reported rather
    // than wrapped into range.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
        fail(std::string("\"") + key + "\" must be an integer from " + std::to_string(lo) + " to " +
             std::to_string(hi));
    return it->get<int>();
}

double getNumber(const json& object, const char* key, double fallback, double lo, double hi) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
        std::ostringstream range;
        range << "\"" << key << "\" must be a number from " << lo << " to " << hi;
        fail(range.str());
    }
    return it->get<double>();
}

bool getBool(const json& object, const char* key, bool fallback) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_boolean()) fail(std::string("\"") + key + "\" must be true or false");
    return it->get<bool>();
}

// A value of the wrong type and badly written text end in the same message. For "outline" this is
// also where `true` is refused, since only `false` has a meaning there.
Rgba colourValue(const json& value, const char* key) {
    std::optional<Rgba> c;
    if (value.is_string()) c = parseHex(value.get<std::string>());
    if (!c) fail(std::string("\"") + key + "\" must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return *c;
}

// An absent key gives an empty result, but a present key with a bad value is an error, so a typing
// mistake cannot pass for the default.
std::optional<Rgba> getColour(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return colourValue(*it, key);
}

// Output paths are relative to the output folder and may not climb out of it.
void checkOutputPath(const std::string& path) {
    // Used for new outputs and again in run() for paths read from the old index, before anything
    // is deleted.
    const fs::path p(path);
    if (path.empty() || p.is_absolute() || path.find('\\') != std::string::npos)
        fail("path \"" + path + "\" must be relative, with '/' separators");
    for (const auto& part : p) {
        const std::string s = part.string();
        // An empty part comes from a trailing slash, as in "icons/".
        if (s.empty() || s == "." || s == "..")
            fail("path \"" + path + "\" must not contain empty, '.' or '..' parts");
    }
    if (path == kIndexName) fail("path \"" + path + "\" is reserved");
}

// Expansion of "pattern" + "from"/"to": one or more index ranges, one per %d in the pattern.
struct Series {
    // Both lists have one element per placeholder and inclusive bounds. parseSeries() checks that
    // lengths match and that no upper bound is below its lower one; count() and values() depend on
    // it.
    std::vector<int> from, to;
    size_t count() const {
        size_t n = 1;
        for (size_t i = 0; i < from.size(); ++i) n *= static_cast<size_t>(to[i] - from[i] + 1);
        return n;
    }
    // Treats `flat` as a number with mixed digits, where the last range turns fastest. With from
    // {1, 1} and to {2, 3} there are six files; flat 4 gives 4 % 3 = 1, so 2 in the last place,
    // then 4 / 3 = 1, so 2 in the first: {2, 2}.
    std::vector<int> values(size_t flat) const {
        std::vector<int> v(from.size());
        for (size_t i = from.size(); i-- > 0;) {
            const size_t span = static_cast<size_t>(to[i] - from[i] + 1);
            v[i] = from[i] + static_cast<int>(flat % span);
            flat /= span;
        }
        return v;
    }
};

// A single number becomes a list of one, so the one-range form and the many-range form share all
// later code. The limit of a million keeps `to - from + 1` within an int.
std::vector<int> rangeBounds(const json& value, const char* key) {
    std::vector<int> out;
    auto one = [&](const json& v) {
        if (!v.is_number_integer() || std::llabs(v.get<long long>()) > 1000000)
            fail(std::string("\"") + key + "\" must be an integer or a list of integers");
        out.push_back(v.get<int>());
    };
    if (value.is_array()) {
        if (value.empty()) fail(std::string("\"") + key + "\" must not be an empty list");
        for (const auto& v : value) one(v);
    } else {
        one(value);
    }
    return out;
}

Series parseSeries(const json& entry, const std::string& pattern) {
    Series s;
    s.from = rangeBounds(require(entry, "from"), "from");
    s.to = rangeBounds(require(entry, "to"), "to");
    if (s.from.size() != s.to.size()) fail("\"from\" and \"to\" must have the same length");
    for (size_t i = 0; i < s.from.size(); ++i)
        if (s.to[i] < s.from[i]) fail("\"to\" must not be below \"from\"");
    const int holes = countPlaceholders(pattern);
    if (holes != static_cast<int>(s.from.size()))
        fail("\"pattern\" has " + std::to_string(holes) + " %d placeholder(s) but " +
             std::to_string(s.from.size()) + " range(s) are given");
    size_t n = 1;
    for (size_t i = 0; i < s.from.size(); ++i) {
        // Tested after each factor, so the product is stopped while it is still small and cannot
        // overflow with many ranges.
        n *= static_cast<size_t>(s.to[i] - s.from[i] + 1);
        if (n > static_cast<size_t>(kMaxSeries))
            fail("a series may expand to at most " + std::to_string(kMaxSeries) + " files");
    }
    return s;
}

// Builds text such as `pictures[3] "bg/sky.png"`. It runs before the entry has been checked, so it
// must accept anything: on a value that is not an object, find() returns end() and just the index
// is shown.
std::string describeEntry(const char* list, size_t index, const json& entry) {
    std::string where = std::string(list) + "[" + std::to_string(index) + "]";
    for (const char* key : {"path", "pattern"}) {
        auto it = entry.find(key);
        if (it != entry.end() && it->is_string())
            return where + " \"" + it->get<std::string>() + "\"";
    }
    return where;
}

// ---- pictures: manifest ------------------------------------------------------------------------

enum class Shape {
    Rect,
    RoundRect,
    Circle,
    Ellipse,
    Star,
    Heart,
    Arrow,
    Hand,
    Button,
    Panel,
    Carton,
    Trolley,
    Sponge
};
// A new shape needs its enum value, its name here, a case in layout() and a mention in the error
// text of parseStyle().
const std::map<std::string, Shape> kShapes = {
    {"rect", Shape::Rect},       {"roundrect", Shape::RoundRect}, {"circle", Shape::Circle},
    {"ellipse", Shape::Ellipse}, {"star", Shape::Star},           {"heart", Shape::Heart},
    {"arrow", Shape::Arrow},     {"hand", Shape::Hand},           {"button", Shape::Button},
    {"panel", Shape::Panel},     {"carton", Shape::Carton},       {"trolley", Shape::Trolley},
    {"sponge", Shape::Sponge}};

enum class Direction { Up, Right, Down, Left };
const std::map<std::string, Direction> kDirections = {{"up", Direction::Up},
                                                      {"right", Direction::Right},
                                                      {"down", Direction::Down},
                                                      {"left", Direction::Left}};

// Keys allowed both in "defaults" and in an entry. Keys that decide which files are made, such as
// "path" or "pattern", are kept out so that defaults cannot supply them.
const std::set<std::string> kStyleKeys = {
    "size",     "shape",     "fill",   "outline", "outlineWidth", "gradient",  "label",
    "fontSize", "textColor", "shadow", "radius",  "points",       "direction", "comment"};

// Everything needed to draw one output file, after defaults and series have been resolved. A field
// that affects the drawing must also go into the key in finalise(), or changing it would leave old
// files in place.
struct PictureSpec {
    std::string path;
    int w = 0, h = 0;
    std::string shapeName;
    Shape shape = Shape::Rect;
    Rgba fill;
    bool outlineAuto = true;  // darker shade of the fill, following hue variation
    // Empty with outlineAuto false means no outline; empty with outlineAuto true is filled in by
    // finalise().
    std::optional<Rgba> outline;
    std::optional<Rgba> gradient;
    // When empty, drawPicture() picks dark or light text from the fill.
    std::optional<Rgba> textColour;
    std::string label;
    int fontSize = 0;  // 0: fit the label into the shape
    bool shadow = true;
    float radius = -1;  // negative: the shape's default
    // Negative lets layout() derive the width from the shape's size; an explicit 0 draws no
    // outline.
    float outlineWidth = -1;
    int points = 5;
    std::string directionName;
    Direction direction = Direction::Up;
    std::string hash;
    std::string origin;  // manifest and entry, for messages
};

// Reads the style of one (defaults-merged) entry; "path", "fill" and the label are finalised by
// the caller's expansion.
PictureSpec parseStyle(const json& e) {
    PictureSpec s;
    // Both sides are tested as long long before they are narrowed to int, so very large numbers
    // are refused properly.
    const json& size = require(e, "size");
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
        !size[1].is_number_integer() || size[0].get<long long>() < 1 ||
        size[1].get<long long>() < 1 || size[0].get<long long>() > kMaxSide ||
        size[1].get<long long>() > kMaxSide)
        fail("\"size\" must be [width, height], integers from 1 to " + std::to_string(kMaxSide));
    s.w = size[0].get<int>();
    s.h = size[1].get<int>();
    s.shapeName = requireString(e, "shape");
    auto shape = kShapes.find(s.shapeName);
    if (shape == kShapes.end())
        fail("unknown shape \"" + s.shapeName +
             "\" (rect, roundrect, circle, ellipse, star, heart, arrow, hand, button, panel, "
             "carton, trolley, sponge)");
    s.shape = shape->second;
    // A missing fill leaves opaque black here for now; expandPictureEntry() replaces it with a
    // pastel made from the path or pattern.
    if (auto fill = getColour(e, "fill")) s.fill = *fill;
    if (auto it = e.find("outline"); it != e.end()) {
        if (it->is_boolean() && !it->get<bool>()) {
            // Clearing outlineAuto while leaving the outline empty is what stops finalise() from
            // adding the derived shade.
            s.outlineAuto = false;
        } else {
            s.outlineAuto = false;
            s.outline = colourValue(*it, "outline");
        }
    } else if (s.shape == Shape::Rect) {
        s.outlineAuto = false;  // rects are mostly full-bleed backgrounds
    }
    s.gradient = getColour(e, "gradient");
    s.textColour = getColour(e, "textColor");
    s.label = getString(e, "label", "");
    s.fontSize = getInt(e, "fontSize", 0, 4, 512);
    s.shadow = getBool(e, "shadow", s.shape != Shape::Rect);
    s.radius = static_cast<float>(getNumber(e, "radius", -1, 0, kMaxSide));
    s.outlineWidth = static_cast<float>(getNumber(e, "outlineWidth", -1, 0, 256));
    s.points = getInt(e, "points", 5, 3, 24);
    // Arrows point right unless told otherwise; the other shapes are upright.
    const Direction fallback = s.shape == Shape::Arrow ? Direction::Right : Direction::Up;
    s.directionName = getString(e, "direction", "");
    if (s.directionName.empty()) {
        s.direction = fallback;
    } else {
        auto dir = kDirections.find(s.directionName);
        if (dir == kDirections.end()) fail("\"direction\" must be up, right, down or left");
        s.direction = dir->second;
    }
    return s;
}

// Finalises derived colours and the hash that decides whether the file must be redrawn.
void finalise(PictureSpec& s) {
    // Has to run after the fill has its final hue, otherwise every file of a series would get the
    // outline of the first. expandPictureEntry() ensures this by calling finalise() last.
    if (s.outlineAuto) s.outline = darken(s.fill, 0.35f);
    // The JSON object keeps its keys sorted, so the dumped text, and with it the hash, does not
    // depend on the order in which they are listed or written in the manifest. Including
    // kDrawVersion changes every hash when it is bumped.
    json key = {{"v", kDrawVersion},
                {"path", s.path},
                {"size", {s.w, s.h}},
                {"shape", s.shapeName},
                {"fill", toHex(s.fill)},
                {"outline", s.outline ? toHex(*s.outline) : "none"},
                {"gradient", s.gradient ? toHex(*s.gradient) : "none"},
                {"text", s.textColour ? toHex(*s.textColour) : "auto"},
                {"label", s.label},
                {"fontSize", s.fontSize},
                {"shadow", s.shadow},
                {"radius", s.radius},
                {"outlineWidth", s.outlineWidth},
                {"points", s.points},
                {"direction", static_cast<int>(s.direction)}};
    s.hash = hexHash(key.dump());
}

// A soft pastel chosen from the name, so unstyled entries still differ from each other.
Rgba pastelFor(const std::string& name) {
    // The same name gives the same hue on every run, so adding or reordering entries does not
    // recolour or redraw the others.
    return fromHsl(static_cast<float>(fnv1a(name) % 360), 0.55f, 0.72f, 1);
}

// Built once at start-up from kStyleKeys, which must stay defined above it in this file so that it
// is initialised first.
const std::set<std::string> kPictureKeys = [] {
    std::set<std::string> keys = kStyleKeys;
    keys.insert({"path", "pattern", "from", "to", "frames", "first", "labels"});
    return keys;
}();

// Turns one manifest entry into one or more specs appended to `out`. An entry is a single path, an
// animation ("path" with "frames") or a series ("pattern" with ranges); keys that belong to
// another form are errors. Shared style is parsed once into `base`, and each file then gets its
// own copy with path, fill, gradient and label adjusted.
void expandPictureEntry(const json& raw, const json& defaults, std::vector<PictureSpec>& out,
                        const std::string& origin) {
    if (!raw.is_object()) fail("an entry must be an object");
    checkKeys(raw, kPictureKeys, "entry");
    json e = defaults;
    // An entry's value replaces the default as a whole; lists such as "size" are not merged
    // element by element.
    for (const auto& [key, value] : raw.items()) e[key] = value;

    const bool isSeries = e.contains("pattern");
    if (isSeries && e.contains("path")) fail("give \"path\" or \"pattern\", not both");
    if (!isSeries && !e.contains("path")) fail("missing \"path\" (or \"pattern\" for a series)");
    PictureSpec base = parseStyle(e);
    base.origin = origin;
    const bool fillGiven = e.contains("fill");

    // Common last step for all three forms. It takes the spec by value because it completes it, so
    // `base` stays untouched for the next file.
    auto emit = [&](PictureSpec s) {
        checkOutputPath(s.path);
        if (s.path.size() < 5 || s.path.compare(s.path.size() - 4, 4, ".png") != 0)
            fail("picture path \"" + s.path + "\" must end in .png");
        finalise(s);
        out.push_back(std::move(s));
    };

    if (isSeries) {
        if (e.contains("frames") || e.contains("first"))
            fail("\"frames\" belongs to \"path\" entries, a series uses \"from\" and \"to\"");
        const std::string pattern = requireString(e, "pattern");
        // Must precede any use of count(), since it verifies the ranges and the limit on the
        // number of files.
        const Series series = parseSeries(e, pattern);
        std::vector<std::string> labels;
        if (auto it = e.find("labels"); it != e.end()) {
            // One label per file in the order of Series::values(), that is with the last range
            // running fastest.
            if (!it->is_array() || it->size() != series.count())
                fail("\"labels\" must be a list of " + std::to_string(series.count()) +
                     " strings, one per file");
            for (const auto& l : *it) {
                if (!l.is_string()) fail("\"labels\" must hold strings");
                labels.push_back(l.get<std::string>());
            }
        }
        // The pastel comes from the pattern and not from each path, so the files of a series are
        // hue steps from one common start.
        const Rgba fill = fillGiven ? base.fill : pastelFor(pattern);
        for (size_t k = 0; k < series.count(); ++k) {
            const std::vector<int> values = series.values(k);
            PictureSpec s = base;
            s.path = formatPattern(pattern, values);
            // The golden angle keeps neighbouring indices far apart in hue.
            const float turn = static_cast<float>(k) * 137.508f;
            s.fill = shiftHue(fill, turn);
            if (s.gradient) s.gradient = shiftHue(*s.gradient, turn);
            // Labels go through the same formatting as the path, so "Level %d" with value 7 reads
            // "Level 7". Entries of "labels" may hold placeholders too.
            s.label = formatPattern(labels.empty() ? base.label : labels[k], values);
            emit(std::move(s));
        }
        return;
    }

    if (e.contains("labels")) fail("\"labels\" belongs to series entries (\"pattern\")");
    const std::string path = requireString(e, "path");
    const Rgba fill = fillGiven ? base.fill : pastelFor(path);
    if (!e.contains("frames")) {
        if (e.contains("first")) fail("\"first\" needs \"frames\"");
        // Without this a forgotten "frames" would produce one file with a literal %d in its name.
        if (countPlaceholders(path) != 0)
            fail("\"path\" has a %d placeholder; add \"frames\" or use \"pattern\"");
        // A single picture keeps path and label exactly as written; percent signs are not
        // interpreted here.
        PictureSpec s = base;
        s.path = path;
        s.fill = fill;
        emit(std::move(s));
        return;
    }
    const int frames = getInt(e, "frames", 1, 1, kMaxSeries);
    const int first = getInt(e, "first", 1, -1000000, 1000000);
    // Frames have a single running number, so a second placeholder would have nothing to fill it.
    if (countPlaceholders(path) != 1) fail("a \"frames\" path needs exactly one %d placeholder");
    for (int i = 0; i < frames; ++i) {
        PictureSpec s = base;
        // Numbering starts at "first", 1 by default: "walk%02d.png" with three frames gives
        // walk01, walk02 and walk03.
        s.path = formatPattern(path, {first + i});
        // Frames of one animation stay recognisably the same thing: a small hue step each.
        const float turn = static_cast<float>(i) * 9.0f;
        s.fill = shiftHue(fill, turn);
        if (s.gradient) s.gradient = shiftHue(*s.gradient, turn);
        s.label = formatPattern(base.label, {first + i});
        emit(std::move(s));
    }
}

// ---- pictures: drawing -------------------------------------------------------------------------

struct V2 {
    // Used for points and for extents alike. As in images, y grows downwards.
    float x, y;
};
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
inline float length(V2 a) { return std::sqrt(dot(a, a)); }

// Signed distances in pixels, negative inside. Coordinates are centred on the shape.
float sdRoundBox(V2 p, V2 half, float r) {
    // Limiting the radius keeps the corners from overlapping: radius 40 on half extents 43 x 15
    // becomes 15, which gives a pill. Callers may therefore pass a large radius on purpose.
    r = std::min({r, half.x, half.y});
    const V2 q{std::fabs(p.x) - half.x + r, std::fabs(p.y) - half.y + r};
    const V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    // Outside, the first term is the distance to the corner or side and the second is zero;
    // inside, the first is zero and the second gives the depth below the nearest side.
    return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float sdEllipse(V2 p, V2 radii) {
    // First-order distance: exact on the curve, good enough for a pixel of antialiasing.
    const V2 q{p.x / radii.x, p.y / radii.y};
    const float k0 = length(q);
    const float k1 = length(V2{p.x / (radii.x * radii.x), p.y / (radii.y * radii.y)});
    // At the centre both lengths approach zero and the quotient is undefined, so return the depth
    // there directly.
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0f) / k1;
}

// Distance to the segment from a to b, less the radius, which gives a thick line with round ends.
// a and b must differ, because the squared length of the segment is a divisor.
float sdCapsule(V2 p, V2 a, V2 b, float r) {
    const V2 pa = p - a, ba = b - a;
    // h is the position of the nearest point along the segment; clamping it to 0 and 1 makes the
    // ends round.
    const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
    return length(pa - ba * h) - r;
}

// Takes the smallest squared distance to any edge and gives it a sign by counting edge crossings,
// so concave outlines such as the star work too. Consecutive vertices must differ, since each
// edge's squared length is a divisor. The root is taken once, at the end.
float sdPolygon(const std::vector<V2>& v, V2 p) {
    float d = dot(p - v[0], p - v[0]);
    float sign = 1;
    // j trails i by one and starts at the last vertex, so the closing edge is included.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
        d = std::min(d, dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        // True when a horizontal line through p crosses this edge on one particular side of p.
        // Each crossing flips the sign, and an odd number means inside.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// Heart with its tip at the origin, lobes up (y up), about 1.21 wide and 1.10 tall.
float sdHeartUnit(V2 p) {
    // The shape is symmetric, so only the right half is calculated.
    p.x = std::fabs(p.x);
    // Above this diagonal the nearest boundary is the round lobe, a circle around (0.25, 0.75);
    // below it the nearest point lies on the straight flank or at the notch.
    if (p.y + p.x > 1.0f) return length(p - V2{0.25f, 0.75f}) - std::sqrt(2.0f) / 4.0f;
    const V2 a = p - V2{0.0f, 1.0f};
    const float m = 0.5f * std::max(p.x + p.y, 0.0f);
    const V2 b = p - V2{m, m};
    return std::sqrt(std::min(dot(a, a), dot(b, b))) * (p.x - p.y > 0 ? 1.0f : -1.0f);
}

// Scales and centres a polygon so its bounds fill the half extents `half` (centred coords).
std::vector<V2> fitPolygon(std::vector<V2> v, V2 half) {
    // The starting bounds lie far outside any shape used here, so the first vertex replaces them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const V2& p : v) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // One factor for both axes keeps the proportions, so the polygon touches the box in one
    // direction and may leave room in the other. The polygon must have some width and height, or
    // this divides by zero.
    const float k = std::min(2 * half.x / (x1 - x0), 2 * half.y / (y1 - y0));
    const V2 c{(x0 + x1) / 2, (y0 + y1) / 2};
    for (V2& p : v) p = (p - c) * k;
    return v;
}

using Sdf = std::function<float(V2)>;

// One painted piece. `sdf` takes image coordinates in pixels; layers are painted in list order,
// later ones on top.
struct Layer {
    Sdf sdf;
    Rgba top, bottom;  // vertical gradient over the shape box
    std::optional<Rgba> outline;
    float outlineWidth = 0;
    // Off for details lying within another layer, which would add nothing to the silhouette.
    bool castsShadow = true;
};

// The result of layout(): geometry and colours in pixels, with nothing drawn yet. The box drives
// the vertical gradient, and textRoom is the width and height a fitted label may take around
// textCentre.
struct Drawing {
    float bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;  // shape box
    std::vector<Layer> layers;
    bool shadow = false;
    int shadowDy = 0;
    float shadowBlur = 0;
    Rgba shadowColour;
    V2 textCentre{0, 0};
    V2 textRoom{0, 0};
};

// Maps image coordinates to the shape's own frame, whose "up" is the direction asked for.
V2 toLocal(V2 p, Direction d) {
    switch (d) {
        case Direction::Up:
            return p;
        case Direction::Right:
            // For example the image point (1, 0), to the right of the centre, becomes (0, -1),
            // which is up in the shape's frame. A shape designed pointing up therefore appears
            // pointing right.
            return {p.y, -p.x};
        case Direction::Down:
            return {-p.x, -p.y};
        case Direction::Left:
            return {-p.y, p.x};
    }
    return p;
}

// Builds the layers of one picture. Shapes sit in a box inset from the canvas so the soft
// shadow (below and slightly spread) and the antialiased edge both fit inside the picture.
Drawing layout(const PictureSpec& s) {
    Drawing d;
    const float mn = static_cast<float>(std::min(s.w, s.h));
    const float m =
        s.shadow ? std::clamp(mn * 0.07f, 2.0f, 14.0f) : (s.shape == Shape::Rect ? 0.0f : 1.0f);
    // On a 100 x 100 picture with shadow m is 7: the box runs from 7 to 93 across and from 4.2 to
    // 90.2 down. The shadow drops 4 px and fades over 3.5 px, so it ends near 97.7, inside the
    // canvas. Raising the drop or blur means raising the margins too.
    d.bx0 = m;
    d.bx1 = s.w - m;
    d.by0 = s.shadow ? m * 0.6f : m;
    d.by1 = s.h - (s.shadow ? m * 1.4f : m);
    d.shadow = s.shadow;
    d.shadowDy = std::max(1, static_cast<int>(std::lround(m * 0.5f)));
    d.shadowBlur = std::max(0.75f, m * 0.5f);
    // The shadow follows the fill's own opacity, so a translucent shape does not get a heavy
    // shadow.
    d.shadowColour = withAlpha(darken(s.fill, 0.75f), 0.32f * s.fill.a);

    const V2 c{(d.bx0 + d.bx1) / 2, (d.by0 + d.by1) / 2};
    const V2 half{(d.bx1 - d.bx0) / 2, (d.by1 - d.by0) / 2};
    const float hmin = std::min(half.x, half.y);
    // A given width wins, 0 included; otherwise it is 9% of the smaller half extent, from 1.5 to 6
    // px. On the 100 px example that is 43 x 0.09 = 3.87.
    const float ow =
        s.outline ? (s.outlineWidth >= 0 ? s.outlineWidth : std::clamp(hmin * 0.09f, 1.5f, 6.0f))
                  : 0.0f;
    Rgba top = s.fill, bottom = s.fill;
    // Without a gradient, shapes get a slight light-to-dark shading, while a rect stays perfectly
    // flat so that backgrounds keep the exact fill colour.
    if (s.gradient)
        bottom = *s.gradient;
    else if (s.shape != Shape::Rect)
        top = lighten(s.fill, 0.12f), bottom = darken(s.fill, 0.06f);

    auto add = [&](Sdf sdf, Rgba t, Rgba b, std::optional<Rgba> outline, float width,
                   bool casts = true) {
        d.layers.push_back({std::move(sdf), t, b, outline, width, casts});
    };
    // Wraps a function written around the shape's centre so that it takes image coordinates. The
    // captures here and in the shape functions below are by value, because the layers are
    // evaluated after layout() has returned.
    auto centred = [c](auto f) { return [c, f](V2 p) { return f(p - c); }; };
    const Direction dir = s.direction;
    const bool sideways = dir == Direction::Left || dir == Direction::Right;
    // Polygons are fitted before they are turned, so for left and right the box's width and height
    // change places.
    const V2 localHalf = sideways ? V2{half.y, half.x} : half;
    d.textCentre = c;
    // Default room for a label; several shapes below narrow it to the part that is really free.
    d.textRoom = {half.x * 1.64f, half.y * 1.2f};

    switch (s.shape) {
        case Shape::Rect:
            add(centred([half](V2 p) { return sdRoundBox(p, half, 0); }), top, bottom, s.outline,
                ow);
            d.textRoom = {half.x * 1.7f, half.y * 0.6f};
            break;
        case Shape::RoundRect: {
            const float r = s.radius >= 0 ? s.radius : hmin * 0.4f;
            add(centred([half, r](V2 p) { return sdRoundBox(p, half, r); }), top, bottom, s.outline,
                ow);
            break;
        }
        case Shape::Circle:
            // Uses the smaller half extent, so on an oblong canvas the circle stays round and
            // centred.
            add(centred([hmin](V2 p) { return length(p) - hmin; }), top, bottom, s.outline, ow);
            d.textRoom = {hmin * 1.45f, hmin * 1.0f};
            break;
        case Shape::Ellipse:
            add(centred([half](V2 p) { return sdEllipse(p, half); }), top, bottom, s.outline, ow);
            d.textRoom = {half.x * 1.4f, half.y * 1.0f};
            break;
        case Shape::Star: {
            const int n = s.points;
            const float inner = n <= 5 ? 0.5f : 0.62f;
            std::vector<V2> v;
            // Outer and inner points alternate. At i = 0 the angle is 0, which gives (0, -1), so
            // the first tip points up.
            for (int i = 0; i < 2 * n; ++i) {
                const float a = kPi * static_cast<float>(i) / static_cast<float>(n);
                const float r = i % 2 ? inner : 1.0f;
                v.push_back({r * std::sin(a), -r * std::cos(a)});
            }
            const float round = hmin * 0.07f;
            // The polygon is made smaller by `round` and the same amount is subtracted from the
            // distance below. This grows it back with rounded corners while it stays within the
            // box.
            auto poly = fitPolygon(v, {localHalf.x - round, localHalf.y - round});
            add(centred(
                    [poly, round, dir](V2 p) { return sdPolygon(poly, toLocal(p, dir)) - round; }),
                top, bottom, s.outline, ow);
            d.textRoom = {hmin * 0.9f, hmin * 0.5f};
            break;
        }
        case Shape::Heart: {
            const float round = hmin * 0.05f;
            // Pixels per heart unit, limited by whichever direction is tighter.
            const float k =
                std::min((localHalf.x - round) * 2 / 1.2072f, (localHalf.y - round) * 2 / 1.1036f);
            // Centre of the heart's bounds sits 0.5518 above its tip.
            add(centred([k, round, dir](V2 p) {
                    const V2 q = toLocal(p, dir);
                    // y is flipped because the heart is defined with y upwards and its tip at the
                    // origin. Dividing the point by k and multiplying the result by k keeps the
                    // distance in pixels, which outline and antialiasing need.
                    return sdHeartUnit({q.x / k, 0.5518f - q.y / k}) * k - round;
                }),
                top, bottom, s.outline, ow);
            // The lobes hold the widest part of the heart, so the label moves up from the middle.
            d.textCentre = c + V2{0, -half.y * 0.12f};
            d.textRoom = {half.x * 1.1f, half.y * 0.6f};
            break;
        }
        case Shape::Arrow: {
            // Drawn pointing up in its own frame: a shaft below a wide head.
            const float round = hmin * 0.08f;
            const std::vector<V2> v = {{-0.22f, 1.0f}, {-0.22f, -0.05f}, {-0.5f, -0.05f},
                                       {0.0f, -1.0f},  {0.5f, -0.05f},   {0.22f, -0.05f},
                                       {0.22f, 1.0f}};
            std::vector<V2> poly = v;
            // The template spans -0.5 to 0.5 across and -1 to 1 down, hence the factor 2 on x
            // alone. Each axis is stretched separately, so the arrow fills an oblong box instead
            // of keeping fixed proportions.
            for (V2& p : poly) p = {p.x * 2 * (localHalf.x - round), p.y * (localHalf.y - round)};
            poly = fitPolygon(poly, {localHalf.x - round, localHalf.y - round});
            add(centred(
                    [poly, round, dir](V2 p) { return sdPolygon(poly, toLocal(p, dir)) - round; }),
                top, bottom, s.outline, ow);
            d.textRoom = {half.x * 0.9f, half.y * 0.5f};
            break;
        }
        case Shape::Hand: {
            // A pointing hand, index finger up in its own frame. Parts are separate outlined
            // layers so the finger, palm and thumb read as drawn lines, like a cartoon hand.
            const float u = std::min(localHalf.x * 2, localHalf.y * 2 / 1.22f);
            const V2 o{-0.52f * u, -0.61f * u};  // top-left of the design square
            auto at = [&](float x, float y) { return o + V2{x * u, y * u}; };
            auto local = [c, dir](auto f) {
                return [c, dir, f](V2 p) { return f(toLocal(p - c, dir)); };
            };
            // The finger is added before the palm, so the palm covers the finger's lower end and
            // its outline.
            const V2 fa = at(0.40f, 0.17f), fb = at(0.40f, 0.66f);
            add(local([fa, fb, u](V2 p) { return sdCapsule(p, fa, fb, 0.155f * u); }), top, bottom,
                s.outline, ow);
            const V2 pc = at(0.58f, 0.9f), ph{0.34f * u, 0.3f * u};
            add(local([pc, ph, u](V2 p) { return sdRoundBox(p - pc, ph, 0.2f * u); }), top, bottom,
                s.outline, ow);
            // Folded fingers lie over the palm's top edge, the thumb across its lower left.
            struct Segment {
                float ax, ay, bx, by, r;
            };
            // Added last, so their outlines remain visible on top of the palm. All values are in
            // design units and are scaled by u below.
            for (const Segment& g : {Segment{0.65f, 0.6f, 0.65f, 0.74f, 0.12f},
                                     Segment{0.8f, 0.64f, 0.8f, 0.77f, 0.105f},
                                     Segment{0.9f, 0.72f, 0.9f, 0.82f, 0.085f},
                                     Segment{0.21f, 0.98f, 0.42f, 0.83f, 0.1f}}) {
                const V2 a = at(g.ax, g.ay), b = at(g.bx, g.by);
                const float r = g.r * u;
                add(local([a, b, r](V2 p) { return sdCapsule(p, a, b, r); }), top, bottom,
                    s.outline, ow);
            }
            // For an upright hand this is the centre of the palm: 0.58 - 0.52 = 0.06 and 0.9 -
            // 0.61 = 0.29. Sideways the middle of the box is used.
            d.textCentre = c + (sideways ? V2{0, 0} : V2{0.06f * u, 0.29f * u});
            d.textRoom = {0.55f * u, 0.3f * u};
            break;
        }
        case Shape::Button: {
            // A rim in a deeper shade under a raised face, with a soft gloss on its upper half.
            const float r = s.radius >= 0 ? s.radius : hmin * 0.6f;
            const float lip = std::max(2.0f, half.y * 0.16f);
            const Rgba rim = darken(s.fill, 0.28f);
            add(centred([half, r](V2 p) { return sdRoundBox(p, half, r); }), rim, darken(rim, 0.1f),
                s.outline, ow);
            const float inset = ow;
            // Making the face shorter by half the lip and moving it up by the same half puts its
            // top just inside the outline and leaves a strip of rim, `lip` pixels high, showing at
            // the bottom.
            const V2 fh{half.x - inset, half.y - inset - lip / 2};
            const V2 fc = c + V2{0, -lip / 2};
            // Reducing the radius by the inset keeps the face's corners parallel to the rim's.
            const float fr = std::max(0.0f, r - inset);
            add([fc, fh, fr](V2 p) { return sdRoundBox(p - fc, fh, fr); }, lighten(top, 0.05f),
                s.gradient ? bottom : s.fill, std::nullopt, 0, false);
            // The gloss is narrower than the face and 42% of its height, and sits above its
            // middle. It is translucent white, so the face colour shows through.
            const V2 gh{fh.x - fh.y * 0.25f, fh.y * 0.42f};
            const V2 gc = fc + V2{0, -fh.y * 0.45f};
            add([gc, gh, fr](V2 p) { return sdRoundBox(p - gc, gh, fr * 0.8f); },
                withAlpha({1, 1, 1, 1}, 0.34f), withAlpha({1, 1, 1, 1}, 0.06f), std::nullopt, 0,
                false);
            // Centred on the raised face, not on the whole button, or the text would look too low.
            d.textCentre = fc;
            d.textRoom = {fh.x * 1.6f, fh.y * 1.15f};
            break;
        }
        case Shape::Panel: {
            // A thick soft border around the content area, with a thin light line inside it.
            const float r = s.radius >= 0 ? s.radius : std::max(6.0f, hmin * 0.12f);
            const float border = std::clamp(hmin * 0.06f, 3.0f, 18.0f);
            // The outline colour becomes the colour of the whole border here; the thin edge around
            // the border is a darker shade of it.
            const Rgba frame = s.outline ? *s.outline : darken(s.fill, 0.3f);
            add(centred([half, r](V2 p) { return sdRoundBox(p, half, r); }), lighten(frame, 0.08f),
                darken(frame, 0.08f), darken(frame, 0.3f), std::max(1.0f, ow * 0.5f));
            const V2 ih{half.x - border, half.y - border};
            const float ir = std::max(0.0f, r - border);
            add(centred([ih, ir](V2 p) { return sdRoundBox(p, ih, ir); }), top, bottom,
                std::nullopt, 0, false);
            const float line = std::max(1.0f, border * 0.18f);
            add(centred([ih, ir, border, line](V2 p) {
                    // Taking the absolute value turns the filled box into a ring: the distance is
                    // lowest where the box distance is -0.45 of the border width, and half the
                    // line width to either side of that is painted.
                    return std::fabs(sdRoundBox(p, ih, ir) + border * 0.45f) - line / 2;
                }),
                withAlpha({1, 1, 1, 1}, 0.45f), withAlpha({1, 1, 1, 1}, 0.25f), std::nullopt, 0,
                false);
            d.textRoom = {ih.x * 1.6f, ih.y * 0.5f};
            break;
        }
        case Shape::Carton: {
            // A gable-top carton seen from the front: the box, its roof in a lighter shade and
            // the sealed fin on the ridge. The label goes on the box.
            const float round = hmin * 0.05f;
            // The body reaches from the eave to the bottom of the box: with eave at -0.28 its
            // centre is at 0.36 and its half height is 0.64, all in units of half.y.
            const float eave = -0.28f * half.y;  // where the roof meets the box (y down)
            const V2 bodyC{0, (eave + half.y) / 2}, bodyH{half.x * 0.9f, (half.y - eave) / 2};
            add(centred(
                    [bodyC, bodyH, round](V2 p) { return sdRoundBox(p - bodyC, bodyH, round); }),
                top, bottom, s.outline, ow);
            const std::vector<V2> roof = {
                {-half.x * 0.9f, eave}, {half.x * 0.9f, eave}, {0, -half.y * 0.8f}};
            add(centred([roof, round](V2 p) { return sdPolygon(roof, p) - round; }),
                lighten(top, 0.35f), lighten(s.fill, 0.2f), s.outline, ow);
            const V2 finC{0, -half.y * 0.86f}, finH{half.x * 0.2f, half.y * 0.11f};
            add(centred([finC, finH, round](V2 p) { return sdRoundBox(p - finC, finH, round); }),
                lighten(top, 0.35f), lighten(s.fill, 0.25f), s.outline, ow);
            d.textCentre = c + bodyC;
            d.textRoom = {bodyH.x * 1.6f, bodyH.y * 0.9f};
            break;
        }
        case Shape::Trolley: {
            // A shopping trolley from the side: a wire basket (a trapezoid crossed by a few
            // wires), the push handle at the back, the frame under it and two wheels.
            const Rgba metal = s.outline ? *s.outline : darken(s.fill, 0.45f);
            // Base thickness for wires, frame and handle, so all of them scale together.
            const float bar = std::max(1.5f, hmin * 0.06f);
            const float rimY = -0.55f * half.y, floorY = 0.3f * half.y;
            const std::vector<V2> basket = {{-0.62f * half.x, rimY},
                                            {0.98f * half.x, rimY},
                                            {0.8f * half.x, floorY},
                                            {-0.42f * half.x, floorY}};
            add(centred([basket](V2 p) { return sdPolygon(basket, p); }), top, bottom, s.outline,
                ow);
            // Wires: two across, three down, kept off the basket's middle where a label sits.
            for (float f : {0.2f, 0.8f}) {
                const float y = rimY + (floorY - rimY) * f;
                // Follows the slanted sides of the basket. The left edge moves from -0.62 to -0.42
                // and the right one from 0.98 to 0.80, so a wire at depth f ends exactly on the
                // outline. Changing the basket's corners means changing these numbers as well.
                const float xl = -0.62f * half.x + 0.2f * half.x * f;
                const float xr = 0.98f * half.x - 0.18f * half.x * f;
                const V2 a{xl, y}, b{xr, y};
                add(centred([a, b, bar](V2 p) { return sdCapsule(p, a, b, bar * 0.35f); }),
                    withAlpha(metal, 0.55f), withAlpha(metal, 0.55f), std::nullopt, 0, false);
            }
            for (float f : {0.1f, 0.9f}) {
                // The same fraction is taken along the rim, 1.6 wide, and along the floor, 1.22
                // wide, so the wires lean inwards with the sides.
                const V2 a{-0.62f * half.x + 1.6f * half.x * f, rimY},
                    b{-0.42f * half.x + 1.22f * half.x * f, floorY};
                add(centred([a, b, bar](V2 p) { return sdCapsule(p, a, b, bar * 0.35f); }),
                    withAlpha(metal, 0.55f), withAlpha(metal, 0.55f), std::nullopt, 0, false);
            }
            const V2 hA{-0.62f * half.x, rimY}, hB{-0.92f * half.x, -0.92f * half.y},
                hC{-0.99f * half.x + bar, -0.92f * half.y};
            add(centred([hA, hB, bar](V2 p) { return sdCapsule(p, hA, hB, bar * 0.6f); }), metal,
                metal, std::nullopt, 0);
            add(centred([hB, hC, bar](V2 p) { return sdCapsule(p, hB, hC, bar); }), metal, metal,
                std::nullopt, 0);
            const float wheel = std::min(0.16f * half.y, 0.14f * half.x);
            // Places the axle so that the wheels just touch the bottom of the box.
            const float axleY = half.y - wheel;
            const V2 fA{-0.42f * half.x, floorY}, fB{-0.36f * half.x, axleY - wheel * 1.3f},
                fC{0.72f * half.x, axleY - wheel * 1.3f}, fD{0.8f * half.x, floorY};
            // The lower bar fB to fC joins the two legs; sharing end points makes the round caps
            // overlap into closed corners.
            for (auto [a, b] : {std::pair{fA, fB}, std::pair{fB, fC}, std::pair{fD, fC}})
                add(centred([a, b, bar](V2 p) { return sdCapsule(p, a, b, bar * 0.6f); }), metal,
                    metal, std::nullopt, 0);
            for (float x : {-0.3f * half.x, 0.66f * half.x}) {
                const V2 w{x, axleY};
                add(centred([w, wheel](V2 p) { return length(p - w) - wheel; }),
                    darken(metal, 0.2f), darken(metal, 0.35f), darken(metal, 0.5f),
                    std::max(1.0f, ow * 0.6f));
            }
            // 0.18 is the middle of the rim, (-0.62 + 0.98) / 2, since the basket is not centred
            // in the box because of the handle.
            d.textCentre = c + V2{0.18f * half.x, (rimY + floorY) / 2};
            d.textRoom = {half.x * 1.15f, (floorY - rimY) * 0.55f};
            break;
        }
        case Shape::Sponge: {
            // A kitchen sponge: a soft block with a green scouring layer on top and a scatter
            // of pores. The label goes on the block below the scourer.
            const float r = s.radius >= 0 ? s.radius : hmin * 0.25f;
            add(centred([half, r](V2 p) { return sdRoundBox(p, half, r); }), top, bottom, s.outline,
                ow);
            const float pad = half.y * 0.38f;
            const V2 padC{0, -half.y + pad}, padH{half.x, pad};
            const Rgba scour = fromHsl(130, 0.55f, 0.42f, s.fill.a);
            // The larger of two signed distances describes their intersection, so the scourer is
            // painted only where a point lies within both boxes.
            add(centred([padC, padH, r](V2 p) {
                    return std::max(sdRoundBox(p - padC, padH, r),
                                    sdRoundBox(p, {padH.x, padH.x * 4}, r));
                }),
                lighten(scour, 0.1f), darken(scour, 0.1f), s.outline, ow);
            const float pore = hmin * 0.07f;
            // Positions are fractions of the half extents. The pores are painted after the scourer
            // and cast no shadow.
            for (V2 at : {V2{-0.7f, 0.05f}, V2{-0.35f, 0.72f}, V2{0.05f, 0.3f}, V2{0.45f, 0.78f},
                          V2{0.72f, 0.12f}, V2{-0.78f, 0.6f}, V2{0.8f, 0.55f}}) {
                const V2 q{at.x * half.x, at.y * half.y};
                add(centred([q, pore](V2 p) {
                        return sdEllipse(p - q, {pore * 1.3f, pore});
                    }),
                    darken(s.fill, 0.22f), darken(s.fill, 0.28f), std::nullopt, 0, false);
            }
            d.textCentre = c + V2{0, pad * 0.8f};
            d.textRoom = {half.x * 1.4f, (half.y - pad) * 0.8f};
            break;
        }
    }
    return d;
}

// Straight-alpha colour composited over a premultiplied accumulator with coverage `cov`.
inline void over(float* acc, const Rgba& c, float cov) {
    // Multiplying by the alpha as it is added is what makes the accumulator premultiplied; the
    // division is undone once, when drawPicture() converts to bytes.
    const float a = c.a * cov;
    if (a <= 0) return;
    const float keep = 1 - a;
    acc[0] = c.r * a + acc[0] * keep;
    acc[1] = c.g * a + acc[1] * keep;
    acc[2] = c.b * a + acc[2] * keep;
    acc[3] = a + acc[3] * keep;
}

// Spreads the edge over one pixel: a distance of -0.5 or less is fully covered, 0 is half covered
// and 0.5 or more is empty.
inline float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// SDL_ttf shares one FreeType library and font object; text is rendered under this lock.
std::mutex g_textLock;
// Opened by run() before the workers start and closed after they have joined, and only when a
// picture to be drawn has a label. Otherwise it stays null, and renderText() is not called.
TTF_Font* g_font = nullptr;

// One coverage byte per pixel, row by row without padding. A width of 0 means nothing was
// rendered, and the label is then left out.
struct TextMask {
    int w = 0, h = 0;
    std::vector<uint8_t> alpha;
};

// Renders `text` in white and keeps its coverage; the caller colours and composites it.
TextMask renderText(const std::string& text, int fontSize, V2 room) {
    TextMask mask;
    // Held until the mask is copied: setting the font size and rendering with it must not be
    // interleaved with another thread's size.
    std::lock_guard<std::mutex> lock(g_textLock);
    int size = fontSize;
    if (size <= 0) {
        // Fit: measure at a reference size, then scale into the room the shape leaves.
        constexpr int kProbe = 64;
        TTF_SetFontSize(g_font, kProbe);
        int tw = 0, th = 0;
        if (TTF_SizeUTF8(g_font, text.c_str(), &tw, &th) != 0 || tw <= 0) return mask;
        // For text measuring 128 x 75 at size 64 and room of 100 x 60, the factors are 0.781 and
        // 0.8; the smaller one gives size 50.
        const float k = std::min(room.x / static_cast<float>(tw),
                                 room.y / static_cast<float>(TTF_FontHeight(g_font)));
        // The limits keep tiny shapes from asking for a size of zero and large ones from getting
        // huge letters. At the lower limit the text may exceed its room.
        size = std::clamp(static_cast<int>(kProbe * k), 6, 96);
    }
    TTF_SetFontSize(g_font, size);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(g_font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return mask;
    // Converting to a known layout is what allows the alpha to be read from the top byte below.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return mask;
    mask.w = argb->w;
    mask.h = argb->h;
    mask.alpha.resize(static_cast<size_t>(mask.w) * mask.h);
    for (int y = 0; y < mask.h; ++y) {
        // Rows are located by pitch, since a surface may pad its rows.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < mask.w; ++x)
            mask.alpha[static_cast<size_t>(y) * mask.w + x] = row[x] >> 24;
    }
    SDL_FreeSurface(argb);
    return mask;
}

// Paints the mask with its top-left corner at (x0, y0). Pixels outside the picture are skipped, so
// a label that is too large is cut at the edge and offsets may be negative.
void compositeMask(std::vector<float>& acc, int w, int h, const TextMask& mask, int x0, int y0,
                   const Rgba& colour) {
    for (int my = 0; my < mask.h; ++my) {
        const int y = y0 + my;
        if (y < 0 || y >= h) continue;
        for (int mx = 0; mx < mask.w; ++mx) {
            const int x = x0 + mx;
            if (x < 0 || x >= w) continue;
            const uint8_t a = mask.alpha[static_cast<size_t>(my) * mask.w + mx];
            if (a) over(&acc[(static_cast<size_t>(y) * w + x) * 4], colour, a / 255.0f);
        }
    }
}

// Draws the picture and writes it as PNG. Returns an error message, empty on success.

// Writes RGBA rows without PNG's per-row filters: the pictures are flat colour that deflate
// packs well anyway, and unfiltered rows decode several times faster when a screen is built.
std::string savePngUnfiltered(SDL_Surface* surface, const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface->w);
    image.height = static_cast<png_uint_32>(surface->h);
    image.format = PNG_FORMAT_RGBA;
    // In libpng's simplified interface this flag is what switches the row filters off; there is no
    // separate field for it.
    image.flags = PNG_IMAGE_FLAG_FAST;
    if (!png_image_write_to_file(&image, path.c_str(), 0, surface->pixels, surface->pitch, nullptr))
        return std::string("cannot write PNG: ") + image.message;
    return {};
}

// Works in four passes: paint the layers, put the shadow beneath them, add the label on top, then
// convert to bytes and save. It touches only its own buffers and the locked text renderer, so
// several workers can run it on different files.
std::string drawPicture(const PictureSpec& s, const fs::path& file) {
    const Drawing d = layout(s);
    const int w = s.w, h = s.h;
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<float> acc(n * 4, 0.0f);
    // The smallest distance to any shadow-casting layer for each pixel, that is the distance to
    // their union. Pixels the loops skip keep the huge start value and get no shadow.
    std::vector<float> nearest(d.shadow ? n : 0, 1e9f);
    // Pixels farther than this from the box cannot receive paint or shadow, so they are skipped
    // without evaluating the layers.
    const float reach = d.shadow ? d.shadowBlur + d.shadowDy + 2 : 2;
    const float spanY = std::max(1.0f, d.by1 - d.by0);

    for (int y = 0; y < h; ++y) {
        // Sampling at the pixel's centre keeps the antialiased edges symmetrical.
        const float py = y + 0.5f;
        const float t = std::clamp((py - d.by0) / spanY, 0.0f, 1.0f);
        if (py < d.by0 - reach || py > d.by1 + reach) continue;
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            if (px < d.bx0 - reach || px > d.bx1 + reach) continue;
            const size_t i = static_cast<size_t>(y) * w + x;
            float* a = &acc[i * 4];
            for (const Layer& layer : d.layers) {
                const float dist = layer.sdf({px, py});
                // Must come before the skip below: the shadow extends past the shape, so distances
                // outside it are needed too.
                if (d.shadow && layer.castsShadow) nearest[i] = std::min(nearest[i], dist);
                if (dist >= 0.5f) continue;
                const Rgba colour = mix(layer.top, layer.bottom, t);
                if (layer.outline && layer.outlineWidth > 0) {
                    // The outline colour fills the entire shape first and the fill then covers all
                    // but a band. With width 3, a distance of -1 shows pure outline, -3 an even
                    // blend and -4 pure fill.
                    over(a, *layer.outline, coverage(dist));
                    over(a, colour, coverage(dist + layer.outlineWidth));
                } else {
                    over(a, colour, coverage(dist));
                }
            }
        }
    }

    if (d.shadow) {
        // The shadow is the shape's outline dropped a little and blurred, slid under the shape.
        const Rgba sc = d.shadowColour;
        // Each pixel looks up the distance shadowDy rows higher, which moves the shadow down.
        // Starting at shadowDy keeps that lookup inside the buffer.
        for (int y = d.shadowDy; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float dist = nearest[static_cast<size_t>(y - d.shadowDy) * w + x];
                if (dist >= d.shadowBlur) continue;
                const float u = std::clamp((dist + d.shadowBlur) / (2 * d.shadowBlur), 0.0f, 1.0f);
                // A smooth step from 1 at shadowBlur inside the edge, through one half on the
                // edge, to 0 at shadowBlur outside.
                const float cov = 1 - u * u * (3 - 2 * u);
                float* a = &acc[(static_cast<size_t>(y) * w + x) * 4];
                // Weighted by what is still transparent, so the shadow appears only where the
                // shape lets it through and painted pixels keep their colour.
                const float under = sc.a * cov * (1 - a[3]);
                a[0] += sc.r * under;
                a[1] += sc.g * under;
                a[2] += sc.b * under;
                a[3] += under;
            }
        }
    }

    if (!s.label.empty()) {
        const TextMask mask = renderText(s.label, s.fontSize, d.textRoom);
        if (mask.w > 0) {
            // Dark text on light fills, white text on dark ones, each with a soft drop line.
            const bool light = luminance(s.fill) > 0.62f;
            const Rgba ink =
                s.textColour ? *s.textColour : (light ? darken(s.fill, 0.72f) : Rgba{1, 1, 1, 1});
            // The drop line contrasts with the ink, not with the fill, so it still helps when the
            // manifest sets its own text colour.
            const Rgba drop = luminance(ink) > 0.5f ? withAlpha(darken(s.fill, 0.6f), 0.55f)
                                                    : withAlpha(lighten(s.fill, 0.6f), 0.5f);
            const int x0 = static_cast<int>(std::lround(d.textCentre.x - mask.w / 2.0f));
            const int y0 = static_cast<int>(std::lround(d.textCentre.y - mask.h / 2.0f));
            // 1 px for text masks below 36 px in height, 2 px from there on.
            const int off = std::clamp(mask.h / 18, 1, 2);
            // The drop line goes first so that the ink covers it.
            compositeMask(acc, w, h, mask, x0, y0 + off, drop);
            compositeMask(acc, w, h, mask, x0, y0, ink);
        }
    }

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::string("cannot create surface: ") + SDL_GetError();
    for (int y = 0; y < h; ++y) {
        uint8_t* row =
            static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < w; ++x) {
            const float* a = &acc[(static_cast<size_t>(y) * w + x) * 4];
            const float alpha = std::clamp(a[3], 0.0f, 1.0f);
            auto channel = [alpha](float premultiplied) {
                // PNG stores colour not multiplied by alpha, so the factor is taken out here: 0.25
                // at alpha 0.5 becomes 0.5 and is stored as 128. Fully transparent pixels are
                // written as black to avoid dividing by zero.
                const float v = alpha > 0 ? premultiplied / alpha : 0.0f;
                return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
            };
            row[x * 4 + 0] = channel(a[0]);
            row[x * 4 + 1] = channel(a[1]);
            row[x * 4 + 2] = channel(a[2]);
            row[x * 4 + 3] = static_cast<uint8_t>(alpha * 255 + 0.5f);
        }
    }
    // Written beside the target and then renamed, so an interrupted run does not leave a
    // half-written picture under the final name.
    const std::string tmp = file.string() + ".tmp";
    std::string err = savePngUnfiltered(surface, tmp);
    SDL_FreeSurface(surface);
    if (!err.empty()) return err;
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) return "cannot rename " + tmp + ": " + ec.message();
    return {};
}

// ---- sounds ------------------------------------------------------------------------------------

enum class SoundKind { Chime, Click, Loop, Music };
const std::map<std::string, SoundKind> kSoundKinds = {{"chime", SoundKind::Chime},
                                                      {"click", SoundKind::Click},
                                                      {"loop", SoundKind::Loop},
                                                      {"music", SoundKind::Music}};
const std::set<std::string> kSoundStyleKeys = {"tone", "duration", "kind", "volume", "comment"};
// As with kPictureKeys, this depends on the style set defined above it.
const std::set<std::string> kSoundKeys = [] {
    std::set<std::string> keys = kSoundStyleKeys;
    keys.insert({"path", "pattern", "from", "to"});
    return keys;
}();

// One sound file after defaults and series have been resolved. `tones` are in hertz with 0 for a
// rest, and are already transposed for members of a series.
struct SoundSpec {
    std::string path;
    SoundKind kind = SoundKind::Chime;
    std::string kindName;
    std::vector<double> tones;
    double duration = 1;
    double volume = 0.7;
    std::string hash;
    std::string origin;
};

// Seconds used when the manifest gives no "duration". None may exceed kMaxSoundSeconds.
double defaultDuration(SoundKind k) {
    switch (k) {
        case SoundKind::Click:
            return 0.08;
        case SoundKind::Chime:
            return 1.0;
        case SoundKind::Loop:
            return 2.0;
        case SoundKind::Music:
            return 4.0;
    }
    return 1.0;
}

// The sound counterpart of expandPictureEntry(): it merges defaults, checks the values once and
// appends one spec for a path or several for a pattern.
void expandSoundEntry(const json& raw, const json& defaults, std::vector<SoundSpec>& out,
                      const std::string& origin) {
    if (!raw.is_object()) fail("an entry must be an object");
    checkKeys(raw, kSoundKeys, "entry");
    json e = defaults;
    for (const auto& [key, value] : raw.items()) e[key] = value;
    const bool isSeries = e.contains("pattern");
    if (isSeries && e.contains("path")) fail("give \"path\" or \"pattern\", not both");
    if (!isSeries && !e.contains("path")) fail("missing \"path\" (or \"pattern\" for a series)");

    SoundSpec base;
    base.origin = origin;
    base.kindName = requireString(e, "kind");
    auto kind = kSoundKinds.find(base.kindName);
    if (kind == kSoundKinds.end()) fail("\"kind\" must be chime, click, loop or music");
    base.kind = kind->second;
    const json& tone = require(e, "tone");
    if (tone.is_number()) {
        base.tones.push_back(tone.get<double>());
    } else if (tone.is_array() && !tone.empty()) {
        for (const auto& t : tone) {
            if (!t.is_number()) fail("\"tone\" must be a frequency or a list of frequencies (Hz)");
            base.tones.push_back(t.get<double>());
        }
    } else {
        fail("\"tone\" must be a frequency or a list of frequencies (Hz)");
    }
    bool audible = false;
    for (double f : base.tones) {
        if (f < 0 || f > 11000) fail("\"tone\" frequencies must be from 0 (a rest) to 11000 Hz");
        audible = audible || f > 0;
    }
    // Rests alone would give silence, which also leaves no lowest note for the music drone.
    if (!audible) fail("\"tone\" needs at least one frequency above 0");
    base.duration = getNumber(e, "duration", defaultDuration(base.kind), 0.01, kMaxSoundSeconds);
    base.volume = getNumber(e, "volume", 0.7, 0.01, 1.0);

    auto emit = [&](SoundSpec s) {
        checkOutputPath(s.path);
        // Built from the final, transposed tones. Anything new that alters the samples has to be
        // added here, or existing files will not be made again.
        json key = {{"v", kDrawVersion},
                    {"kind", s.kindName},
                    {"tones", s.tones},
                    {"duration", s.duration},
                    {"volume", s.volume}};
        s.hash = hexHash(key.dump());
        out.push_back(std::move(s));
    };
    if (!isSeries) {
        SoundSpec s = base;
        s.path = requireString(e, "path");
        if (countPlaceholders(s.path) != 0) fail("\"path\" has a %d placeholder; use \"pattern\"");
        emit(std::move(s));
        return;
    }
    const std::string pattern = requireString(e, "pattern");
    const Series series = parseSeries(e, pattern);
    for (size_t k = 0; k < series.count(); ++k) {
        SoundSpec s = base;
        s.path = formatPattern(pattern, series.values(k));
        // Each index a whole tone higher, wrapping at the octave, so neighbours sound different.
        const double ratio = std::pow(2.0, static_cast<double>((k * 2) % 12) / 12.0);
        for (double& f : s.tones) f *= ratio;
        emit(std::move(s));
    }
}

// Adds up the notes in floating point, then scales the whole to the requested volume. Notes may
// therefore overlap freely without clipping, and only their relative loudness matters until the
// last step.
std::vector<int16_t> synthesise(const SoundSpec& s) {
    const size_t n = static_cast<size_t>(std::lround(s.duration * kSampleRate));
    std::vector<double> buf(n, 0.0);
    // Recalculated from the rounded sample count, so that cycles fitted to `dur` also fit the
    // samples actually written.
    const double dur = static_cast<double>(n) / kSampleRate;
    const double twoPi = 2 * 3.14159265358979323846;
    // Adds one decaying note at `start`: a linear rise over `attack`, an exponential fall with
    // time constant `tau` and two overtones. The 3.01 leaves the upper one slightly out of tune,
    // for a bell-like sound. Writing stops at the end of the buffer.
    auto addNote = [&](double f, double start, double length, double tau, double attack) {
        const size_t i0 = static_cast<size_t>(start * kSampleRate);
        const size_t i1 = std::min(n, static_cast<size_t>((start + length) * kSampleRate));
        for (size_t i = i0; i < i1; ++i) {
            const double t = static_cast<double>(i - i0) / kSampleRate;
            const double env = std::min(1.0, t / attack) * std::exp(-t / tau);
            const double ph = twoPi * f * t;
            buf[i] += env * (std::sin(ph) + 0.3 * std::sin(2 * ph) + 0.1 * std::sin(3.01 * ph));
        }
    };
    switch (s.kind) {
        case SoundKind::Chime: {
            // A bright arpeggio; every note rings on to the end of the sound.
            const double step = std::min(0.11, dur / (static_cast<double>(s.tones.size()) + 1));
            for (size_t k = 0; k < s.tones.size(); ++k) {
                const double start = static_cast<double>(k) * step;
                if (s.tones[k] > 0)
                    addNote(s.tones[k], start, dur - start, std::max(0.06, (dur - start) * 0.3),
                            0.004);
            }
            break;
        }
        case SoundKind::Click: {
            // A fixed seed gives the same noise on every run, so rebuilding does not change the
            // file.
            uint32_t seed = 0x9e3779b9u;
            for (size_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                seed = seed * 1664525u + 1013904223u;
                // Keeps the upper 24 bits and maps them to the range from -1 up to just below 1.
                const double noise = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
                // The noise dies away in about 3 ms and the tones in about 15 ms, leaving a short
                // tick with some pitch.
                buf[i] += 0.4 * noise * std::exp(-t / 0.003);
                for (double f : s.tones)
                    if (f > 0) buf[i] += std::sin(twoPi * f * t) * std::exp(-t / 0.015);
            }
            break;
        }
        case SoundKind::Loop: {
            // Every partial has a whole number of cycles in the sound, so it loops without a seam.
            auto whole = [dur](double f) { return std::max(1.0, std::round(f * dur)) / dur; };
            const double tremolo = whole(3.0);
            for (size_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / kSampleRate;
                double v = 0;
                for (size_t k = 0; k < s.tones.size(); ++k) {
                    if (s.tones[k] <= 0) continue;
                    const double f = whole(s.tones[k]);
                    // The offset of k radians keeps the tones from all starting in step. It does
                    // not disturb the loop, because a constant phase leaves the number of cycles
                    // whole.
                    v += std::sin(twoPi * f * t + static_cast<double>(k)) +
                         0.25 * std::sin(twoPi * 2 * f * t);
                }
                buf[i] = v * (0.75 + 0.25 * std::sin(twoPi * tremolo * t));
            }
            break;
        }
        case SoundKind::Music: {
            // The tones are a melody of equal notes (0 is a rest) over a soft drone; each note
            // fades out inside its slot, so the end meets the start cleanly.
            const double slot = dur / static_cast<double>(s.tones.size());
            for (size_t k = 0; k < s.tones.size(); ++k) {
                if (s.tones[k] <= 0) continue;
                const size_t i0 = static_cast<size_t>(static_cast<double>(k) * slot * kSampleRate);
                // Computed the same way as the next note's start, so neighbouring slots neither
                // overlap nor leave a gap.
                const size_t i1 = std::min(
                    n, static_cast<size_t>(static_cast<double>(k + 1) * slot * kSampleRate));
                for (size_t i = i0; i < i1; ++i) {
                    const double t = static_cast<double>(i - i0) / kSampleRate;
                    const double left = static_cast<double>(i1 - i) / kSampleRate;
                    // The smallest of the three wins: a 15 ms rise, full level, or a fall over the
                    // slot's last 50 ms. This prevents clicks between notes.
                    const double env = std::min({1.0, t / 0.015, left / 0.05}) *
                                       (0.6 + 0.4 * std::exp(-t / (slot * 0.5)));
                    const double ph = twoPi * s.tones[k] * t;
                    buf[i] += env * (std::sin(ph) + 0.2 * std::sin(2 * ph));
                }
            }
            double low = 1e9;
            for (double f : s.tones)
                if (f > 0) low = std::min(low, f);
            // An octave below the lowest tone, rounded to whole cycles like the loop partials, so
            // it joins up when the music repeats. A lowest note of 440 Hz gives 220 Hz.
            const double drone = std::max(1.0, std::round(low / 2 * dur)) / dur;
            for (size_t i = 0; i < n; ++i)
                buf[i] += 0.25 * std::sin(twoPi * drone * static_cast<double>(i) / kSampleRate);
            break;
        }
    }
    // Short fades at both ends, except for loops, which must join seamlessly.
    if (s.kind != SoundKind::Loop && s.kind != SoundKind::Music) {
        // About 15 ms, but never more than a quarter of a very short sound.
        const size_t fade = std::min(n / 4, static_cast<size_t>(0.015 * kSampleRate));
        // i counts back from the end, so the last sample becomes exactly 0. With a fade of 0 the
        // loop does not run and nothing is divided by it.
        for (size_t i = 0; i < fade; ++i) buf[n - 1 - i] *= static_cast<double>(i) / fade;
    }
    double peak = 0;
    for (double v : buf) peak = std::max(peak, std::fabs(v));
    // The loudest sample ends at 90% of full scale times the volume; with 0.7 that is 0.63 x
    // 32767, about 20643. A silent buffer gets gain 0 instead of a division by zero.
    const double gain = peak > 0 ? s.volume * 0.9 * 32767 / peak : 0;
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i)
        samples[i] =
            static_cast<int16_t>(std::lround(std::clamp(buf[i] * gain, -32767.0, 32767.0)));
    return samples;
}

// Builds the whole file in memory, with a 44-byte header followed by the samples. The content is
// WAV whatever extension the path has. Returns an error message, or an empty string on success.
std::string writeWav(const std::vector<int16_t>& samples, const fs::path& file) {
    std::string data;
    // Bytes are appended from lowest to highest, as the format requires, regardless of the
    // machine's own byte order.
    auto u32 = [&data](uint32_t v) {
        for (int i = 0; i < 4; ++i) data += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&data](uint16_t v) {
        data += static_cast<char>(v & 0xff);
        data += static_cast<char>(v >> 8);
    };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    data += "RIFF";
    // The size of everything after this field: the 36 remaining header bytes plus the samples.
    u32(36 + bytes);
    data += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kSampleRate);
    // Bytes per second, at two bytes per sample; the next two fields are bytes per sample frame
    // and bits per sample. All of them must change together if the format does.
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    data += "data";
    u32(bytes);
    for (int16_t v : samples) u16(static_cast<uint16_t>(v));
    const std::string tmp = file.string() + ".tmp";
    {
        std::ofstream outFile(tmp, std::ios::binary);
        outFile.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!outFile) return "cannot write " + tmp;
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) return "cannot rename " + tmp + ": " + ec.message();
    return {};
}

// ---- files -------------------------------------------------------------------------------------

std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The kind goes into the index. The extension is compared in lower case, so "A.PNG" is a picture
// as well, and an unknown extension becomes "data".
std::string kindForExtension(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".csb") return "scene";
    if (ext == ".plist") return "particle";
    if (ext == ".ttf" || ext == ".otf") return "font";
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "picture";
    if (ext == ".mp3" || ext == ".wav" || ext == ".ogg") return "sound";
    return "data";
}

// Copies when the destination is missing or differs. Returns true when it wrote the file.
bool copyIfDifferent(const fs::path& from, const fs::path& to, std::string& error) {
    // False covers both an unchanged file and a failure; callers tell them apart by whether
    // `error` was filled.
    const auto content = readAll(from);
    if (!content) {
        error = "cannot read " + from.string();
        return false;
    }
    // Leaving an equal file alone preserves its modification time.
    if (const auto existing = readAll(to); existing && *existing == *content) return false;
    std::error_code ec;
    // A failure here is not reported separately, as opening the temporary file then fails and
    // gives the message.
    fs::create_directories(to.parent_path(), ec);
    const std::string tmp = to.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out.write(content->data(), static_cast<std::streamsize>(content->size()));
        if (!out) {
            error = "cannot write " + tmp;
            return false;
        }
    }
    fs::rename(tmp, to, ec);
    if (ec) error = "cannot rename " + tmp + ": " + ec.message();
    return !ec;
}

// Who produces one path. Exactly one of three sources applies: an index into the pictures, an
// index into the sounds, or a file to copy. An empty hash marks the copy.
struct Output {
    std::string kind;
    std::string hash;    // generated outputs only
    std::string origin;  // where it comes from, for duplicate messages
    fs::path source;     // copies only
    int picture = -1, sound = -1;
};

struct Options {
    fs::path src, out;
    unsigned jobs = 0;
};

void parseManifest(
    const fs::path& file, const char* listKey, std::vector<std::string>& errors,
    const std::function<void(const json&, const json&, const std::string&)>& expand) {
    // Errors are handled at two levels: a file that cannot be read or has the wrong outer form
    // gives one message and is dropped, while faults in single entries are collected and the loop
    // goes on. `expand` receives the entry, the defaults and a text saying where the entry stands.
    const std::string name = file.string();
    json doc;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            errors.push_back(name + ": cannot read the file");
            return;
        }
        doc = json::parse(in);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Removes the JSON library's "[json.exception...] " prefix, so authors see only position
        // and cause.
        if (auto pos = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && pos != std::string::npos)
            what = what.substr(pos + 2);
        errors.push_back(name + ": invalid JSON: " + what);
        return;
    }
    json defaults = json::object();
    try {
        if (!doc.is_object())
            fail(std::string("the manifest must be an object with a \"") + listKey + "\" list");
        checkKeys(doc, {listKey, "defaults", "comment"}, "the manifest");
        if (auto it = doc.find("defaults"); it != doc.end()) {
            if (!it->is_object()) fail("\"defaults\" must be an object");
            // The same reader serves both manifest types; the list's name decides which style keys
            // the defaults may use.
            checkKeys(*it, std::string(listKey) == "pictures" ? kStyleKeys : kSoundStyleKeys,
                      "\"defaults\"");
            defaults = *it;
        }
        const json& list = require(doc, listKey);
        if (!list.is_array()) fail(std::string("\"") + listKey + "\" must be a list");
    } catch (const ManifestError& e) {
        errors.push_back(name + ": " + e.what());
        return;
    }
    const json& list = doc[listKey];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = describeEntry(listKey, i, list[i]);
        try {
            // An entry that fails halfway may already have appended some specs. That does no harm,
            // because any error makes run() stop before it writes.
            expand(list[i], defaults, name + ": " + where);
        } catch (const ManifestError& e) {
            errors.push_back(name + ": " + where + ": " + e.what());
        }
    }
}

// Goes through fixed stages: collect sources, expand manifests, settle who owns each path, stop on
// any error, then copy, generate, delete leftovers and write the index. Returns 0 on success and 1
// on any failure.
int run(const Options& opt) {
    std::error_code ec;
    if (!fs::is_directory(opt.src, ec)) {
        std::cerr << opt.src.string() << ": not a folder\n";
        return 1;
    }

    // Walk the sources once: manifests are read, everything else is copied.
    std::vector<fs::path> pictureManifests, soundManifests, copies;
    for (auto it = fs::recursive_directory_iterator(opt.src, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        // Hidden files are ignored, and hidden folders with everything in them.
        if (!name.empty() && name[0] == '.') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        if (name == kPictureManifest)
            pictureManifests.push_back(p);
        else if (name == kSoundManifest)
            soundManifests.push_back(p);
        else if (p.extension() == ".md")
            continue;  // documentation for authors, not an asset
        else
            copies.push_back(p);
    }
    if (ec) {
        std::cerr << opt.src.string() << ": cannot list: " << ec.message() << "\n";
        return 1;
    }
    // Directory order is not specified, so sorting keeps error messages, and which of two
    // duplicates is named as first, the same on every machine.
    std::sort(pictureManifests.begin(), pictureManifests.end());
    std::sort(soundManifests.begin(), soundManifests.end());
    std::sort(copies.begin(), copies.end());

    std::vector<std::string> errors;
    std::vector<PictureSpec> pictures;
    std::vector<SoundSpec> sounds;
    for (const auto& m : pictureManifests)
        parseManifest(m, "pictures", errors,
                      [&](const json& e, const json& d, const std::string& o) {
                          expandPictureEntry(e, d, pictures, o);
                      });
    for (const auto& m : soundManifests)
        parseManifest(m, "sounds", errors, [&](const json& e, const json& d, const std::string& o) {
            expandSoundEntry(e, d, sounds, o);
        });

    // Sorted by output path, with '/' separators, which also gives the index a stable order.
    std::map<std::string, Output> outputs;
    // Registers the owner of an output path. The first claim stays and a second one becomes an
    // error naming both origins, so two sources cannot overwrite each other.
    auto claim = [&](const std::string& path, Output o) {
        auto [it, added] = outputs.emplace(path, o);
        if (!added)
            errors.push_back(o.origin + ": \"" + path + "\" is already produced by " +
                             it->second.origin);
    };
    for (size_t i = 0; i < pictures.size(); ++i)
        claim(pictures[i].path,
              {"picture", pictures[i].hash, pictures[i].origin, {}, static_cast<int>(i), -1});
    for (size_t i = 0; i < sounds.size(); ++i)
        claim(sounds[i].path,
              {"sound", sounds[i].hash, sounds[i].origin, {}, -1, static_cast<int>(i)});
    for (const auto& c : copies) {
        // Copies keep their place relative to the source folder.
        const std::string rel = fs::relative(c, opt.src).generic_string();
        claim(rel, {kindForExtension(c), "", c.string(), c});
    }
    // Claimed like other outputs, so a font of the same name under fonts/ in the sources is
    // reported as a duplicate.
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        const fs::path system = fs::path(kFontDir) / font;
        if (!fs::is_regular_file(system))
            errors.push_back(system.string() + ": font not found (install fonts-dejavu-core)");
        claim(std::string("fonts/") + font, {"font", "", system.string(), system});
    }
    // All checks are finished above this point and all writing happens below it. New validation
    // belongs above.
    if (!errors.empty()) {
        for (const auto& e : errors) std::cerr << e << "\n";
        std::cerr << "assetgen: " << errors.size() << " error(s), nothing written\n";
        return 1;
    }

    fs::create_directories(opt.out, ec);
    if (ec) {
        std::cerr << opt.out.string() << ": cannot create: " << ec.message() << "\n";
        return 1;
    }
    json oldIndex = json::object();
    // With no index, as on a first run, there are no old hashes, so everything is generated and
    // nothing is removed.
    if (auto text = readAll(opt.out / kIndexName)) {
        try {
            oldIndex = json::parse(*text);
        } catch (const json::exception&) {
            oldIndex = json::object();  // unreadable index: everything is redrawn
        }
    }
    // Returns an empty string for an unknown path, which can never equal a real hash and so leads
    // to a redraw.
    auto oldHash = [&](const std::string& path) -> std::string {
        const auto it = oldIndex.find("hashes");
        if (it == oldIndex.end() || !it->is_object()) return {};
        const auto h = it->find(path);
        return h != it->end() && h->is_string() ? h->get<std::string>() : std::string();
    };

    // Copies run here; drawing and synthesis are spread over worker threads.
    std::vector<std::string> runErrors;
    std::set<std::string> failed;
    int copied = 0;
    struct Job {
        std::string path;
        std::function<std::string()> work;
    };
    std::vector<Job> jobs;
    for (const auto& [path, o] : outputs) {
        const fs::path target = opt.out / path;
        if (o.hash.empty()) {
            std::string error;
            if (copyIfDifferent(o.source, target, error)) ++copied;
            if (!error.empty()) {
                runErrors.push_back(path + ": " + error);
                failed.insert(path);
            }
            continue;
        }
        // Both conditions are needed: a matching hash says nothing about whether the file has been
        // deleted since.
        if (oldHash(path) == o.hash && fs::is_regular_file(target)) continue;
        fs::create_directories(target.parent_path(), ec);
        if (o.picture >= 0) {
            // The job keeps a pointer into the vector, so `pictures` and `sounds` must not grow or
            // shrink until the workers are done.
            const PictureSpec* spec = &pictures[static_cast<size_t>(o.picture)];
            jobs.push_back({path, [spec, target] { return drawPicture(*spec, target); }});
        } else {
            const SoundSpec* spec = &sounds[static_cast<size_t>(o.sound)];
            jobs.push_back({path, [spec, target] { return writeWav(synthesise(*spec), target); }});
        }
    }

    // The font is opened only if something to be drawn now has a label, so a run with nothing to
    // draw skips it.
    bool needText = false;
    for (const auto& j : jobs) {
        const auto& o = outputs[j.path];
        needText =
            needText || (o.picture >= 0 && !pictures[static_cast<size_t>(o.picture)].label.empty());
    }
    if (needText) {
        const std::string bold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
        if (TTF_Init() != 0 || !(g_font = TTF_OpenFont(bold.c_str(), 64))) {
            std::cerr << bold << ": cannot open font: " << TTF_GetError() << "\n";
            if (TTF_WasInit()) TTF_Quit();
            return 1;
        }
    }

    // Sized in advance so that each worker writes only to the slot of its own job, which needs no
    // lock.
    std::vector<std::string> jobErrors(jobs.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The shared counter hands each job to exactly one thread, and a thread that finishes a
        // small picture simply takes the next one.
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) jobErrors[i] = jobs[i].work();
    };
    // The main thread works too, so one thread fewer is started: --jobs 8 with three jobs uses
    // three threads, two of them new. With no jobs the count is still 1 and worker() returns at
    // once.
    const unsigned threads =
        std::max(1u, std::min<unsigned>(opt.jobs, static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
    // Results are collected after the join, in job order, so messages do not depend on which
    // thread finished first.
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobErrors[i].empty()) continue;
        runErrors.push_back(outputs[jobs[i].path].origin + ": " + jobErrors[i]);
        failed.insert(jobs[i].path);
    }
    if (g_font) {
        TTF_CloseFont(g_font);
        g_font = nullptr;
        TTF_Quit();
    }

    // Outputs of earlier runs that nothing produces any more would mislead the asset checks.
    int removed = 0;
    // Compares the previous run's file list with the current outputs. Only paths listed there are
    // candidates, so files that others put into the folder are left alone.
    if (auto it = oldIndex.find("files"); it != oldIndex.end() && it->is_object()) {
        for (const auto& [path, kind] : it->items()) {
            (void)kind;
            // Outputs that failed in this run are still in the map, so their earlier files are not
            // deleted here.
            if (outputs.count(path)) continue;
            try {
                checkOutputPath(path);
            } catch (const ManifestError&) {
                continue;  // never delete outside the output folder on a tampered index
            }
            fs::path gone = opt.out / path;
            if (fs::remove(gone, ec)) ++removed;
            // Removes folders that became empty, going upwards and stopping at the first one that
            // still holds something.
            for (gone = gone.parent_path(); gone != opt.out && fs::is_empty(gone, ec);
                 gone = gone.parent_path())
                fs::remove(gone, ec);
        }
    }

    json index = {{"format", 1}, {"files", json::object()}, {"hashes", json::object()}};
    for (const auto& [path, o] : outputs) {
        // Leaving a failed output out of the index means that the next run finds no hash for it
        // and tries again.
        if (failed.count(path)) continue;
        index["files"][path] = o.kind;
        if (!o.hash.empty()) index["hashes"][path] = o.hash;
    }
    const std::string indexText = index.dump(1) + "\n";
    // Rewritten only when the text differs, so a run that changes nothing leaves its time stamp
    // alone. A missing index compares as different.
    if (readAll(opt.out / kIndexName) != indexText) {
        std::ofstream out(opt.out / kIndexName, std::ios::binary);
        out << indexText;
        if (!out) runErrors.push_back((opt.out / kIndexName).string() + ": cannot write");
    }

    // The 2 stands for the system fonts, which are not in `copies`.
    std::cout << "assetgen: " << pictures.size() << " pictures, " << sounds.size() << " sounds, "
              << copies.size() + 2 << " copied files; " << jobs.size() << " generated, " << copied
              << " copied, " << removed << " removed\n";
    for (const auto& e : runErrors) std::cerr << e << "\n";
    return runErrors.empty() ? 0 : 1;
}

}  // namespace

// Reads the command line, prepares both folders and turns the outcome into an exit status: 0 for
// success, 1 for a failed run and 2 for wrong usage.
int main(int argc, char** argv) {
    Options opt;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // If --jobs comes last without a number, this test fails and the next branch treats it as
        // an unknown option.
        if (arg == "--jobs" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, which becomes one job. An opt.jobs of 0
            // therefore still means that the option was not given.
            opt.jobs = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (!arg.empty() && arg[0] == '-') {
            // Emptying the list makes the count check below fail, so any unknown option prints the
            // usage line.
            positional.clear();
            break;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        std::cerr << "usage: assetgen SRC_DIR OUT_DIR [--jobs N]\n";
        return 2;
    }
    // Without a trailing separator, so the walk up from removed files stops at the folder.
    for (size_t i = 0; i < 2; ++i) {
        fs::path p = fs::path(positional[i]).lexically_normal();
        // Normalising "out/" keeps the slash as an empty last part, so taking the parent gives
        // "out".
        if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
        (i == 0 ? opt.src : opt.out) = p;
    }
    // hardware_concurrency() may return 0 when the number is unknown; the clamp then gives one
    // thread. The upper limit of 8 applies only to this default, not to --jobs.
    if (opt.jobs == 0) opt.jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);

    // PNG support is set up once here; IMG_Init is not safe to race from the workers.
    IMG_Init(IMG_INIT_PNG);
    int rc;
    // Filesystem calls without an error code and the JSON library can throw; catching here turns
    // that into a message and still reaches the clean-up below.
    try {
        rc = run(opt);
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        rc = 1;
    }
    IMG_Quit();
    return rc;
}
