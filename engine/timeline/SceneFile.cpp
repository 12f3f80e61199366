// Scene files, in sections:
//   the parsed form of a file
//   shape checking
//   node tree
//   timeline
//   parsing
//   the cache and loading
#include "engine/timeline/SceneFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelineData.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Deeper trees are refused, counting the levels of included files: building recurses once
// per level.
constexpr int kMaxDepth = 100;
// A tree of more nodes, counting included files, is refused: a few small files that include
// each other ten times over would otherwise multiply into millions of nodes. Real screens have
// a few hundred.
constexpr int kMaxNodes = 50'000;
// Values nested deeper are refused while parsing: checking and describing a value recurses
// through it. A node sits two levels below its parent, so real files stay far below this.
constexpr int kMaxNesting = 2 * kMaxDepth + 56;
// Frame numbers beyond this are typos (about 46 hours at 60 fps).
constexpr double kMaxFrame = 10'000'000;
// Coordinates, sizes and scales beyond this cannot be meant and would lose float precision.
constexpr double kMaxCoordinate = 1e7;

// ---- the parsed form of a file

enum class NodeType { Node, Sprite, Label, Particle, File };

// One node as the file gives it; the initial values are those used when a key is absent. The
// optional members tell "not given" from a value, so that build can leave the created node's own
// anchor, tag, colour or size alone.
struct NodeDesc {
    NodeType type = NodeType::Node;
    std::string name;
    std::optional<int> tag;
    Vec2 position;
    std::optional<Vec2> anchor;
    std::optional<Size> size;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    uint8_t opacity = 255;
    bool visible = true;
    int z = 0;
    std::optional<Color3B> color;
    std::string picture;  // sprite
    std::string text;     // label
    std::string font;     // label
    float fontSize = 24;  // label
    std::string file;     // particle: the .plist; file: the included scene file
    std::vector<NodeDesc> children;
};

// The node tree and the timeline succeed or fail separately, so a file with a broken tree can
// still give its timeline. A broken half keeps its message here, because the cached file is handed
// out again without being parsed again. A null timeline with hasTimeline set means timelineError
// says why.
struct ParsedFile {
    std::string name;  // as first asked for, for log lines
    std::string path;
    bool rootOk = false;
    std::string rootError;
    NodeDesc root;
    bool hasTimeline = false;
    std::string timelineError;
    std::shared_ptr<const TimelineData> timeline;
};

// ---- shape checking
// A wrong value throws a ShapeError naming its JSON pointer; the caller decides whether that
// refuses the whole file or skips one item.

struct ShapeError {
    std::string pointer;
    std::string message;
};

// An empty pointer stands for the whole document and is shown as "/". Since this never returns,
// the lookups that end in it need no return value after it.
[[noreturn]] void fail(const std::string& pointer, std::string message) {
    throw ShapeError{pointer.empty() ? "/" : pointer, std::move(message)};
}

