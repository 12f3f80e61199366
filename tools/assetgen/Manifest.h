#pragma once
// Reading manifests: typed access to entry keys with one error message per mistake, name
// patterns and series, output-path checks, and the walk over one manifest file's entries.
//
// Every check throws ManifestError; the walk turns it into `FILE: list[i] "path": message`.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assetgen/Colour.h"

namespace assetgen {

using json = nlohmann::json;

inline constexpr const char* kIndexName = ".manifest-index.json";
inline constexpr int kMaxSeries = 10000;

struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message);

uint64_t fnv1a(const std::string& text);
std::string hexHash(const std::string& text);

// A placeholder is %d or %Nd / %0Nd (printf widths); %% is a literal percent sign.
// Returns the formatted text; placeholders beyond `values` stay as written.
std::string formatPattern(const std::string& pattern, const std::vector<int>& values,
                          int* placeholders = nullptr);
int countPlaceholders(const std::string& pattern);

// ---- typed access to entry keys
void checkKeys(const json& object, const std::set<std::string>& allowed, const char* what);
const json& require(const json& object, const char* key);
std::string getString(const json& object, const char* key, const std::string& fallback);
std::string requireString(const json& object, const char* key);
int getInt(const json& object, const char* key, int fallback, int lo, int hi);
double getNumber(const json& object, const char* key, double fallback, double lo, double hi);
bool getBool(const json& object, const char* key, bool fallback);
Rgba colourValue(const json& value, const char* key);
std::optional<Rgba> getColour(const json& object, const char* key);

// Output paths are relative to the output folder and may not climb out of it.
void checkOutputPath(const std::string& path);

// Expansion of "pattern" + "from"/"to": one or more index ranges, one per %d in the pattern.
struct Series {
    std::vector<int> from, to;
    size_t count() const;
    std::vector<int> values(size_t flat) const;  // the last position changes fastest
};
Series parseSeries(const json& entry, const std::string& pattern);

// An entry with its "defaults" merged under it; "path" and "pattern" are checked to be exclusive.
json mergeEntry(const json& raw, const json& defaults, const std::set<std::string>& allowed);

// Reads one manifest whose entries sit in `listKey`, checks its top level and "defaults"
// (against `styleKeys`), and hands each entry to `expand` with the defaults and its origin
// ("FILE: list[i] "path""). Problems are appended to `errors`.
using ExpandEntry =
    std::function<void(const json& entry, const json& defaults, const std::string& origin)>;
void parseManifest(const std::filesystem::path& file, const char* listKey,
                   const std::set<std::string>& styleKeys, std::vector<std::string>& errors,
                   const ExpandEntry& expand);

}  // namespace assetgen
