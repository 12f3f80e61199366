/*
 * Turns JSON manifest entries into PictureSpec records, one per output file, and gives each a hash
 * of what it draws. expandPictureEntry() merges an entry with its defaults, parses the style once,
 * then copies it for a single file, a run of frames or a series, varying path, hue and label
 * before finalise() derives the outline and hash. Icon entries take a shorter path: they are
 * stored with little more than a path and a square, and resolveIcons() fills them in by copying a
 * drawn picture. It therefore has to run after all entries are expanded. Mistakes throw through
 * fail(), except unresolved icons, which are collected as messages.
 */
#include "tools/assetgen/Pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/assetgen/Motifs.h"
#include "tools/assetgen/Shapes.h"

namespace assetgen {

// Must stay above kPictureKeys, whose initialiser copies this set: within one source file, globals
// are initialised in the order they are defined.
const std::set<std::string> kPictureStyleKeys = {
    "size",    "shape",  "fill",   "outline",   "outlineWidth", "gradient",   "label", "fontSize",
    "shadow",  "radius", "points", "direction", "textColor",    "labelPlate", "motif", "accent",
    "variant", "count",  "glyphs", "canvas",    "textRole",     "comment"};

namespace {

// Bump when the rasteriser (shading, shadow, text) changes, so every picture is redrawn; a
// shape's own version covers changes to one shape.
constexpr const char* kDrawVersion = "3";
// Upper limit for each side of a picture, canvas or icon, and for "radius".
constexpr int kMaxSide = 4096;

const std::map<std::string, Direction> kDirections = {{"up", Direction::Up},
                                                      {"right", Direction::Right},
                                                      {"down", Direction::Down},
                                                      {"left", Direction::Left}};

// The style keys plus those that belong to one entry: where its files go and how they are
// numbered, labelled and patterned.
const std::set<std::string> kPictureKeys = [] {
    std::set<std::string> keys = kPictureStyleKeys;
    keys.insert({"path", "pattern", "from", "to", "frames", "first", "labels", "motifs"});
    return keys;
}();

// A glyph is a shape and its style, without what belongs to the whole picture.
const std::set<std::string> kGlyphKeys = {
    "size",      "shape", "fill",   "outline", "outlineWidth", "gradient", "radius", "points",
    "direction", "motif", "accent", "variant", "count",        "at",       "comment"};

const std::set<std::string> kTextRoles = {"grown-up", "title", "with-picture"};

// The shape's looks, comma-separated in its definition; the first is its default.
std::vector<std::string> variantsOf(const ShapeDef& shape) {
    // Splits at commas; a shape with null variants gives an empty list. For "a,b" the first pass
    // takes "a" and moves start to 2. The next find() returns npos, which min() turns into the
    // length 3, so "b" is taken, start becomes 4 and the loop ends.
    std::vector<std::string> out;
    if (!shape.variants) return out;
    std::string all = shape.variants;
    for (size_t start = 0; start <= all.size();) {
        const size_t end = std::min(all.find(',', start), all.size());
        out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Declared early because parseStyle() and parseGlyph() call each other. The nesting stops after
// one level, since kGlyphKeys has no "glyphs" key.
PictureSpec parseStyle(const json& e);

// Reads a glyph with the same parser as a whole picture, after narrowing the keys it may use. The
// shadow is switched off afterwards because parseStyle() turns it on for shapes that are not
// backdrops, and a glyph without a "fill" becomes opaque white.
PictureSpec parseGlyph(const json& g) {
    if (!g.is_object()) fail("\"glyphs\" must hold objects, each with a \"shape\" and a \"size\"");
    checkKeys(g, kGlyphKeys, "glyph");
    PictureSpec s = parseStyle(g);
    s.shadow = false;
    if (!g.contains("fill")) s.fill = {1, 1, 1, 1};
    if (auto it = g.find("at"); it != g.end()) {
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            fail("a glyph's \"at\" must be [x, y], its centre in pixels from the top left");
        // Fractions are accepted here, unlike in "size". Without "at", glyphAt stays unset, which
        // means the centre of the face.
        s.glyphAt = V2{(*it)[0].get<float>(), (*it)[1].get<float>()};
    }
    return s;
}

// Reads the style of one (defaults-merged) entry; "path", "fill" and the label are finalised by
// the caller's expansion.
PictureSpec parseStyle(const json& e) {
    PictureSpec s;
    const json& size = require(e, "size");
    // The order matters: type and length are tested before any element is read, and the range is
    // tested as long long before the values are narrowed to int below.
    if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
        !size[1].is_number_integer() || size[0].get<long long>() < 1 ||
        size[1].get<long long>() < 1 || size[0].get<long long>() > kMaxSide ||
        size[1].get<long long>() > kMaxSide)
        fail("\"size\" must be [width, height], integers from 1 to " + std::to_string(kMaxSide));
    s.w = size[0].get<int>();
    s.h = size[1].get<int>();
    const std::string shapeName = requireString(e, "shape");
    s.shape = findShape(shapeName);
    if (!s.shape) fail("unknown shape \"" + shapeName + "\" (" + shapeNames() + ")");
    if (auto fill = getColour(e, "fill")) s.fill = *fill;
    // An outline has three states. Without the key, outlineAuto stays true and finalise() derives
    // the colour from the fill. With false, both outlineAuto and the colour are off, so there is
    // no outline. Other values go to colourValue().
    if (auto it = e.find("outline"); it != e.end()) {
        s.outlineAuto = false;
        if (!it->is_boolean() || it->get<bool>()) s.outline = colourValue(*it, "outline");
    } else if (s.shape->backdrop) {
        s.outlineAuto = false;  // backdrops are mostly full-bleed backgrounds
    }
    s.gradient = getColour(e, "gradient");
    s.textColour = getColour(e, "textColor");
    s.labelPlate = getColour(e, "labelPlate");
    s.label = getString(e, "label", "");
    // The fallback 0 lies outside the accepted 4 to 512, so it can stand for "fit the label into
    // the shape".
    s.fontSize = getInt(e, "fontSize", 0, 4, 512);
    s.shadow = getBool(e, "shadow", !s.shape->backdrop);
    // Here and for "outlineWidth" the fallback -1 lies below the accepted range and marks a key
    // that was not given; an explicit 0 is a real size. scalePixelSizes() relies on this sign.
    s.radius = static_cast<float>(getNumber(e, "radius", -1, 0, kMaxSide));
    s.outlineWidth = static_cast<float>(getNumber(e, "outlineWidth", -1, 0, 256));
    s.points = getInt(e, "points", 5, 3, 24);
    s.motif = getString(e, "motif", "");
    if (!s.motif.empty() && !isMotif(s.motif))
        fail("unknown motif \"" + s.motif + "\" (" + motifNames() + ")");
    s.accent = getColour(e, "accent");
    s.count = getInt(e, "count", 1, 1, 24);
    s.variant = getString(e, "variant", "");
    if (!s.variant.empty()) {
        // The name must match one of the shape's looks exactly. An empty "variant" skips the check
        // and means the first look.
        const std::vector<std::string> looks = variantsOf(*s.shape);
        if (std::find(looks.begin(), looks.end(), s.variant) == looks.end())
            fail("shape \"" + shapeName + "\" has no variant \"" + s.variant + "\"" +
                 (looks.empty() ? std::string(" (it has none)")
                                : " (" + std::string(s.shape->variants) + ")"));
    }
    if (auto it = e.find("glyphs"); it != e.end()) {
        if (!it->is_array()) fail("\"glyphs\" must be a list of glyphs");
        for (const json& g : *it) s.glyphs.push_back(parseGlyph(g));
    }
    if (auto it = e.find("canvas"); it != e.end()) {
        // A canvas may not be smaller than the picture on either side, so this must come after s.w
        // and s.h are read. canvasW stays 0 when there is none, which finalise() uses as the test.
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
            !(*it)[1].is_number_integer() || (*it)[0].get<long long>() < s.w ||
            (*it)[1].get<long long>() < s.h || (*it)[0].get<long long>() > kMaxSide ||
            (*it)[1].get<long long>() > kMaxSide)
            fail("\"canvas\" must be [width, height], integers from the picture's size to " +
                 std::to_string(kMaxSide));
        s.canvasW = (*it)[0].get<int>();
        s.canvasH = (*it)[1].get<int>();
    }
    s.textRole = getString(e, "textRole", "");
    if (!s.textRole.empty() && !kTextRoles.count(s.textRole))
        fail("\"textRole\" must be grown-up, title or with-picture");
    const std::string direction = getString(e, "direction", "");
    // An empty string counts as no direction and takes the shape's default.
    if (direction.empty()) {
        s.direction = s.shape->defaultDirection;
    } else {
        auto dir = kDirections.find(direction);
        if (dir == kDirections.end()) fail("\"direction\" must be up, right, down or left");
        s.direction = dir->second;
    }
    return s;
}

// Finalises derived colours and the hash that decides whether the file must be redrawn.
void finalise(PictureSpec& s) {
    // Needs the final fill, so it runs once per file, after any hue shift. Running it again on a
    // copied spec simply derives the same shade anew. The shape must be set, because its version
    // and name go into the hash.
    if (s.outlineAuto) s.outline = darken(s.fill, 0.35f);
    // json objects keep their keys sorted, so dump() gives the same text for the same values
    // whatever the insertion order. A new spec field that changes the drawing has to be added
    // here, or editing it would leave the hash as it was. textRole and origin are not included.
    json key = {{"v", std::string(kDrawVersion) + "/" + s.shape->version},
                {"path", s.path},
                {"size", {s.w, s.h}},
                {"shape", s.shape->name},
                {"fill", toHex(s.fill)},
                {"outline", s.outline ? toHex(*s.outline) : "none"},
                {"gradient", s.gradient ? toHex(*s.gradient) : "none"},
                {"text", s.textColour ? toHex(*s.textColour) : "auto"},
                {"plate", s.labelPlate ? toHex(*s.labelPlate) : "none"},
                {"label", s.label},
                {"fontSize", s.fontSize},
                {"shadow", s.shadow},
                {"radius", s.radius},
                {"outlineWidth", s.outlineWidth},
                {"points", s.points},
                {"direction", static_cast<int>(s.direction)}};
    // From here on, keys are added only when they differ from the unset state. Adding another
    // optional key in this way leaves the hashes of pictures that do not use it unchanged.
    if (!s.motif.empty()) key["motif"] = s.motif;
    if (s.canvasW) key["canvas"] = {s.canvasW, s.canvasH};
    if (s.accent) key["accent"] = toHex(*s.accent);
    if (!s.variant.empty()) key["variant"] = s.variant;
    if (s.count != 1) key["count"] = s.count;
    if (s.glyphAt) key["at"] = {s.glyphAt->x, s.glyphAt->y};
    for (PictureSpec& g : s.glyphs) {
        // Each glyph gets its own outline and hash first; the hash then goes into the parent's
        // list in order, so changing or reordering glyphs changes the parent's hash as well.
        finalise(g);
        key["glyphs"].push_back(g.hash);
    }
    s.hash = hexHash(key.dump());
}

const std::set<std::string> kIconKeys = {"icon", "path", "sizes", "comment"};

void checkPngPath(const std::string& path) {
    checkOutputPath(path);
    // The length test comes first because size() - 4 would wrap around on a shorter path; it also
    // refuses a bare ".png". The comparison is case-sensitive.
    if (path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0)
        fail("picture path \"" + path + "\" must end in .png");
}

// One spec per size, holding only its path, square and origin until resolveIcons().
void expandIconEntry(const json& e, std::vector<PictureSpec>& out, const std::string& origin) {
    checkKeys(e, kIconKeys, "icon entry");
    const std::string of = requireString(e, "icon");
    const std::string path = requireString(e, "path");
    const json& sizes = require(e, "sizes");
    if (!sizes.is_array() || sizes.empty()) fail("\"sizes\" must be a list of square sizes");
    // Both sides of an icon are equal, so either form works: for size 64, "i%d.png" gives i64.png
    // and "i%dx%d.png" gives i64x64.png.
    const int placeholders = countPlaceholders(path);
    if (placeholders < 1 || placeholders > 2)
        fail("an icon \"path\" needs one %d per side (\"%dx%d\") or one for the size");
    for (const auto& n : sizes) {
        if (!n.is_number_integer() || n.get<long long>() < 1 || n.get<long long>() > kMaxSide)
            fail("\"sizes\" must hold integers from 1 to " + std::to_string(kMaxSide));
        PictureSpec s;
        s.w = s.h = n.get<int>();
        s.path = formatPattern(path, {s.w, s.h});
        checkPngPath(s.path);
        s.iconOf = of;
        s.origin = origin;
        // The spec has no shape or hash yet. A non-empty iconOf marks it as pending for
        // resolveIcons().
        out.push_back(std::move(s));
    }
}

// A soft pastel chosen from the name, so unstyled entries still differ from each other.
Rgba pastelFor(const std::string& name) {
    // The hash of the name picks one of 360 hues, while saturation and lightness are fixed. The
    // same name gives the same colour on every run.
    return fromHsl(static_cast<float>(fnv1a(name) % 360), 0.55f, 0.72f, 1);
}

// Scales what an entry gives in pixels (its glyphs' sizes and places included) by k.
void scalePixelSizes(PictureSpec& s, float k) {
    // Negative values mean "use the shape's default" and must stay negative, so they are not
    // scaled. The spec's own w and h are left to the caller; only those of its glyphs change here,
    // and they never drop below one pixel.
    if (s.radius >= 0) s.radius *= k;
    if (s.outlineWidth >= 0) s.outlineWidth *= k;
    for (PictureSpec& g : s.glyphs) {
        g.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(g.w) * k)));
        g.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(g.h) * k)));
        if (g.glyphAt) g.glyphAt = *g.glyphAt * k;
        scalePixelSizes(g, k);
    }
}

}  // namespace

