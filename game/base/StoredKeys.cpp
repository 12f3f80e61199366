/*
 * Builds one lookup table from the typed key constants and carries out their reads and writes on
 * the settings store. The two halves are independent: get and set work straight from a key
 * constant, while findStoredKey searches the table for callers that have only a name as text. Both
 * rest on the same naming rule for families, prefix + number + suffix, which name() applies and
 * isFamilyMember checks in reverse.
 */
#include "game/base/StoredKeys.h"

#include <array>
#include <charconv>
#include <string>

#include "engine/platform/SettingsStore.h"

namespace keys {
namespace {

using Type = engine::SettingsStore::Type;

// The entry overloads flatten each key type into one record. Only the default matching the type
// field carries meaning; the other two are fillers.
constexpr StoredKeyInfo entry(const BoolKey& k) {
    return {k.name, "", false, Type::Bool, k.def, 0, "", k.readByGame};
}
constexpr StoredKeyInfo entry(const IntKey& k) {
    return {k.name, "", false, Type::Integer, false, k.def, "", k.readByGame};
}
constexpr StoredKeyInfo entry(const StringKey& k) {
    return {k.name, "", false, Type::String, false, 0, k.def, k.readByGame};
}
// For a family the name field holds just the prefix, so it must not be compared as a full key
// name.
constexpr StoredKeyInfo entry(const BoolKeyFamily& k) {
    return {k.prefix, k.suffix, true, Type::Bool, k.def, 0, "", k.readByGame};
}
constexpr StoredKeyInfo entry(const StringKeyFamily& k) {
    return {k.prefix, k.suffix, true, Type::String, false, 0, k.def, k.readByGame};
}

// A key added to the header must be listed here as well: get and set would work without it, but
// findStoredKey and allStoredKeys would not know it.
constexpr std::array kAll{
    entry(soundState),
    entry(touchState),
    entry(MoreAppClick),
    entry(privacyload),
    entry(downloadBigBanner),
    entry(downloadmoreapps),
    entry(dDone),
    entry(exitVisible),
    entry(rulesMetaResponce),
    entry(adImagePath),
    entry(newImagePath),
    entry(exitImagePath),
    entry(rulesExitMetaResponce),
    entry(downloadExitImageComplete),
    entry(downloadAdImageComplete),
    entry(downloadThumbImageComplete),
    entry(status),
    entry(laodingImages),
    entry(rulesloadBiggerBannerResponce),
    entry(rulesloadMoreAppResponce),
    entry(gameName),
    entry(BiggBannerlinkget),
    entry(ImagePathgameName),
    entry(downloadComplete1gameName),
    entry(moregameName),
    entry(moregamelinkget),
    entry(ImagePathmoregameName),
    entry(downloadCompletemoregameName),
    entry(internetoff),
    entry(hidetestbaanner),
    entry(isOnMain),
    entry(isOnLoading),
    entry(BigBannerload),
    entry(useCase),
    entry(load),
    entry(show),
    entry(HandPointerPosition),
    entry(GirlSelection),
    entry(handOnScene),
};

// prefix + decimal number without leading zeros + suffix
bool isFamilyMember(const StoredKeyInfo& k, std::string_view name) {
    std::string_view prefix = k.name, suffix = k.suffix;
    // Demands at least one character between prefix and suffix, which also keeps the length
    // computed below from wrapping under zero. "ImagePathmoregameName.jpg" has 25 characters,
    // exactly 21 + 4, and is refused; with "12" before the suffix it has 27 and leaves "12" to
    // check.
    if (name.size() <= prefix.size() + suffix.size()) return false;
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // "0" passes but "07" does not, since std::to_string never writes a leading zero. A minus sign
    // fails the digit test below, so names made from a negative number are not found.
    if (digits.size() > 1 && digits[0] == '0') return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

std::span<const StoredKeyInfo> allStoredKeys() { return kAll; }

// Returns a pointer into the static table, so it stays valid and must not be freed. A bare family
// prefix such as "gameName" gives null: the first loop skips families and the second needs a
// number.
const StoredKeyInfo* findStoredKey(std::string_view name) {
    for (const auto& k : kAll)
        if (!k.family && name == k.name) return &k;
    // Exact names first: "gameName0" must not hide behind a longer family prefix or vice versa.
    for (const auto& k : kAll)
        if (k.family && isFamilyMember(k, name)) return &k;
    return nullptr;
}

std::string defaultText(const StoredKeyInfo& key) {
    switch (key.type) {
        case Type::Bool:
            return key.boolDefault ? "true" : "false";
        case Type::Integer:
            return std::to_string(key.intDefault);
        case Type::String:
            return key.stringDefault;
    }
    // Reached only if the type holds a value outside the three cases.
    return {};
}

engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }

// The type of the key constant picks the overload, so a read uses the store's accessor for that
// type and passes the default declared with the key.
bool get(const BoolKey& key) { return store().getBoolForKey(key.name, key.def); }
int get(const IntKey& key) { return store().getIntegerForKey(key.name, key.def); }
std::string get(const StringKey& key) { return store().getStringForKey(key.name, key.def); }
void set(const BoolKey& key, bool value) { store().setBoolForKey(key.name, value); }
void set(const IntKey& key, int value) { store().setIntegerForKey(key.name, value); }
void set(const StringKey& key, std::string_view value) { store().setStringForKey(key.name, value); }

// The family versions compose the full name for each call: moregameName with n = 3 reads or writes
// "moregameName3". The number is not range-checked, and all members share the family's default.
bool get(const BoolKeyFamily& f, int n) { return store().getBoolForKey(f.name(n), f.def); }
std::string get(const StringKeyFamily& f, int n) {
    return store().getStringForKey(f.name(n), f.def);
}
void set(const BoolKeyFamily& f, int n, bool value) { store().setBoolForKey(f.name(n), value); }
void set(const StringKeyFamily& f, int n, std::string_view value) {
    store().setStringForKey(f.name(n), value);
}

}  // namespace keys
