/*
 * Turns property-list text into a ParticleConfig and runs the emitter it describes. loadConfig
 * resolves the file and consults a cache shared by all systems, parseConfig checks the XML, and a
 * Reader holds the key/value pairs and the first failure. init copies the finished config, sizes
 * the particle pool and derives the birth rate. Once onEnter has scheduled it, update adds
 * particles through emitOne, ages and moves the live ones and drops the dead. Live particles fill
 * slots 0 to _count - 1 of the pool, so _count alone decides which of them exist.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture.h"

namespace engine {
namespace {

// onEnter looks for this key before scheduling, so entering again can't give one emitter two steps
// a frame.
constexpr const char* kStepKey = "__particles";

// Stretches a draw between 0 and kRandomMax over -1 to 1: a quarter of the maximum gives 0.25 * 2
// - 1 = -0.5. Each call uses up one draw, so adding or reordering calls in emitOne changes what a
// seeded run shows.
float randomMinus1To1() {
    return static_cast<float>(engine::random()) / static_cast<float>(engine::kRandomMax) * 2.0f -
           1.0f;
}

// %g drops trailing zeros, so messages read "2" where std::to_string would give "2.000000".
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// One value of the property list, as the parser met it.
struct Value {
    // Bool and Other exist so that number and string can refuse such values by kind; a file may
    // hold them under keys nobody asks for.
    enum class Kind { Number, String, Bool, Other } kind = Kind::Other;
    double number = 0;
    std::string text;
    // Points at the element name inside the pugixml document, so a Value must not be used after
    // that document is gone.
    const char* element = "";
};

// Parses "<real>" / "<integer>" text: a finite number and nothing else but spaces.
bool parseNumber(const char* s, double& out) {
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r') ++s;
    // Blank text is an error, not zero.
    if (!*s) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    double v = std::strtod(s, &end);
    // The isfinite test is needed because strtod also accepts words such as "inf" and "nan".
    if (end == s || errno == ERANGE || !std::isfinite(v)) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Refuses trailing text: "12px" stops at 'p' and fails. out is written only after this last
    // check, so a failure leaves it as it was.
    if (*end) return false;
    out = v;
    return true;
}

// Gathers the pairs of one dictionary and remembers whether anything went wrong. index has to run
// before number, string or has, since those look only at the gathered pairs.
class Reader {
public:
    Reader(const std::string& name, std::string* problem) : _name(name), _problem(problem) {}

    // Only the first problem is logged and handed out; later ones just return false, so one bad
    // file gives one message. The constant false result lets callers write "return r.fail(...)".
    bool fail(const std::string& problem) {
        if (_ok) {
            ELOG_ERROR("particle file%s%s: %s; the emitter stays empty", _name.empty() ? "" : " ",
                       _name.c_str(), problem.c_str());
            if (_problem) *_problem = problem;
        }
        _ok = false;
        return false;
    }
    bool ok() const { return _ok; }

    // A missing key counts as success and leaves out alone, which is how the defaults in
    // ParticleConfig survive a file that doesn't mention them.
    bool number(const pugi::xml_node& dict, const char* key, float& out) {
        const Value* v = find(dict, key);
        if (!v) return true;
        if (v->kind != Value::Kind::Number)
            return fail(std::string("key '") + key + "' needs a number, found <" + v->element +
                        ">");
        // Checked before narrowing to float, and on the absolute value, so -2e9 is refused as well
        // as 2e9.
        if (std::fabs(v->number) > 1e9)
            return fail(std::string("key '") + key + "' is out of range (" + num(v->number) + ")");
        out = static_cast<float>(v->number);
        return true;
    }

    bool string(const pugi::xml_node& dict, const char* key, std::string& out) {
        const Value* v = find(dict, key);
        if (!v) return true;
        if (v->kind != Value::Kind::String)
            return fail(std::string("key '") + key + "' needs a string, found <" + v->element +
                        ">");
        out = v->text;
        return true;
    }

    // Tells only that the key is there, whatever its kind. A maxParticles given as a string passes
    // this test and is then refused by number.
    bool has(const pugi::xml_node& dict, const char* key) { return find(dict, key) != nullptr; }

    // Reads the dictionary's key/value pairs once; later duplicates win, as in a property list.
    bool index(const pugi::xml_node& dict) {
        // Each round takes a key and the element after it. Setting n to the value at the end lets
        // the loop's own step move on to the next key.
        for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
            // Comments and stray text between elements are skipped, here and in the search for the
            // value.
            if (n.type() != pugi::node_element) continue;
            if (std::strcmp(n.name(), "key") != 0)
                return fail("expected <key> inside <dict> at offset " +
                            std::to_string(n.offset_debug()) + ", found <" + n.name() + ">");
            std::string key = n.child_value();
            pugi::xml_node v = n.next_sibling();
            while (v && v.type() != pugi::node_element) v = v.next_sibling();
            if (!v) return fail("key '" + key + "' has no value");
            // Two keys in a row mean the first lost its value; without this test the second key's
            // name would be taken as data and all later pairs would shift.
            if (std::strcmp(v.name(), "key") == 0) return fail("key '" + key + "' has no value");
            // An element not matched below keeps Kind::Other, so an array or a nested dict is
            // accepted here and fails only if its key is read.
            Value value;
            value.element = v.name();
            std::string_view el = v.name();
            if (el == "real" || el == "integer") {
                if (!parseNumber(v.child_value(), value.number))
                    return fail("key '" + key + "': '" + v.child_value() +
                                "' is not a number (offset " + std::to_string(v.offset_debug()) +
                                ")");
                value.kind = Value::Kind::Number;
            } else if (el == "string") {
                value.kind = Value::Kind::String;
                value.text = v.child_value();
            } else if (el == "true" || el == "false") {
                value.kind = Value::Kind::Bool;
                // number still refuses a boolean, because it checks the kind and not this field.
                value.number = el == "true" ? 1 : 0;
            }
            // Duplicates are simply appended; find settles which one counts.
            _keys.push_back({std::move(key), std::move(value)});
            n = v;
        }
        return true;
    }

private:
    // Searches from the back so the last duplicate is met first: with speed 10 and later speed 20,
    // the result is 20. The node argument is unused, as index has already stored the pairs. The
    // returned pointer holds only until _keys grows again.
    const Value* find(const pugi::xml_node&, const char* key) const {
        for (size_t i = _keys.size(); i-- > 0;)
            if (_keys[i].first == key) return &_keys[i].second;
        return nullptr;
    }

    std::string _name;
    std::string* _problem;
    bool _ok = true;
    std::vector<std::pair<std::string, Value>> _keys;
};

}  // namespace

// Checks the structure, reads the known keys into a local config, validates the values that select
// a mode, and only then assigns the result. The caller's config is therefore unchanged whenever
// this returns false.
bool ParticleSystem::parseConfig(const std::string& xml, const std::string& name,
                                 ParticleConfig& config, std::string* problem) {
    // Declared before the Reader so that it is destroyed after it: the stored values point at
    // element names in this document.
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    Reader r(name, problem);
    if (!parsed)
        return r.fail(std::string("not valid XML at offset ") + std::to_string(parsed.offset) +
                      " (" + parsed.description() + ")");
    pugi::xml_node plist = doc.child("plist");
    // A dict at the top level is accepted only when there is no plist element; a plist without a
    // dict inside is an error.
    pugi::xml_node dict = plist ? plist.child("dict") : doc.child("dict");
    if (!dict) return r.fail("no <plist><dict> at the top");
    // index has already reported its failure through the same Reader.
    if (!r.index(dict)) return false;
    if (!r.has(dict, "maxParticles"))
        return r.fail("key 'maxParticles' is missing (not a particle file?)");

    ParticleConfig c;
    // These four are read as floats because number yields floats, and turned into an int, enum or
    // bool only after the checks further down.
    float maxParticles = 0, emitter = 0, blendDst = 0, positionType = 0;
    // The results of these reads are ignored on purpose: a failure sticks in the Reader, and the
    // single ok test after the last read catches it.
    r.number(dict, "maxParticles", maxParticles);
    r.number(dict, "duration", c.duration);
    r.number(dict, "particleLifespan", c.lifespan);
    r.number(dict, "particleLifespanVariance", c.lifespanVariance);
    r.number(dict, "angle", c.angle);
    r.number(dict, "angleVariance", c.angleVariance);
    r.number(dict, "startParticleSize", c.startSize);
    r.number(dict, "startParticleSizeVariance", c.startSizeVariance);
    r.number(dict, "finishParticleSize", c.finishSize);
    r.number(dict, "finishParticleSizeVariance", c.finishSizeVariance);
    r.number(dict, "rotationStart", c.startSpin);
    r.number(dict, "rotationStartVariance", c.startSpinVariance);
    r.number(dict, "rotationEnd", c.finishSpin);
    r.number(dict, "rotationEndVariance", c.finishSpinVariance);
    static constexpr const char* kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        // Forms key names such as "startColorRed" and "finishColorVarianceAlpha"; the index i must
        // match the channel order red, green, blue, alpha in the config arrays.
        std::string ch = kChannels[i];
        r.number(dict, ("startColor" + ch).c_str(), c.startColor[i]);
        r.number(dict, ("startColorVariance" + ch).c_str(), c.startColorVariance[i]);
        r.number(dict, ("finishColor" + ch).c_str(), c.finishColor[i]);
        r.number(dict, ("finishColorVariance" + ch).c_str(), c.finishColorVariance[i]);
    }
    r.number(dict, "sourcePositionVariancex", c.sourcePositionVariance.x);
    r.number(dict, "sourcePositionVariancey", c.sourcePositionVariance.y);
    r.number(dict, "emitterType", emitter);
    r.number(dict, "gravityx", c.gravity.x);
    r.number(dict, "gravityy", c.gravity.y);
    r.number(dict, "speed", c.speed);
    r.number(dict, "speedVariance", c.speedVariance);
    r.number(dict, "radialAcceleration", c.radialAccel);
    r.number(dict, "radialAccelVariance", c.radialAccelVariance);
    r.number(dict, "tangentialAcceleration", c.tangentialAccel);
    r.number(dict, "tangentialAccelVariance", c.tangentialAccelVariance);
    r.number(dict, "maxRadius", c.maxRadius);
    r.number(dict, "maxRadiusVariance", c.maxRadiusVariance);
    r.number(dict, "minRadius", c.minRadius);
    r.number(dict, "minRadiusVariance", c.minRadiusVariance);
    r.number(dict, "rotatePerSecond", c.rotatePerSecond);
    r.number(dict, "rotatePerSecondVariance", c.rotatePerSecondVariance);
    r.number(dict, "blendFuncDestination", blendDst);
    r.number(dict, "positionType", positionType);
    r.string(dict, "textureFileName", c.textureFile);
    if (!r.ok()) return false;

    if (maxParticles < 0) return r.fail("maxParticles is negative (" + num(maxParticles) + ")");
    // Too many particles is only worth a warning, since a smaller pool still works; a negative
    // count has no usable reading and fails above.
    if (maxParticles > kMaxParticles) {
        ELOG_WARN("particle file %s: maxParticles %.0f clamped to %d", name.c_str(), maxParticles,
                  kMaxParticles);
        maxParticles = kMaxParticles;
    }
    // Truncates, so 2.9 gives 2 particles. It comes after the clamp, which keeps the value within
    // int range.
    c.maxParticles = static_cast<int>(maxParticles);
    // Compared exactly, so a fractional type such as 0.5 is refused and not rounded to a
    // neighbour.
    if (emitter != 0 && emitter != 1)
        return r.fail("emitterType " + num(emitter) + " is neither 0 (gravity) nor 1 (radius)");
    c.emitter = emitter == 1 ? ParticleConfig::Emitter::Radius : ParticleConfig::Emitter::Gravity;
    c.additive = blendDst == 1;  // GL_ONE
    if (positionType != 0 && positionType != 1 && positionType != 2)
        return r.fail("positionType " + num(positionType) + " is not 0, 1 or 2");
    c.positionType = static_cast<int>(positionType);
    // Folds all negative durations into the one value that means endless; update tests only for >=
    // 0.
    if (c.duration < 0) c.duration = -1;
    config = c;
    return true;
}

namespace {
// Parsed particle files by resolved path, with the version of the file they came from.
struct CachedConfig {
    FileUtils::Stamp stamp;
    ParticleConfig config;
};
// The map is built on the first call and then shared, so it doesn't depend on the order in which
// global objects are constructed.
std::unordered_map<std::string, CachedConfig>& configCache() {
    static std::unordered_map<std::string, CachedConfig> cache;
    return cache;
}
}  // namespace

bool ParticleSystem::loadConfig(const std::string& plistFile, ParticleConfig& config,
                                std::string* problem) {
    FileUtils& fu = FileUtils::getInstance();
    // Used here only to report problems with finding and reading the file; parseConfig makes its
    // own Reader for the contents.
    Reader r(plistFile, problem);
    if (plistFile.empty()) return r.fail("no file name given");
    std::string path = fu.fullPathForFilename(plistFile);
    if (path.empty()) return r.fail("not found");
    // Screens make the same few emitters again and again: a file is parsed once while it
    // stays the same. Bad files are not kept, so each use reports its problem.
    FileUtils::Stamp stamp = FileUtils::stampOf(path);
    auto& cache = configCache();
    if (auto it = cache.find(path); it != cache.end()) {
        if (it->second.stamp == stamp) {
            config = it->second.config;
            return true;
        }
        // The stale entry has to go before the reload, because emplace below wouldn't replace an
        // existing key. If the new contents are bad, no old config stays behind.
        cache.erase(it);
    }
    // The stamp was taken before this read. If the file changes in between, the entry carries the
    // older stamp, so the next load sees a mismatch and parses again.
    std::string xml = fu.getStringFromFile(plistFile);
    if (xml.empty()) return r.fail("empty or unreadable");
    if (!parseConfig(xml, plistFile, config, problem)) return false;
    cache.emplace(std::move(path), CachedConfig{stamp, config});
    return true;
}

// Running systems aren't affected, since each one holds its own copy of the config.
void ParticleSystem::clearConfigCache() { configCache().clear(); }

// The paths come in the map's order, which is unspecified; sort them if order matters.
std::vector<std::string> ParticleSystem::cachedConfigPaths() {
    std::vector<std::string> paths;
    for (const auto& [path, cached] : configCache()) paths.push_back(path);
    return paths;
}

// ---- construction
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return makeAutoreleased<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return makeAutoreleased<ParticleSystem>(config);
}

bool ParticleSystem::init(const std::string& plistFile) {
    _file = plistFile;
    ParticleConfig config;
    bool loaded = loadConfig(plistFile, config);
    // The config overload sets _valid and _active to true, so both are overwritten after this call
    // and not before it. A failed load uses the default config, whose pool has no slots.
    init(loaded ? config : ParticleConfig{});
    _valid = loaded;
    _active = loaded;
    if (loaded && !_config.textureFile.empty()) {
        // Particle files name their picture relative to themselves; fall back to the plain name.
        std::string dir;
        // For "fx/fire.plist" dir becomes "fx/", and a picture "spark.png" is tried as
        // "fx/spark.png" and then as "spark.png". Without a slash dir stays empty and only the
        // plain name is tried.
        if (size_t slash = plistFile.rfind('/'); slash != std::string::npos)
            dir = plistFile.substr(0, slash + 1);
        FileUtils& fu = FileUtils::getInstance();
        std::string name = !dir.empty() && fu.isFileExist(dir + _config.textureFile)
                               ? dir + _config.textureFile
                               : _config.textureFile;
        if (fu.isFileExist(name)) {
            _texture = TextureCache::getInstance().addImage(name);
            // This reference is given back in the destructor.
            if (_texture) _texture->retain();
        } else {
            ELOG_WARN("particle file %s: picture %s not found; particles draw as dots",
                      plistFile.c_str(), _config.textureFile.c_str());
        }
    }
    return true;  // a bad file still gives a node
}

bool ParticleSystem::init(const ParticleConfig& config) {
    _config = config;
    // Configs made in code don't pass through parseConfig, so the pool limit is enforced again
    // here.
    _config.maxParticles = std::clamp(_config.maxParticles, 0, kMaxParticles);
    // Here any value other than 1 or 2 means Free, while parseConfig refuses such values.
    _positionType = _config.positionType == 1   ? PositionType::Relative
                    : _config.positionType == 2 ? PositionType::Grouped
                                                : PositionType::Free;
    _valid = true;
    _active = true;
    // Has to follow the copy and clamp of _config, because the pool is sized from them.
    applyConfig();
    return true;
}

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

// Rebuilds the pool and the birth rate from _config. 200 particles living 2 seconds need 200 / 2 =
// 100 births a second. With no average lifespan that division is impossible, so the rate becomes
// 30 times the pool size.
void ParticleSystem::applyConfig() {
    _particles.assign(static_cast<size_t>(_config.maxParticles), Particle{});
    _count = 0;
    // Enough births a second to keep the pool full at the average lifespan.
    _emissionRate = _config.lifespan > 0
                        ? static_cast<float>(_config.maxParticles) / _config.lifespan
                        : static_cast<float>(_config.maxParticles) * 30;
    _emitCounter = 0;
    _elapsed = 0;
}

// ---- control
void ParticleSystem::resetSystem() {
    // Keeps a system whose file failed to load inactive, even when game code restarts it.
    if (!_valid) return;
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    // Enough to drop all particles: slots past _count are ignored, and emitOne resets a slot
    // before using it.
    _count = 0;
}

void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    // Drops births still owed, so a later restart doesn't begin with them.
    _emitCounter = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Re-armed on every entry: a cleanup (removal) drops scheduled call-backs.
    if (!isScheduled(kStepKey)) schedule([this](float dt) { update(dt); }, 0, kStepKey);
}

// Each mode decides what the particle's offset hangs on. Free and Relative use only the linear
// part of the transform (a, b, c, d), which turns and scales the offset, and take the place from
// origin. With a scale of 2 and no rotation, offset (3, 4) lands at origin + (6, 8).
Vec2 ParticleSystem::getParticleWorldPosition(const Particle& p) const {
    AffineTransform t = getNodeToWorldTransform();
    switch (_positionType) {
        case PositionType::Grouped: {
            // Particle offsets are measured from the emitter point (the node's position).
            Vec2 anchor{getAnchorPoint().x * getContentSize().width,
                        getAnchorPoint().y * getContentSize().height};
            // The full transform applies, translation included, so these particles shift as soon
            // as the node does.
            return t.apply(anchor + p.pos);
        }
        case PositionType::Relative: {
            // origin was stored in parent space and is converted on each call, so the particles
            // follow a moving parent but not the emitter's own movement.
            Vec2 origin = getParent() ? getParent()->convertToWorldSpace(p.origin) : p.origin;
            return origin + Vec2{t.a * p.pos.x + t.c * p.pos.y, t.b * p.pos.x + t.d * p.pos.y};
        }
        case PositionType::Free:
        default:
            return p.origin + Vec2{t.a * p.pos.x + t.c * p.pos.y, t.b * p.pos.x + t.d * p.pos.y};
    }
}

// ---- simulation
void ParticleSystem::emitOne() {
    // The first free slot. The caller must make sure that _count is below the pool size, as
    // update's loop does.
    Particle& p = _particles[static_cast<size_t>(_count)];
    const ParticleConfig& c = _config;
    // Clears what the slot's last particle left, since the code below doesn't set all fields for
    // both emitter types.
    p = Particle{};
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * randomMinus1To1());
    // Also protects the divisions by timeToLive below. The caller still charges one interval for
    // this birth, so its loop goes on to end.
    if (p.timeToLive <= 0) return;  // born dead: not counted
    // Braces fix the evaluation order from left to right, so x gets the earlier draw and y the
    // later one.
    p.pos = {c.sourcePositionVariance.x * randomMinus1To1(),
             c.sourcePositionVariance.y * randomMinus1To1()};
    if (_positionType == PositionType::Free)
        p.origin = convertToWorldSpaceAR(Vec2());
    else if (_positionType == PositionType::Relative)
        p.origin = getPosition();

    for (int i = 0; i < 4; ++i) {
        float start =
            std::clamp(c.startColor[i] + c.startColorVariance[i] * randomMinus1To1(), 0.0f, 1.0f);
        float end =
            std::clamp(c.finishColor[i] + c.finishColorVariance[i] * randomMinus1To1(), 0.0f, 1.0f);
        p.color[i] = start;
        // Change per second that reaches the end value just as life runs out: from 1 to 0 over 2
        // seconds is -0.5.
        p.deltaColor[i] = (end - start) / p.timeToLive;
    }
    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * randomMinus1To1());
    p.size = startSize;
    // A negative finish size leaves deltaSize at 0, so the particle keeps its start size.
    if (c.finishSize >= 0) {
        float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / p.timeToLive;
    }
    float startSpin = c.startSpin + c.startSpinVariance * randomMinus1To1();
    float endSpin = c.finishSpin + c.finishSpinVariance * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / p.timeToLive;

    float a = toRadians(c.angle + c.angleVariance * randomMinus1To1());
    if (c.emitter == ParticleConfig::Emitter::Gravity) {
        float speed = c.speed + c.speedVariance * randomMinus1To1();
        p.dir = Vec2{std::cos(a), std::sin(a)} * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * randomMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * randomMinus1To1();
    } else {
        // The particle travels from maxRadius to minRadius: from 100 to 20 over 4 seconds is -20 a
        // second.
        float startRadius = c.maxRadius + c.maxRadiusVariance * randomMinus1To1();
        float endRadius = c.minRadius + c.minRadiusVariance * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / p.timeToLive;
        p.angle = a;
        // Holds radians per second in spite of its name, because update adds it to angle, which is
        // in radians.
        p.degreesPerSecond =
            toRadians(c.rotatePerSecond + c.rotatePerSecondVariance * randomMinus1To1());
        // Replaces the random start offset chosen above. The minus signs put angle 0 on the left
        // of the centre, and update must use the same formula or particles would jump on their
        // first step.
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    ++_count;
}

// Births come first, then ageing and movement, so a newborn is already moved by dt in the same
// call.
void ParticleSystem::update(float dt) {
    // Written as a negation so that a NaN step is refused too.
    if (!(dt > 0)) return;
    const int capacity = static_cast<int>(_particles.size());
    if (_active && _emissionRate > 0) {
        const float interval = 1.0f / _emissionRate;
        // Time isn't saved up while the pool is full; otherwise a burst of births would follow as
        // soon as slots came free.
        if (_count < capacity) _emitCounter += dt;
        // Never owe more births than the pool can hold, however long the frame was.
        _emitCounter = std::min(_emitCounter, interval * static_cast<float>(capacity + 1));
        // At 100 births a second the interval is 0.01. A step of 0.035 gives three births and
        // carries 0.005 over, which keeps the rate steady across uneven frames.
        while (_count < capacity && _emitCounter > interval) {
            emitOne();
            _emitCounter -= interval;
        }
        _elapsed += dt;
        // Tested after the births, so even a duration of 0 lets the first update emit.
        if (_config.duration >= 0 && _elapsed > _config.duration) stopSystem();
    }

    const bool gravity = _config.emitter == ParticleConfig::Emitter::Gravity;
    // No increment here: after a death, slot i holds the particle moved in from the end, which
    // hasn't been stepped yet.
    for (int i = 0; i < _count;) {
        Particle& p = _particles[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Keep the live ones packed at the front.
            p = _particles[static_cast<size_t>(--_count)];
            continue;
        }
        if (gravity) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly on the emission point has no outward direction; skipping the
            // division avoids NaN.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned by 90 degrees counter-clockwise: (1, 0) becomes (0, 1),
            // scaled by the acceleration.
            Vec2 tangential{-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel};
            Vec2 accel = radial * p.radialAccel + tangential + _config.gravity;
            // Velocity changes before position, so this step's acceleration already counts in this
            // step's movement.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        for (int k = 0; k < 4; ++k)
            p.color[k] = std::clamp(p.color[k] + p.deltaColor[k] * dt, 0.0f, 1.0f);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // A system whose file failed is inactive and empty from the start, so with this option it is
    // removed on its first update.
    if (_autoRemove && !_active && _count == 0 && getParent()) {
        // Last thing done here: the removal may destroy this node.
        removeFromParent();
    }
}

}  // namespace engine