void expandPictureEntry(const json& raw, const json& defaults, std::vector<PictureSpec>& out,
                        const std::string& origin) {
    // An icon takes its whole look from the picture it names: the defaults do not apply.
    if (raw.is_object() && raw.contains("icon")) return expandIconEntry(raw, out, origin);
    // Style, path and numbering are all read from the merged entry from here on.
    const json e = mergeEntry(raw, defaults, kPictureKeys);
    const bool isSeries = e.contains("pattern");
    PictureSpec base = parseStyle(e);
    base.origin = origin;
    // Has to be remembered, because after parsing, a missing fill cannot be told from one that was
    // given.
    const bool fillGiven = e.contains("fill");

    // Last step for every file. Path, fill, label and motif must be set before this call, since
    // finalise() hashes them.
    auto emit = [&](PictureSpec s) {
        checkPngPath(s.path);
        finalise(s);
        out.push_back(std::move(s));
    };

    if (isSeries) {
        if (e.contains("frames") || e.contains("first"))
            fail("\"frames\" belongs to \"path\" entries, a series uses \"from\" and \"to\"");
        const std::string pattern = requireString(e, "pattern");
        const Series series = parseSeries(e, pattern);
        std::vector<std::string> labels;
        if (auto it = e.find("labels"); it != e.end()) {
            // One label per file, counted over all index ranges together.
            if (!it->is_array() || it->size() != series.count())
                fail("\"labels\" must be a list of " + std::to_string(series.count()) +
                     " strings, one per file");
            for (const auto& l : *it) {
                if (!l.is_string()) fail("\"labels\" must hold strings");
                labels.push_back(l.get<std::string>());
            }
        }
        std::vector<std::string> motifs;
        if (auto it = e.find("motifs"); it != e.end()) {
            if (!it->is_array() || it->empty())
                fail("\"motifs\" must be a list of motif names, given to the files in turn");
            for (const auto& m : *it) {
                if (!m.is_string() || !isMotif(m.get<std::string>()))
                    fail("\"motifs\" holds an unknown motif (" + std::string(motifNames()) + ")");
                motifs.push_back(m.get<std::string>());
            }
        }
        // The fallback colour comes from the pattern, not from each path, so all files of a series
        // start from one shared hue.
        const Rgba fill = fillGiven ? base.fill : pastelFor(pattern);
        for (size_t k = 0; k < series.count(); ++k) {
            const std::vector<int> values = series.values(k);
            PictureSpec s = base;
            s.path = formatPattern(pattern, values);
            // The golden angle keeps neighbouring indices far apart in hue.
            const float turn = static_cast<float>(k) * 137.508f;
            // The turn is not reduced to a circle here: k = 3 passes 412.524 degrees, which is the
            // same hue as 52.524. File 0 keeps the fill unchanged.
            s.fill = shiftHue(fill, turn);
            if (s.gradient) s.gradient = shiftHue(*s.gradient, turn);
            // Placeholders in a label are filled with the same index values as the path.
            s.label = formatPattern(labels.empty() ? base.label : labels[k], values);
            // Wraps around: with three motifs, file 3 gets the first again. The list takes
            // precedence over a single "motif".
            if (!motifs.empty()) s.motif = motifs[k % motifs.size()];
            emit(std::move(s));
        }
        return;
    }

    if (e.contains("labels")) fail("\"labels\" belongs to series entries (\"pattern\")");
    if (e.contains("motifs")) fail("\"motifs\" belongs to series entries; use \"motif\"");
    const std::string path = requireString(e, "path");
    const Rgba fill = fillGiven ? base.fill : pastelFor(path);
    if (!e.contains("frames")) {
        if (e.contains("first")) fail("\"first\" needs \"frames\"");
        if (countPlaceholders(path) != 0)
            fail("\"path\" has a %d placeholder; add \"frames\" or use \"pattern\"");
        PictureSpec s = base;
        s.path = path;
        s.fill = fill;
        emit(std::move(s));
        return;
    }
    const int frames = getInt(e, "frames", 1, 1, kMaxSeries);
    // These limits keep first + i far inside int: at most 1,000,000 + 9,999.
    const int first = getInt(e, "first", 1, -1000000, 1000000);
    // Without a placeholder, every frame would get the same path.
    if (countPlaceholders(path) != 1) fail("a \"frames\" path needs exactly one %d placeholder");
    for (int i = 0; i < frames; ++i) {
        PictureSpec s = base;
        // With "first" 5 and "frames" 3, the files are numbered 5, 6 and 7.
        s.path = formatPattern(path, {first + i});
        // Frames of one animation stay recognisably the same thing: a small hue step each.
        const float turn = static_cast<float>(i) * 9.0f;
        s.fill = shiftHue(fill, turn);
        if (s.gradient) s.gradient = shiftHue(*s.gradient, turn);
        s.label = formatPattern(base.label, {first + i});
        emit(std::move(s));
    }
}