std::string child(const std::string& pointer, const char* key) { return pointer + "/" + key; }
std::string child(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Gives the type and the value, such as "number 5". A dump of more than 40 bytes is cut to 37 plus
// "...", so that a large array does not flood the log.
std::string describe(const json& v) {
    std::string text = v.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return std::string(v.type_name()) + " " + text;
}

// Both bounds are allowed values.
double number(const json& v, const std::string& pointer, double min, double max) {
    if (!v.is_number()) fail(pointer, "expected a number, got " + describe(v));
    double d = v.get<double>();
    if (!std::isfinite(d) || d < min || d > max)
        fail(pointer,
             "number " + v.dump() + " outside " + json(min).dump() + ".." + json(max).dump());
    return d;
}

// Reads through a double, so 3 and 3.0 are both accepted and 3.5 is refused. The cast needs bounds
// that fit an int, which the callers here pass.
int integer(const json& v, const std::string& pointer, double min, double max) {
    double d = number(v, pointer, min, max);
    if (d != std::floor(d)) fail(pointer, "expected a whole number, got " + v.dump());
    return static_cast<int>(d);
}

// The reference points into the document, so a caller must copy the string if it is to outlive the
// document.
const std::string& text(const json& v, const std::string& pointer) {
    if (!v.is_string()) fail(pointer, "expected a string, got " + describe(v));
    return v.get_ref<const std::string&>();
}

bool boolean(const json& v, const std::string& pointer) {
    if (!v.is_boolean()) fail(pointer, "expected true or false, got " + describe(v));
    return v.get<bool>();
}

Vec2 pair(const json& v, const std::string& pointer, double min = -kMaxCoordinate,
          double max = kMaxCoordinate) {
    if (!v.is_array() || v.size() != 2) fail(pointer, "expected [x, y], got " + describe(v));
    return {static_cast<float>(number(v[0], child(pointer, size_t{0}), min, max)),
            static_cast<float>(number(v[1], child(pointer, size_t{1}), min, max))};
}

// A number for both axes, or [x, y].
Vec2 scalePair(const json& v, const std::string& pointer) {
    // A single number goes to both axes: 2 becomes {2, 2}. Negative scales are let through.
    if (v.is_number()) {
        auto s = static_cast<float>(number(v, pointer, -kMaxCoordinate, kMaxCoordinate));
        return {s, s};
    }
    if (!v.is_array()) fail(pointer, "expected a scale (number or [x, y]), got " + describe(v));
    return pair(v, pointer);
}

// Null means the key is absent. A key that is present with a JSON null is returned like another
// value and then fails the type check, so "tag": null is an error, not a default.
const json* field(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// ---- node tree

NodeType nodeType(const std::string& name, const std::string& pointer) {
    static const std::pair<const char*, NodeType> types[] = {
        {"node", NodeType::Node},         {"sprite", NodeType::Sprite}, {"label", NodeType::Label},
        {"particle", NodeType::Particle}, {"file", NodeType::File},
    };
    for (const auto& [n, t] : types)
        if (name == n) return t;
    fail(pointer,
         "unknown node type '" + name + "' (expected node, sprite, label, particle or file)");
}

// `nodes` counts the file's nodes so far: a file of more than kMaxNodes is refused before its
// children are laid out, as building it would be.
void parseNode(const json& j, const std::string& pointer, NodeDesc& out, int depth, int& nodes) {
    if (!j.is_object()) fail(pointer, "expected a node object, got " + describe(j));
    // The root is at depth 0, so a chain of 101 nodes passes and the next level is refused. The
    // test comes before the recursion below, which it keeps bounded.
    if (depth > kMaxDepth) fail(pointer, "nodes nested deeper than " + std::to_string(kMaxDepth));
    ++nodes;
    if (const json* v = field(j, "type"))
        out.type = nodeType(text(*v, child(pointer, "type")), child(pointer, "type"));
    if (const json* v = field(j, "name")) out.name = text(*v, child(pointer, "name"));
    if (const json* v = field(j, "tag"))
        out.tag = integer(*v, child(pointer, "tag"), INT32_MIN, INT32_MAX);
    if (const json* v = field(j, "position")) out.position = pair(*v, child(pointer, "position"));
    if (const json* v = field(j, "anchor")) out.anchor = pair(*v, child(pointer, "anchor"));
    if (const json* v = field(j, "size")) {
        Vec2 s = pair(*v, child(pointer, "size"), 0, kMaxCoordinate);
        out.size = Size{s.x, s.y};
    }
    if (const json* v = field(j, "scale")) {
        Vec2 s = scalePair(*v, child(pointer, "scale"));
        out.scaleX = s.x;
        out.scaleY = s.y;
    }
    if (const json* v = field(j, "rotation"))
        out.rotation = static_cast<float>(
            number(*v, child(pointer, "rotation"), -kMaxCoordinate, kMaxCoordinate));
    // Fractions are accepted and rounded: 127.5 becomes 128. The range check before the cast keeps
    // the result within a byte.
    if (const json* v = field(j, "opacity"))
        out.opacity =
            static_cast<uint8_t>(std::lround(number(*v, child(pointer, "opacity"), 0, 255)));
    if (const json* v = field(j, "visible")) out.visible = boolean(*v, child(pointer, "visible"));
    if (const json* v = field(j, "z"))
        out.z = integer(*v, child(pointer, "z"), INT32_MIN, INT32_MAX);
    if (const json* v = field(j, "color")) {
        std::string p = child(pointer, "color");
        if (!v->is_array() || v->size() != 3) fail(p, "expected [r, g, b], got " + describe(*v));
        out.color = Color3B{static_cast<uint8_t>(integer((*v)[0], child(p, size_t{0}), 0, 255)),
                            static_cast<uint8_t>(integer((*v)[1], child(p, size_t{1}), 0, 255)),
                            static_cast<uint8_t>(integer((*v)[2], child(p, size_t{2}), 0, 255))};
    }
    // Keys that belong to another type are not looked at: a "text" on a sprite is neither used nor
    // reported.
    switch (out.type) {
        case NodeType::Sprite:
            if (const json* v = field(j, "picture"))
                out.picture = text(*v, child(pointer, "picture"));
            break;
        case NodeType::Label:
            if (const json* v = field(j, "text")) out.text = text(*v, child(pointer, "text"));
            if (const json* v = field(j, "font")) out.font = text(*v, child(pointer, "font"));
            if (const json* v = field(j, "fontSize"))
                out.fontSize = static_cast<float>(number(*v, child(pointer, "fontSize"), 1, 1000));
            break;
        case NodeType::Particle:
        case NodeType::File: {
            const json* v = field(j, "file");
            // Without a name there would be nothing to load, so these two types refuse a missing
            // or empty "file", while a sprite may go without a picture.
            if (!v)
                fail(pointer, out.type == NodeType::File ? "file node without \"file\""
                                                         : "particle node without \"file\"");
            out.file = text(*v, child(pointer, "file"));
            if (out.file.empty()) fail(child(pointer, "file"), "empty file name");
            break;
        }
        case NodeType::Node:
            break;
    }
    if (const json* v = field(j, "children")) {
        std::string p = child(pointer, "children");
        if (!v->is_array()) fail(p, "expected an array of nodes, got " + describe(*v));
        if (v->size() > static_cast<size_t>(kMaxNodes - nodes))
            fail(p, "more than " + std::to_string(kMaxNodes) + " nodes; refused");
        // Sized once before the recursion, because each call fills its element through a reference
        // that a growing vector would invalidate.
        out.children.resize(v->size());
        for (size_t i = 0; i < v->size(); ++i)
            parseNode((*v)[i], child(p, i), out.children[i], depth + 1, nodes);
    }
}

// ---- timeline

TrackProperty trackProperty(const std::string& name, const std::string& pointer) {
    static const std::pair<const char*, TrackProperty> props[] = {
        {"position", TrackProperty::Position}, {"scale", TrackProperty::Scale},
        {"rotation", TrackProperty::Rotation}, {"opacity", TrackProperty::Opacity},
        {"visible", TrackProperty::Visible},   {"picture", TrackProperty::Picture},
    };
    for (const auto& [n, p] : props)
        if (name == n) return p;
    fail(pointer, "unknown property '" + name +
                      "' (expected position, scale, rotation, opacity, visible or picture)");
}

// Fills just the members the property uses; the others keep their initial values. sameValue relies
// on that.
void parseKeyValue(const json& v, const std::string& pointer, TrackProperty p, TrackKey& key) {
    switch (p) {
        case TrackProperty::Position: {
            Vec2 xy = pair(v, pointer);
            key.x = xy.x;
            key.y = xy.y;
            break;
        }
        case TrackProperty::Scale: {
            Vec2 xy = scalePair(v, pointer);
            key.x = xy.x;
            key.y = xy.y;
            break;
        }
        case TrackProperty::Rotation:
            key.x = static_cast<float>(number(v, pointer, -kMaxCoordinate, kMaxCoordinate));
            break;
        case TrackProperty::Opacity:
            key.x = static_cast<float>(number(v, pointer, 0, 255));
            break;
        case TrackProperty::Visible:
            key.visible = boolean(v, pointer);
            break;
        case TrackProperty::Picture:
            key.picture = text(v, pointer);
            break;
    }
}

// Compares the value members whatever the property is: those it does not use are the same in both
// keys of a track. Exact float comparison fits here, as the numbers come straight from the file
// and not from a calculation.
bool sameValue(const TrackKey& a, const TrackKey& b) {
    return a.x == b.x && a.y == b.y && a.visible == b.visible && a.picture == b.picture;
}

TrackData parseTrack(const json& j, const std::string& pointer, const std::string& file) {
    if (!j.is_object()) fail(pointer, "expected a track object, got " + describe(j));
    TrackData track;
    track.pointer = pointer;
    const json* node = field(j, "node");
    if (!node) fail(pointer, "track without \"node\"");
    track.nodePath = text(*node, child(pointer, "node"));
    const json* prop = field(j, "property");
    if (!prop) fail(pointer, "track without \"property\"");
    // Read before the keys, since the property decides how their values are checked and stored.
    track.property =
        trackProperty(text(*prop, child(pointer, "property")), child(pointer, "property"));
    const json* keys = field(j, "keys");
    std::string kp = child(pointer, "keys");
    if (!keys) fail(pointer, "track without \"keys\"");
    if (!keys->is_array()) fail(kp, "expected an array of keys, got " + describe(*keys));
    // parseTimeline takes the last key of each track without asking whether there is one, so an
    // empty track must not get through.
    if (keys->empty()) fail(kp, "a track needs at least one key");
    track.keys.resize(keys->size());
    for (size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        std::string p = child(kp, i);
        if (!k.is_array() || k.size() < 2 || k.size() > 3)
            fail(p, "expected [frame, value] or [frame, value, \"ease\"], got " + describe(k));
        TrackKey& key = track.keys[i];
        key.frame = integer(k[0], child(p, size_t{0}), 0, kMaxFrame);
        parseKeyValue(k[1], child(p, size_t{1}), track.property, key);
        if (k.size() == 3) {
            const std::string& ease = text(k[2], child(p, size_t{2}));
            // A misspelt ease should not cost the whole track.
            if (!easeFromName(ease, key.ease))
                ELOG_WARN("scene file %s: %s: unknown ease '%s', using linear", file.c_str(),
                          child(p, size_t{2}).c_str(), ease.c_str());
        }
    }
    // Keys may be listed in any order in the file. The sort is stable so that two keys on one
    // frame keep their file order: frames 10, 0, 10 become 0, 10, 10 with the two tens as they
    // were written, which makes a jump on that frame predictable.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const TrackKey& a, const TrackKey& b) { return a.frame < b.frame; });
    // Needs the sorted order, as it compares neighbours. Position x values of 5, 5 and 8, with
    // equal y, give false for the first key and true for the second; the last key has no successor
    // and is left as it was.
    for (size_t i = 0; i + 1 < track.keys.size(); ++i)
        track.keys[i].changesToNext = !sameValue(track.keys[i], track.keys[i + 1]);
    return track;
}

AnimationInfo parseAnimation(const json& j, const std::string& pointer) {
    if (!j.is_object()) fail(pointer, "expected an animation object, got " + describe(j));
    AnimationInfo a;
    const json* name = field(j, "name");
    const json* from = field(j, "from");
    const json* to = field(j, "to");
    if (!name || !from || !to) fail(pointer, "an animation needs \"name\", \"from\" and \"to\"");
    a.name = text(*name, child(pointer, "name"));
    if (a.name.empty()) fail(child(pointer, "name"), "empty animation name");
    a.from = integer(*from, child(pointer, "from"), 0, kMaxFrame);
    a.to = integer(*to, child(pointer, "to"), 0, kMaxFrame);
    // An animation that starts and ends on the same frame is allowed.
    if (a.to < a.from) fail(child(pointer, "to"), "animation ends before it starts");
    return a;
}

// Structural errors (the timeline object, fps, duration, the lists themselves) throw; a bad
// track or animation is logged and skipped.
std::shared_ptr<TimelineData> parseTimeline(const json& j, const std::string& file) {
    const std::string pointer = "/timeline";
    if (!j.is_object()) fail(pointer, "expected a timeline object, got " + describe(j));
    auto data = std::make_shared<TimelineData>();
    data->file = file;
    if (const json* v = field(j, "fps")) data->fps = number(*v, child(pointer, "fps"), 1, 1000);
    // Kept apart from the result until the lists are read, because without a "duration" the length
    // is worked out from them.
    std::optional<int> duration;
    if (const json* v = field(j, "duration"))
        duration = integer(*v, child(pointer, "duration"), 0, kMaxFrame);

    auto skipped = [&](const ShapeError& e, const char* what) {
        ELOG_ERROR("scene file %s: %s: %s; %s skipped", file.c_str(), e.pointer.c_str(),
                   e.message.c_str(), what);
    };
    // Collected here first and moved into the result at the end: whether an animation fits can be
    // told only once the duration is known.
    std::vector<AnimationInfo> animations;
    if (const json* v = field(j, "animations")) {
        std::string p = child(pointer, "animations");
        if (!v->is_array()) fail(p, "expected an array of animations, got " + describe(*v));
        for (size_t i = 0; i < v->size(); ++i) {
            try {
                AnimationInfo a = parseAnimation((*v)[i], child(p, i));
                // Of two animations with one name the first stays. The second is thrown to the
                // catch below, so it is logged and skipped like a malformed one.
                if (data->findAnimation(a.name) ||
                    std::any_of(animations.begin(), animations.end(),
                                [&](const AnimationInfo& o) { return o.name == a.name; }))
                    fail(child(p, i), "a second animation named '" + a.name + "'");
                animations.push_back(std::move(a));
            } catch (const ShapeError& e) {
                skipped(e, "animation");
            }
        }
    }
    if (const json* v = field(j, "tracks")) {
        std::string p = child(pointer, "tracks");
        if (!v->is_array()) fail(p, "expected an array of tracks, got " + describe(*v));
        data->tracks.reserve(v->size());
        for (size_t i = 0; i < v->size(); ++i) {
            try {
                data->tracks.push_back(parseTrack((*v)[i], child(p, i), file));
            } catch (const ShapeError& e) {
                skipped(e, "track");
            }
        }
    }
    // A given duration is taken as it is, even when keys lie beyond it. Otherwise the last frame
    // in use counts: an animation ending at 60 and a track whose last key is at 90 give 90, and a
    // timeline with neither gives 0.
    if (duration) {
        data->duration = *duration;
    } else {
        int last = 0;
        for (const auto& a : animations) last = std::max(last, a.to);
        // The keys are sorted and there is at least one, so back() is the track's last frame.
        for (const auto& t : data->tracks) last = std::max(last, t.keys.back().frame);
        data->duration = last;
    }
    for (size_t i = 0; i < animations.size(); ++i) {
        // Can be true only for a duration given in the file; a computed one is at least as large
        // as each animation's end.
        if (animations[i].to > data->duration) {
            ELOG_ERROR(
                "scene file %s: /timeline/animations: animation '%s' ends at frame %d, after "
                "the timeline's last frame %d; animation skipped",
                file.c_str(), animations[i].name.c_str(), animations[i].to, data->duration);
            continue;
        }
        data->animations.push_back(std::move(animations[i]));
    }
    return data;
}

// ---- parsing
// The JSON text into a document, in one pass: nlohmann's own builder with a depth call-back
// looks back over the siblings at every closed object, which makes a file of many siblings
// quadratic. This one keeps the open containers on a stack, so the nesting limit is the
// stack's height.

class DocumentBuilder {
public:
    explicit DocumentBuilder(json& root) : _root(root) {}

    // The parser calls these methods as it meets each value and stops at the first one that
    // returns false. Here that happens in open, at the nesting limit, and in parse_error.
    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return put(v); }
    bool string(json::string_t& v) { return put(std::move(v)); }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool key(json::string_t& k) {
        // Finds or creates the member, and the value that follows is written to it. A repeated key
        // therefore ends with its last value: {"a": 1, "a": 2} holds 2.
        _slot = &(*_open.back())[k];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool end_array() { return close(); }
    // Keeps the position and the text for acquire's message; returning false ends the parse
    // without an exception.
    bool parse_error(std::size_t position, const std::string&, const json::exception& e) {
        _errorByte = position;
        _error = e.what();
        return false;
    }

    bool tooDeep() const { return _tooDeep; }
    std::size_t errorByte() const { return _errorByte; }
    const std::string& error() const { return _error; }

private:
    template <class V>
    json* place(V&& v) {
        // Puts a value where the document is open: as the root, at the end of the innermost array,
        // or in the member key() chose. The returned pointer is what open() puts on the stack. It
        // stays valid while that container is open, because the array holding it gets no further
        // element until the inner one is closed.
        if (_open.empty()) {
            _root = json(std::forward<V>(v));
            return &_root;
        }
        json& top = *_open.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<V>(v));
            return &top.back();
        }
        *_slot = json(std::forward<V>(v));
        return _slot;
    }
    template <class V>
    bool put(V&& v) {
        place(std::forward<V>(v));
        return true;
    }
    bool open(json::value_t type) {
        // The limit works out as 2 * 100 + 56 = 256 open containers, so the 257th is refused
        // before it is created. The flag tells acquire that the parse was stopped here and not by
        // a syntax error.
        if (_open.size() >= static_cast<std::size_t>(kMaxNesting)) {
            _tooDeep = true;
            return false;
        }
        _open.push_back(place(type));
        return true;
    }
    bool close() {
        _open.pop_back();
        return true;
    }

    json& _root;
    std::vector<json*> _open;  // the containers not closed yet, outermost first
    json* _slot = nullptr;     // the member the next value of an object goes to
    bool _tooDeep = false;
    std::size_t _errorByte = 0;
    std::string _error;
};

