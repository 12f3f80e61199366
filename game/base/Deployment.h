#pragma once
// Addresses that belong to a deployment rather than to the code: the promotion feed base, the
// privacy page and the store page base. They come from `deployment.json` beside the assets:
//
//     { "format": 1,
//       "feedBase": "https://feeds.example.org/promo",   // null or absent: no feed requests
//       "privacyUrl": "https://example.org/privacy",     // null or absent: no privacy page
//       "storeBase": "https://play.google.com",          // null or absent: no store links
//       "hostClass": "com/studio/game/MainActivity",     // null or absent: Host::kDefaultClass
//       "network": { "totalTimeoutSeconds": 30, "lowSpeedBytesPerSecond": 256,
//                    "lowSpeedSeconds": 10, "maxFeedBytes": 262144,
//                    "maxPictureBytes": 4194304 },
//       "pictureBudgetBytes": 67108864,
//       "pictureLimits": { "maxSide": 4096, "maxPixels": 4194304 },
//       "parentalGate": false,
//       "maxSceneFileBytes": 4194304, "maxSoundSeconds": 300 }
//
// and the runner's --feed-base, --privacy-url and --store-base flags override them. Every
// address must be http(s); anything else is dropped with a log line naming the file and key.
// `hostClass` is the Java class of the phone app's host activity (the one with the static ad
// methods), in JNI form or dotted; only the Android bridge uses it. A name that is not a Java
// class name is dropped with a log line and the default is used.
// The network limits bound every transfer (see engine/net/Net.h); a missing one keeps its
// safe default, and one that is not a positive number is ignored with a log line.
// `pictureBudgetBytes` is what decoded pictures may hold across screens (see TextureCache);
// missing, or not a positive whole number (logged), it is TextureCache::kDefaultBudgetBytes.
// `pictureLimits` bound every picture decoded (see PictureDecoder.h): one over a side or the
// pixel count is refused before it is decoded; a value that is not a positive whole number
// keeps its default (logged). `parentalGate` true puts a grown-ups' question before every
// link out of the app (see ParentalGate.h); anything but true or false is false (logged).
// `maxSceneFileBytes` caps a scene file's size (see SceneFile) and `maxSoundSeconds` a sound's
// decoded length (see SdlMixerAudio): longer ones are refused by the game and the asset check.
// A file that is missing, not a regular file, larger than kMaxFileBytes or does not parse logs
// its name (and the parser's position) and the
// built-in defaults are used. An absent address disables what needs it, each with a log line.
#include <optional>
#include <string>

#include "engine/net/Net.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/SdlMixerAudio.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"

struct Deployment {
    static constexpr const char* kFileName = "deployment.json";
    // A deployment file is a few hundred bytes; anything past this is not one.
    static constexpr size_t kMaxFileBytes = 1 << 20;
    // Used when the file is missing or broken: the public store host, no feed, no privacy page.
    static constexpr const char* kDefaultStoreBase = "https://play.google.com";

    std::string feedBase;    // "" = disabled
    std::string privacyUrl;  // "" = disabled
    std::string storeBase;   // "" = disabled
    // In JNI form ("org/thisgame/app/AppActivity").
    std::string hostClass = engine::Host::kDefaultClass;
    // maxResponseBytes is the feed cap, maxDownloadBytes the picture cap.
    engine::net::Limits network;
    size_t pictureBudgetBytes = engine::TextureCache::kDefaultBudgetBytes;
    engine::PictureLimits pictureLimits;
    bool parentalGate = false;
    // What the game reads from its asset folder.
    size_t maxSceneFileBytes = engine::SceneFile::kDefaultMaxFileBytes;
    double maxSoundSeconds = engine::kDefaultMaxSoundSeconds;

    static Deployment defaults();
    // Reads `path`; on any error the defaults (and the error in `error`, also logged).
    static Deployment fromFile(const std::string& path, std::string* error = nullptr);
    // Parses JSON text; `origin` names it in messages. Fields that are missing are absent.
    static Deployment fromText(const std::string& text, const std::string& origin,
                               std::string* error = nullptr);

    // A non-empty override replaces the address (still checked to be http(s)).
    void applyOverrides(const std::string& feed, const std::string& privacy,
                        const std::string& store);
    // One log line per absent address, saying what it disables.
    void logDisabled() const;

    bool hasFeed() const { return !feedBase.empty(); }
    bool hasPrivacyPage() const { return !privacyUrl.empty(); }
    bool hasStore() const { return !storeBase.empty(); }
    // feedBase joined with a feed path ("mobileGameAd.xml"); "" when the feed is disabled.
    std::string feedUrl(const std::string& path) const;
    // The store's details page of an app id; "" when the store is disabled.
    std::string storePageUrl(const std::string& appId) const;

    // The deployment the running app uses (set by the runner or harness before launch).
    static const Deployment& current();
    static void setCurrent(Deployment deployment);
};
