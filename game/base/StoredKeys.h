#pragma once
// Every key the game keeps in the settings store, once, with its type and the default a read
// passes. All reads and writes in game/ go through these constants and the helpers below, so
// a key name is spelled in exactly one place (the stored spellings are kept as they are,
// misspellings included: the host app reads the same names).
//
// Keys the game only writes for the host ("exitVisible", "status", ...) carry the type's plain
// value (false, 0, "") as their default and `readByGame = false`; nothing here reads them, but
// the script player's `expect setting` needs an answer for an absent key.
//
// Numbered keys ("moregameName" + i) are families: prefix, decimal number without leading
// zeros, optional suffix ("ImagePathmoregameName" + k + ".jpg").
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/SettingsStore.h"

namespace keys {

struct BoolKey {
    const char* name;
    bool def;
    bool readByGame = true;
};
struct IntKey {
    const char* name;
    int def;
    bool readByGame = true;
};
struct StringKey {
    const char* name;
    const char* def;
    bool readByGame = true;
};

struct BoolKeyFamily {
    const char* prefix;
    const char* suffix;
    bool def;
    bool readByGame = true;
    std::string name(int n) const { return prefix + std::to_string(n) + suffix; }
};
struct StringKeyFamily {
    const char* prefix;
    const char* suffix;
    const char* def;
    bool readByGame = true;
    std::string name(int n) const { return prefix + std::to_string(n) + suffix; }
};

// ---- user setting and touch gate
inline constexpr BoolKey soundState{"soundState", true};
inline constexpr BoolKey touchState{"touchState", true};

// ---- switchboard between screens and overlays
inline constexpr BoolKey MoreAppClick{"MoreAppClick", false};
inline constexpr BoolKey privacyload{"privacyload", false};

// ---- per-run flags reset by launch
inline constexpr BoolKey downloadBigBanner{"downloadBigBanner", false};
inline constexpr BoolKey downloadmoreapps{"downloadmoreapps", false};
inline constexpr BoolKey dDone{"dDone", false};
inline constexpr BoolKey exitVisible{"exitVisible", false, false};

// ---- per-run values reset by the splash
inline constexpr StringKey rulesMetaResponce{"rulesMetaResponce", "", false};
inline constexpr StringKey adImagePath{"adImagePath", "", false};
inline constexpr StringKey newImagePath{"newImagePath", "", false};
inline constexpr StringKey exitImagePath{"exitImagePath", "", false};
inline constexpr StringKey rulesExitMetaResponce{"rulesExitMetaResponce", ""};
inline constexpr BoolKey downloadExitImageComplete{"downloadExitImageComplete", false};
inline constexpr BoolKey downloadAdImageComplete{"downloadAdImageComplete", false, false};
inline constexpr BoolKey downloadThumbImageComplete{"downloadThumbImageComplete", false, false};
inline constexpr BoolKey status{"status", false, false};
inline constexpr BoolKey laodingImages{"laodingImages", false, false};

// ---- promotion feed results
inline constexpr StringKey rulesloadBiggerBannerResponce{"rulesloadBiggerBannerResponce", ""};
inline constexpr StringKey rulesloadMoreAppResponce{"rulesloadMoreAppResponce", ""};
inline constexpr StringKeyFamily gameName{"gameName", "", "", false};
inline constexpr StringKeyFamily BiggBannerlinkget{"BiggBannerlinkget", "", "", false};
inline constexpr StringKeyFamily ImagePathgameName{"ImagePathgameName", ".png", "", false};
inline constexpr BoolKeyFamily downloadComplete1gameName{"downloadComplete1gameName", "", false,
                                                         false};
inline constexpr StringKeyFamily moregameName{"moregameName", "", "", false};
inline constexpr StringKeyFamily moregamelinkget{"moregamelinkget", "", ""};
inline constexpr StringKeyFamily ImagePathmoregameName{"ImagePathmoregameName", ".jpg", ""};
inline constexpr BoolKeyFamily downloadCompletemoregameName{"downloadCompletemoregameName", "",
                                                            false, false};
inline constexpr BoolKey internetoff{"internetoff", false, false};

// ---- overlays and ads
inline constexpr BoolKey hidetestbaanner{"hidetestbaanner", false, false};
inline constexpr BoolKey isOnMain{"isOnMain", false};
inline constexpr BoolKey isOnLoading{"isOnLoading", false};
inline constexpr BoolKey BigBannerload{"BigBannerload", false, false};
inline constexpr IntKey useCase{"useCase", 2};
inline constexpr IntKey load{"load", 5};
inline constexpr IntKey show{"show", 1};

// ---- written for the host only
inline constexpr IntKey HandPointerPosition{"HandPointerPosition", 0, false};
inline constexpr IntKey GirlSelection{"GirlSelection", 0, false};
inline constexpr IntKey handOnScene{"handOnScene", 0, false};

// ---- the table, for lookups by name (script player, tests, dumps)
struct StoredKeyInfo {
    const char* name;    // the key, or a family's prefix
    const char* suffix;  // families only ("" otherwise)
    bool family;
    engine::SettingsStore::Type type;
    bool boolDefault;
    int intDefault;
    const char* stringDefault;
    bool readByGame;
};
// The default as the store would show it: "true"/"false", decimal, or the string itself.
std::string defaultText(const StoredKeyInfo& key);

// Every key and family above, in the order of this header.
std::span<const StoredKeyInfo> allStoredKeys();
// The entry for an exact key name, or for a family member (prefix + decimal number without
// leading zeros + suffix); null when the game has no such key.
const StoredKeyInfo* findStoredKey(std::string_view name);

// ---- reads and writes through the game's store
engine::SettingsStore& store();

bool get(const BoolKey& key);
int get(const IntKey& key);
std::string get(const StringKey& key);
void set(const BoolKey& key, bool value);
void set(const IntKey& key, int value);
void set(const StringKey& key, std::string_view value);

bool get(const BoolKeyFamily& family, int n);
std::string get(const StringKeyFamily& family, int n);
void set(const BoolKeyFamily& family, int n, bool value);
void set(const StringKeyFamily& family, int n, std::string_view value);

}  // namespace keys