// ---- the cache and loading

struct State {
    // Keyed by full path, so different names that lead to the same file share one entry.
    std::unordered_map<std::string, std::shared_ptr<const ParsedFile>> cache;
    std::string lastError;
};

State& state() {
    static State s;
    return s;
}

size_t g_maxFileBytes = SceneFile::kDefaultMaxFileBytes;

// Logs the message and keeps it for SceneFile::lastError. Errors stored in a ParsedFile pass
// through here when a load runs into them, so they are logged again at each such load.
void setError(std::string message) {
    ELOG_ERROR("%s", message.c_str());
    state().lastError = std::move(message);
}

// Formats twice: the first call only measures, the second writes. The extra byte is the
// terminator, for which std::string has room past its size. A negative length, meaning a format
// error, is taken as 0. Arguments go to snprintf unchanged, so strings must be passed as c_str().
std::string printfString(const char* fmt, auto... args) {
    int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, fmt, args...);
    return out;
}

// The parsed file, from the cache or read now; null (error set) when it cannot be read or
// is not JSON at all. Only readable JSON is cached, so a fixed file is picked up next time.
std::shared_ptr<const ParsedFile> acquire(const std::string& file) {
    FileUtils& fu = FileUtils::getInstance();
    std::string path = fu.fullPathForFilename(file);
    if (path.empty()) {
        setError(
            printfString("scene file not found: %s%s", file.c_str(), fu.whyNotFound(file).c_str()));
        return nullptr;
    }
    State& s = state();
    // A cached file is returned without looking at the disk, so a change to it is not seen until
    // clearCache. The size limit too applies only to files read from here on.
    if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;

    std::string content, problem;
    if (!FileUtils::readChecked(path, g_maxFileBytes, content, problem)) {
        setError(printfString("scene file %s: cannot be read (%s); refused", file.c_str(),
                              problem.c_str()));
        return nullptr;
    }
    json doc;
    DocumentBuilder builder(doc);
    bool parsedWhole = false;
    try {
        parsedWhole = json::sax_parse(content, &builder);
    } catch (const json::exception& e) {
        // A number too large for a double, for one, is thrown rather than reported.
        setError(printfString("scene file %s: unreadable JSON: %s", file.c_str(), e.what()));
        return nullptr;
    }
    // Tested before parsedWhole: hitting the nesting limit also ends the parse early, and the
    // message below would then call it malformed JSON at byte 0.
    if (builder.tooDeep()) {
        setError(printfString("scene file %s: values nested deeper than %d levels; refused",
                              file.c_str(), kMaxNesting));
        return nullptr;
    }
    if (!parsedWhole) {
        setError(printfString("scene file %s: malformed JSON at byte %zu: %s", file.c_str(),
                              builder.errorByte(), builder.error().c_str()));
        return nullptr;
    }
    // Releases the text before the parsed form is built, so that the two are not in memory
    // together.
    content = std::string();  // the document holds it all now

    // From here on a failure is stored in the parsed file and not returned as null. The file is
    // readable JSON and gets cached, and loadNode and timelineOf each report the half they need.
    auto parsed = std::make_shared<ParsedFile>();
    parsed->name = file;
    parsed->path = path;
    try {
        if (!doc.is_object()) fail("", "expected a scene object, got " + describe(doc));
        // A file without "format" is read as format 1.
        if (const json* v = field(doc, "format")) {
            int f = integer(*v, "/format", 0, kMaxFrame);
            if (f != 1)
                fail("/format",
                     "unsupported format " + std::to_string(f) + " (this build reads 1)");
        }
        // Has its own try so that a broken tree does not keep the timeline below from being read.
        try {
            const json* root = field(doc, "root");
            if (!root) fail("", "no \"root\" node");
            int nodes = 0;
            parseNode(*root, "/root", parsed->root, 0, nodes);
            // Set only after the whole tree was accepted. After a throw the root may be half
            // filled, and rootOk is what keeps others from using it.
            parsed->rootOk = true;
        } catch (const ShapeError& e) {
            parsed->rootError = printfString("scene file %s: %s: %s", file.c_str(),
                                             e.pointer.c_str(), e.message.c_str());
        }
        if (const json* t = field(doc, "timeline")) {
            parsed->hasTimeline = true;
            try {
                parsed->timeline = parseTimeline(*t, file);
            } catch (const ShapeError& e) {
                parsed->timelineError = printfString("scene file %s: %s: %s", file.c_str(),
                                                     e.pointer.c_str(), e.message.c_str());
            }
        }
    } catch (const ShapeError& e) {
        // A wrong format, or a document that is not an object, spoils both halves. hasTimeline is
        // set so that timelineOf reports this error and not that the file has no timeline.
        parsed->rootError = parsed->timelineError = printfString(
            "scene file %s: %s: %s", file.c_str(), e.pointer.c_str(), e.message.c_str());
        parsed->hasTimeline = true;
    }
    s.cache.emplace(path, parsed);
    return parsed;
}

