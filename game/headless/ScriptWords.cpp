// Reading a script line's words: numbers, counts, targets, value types and node properties.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/scene/Node.h"
#include "game/headless/ScriptRows.h"

namespace headless {

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Six significant digits without trailing zeros: 0.5 prints as "0.5", 86400 as "86400" and 1234567
// as "1.23457e+06".
std::string fmt(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// Decimal only ("0x10" is not 16, as strtod would have it); an optional leading '+'.
bool parseNumber(const std::string& s, double& out) {
    // `from_chars` does not accept a leading '+', so it is stepped over here.
    const char* first = s.data() + (s.starts_with('+') ? 1 : 0);
    const char* last = s.data() + s.size();
    // Refuses an empty word, a lone "+", "++1" and "+-1". The last needs its own test, because
    // after the skipped plus the rest, "-1", would parse.
    if (first == last || *first == '+' || (first != s.data() && *first == '-')) return false;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(first, last, out, std::chars_format::general);
    // The whole word has to be used up, so "12abc" fails, and `isfinite` turns away "inf" and
    // "nan", which `from_chars` accepts. `out` may already be written when this is false, so
    // callers use it only on true.
    return ec == std::errc() && end == last && std::isfinite(out);
#else
    // A library without floating-point from_chars (the browser build's): the same grammar,
    // checked here (digits, an optional fraction, an optional exponent), then strtod.
    const char* p = first + (*first == '-' ? 1 : 0);
    // Moves the shared `p` past a run of digits and returns how many there were, so zero means
    // none.
    auto digits = [&p, last] {
        const char* start = p;
        while (p != last && *p >= '0' && *p <= '9') ++p;
        return p - start;
    };
    long whole = digits(), fraction = 0;
    if (p != last && *p == '.') {
        ++p;
        fraction = digits();
    }
    // One digit on either side of the point is enough: "1." and ".5" pass, "." does not.
    if (whole + fraction == 0) return false;
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != last && (*p == '+' || *p == '-')) ++p;
        if (digits() == 0) return false;
    }
    if (p != last) return false;
    out = std::strtod(std::string(first, last).c_str(), nullptr);
    // The grammar above lets "1e999" through; `strtod` makes it infinite and it is refused here.
    return std::isfinite(out);
#endif
}