void resolveIcons(std::vector<PictureSpec>& pictures, std::vector<std::string>& errors) {
    std::map<std::string, size_t> drawn;
    // Indexes only drawn pictures, so an icon cannot name another icon. emplace() keeps the first
    // entry when two share a path.
    for (size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].iconOf.empty()) drawn.emplace(pictures[i].path, i);
    for (PictureSpec& icon : pictures) {
        if (icon.iconOf.empty()) continue;
        const auto it = drawn.find(icon.iconOf);
        if (it == drawn.end()) {
            // The icon stays without a shape or hash, and the loop goes on so that all such
            // mistakes are reported together.
            errors.push_back(icon.origin + ": \"icon\": no picture entry draws \"" + icon.iconOf +
                             "\"");
            continue;
        }
        const PictureSpec& of = pictures[it->second];
        const int side = icon.w;
        // The smaller ratio makes the whole picture fit. For 200x100 in a 64 square, k = min(0.32,
        // 0.64) = 0.32, giving 64x32.
        const float k = std::min(static_cast<float>(side) / static_cast<float>(of.w),
                                 static_cast<float>(side) / static_cast<float>(of.h));
        PictureSpec s = of;
        s.path = icon.path;
        s.origin = icon.origin;
        // Very long, thin pictures could round to zero on the short side, hence the minimum of 1.
        s.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(of.w) * k)));
        s.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(of.h) * k)));
        // Replaces any canvas copied from the named picture; drawPicture() centres the drawing in
        // this square.
        s.canvasW = s.canvasH = side;
        // Sizes the entry gave in pixels shrink or grow with the picture; the shape's own
        // defaults already follow its size.
        scalePixelSizes(s, k);
        // Words are unreadable at icon sizes, and an icon needs none.
        s.label.clear();
        s.labelPlate.reset();
        s.fontSize = 0;
        // The copied hash belongs to the full-size picture, so it is computed again from the new
        // path and sizes.
        finalise(s);
        // The copy comes from a drawn picture, so iconOf is now empty and the spec counts as an
        // ordinary picture. Elements are replaced in place, which keeps the indices in `drawn`
        // valid.
        icon = std::move(s);
    }
}

}  // namespace assetgen