// Builds a tree in two passes. The first walks the parsed files, following includes, without
// making a node: it refuses an include cycle, a tree deeper than kMaxDepth or larger than
// kMaxNodes, and stops counting as soon as one limit is passed, so a hostile tree costs no more
// than a tree at the limits. The second builds what the first measured.
class Builder {
public:
    // Null (error set) when the tree is refused.
    Node* buildRoot(const ParsedFile& file) {
        try {
            // The root file goes on the stack first, so a file that includes it again, directly or
            // through others, is found to be a cycle.
            _stack.push_back(&file);
            measure(file.root, file, 0);
            _stack.pop_back();
        } catch (const Refused& r) {
            setError(r.message);
            return nullptr;
        }
        // Safe from endless recursion because measure has walked the same tree; both passes get
        // their includes from the same map.
        return build(file.root, file);
    }

private:
    struct Refused {
        std::string message;
    };

    // The open files as "a -> b -> c", outermost first, for the messages.
    std::string chain() const {
        std::string out;
        for (const ParsedFile* f : _stack) out += (out.empty() ? "" : " -> ") + f->name;
        return out;
    }

    // The included file, read once per load: null when it cannot be loaded.
    const ParsedFile* resolve(const std::string& name) {
        // A failed load is remembered as null, so a missing file included ten times is looked up
        // once. The map also owns a reference to each parsed file, which keeps the plain pointers
        // in _stack and in the build pass valid.
        auto [it, added] = _includes.try_emplace(name);
        if (added) it->second = acquire(name);
        return it->second.get();
    }