bool parseInt(const std::string& s, int& out) {
    // Needed because `strtol` on an empty string stops at its start, which is also its end, and
    // the test below would accept it as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // Reaching the end of the string rules out "12x" and "1.5".
    if (end != s.c_str() + s.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Case matters, so "True" is refused. The comma expressions set `out` and then return true; on
// false `out` is left alone.
bool parseBool(const std::string& s, bool& out) {
    if (s == "true" || s == "1") return out = true, true;
    if (s == "false" || s == "0") return out = false, true;
    return false;
}

engine::SettingsStore::Type valueTypeNamed(const std::string& name) {
    if (name == "bool") return engine::SettingsStore::Type::Bool;
    if (name == "int") return engine::SettingsStore::Type::Integer;
    if (name == "string") return engine::SettingsStore::Type::String;
    throw ParseFail{"type must be bool, int or string, not " + inQuotes(name)};
}

// Only whether the value parses counts; the parsed results are dropped. A string type accepts any
// text.
void checkValue(engine::SettingsStore::Type type, const std::string& value) {
    bool b;
    int i;
    if (type == engine::SettingsStore::Type::Bool && !parseBool(value, b))
        throw ParseFail{"a bool value is true or false, not " + inQuotes(value)};
    if (type == engine::SettingsStore::Type::Integer && !parseInt(value, i))
        throw ParseFail{"an int value must be a whole number, not " + inQuotes(value)};
}

namespace {

// In the order of Property; the first five are the ones `remember` stores.
constexpr PropertyInfo kProperties[] = {
    {"x", Property::X, 0.5, [](const engine::Node* n) { return double(n->getPositionX()); }},
    {"y", Property::Y, 0.5, [](const engine::Node* n) { return double(n->getPositionY()); }},
    {"scaleX", Property::ScaleX, 0.01,
     [](const engine::Node* n) { return double(n->getScaleX()); }},
    {"scaleY", Property::ScaleY, 0.01,
     [](const engine::Node* n) { return double(n->getScaleY()); }},
    {"opacity", Property::Opacity, 0.5,
     [](const engine::Node* n) { return double(n->getOpacity()); }},
    {"visible", Property::Visible, 0,
     [](const engine::Node* n) { return n->isVisible() ? 1.0 : 0.0; }},
    {"z", Property::Z, 0, [](const engine::Node* n) { return double(n->getLocalZOrder()); }},
};
// Counts rows from the top of the table, so a further property for `remember` has to go before
// `visible`, with this number raised and the enum kept in step.
constexpr size_t kRememberable = 5;

// Far beyond any screen, and well inside a float (a double past FLT_MAX does not convert).
constexpr double kMaxCoordinate = 1e6;

// `word` is the text as the script has it, for the message. Exactly 1000000 is still accepted.
float coordinate(double v, const std::string& word) {
    if (std::fabs(v) > kMaxCoordinate)
        throw ParseFail{"a coordinate must be within +-1000000, not " + inQuotes(word)};
    return static_cast<float>(v);
}

}  // namespace

// A direct index with no search, which is why the table must stay in the order of the enum.
const PropertyInfo& propertyInfo(Property p) { return kProperties[static_cast<size_t>(p)]; }

std::string Words::next(const char* what) {
    // The limit is `_end`, not the size of the line, so a reader made by `head` cannot run into
    // the words kept back for its parent. `what` completes the message, as in "missing the path".
    if (done()) throw ParseFail{std::string("missing ") + what};
    return _w[_i++];
}

double Words::number(const char* what) {
    std::string s = next(what);
    double v;
    if (!parseNumber(s, v))
        throw ParseFail{std::string(what) + " must be a number, not " + inQuotes(s)};
    return v;
}

int Words::integer(const char* what) {
    std::string s = next(what);
    int v;
    if (!parseInt(s, v))
        throw ParseFail{std::string(what) + " must be a whole number, not " + inQuotes(s)};
    return v;
}

int Words::count(const char* what, int min, int max, const char* maxNote) {
    int v = integer(what);
    // The lower limit is inclusive, and a `min` of 0 gets its own wording: -1 "must not be
    // negative", while 0 against a `min` of 1 "must be at least 1".
    if (v < min)
        throw ParseFail{std::string(what) + (min == 0
                                                 ? " must not be negative"
                                                 : " must be at least " + std::to_string(min))};
    if (v > max)
        throw ParseFail{std::string(what) + " must be at most " + std::to_string(max) + maxNote};
    return v;
}

double Words::seconds(const char* what) {
    double v = number(what);
    if (v < 0) throw ParseFail{std::string(what) + " must not be negative"};
    // Both ends are allowed: 0 and 86400 pass.
    if (v > kMaxSeconds)
        throw ParseFail{std::string(what) + " must be at most " + fmt(kMaxSeconds) + " (a day)"};
    return v;
}

// Takes one word for a path and two for a point. `x` and `y` hold the offset in the first case,
// zero unless given, and the point itself in the second, so readers of a `Target` must look at
// `isPath` first.
Target Words::target(const char* what) {
    Target t;
    std::string s = next(what);
    if (s.starts_with('@')) {
        t.isPath = true;
        t.text = s;
        std::string body = s.substr(1);
        // The offset begins at the first '+'. For "@menu/playBtn+10,-5" that is position 12 of
        // `body`, leaving the path "menu/playBtn" and "10,-5", which splits at the comma into x 10
        // and y -5.
        size_t plus = body.find('+');
        if (plus != std::string::npos) {
            std::string off = body.substr(plus + 1);
            body = body.substr(0, plus);
            size_t comma = off.find(',');
            double dx = 0, dy = 0;
            if (comma == std::string::npos || !parseNumber(off.substr(0, comma), dx) ||
                !parseNumber(off.substr(comma + 1), dy))
                throw ParseFail{"offset of " + inQuotes(s) + " must be +DX,DY"};
            t.x = coordinate(dx, s);
            t.y = coordinate(dy, s);
        }
        // Tested after the offset is cut off, so "@+1,2" is refused as well as a bare "@".
        if (body.empty()) throw ParseFail{"empty path in " + inQuotes(s)};
        t.path = body;
        return t;
    }
    double x = 0, y = 0;
    if (!parseNumber(s, x))
        throw ParseFail{std::string(what) + " must be X Y or @PATH, not " + inQuotes(s)};
    std::string ys = next("the y of the target");
    if (!parseNumber(ys, y))
        throw ParseFail{"the y of the target must be a number, not " + inQuotes(ys)};
    t.x = coordinate(x, s);
    t.y = coordinate(y, ys);
    t.text = s + " " + ys;
    return t;
}

Target Words::path() {
    // Reads either form first, so "120 40" is taken whole and then refused with the name of the
    // form, while "120" alone already fails for its missing y. `setForm` has to come before this
    // for the message to name anything.
    Target t = target("the path");
    if (!t.isPath) throw ParseFail{_form + " takes a @PATH"};
    return t;
}

const PropertyInfo& Words::property(const char* what, bool rememberable) {
    std::string name = next(what);
    // Shortening the search is what keeps `visible` and `z` from `remember`; the message then
    // leaves them out too. The returned reference points into the static table and outlives this
    // reader.
    const size_t n = rememberable ? kRememberable : std::size(kProperties);
    for (size_t i = 0; i < n; ++i)
        if (kProperties[i].name == name) return kProperties[i];
    throw ParseFail{std::string("property must be x, y, scaleX, scaleY or opacity") +
                    (rememberable ? "" : ", or visible or z") + ", not " + inQuotes(name)};
}

// Called once a form has read all it knows; the first word left over is the one named.
void Words::end() {
    if (!done()) throw ParseFail{"unexpected " + inQuotes(_w[_i])};
}

}  // namespace headless
