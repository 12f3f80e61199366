/*
 * Turns a JSON manifest into checked entries for a caller to expand. parseManifest reads the file,
 * validates the top level and the defaults, then passes the list elements one by one to the
 * callback, which can apply mergeEntry, the typed getters and parseSeries. Those helpers report a
 * mistake by throwing through fail, and parseManifest catches it per entry, so one bad entry does
 * not hide mistakes in the next. A Series numbers its files with a flat index, which values()
 * turns into the numbers that formatPattern writes into a name.
 */
#include "tools/assetgen/Manifest.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace assetgen {

namespace fs = std::filesystem;

void fail(const std::string& message) { throw ManifestError(message); }

uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    // The byte is xored in before the multiplication, which wraps modulo 2^64. Reading through
    // unsigned char keeps bytes above 127 from being sign-extended into the hash.
    for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
    return h;
}

std::string hexHash(const std::string& text) {
    // Sixteen hex digits plus the terminating null; the zero padding gives the result a fixed
    // length.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(fnv1a(text)));
    return buffer;
}

// Fills placeholders from left to right, so "img%03d" with 7 gives "img007". Surplus values are
// ignored.
std::string formatPattern(const std::string& pattern, const std::vector<int>& values,
                          int* placeholders) {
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
        const bool zero = j < pattern.size() && pattern[j] == '0';
        if (zero) ++j;
        int width = 0;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
            width = width * 10 + (pattern[j++] - '0');
        // Anything that is not a placeholder, or asks for a width above 9, is kept as text: just
        // the '%' is written here, and the loop then copies the characters after it as usual.
        if (j >= pattern.size() || pattern[j] != 'd' || width > 9) {
            out += '%';
            continue;
        }
        ++count;
        if (next < values.size()) {
            std::string digits = std::to_string(values[next++]);
            if (static_cast<int>(digits.size()) < width)
                digits.insert(0, static_cast<size_t>(width) - digits.size(), zero ? '0' : ' ');
            out += digits;
        } else {
            // Counted but not filled, which lets countPlaceholders pass an empty list of values.
            out.append(pattern, i, j - i + 1);
        }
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

void checkKeys(const json& object, const std::set<std::string>& allowed, const char* what) {
    for (const auto& [key, value] : object.items()) {
        (void)value;
        if (!allowed.count(key)) fail("unknown key \"" + key + "\" in " + what);
    }
}

// The result refers into object, so it must not be used after object is destroyed or that key is
// removed.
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

// The fallback is returned without a range check, so a caller can pass one outside lo to hi as a
// mark for "not given". parseStyle does so with 0 for "fontSize", whose given values run from 4 to
// 512.
int getInt(const json& object, const char* key, int fallback, int lo, int hi) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    // The bounds are compared as long long, so 5000000000 is refused here instead of being
    // narrowed by get<int> below.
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

Rgba colourValue(const json& value, const char* key) {
    std::optional<Rgba> c;
    if (value.is_string()) c = parseHex(value.get<std::string>());
    if (!c) fail(std::string("\"") + key + "\" must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return *c;
}

std::optional<Rgba> getColour(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return colourValue(*it, key);
}

void checkOutputPath(const std::string& path) {
    const fs::path p(path);
    if (path.empty() || p.is_absolute() || path.find('\\') != std::string::npos)
        fail("path \"" + path + "\" must be relative, with '/' separators");
    for (const auto& part : p) {
        const std::string s = part.string();
        // A trailing slash also ends up here, because "a/" iterates as "a" followed by an empty
        // part.
        if (s.empty() || s == "." || s == "..")
            fail("path \"" + path + "\" must not contain empty, '.' or '..' parts");
    }
    if (path == kIndexName) fail("path \"" + path + "\" is reserved");
}

size_t Series::count() const {
    size_t n = 1;
    for (size_t i = 0; i < from.size(); ++i) n *= static_cast<size_t>(to[i] - from[i] + 1);
    return n;
}

// Treats flat as a number with one digit per range and peels digits off from the last range. With
// from {1, 0} and to {2, 2}, flat 4 gives 4 % 3 = 1 for the last position, then 4 / 3 = 1 picks
// the second value of the first, so the result is {2, 1}. Callers keep flat below count(); larger
// values wrap round.
std::vector<int> Series::values(size_t flat) const {
    std::vector<int> v(from.size());
    for (size_t i = from.size(); i-- > 0;) {
        const size_t span = static_cast<size_t>(to[i] - from[i] + 1);
        v[i] = from[i] + static_cast<int>(flat % span);
        flat /= span;
    }
    return v;
}

namespace {

std::vector<int> rangeBounds(const json& value, const char* key) {
    std::vector<int> out;
    auto one = [&](const json& v) {
        // The limit on the magnitude keeps to - from + 1 at 2000001 or less, so the int arithmetic
        // on spans cannot overflow.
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

// Runs before the entry has been validated. On a non-object find returns end(), so the text falls
// back to the list name and index, and mergeEntry reports the wrong type later.
std::string describeEntry(const char* list, size_t index, const json& entry) {
    std::string where = std::string(list) + "[" + std::to_string(index) + "]";
    for (const char* key : {"path", "pattern"}) {
        auto it = entry.find(key);
        if (it != entry.end() && it->is_string())
            return where + " \"" + it->get<std::string>() + "\"";
    }
    return where;
}

}  // namespace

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
    // The product is tested after each factor, so it is rejected before it can grow far beyond the
    // limit. A Series that passes can be counted without another check.
    size_t n = 1;
    for (size_t i = 0; i < s.from.size(); ++i) {
        n *= static_cast<size_t>(s.to[i] - s.from[i] + 1);
        if (n > static_cast<size_t>(kMaxSeries))
            fail("a series may expand to at most " + std::to_string(kMaxSeries) + " files");
    }
    return s;
}

json mergeEntry(const json& raw, const json& defaults, const std::set<std::string>& allowed) {
    if (!raw.is_object()) fail("an entry must be an object");
    checkKeys(raw, allowed, "entry");
    json e = defaults;
    // The merge is shallow: a key in the entry replaces the whole default value, including lists
    // such as "size". The exclusivity checks below therefore look at the merged result.
    for (const auto& [key, value] : raw.items()) e[key] = value;
    const bool isSeries = e.contains("pattern");
    if (isSeries && e.contains("path")) fail("give \"path\" or \"pattern\", not both");
    if (!isSeries && !e.contains("path")) fail("missing \"path\" (or \"pattern\" for a series)");
    return e;
}

void parseManifest(const fs::path& file, const char* listKey,
                   const std::set<std::string>& styleKeys, std::vector<std::string>& errors,
                   const ExpandEntry& expand) {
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
        // Drops the library's bracketed prefix, such as "[json.exception.parse_error.101] ", and
        // keeps the readable part after it.
        std::string what = e.what();
        if (auto pos = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && pos != std::string::npos)
            what = what.substr(pos + 2);
        errors.push_back(name + ": invalid JSON: " + what);
        return;
    }
    json defaults = json::object();
    // A mistake at the top level ends the file with a single error, since entries cannot be
    // expanded without a valid list and defaults.
    try {
        if (!doc.is_object())
            fail(std::string("the manifest must be an object with a \"") + listKey + "\" list");
        checkKeys(doc, {listKey, "defaults", "comment"}, "the manifest");
        if (auto it = doc.find("defaults"); it != doc.end()) {
            if (!it->is_object()) fail("\"defaults\" must be an object");
            checkKeys(*it, styleKeys, "\"defaults\"");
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
        // Just ManifestError is turned into a message; another exception type thrown by expand
        // leaves this function.
        try {
            expand(list[i], defaults, name + ": " + where);
        } catch (const ManifestError& e) {
            errors.push_back(name + ": " + where + ": " + e.what());
        }
    }
}

}  // namespace assetgen