    // An included file's root is merged into the file node, so it is not counted as a node of its
    // own. With a file node at depth 3, the included root's children are at depth 4, the same as
    // the node's own children.
    void measure(const NodeDesc& d, const ParsedFile& file, int depth) {
        if (depth > kMaxDepth)
            throw Refused{
                printfString("scene file %s: nodes nested deeper than %d, counting included "
                             "files (%s); refused",
                             _stack.front()->name.c_str(), kMaxDepth, chain().c_str())};
        if (++_nodes > kMaxNodes)
            throw Refused{
                printfString("scene file %s: more than %d nodes, counting included files; refused",
                             _stack.front()->name.c_str(), kMaxNodes)};
        if (d.type == NodeType::File) {
            const ParsedFile* inc = resolve(d.file);
            // A file that cannot be used adds nothing to the count; include logs it later and
            // leaves the node without that content.
            if (inc && inc->rootOk) {
                // Compares paths, as one file can be included under different names. Only files
                // still open count: including the same file twice side by side is no cycle.
                for (const ParsedFile* open : _stack)
                    if (open->path == inc->path)
                        throw Refused{printfString("scene file include cycle: %s -> %s",
                                                   chain().c_str(), inc->name.c_str())};
                _stack.push_back(inc);
                for (const NodeDesc& c : inc->root.children) measure(c, *inc, depth + 1);
                // Taken off before the node's own children are walked: they belong to the outer
                // file, and may include the same file again.
                _stack.pop_back();
            }
        }
        for (const NodeDesc& c : d.children) measure(c, file, depth + 1);
    }

    Node* create(const NodeDesc& d, const ParsedFile& file) {
        switch (d.type) {
            case NodeType::Sprite:
                return d.picture.empty() ? Sprite::create() : Sprite::create(d.picture);
            case NodeType::Label:
                return Label::create(d.text, d.font, d.fontSize);
            case NodeType::Particle:
                if (Node* p = ParticleSystem::create(d.file)) return p;
                ELOG_ERROR(
                    "scene file %s: particle '%s' (%s) could not be made; an empty node stands in",
                    file.name.c_str(), d.name.c_str(), d.file.c_str());
                return Node::create();
            case NodeType::Node:
            case NodeType::File:
                return Node::create();
        }
        return Node::create();
    }

    Node* build(const NodeDesc& d, const ParsedFile& file) {
        Node* node = create(d, file);
        if (!node) {
            ELOG_ERROR("scene file %s: %s node '%s' could not be made; an empty node stands in",
                       file.name.c_str(), d.type == NodeType::Label ? "label" : "sprite",
                       d.name.c_str());
            node = Node::create();
        }
        node->setName(d.name);
        if (d.tag) node->setTag(*d.tag);
        node->setPosition(d.position);
        if (d.anchor) node->setAnchorPoint(*d.anchor);
        // For sprites and labels a "size" is passed over, so they keep the size they were created
        // with.
        if (d.size && d.type != NodeType::Sprite && d.type != NodeType::Label)
            node->setContentSize(*d.size);
        node->setScale(d.scaleX, d.scaleY);
        node->setRotation(d.rotation);
        node->setOpacity(d.opacity);
        node->setVisible(d.visible);
        node->setLocalZOrder(d.z);
        if (d.color) node->setColor(*d.color);
        // The included children are added before the node's own.
        if (d.type == NodeType::File) include(node, d, file);
        for (const NodeDesc& c : d.children) node->addChild(build(c, file), c.z);
        return node;
    }

    // Fills a file node from its included file. A file that is missing or broken costs just this
    // content: the error is logged, the load goes on, and the node keeps its own children.
    void include(Node* node, const NodeDesc& d, const ParsedFile& file) {
        const ParsedFile* inc = resolve(d.file);
        if (!inc) {
            ELOG_ERROR("scene file %s: node '%s' includes %s, which cannot be loaded; left empty",
                       file.name.c_str(), d.name.c_str(), d.file.c_str());
            return;
        }
        if (!inc->rootOk) {
            // Parsing only stored this message; it is logged here so that the cause appears next
            // to the node it affects.
            ELOG_ERROR("%s", inc->rootError.c_str());
            ELOG_ERROR("scene file %s: node '%s' includes %s, which is broken; left empty",
                       file.name.c_str(), d.name.c_str(), d.file.c_str());
            return;
        }
        // The file node's own size goes before the included root's. Size and children are what is
        // taken from that root; its position, scale, colour and the rest are not applied.
        if (!d.size && inc->root.size) node->setContentSize(*inc->root.size);
        // Passes the included file on, so that log lines about these nodes name the file they are
        // written in.
        for (const NodeDesc& c : inc->root.children) node->addChild(build(c, *inc), c.z);
    }

    std::vector<const ParsedFile*> _stack;  // the files open in measure, outermost first
    std::unordered_map<std::string, std::shared_ptr<const ParsedFile>> _includes;
    int _nodes = 0;
};

// Running out of memory while loading is the file's error, not the end of the process.
template <class Load>
auto orOutOfMemory(const std::string& file, Load load) -> decltype(load()) {
    try {
        return load();
    } catch (const std::bad_alloc&) {
        setError(
            printfString("scene file %s: out of memory while loading it; refused", file.c_str()));
        return nullptr;
    }
}

// Does not look at rootOk, so a timeline can be loaded from a file whose tree is broken.
Timeline* timelineOf(const std::string& file) {
    auto parsed = acquire(file);
    if (!parsed) return nullptr;
    if (!parsed->hasTimeline) {
        setError(printfString("scene file %s has no timeline", file.c_str()));
        return nullptr;
    }
    if (!parsed->timeline) {
        setError(parsed->timelineError);
        return nullptr;
    }
    state().lastError.clear();
    return Timeline::create(parsed->timeline);
}
}  // namespace

Node* SceneFile::loadNode(const std::string& file) {
    return orOutOfMemory(file, [&]() -> Node* {
        auto parsed = acquire(file);
        if (!parsed) return nullptr;
        if (!parsed->rootOk) {
            setError(parsed->rootError);
            return nullptr;
        }
        // Cleared before the build, because buildRoot may still refuse the tree and set an error
        // that must remain.
        state().lastError.clear();
        // A new Builder for each load starts with an empty include map and a node count of 0. The
        // local `parsed` holds the file until the tree is built, whatever happens to the cache
        // meanwhile.
        return Builder().buildRoot(*parsed);
    });
}

Timeline* SceneFile::loadTimeline(const std::string& file) {
    return orOutOfMemory(file, [&] { return timelineOf(file); });
}

// Files already cached are not measured against the new limit.
void SceneFile::setMaxFileBytes(size_t bytes) { g_maxFileBytes = bytes; }

size_t SceneFile::maxFileBytes() { return g_maxFileBytes; }

// The next load of a file reads it from disk again; this is how a changed file is picked up.
void SceneFile::clearCache() { state().cache.clear(); }

size_t SceneFile::cachedFileCount() { return state().cache.size(); }

// The order is that of a hash map, so callers cannot rely on it.
std::vector<std::string> SceneFile::cachedFilePaths() {
    std::vector<std::string> paths;
    for (const auto& [path, parsed] : state().cache) paths.push_back(path);
    return paths;
}

const std::string& SceneFile::lastError() { return state().lastError; }

// Walks down one name at a time, from "a/b/c" to child a, its child b, then c. An empty path gives
// the root itself, and empty parts are skipped, so "/a//b" finds the same node as "a/b". A null
// from one step ends the loop and is the result.
Node* findNodeByPath(Node* root, std::string_view path) {
    Node* node = root;
    while (node && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (!name.empty()) node = node->getChildByName(name);
        // The last name has no slash after it; substr has then taken the rest of the path, and
        // nothing is left to remove.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return node;
}

}  // namespace engine
