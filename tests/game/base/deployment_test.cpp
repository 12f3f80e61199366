// deployment.json: addresses, overrides, and every way the file can be wrong.
#include "game/base/Deployment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/base/Ref.h"
#include "engine/scene/WebView.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads the real file from the asset folder, so an edit there that drops the store or the privacy
// page fails here.
TEST(Deployment, ReadsTheShippedFile) {
    Deployment d = Deployment::fromFile(std::string(TEST_ASSET_DIR) + "/deployment.json");
    EXPECT_TRUE(d.hasStore());
    EXPECT_TRUE(d.hasPrivacyPage());
    // A result of 0 from rfind with start 0 means the address begins with https.
    EXPECT_EQ(d.storePageUrl("com.tallowby.marbletopdiner").rfind("https://", 0), 0u);
    EXPECT_NE(d.storePageUrl("com.x").find("/store/apps/details?id=com.x"), std::string::npos);
}

TEST(Deployment, AddressesAndTheirAbsence) {
    std::string error;
    // Three states in one text: feedBase is given, privacyUrl is null, and storeBase is absent.
    // The last two both mean off.
    Deployment d = Deployment::fromText(
        R"({"format": 1, "feedBase": "https://feeds.example.org/promo/", "privacyUrl": null})",
        "t.json", &error);
    EXPECT_TRUE(error.empty());
    // The base already ends in a slash, and the joined address must not get a second one.
    EXPECT_EQ(d.feedUrl("mobileGameAd.xml"), "https://feeds.example.org/promo/mobileGameAd.xml");
    EXPECT_FALSE(d.hasPrivacyPage());
    EXPECT_FALSE(d.hasStore());  // absent from the file: off, not the built-in default
    // With the store off the address is empty, not a path without a host.
    EXPECT_EQ(d.storePageUrl("a"), "");
    testing_support::LogCapture log;
    // Only what is off gets a line. The feed has an address, so the word must not appear in the
    // log at all.
    d.logDisabled();
    EXPECT_TRUE(log.contains("privacy"));
    EXPECT_TRUE(log.contains("store"));
    EXPECT_FALSE(log.contains("feed"));
}

struct BadCase {
    const char* text;
    // Part of the message, looked for anywhere in the error text.
    const char* message;  // expected in the error
};

TEST(Deployment, BrokenFilesGiveTheDefaultsAndNameTheFile) {
    const BadCase cases[] = {
        {"{\"format\": 1, \"feedBase\": ", "does not parse"},
        {"[1, 2]", "top level"},
        {"{\"format\": 7}", "format"},
        {"", "does not parse"},
        // A number beyond a double is not a parse error to the parser but its own exception.
        {"{\"comment\": 11e308}", "does not parse"},
    };
    for (const auto& c : cases) {
        testing_support::LogCapture log;
        std::string error;
        // The text is passed in directly; the path only serves as the name to report, and no such
        // file needs to exist.
        Deployment d = Deployment::fromText(c.text, "/x/deployment.json", &error);
        EXPECT_NE(error.find("/x/deployment.json"), std::string::npos) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(log.contains("/x/deployment.json")) << c.text;
        // A file that cannot be used gives the built-in store, whereas a valid file without
        // storeBase turns the store off. Keep the two apart when changing the loader.
        EXPECT_EQ(d.storeBase, Deployment::kDefaultStoreBase);
        EXPECT_FALSE(d.hasFeed());
    }
}

// A missing file is reported through the error text, yet the caller still gets a usable object.
TEST(Deployment, MissingFileGivesTheDefaults) {
    testing_support::TempDir dir;
    std::string error;
    Deployment d = Deployment::fromFile(dir.file("deployment.json"), &error);
    EXPECT_NE(error.find("not found"), std::string::npos);
    EXPECT_EQ(d.storeBase, Deployment::kDefaultStoreBase);
}

TEST(Deployment, NonWebAddressesAreDroppedWithALine) {
    testing_support::LogCapture log;
    // Each key is judged alone: a file address and a number are refused, while the good storeBase
    // beside them is kept.
    Deployment d = Deployment::fromText(
        R"({"feedBase": "file:///etc/passwd", "privacyUrl": 42, "storeBase": "https://s.example"})",
        "d.json");
    EXPECT_FALSE(d.hasFeed());
    EXPECT_FALSE(d.hasPrivacyPage());
    EXPECT_EQ(d.storeBase, "https://s.example");
    EXPECT_TRUE(log.contains("feedBase"));
    EXPECT_TRUE(log.contains("privacyUrl"));
}

TEST(Deployment, HostClassIsAJavaClassNameInJniForm) {
    struct Case {
        // Raw JSON, pasted in as it stands, so strings carry their own quotes and null or 42 can
        // be tried too.
        const char* json;  // the value of "hostClass"
        const char* expected;
        bool logged;
    };
    // Must outlive the cases and stay unchanged, since they hold pointers into its characters.
    const std::string fallback = engine::Host::kDefaultClass;
    const Case cases[] = {
        {R"("com/studio/game/MainActivity")", "com/studio/game/MainActivity", false},
        {R"("com.studio.game.Main$Host")", "com/studio/game/Main$Host", false},
        {R"("Activity")", "Activity", false},
        {"null", fallback.c_str(), false},
        {R"("")", fallback.c_str(), true},
        {R"("com/studio//Main")", fallback.c_str(), true},
        {R"("com/1studio/Main")", fallback.c_str(), true},
        {R"("com/studio/Main;")", fallback.c_str(), true},
        {R"("Lcom/studio/Main;")", fallback.c_str(), true},
        {R"("com/studio/Main/")", fallback.c_str(), true},
        {"42", fallback.c_str(), true},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        // Dots are turned into slashes, so com.studio.game.Main$Host becomes
        // com/studio/game/Main$Host. An empty part, a part starting with a digit, a semicolon or a
        // trailing slash makes the whole name fall back to the default.
        Deployment d =
            Deployment::fromText(std::string(R"({"hostClass": )") + c.json + "}", "h.json");
        EXPECT_EQ(d.hostClass, c.expected) << c.json;
        // Checked in both directions: a refused value must be logged, and an accepted one or null
        // must not be.
        EXPECT_EQ(log.contains("hostClass"), c.logged) << c.json;
    }
    // An absent key gives the same class as null, and the same as having no file at all.
    EXPECT_EQ(Deployment::fromText("{}", "e.json").hostClass, fallback);
    EXPECT_EQ(Deployment::defaults().hostClass, fallback);
}

TEST(Deployment, OverridesReplaceButMustBeWebAddresses) {
    Deployment d = Deployment::defaults();
    testing_support::LogCapture log;
    // In order: feed, privacy page, store. The first replaces the default, the second is refused
    // because it is not a web address, and the empty third means no override, so the store keeps
    // its default.
    d.applyOverrides("http://127.0.0.1:8080/feeds", "javascript:alert(1)", "");
    EXPECT_EQ(d.feedBase, "http://127.0.0.1:8080/feeds");
    EXPECT_FALSE(d.hasPrivacyPage());
    // The line names the command-line flag and not the JSON key, since that is where the bad value
    // came from.
    EXPECT_TRUE(log.contains("--privacy-url"));
    EXPECT_EQ(d.storeBase, Deployment::kDefaultStoreBase);
}

}  // namespace

namespace {

TEST(Deployment, NetworkLimitsWithSafeDefaults) {
    Deployment shipped = Deployment::fromFile(std::string(TEST_ASSET_DIR) + "/deployment.json");
    EXPECT_GT(shipped.network.totalTimeoutSeconds, 0);
    EXPECT_GT(shipped.network.maxResponseBytes, 0u);

    testing_support::LogCapture log;
    // One good and one bad value of each sort: 2.5 is fine for a timeout in seconds, but 1.5 is
    // refused for bytes per second, which must be whole. Every refused key keeps its own default
    // and does not spoil the others.
    Deployment d = Deployment::fromText(
        R"({"network": {"totalTimeoutSeconds": 2.5, "maxFeedBytes": 1000, "maxPictureBytes": -4,
                        "lowSpeedSeconds": "soon", "lowSpeedBytesPerSecond": 1.5, "extra": 1}})",
        "n.json");
    const engine::net::Limits defaults;
    EXPECT_DOUBLE_EQ(d.network.totalTimeoutSeconds, 2.5);
    // The names differ between file and code: maxFeedBytes sets maxResponseBytes, and
    // maxPictureBytes belongs to maxDownloadBytes.
    EXPECT_EQ(d.network.maxResponseBytes, 1000u);
    EXPECT_EQ(d.network.maxDownloadBytes, defaults.maxDownloadBytes);
    EXPECT_EQ(d.network.lowSpeedSeconds, defaults.lowSpeedSeconds);
    EXPECT_EQ(d.network.lowSpeedBytesPerSecond, defaults.lowSpeedBytesPerSecond);
    // The three refused values and the unknown key must each be named in the log.
    for (const char* key :
         {"maxPictureBytes", "lowSpeedSeconds", "lowSpeedBytesPerSecond", "extra"})
        EXPECT_TRUE(log.contains(key)) << key;

    // With an array in place of the object there are no keys to read, so all the limits stay at
    // their defaults, with one message for the whole.
    Deployment none = Deployment::fromText(R"({"network": [1]})", "m.json");
    EXPECT_EQ(none.network.maxResponseBytes, defaults.maxResponseBytes);
    EXPECT_TRUE(log.contains("\"network\" must be an object"));
}

TEST(Deployment, PictureBudgetIsAPositiveWholeNumberOfBytes) {
    constexpr size_t kDefault = engine::TextureCache::kDefaultBudgetBytes;
    EXPECT_EQ(
        Deployment::fromFile(std::string(TEST_ASSET_DIR) + "/deployment.json").pictureBudgetBytes,
        kDefault);
    const struct {
        const char* value;
        size_t budget;
    } cases[] = {{"33554432", 33554432}, {"0", kDefault},        {"-1", kDefault},
                 {"1.5e7", kDefault},    {"\"64MB\"", kDefault}, {"null", kDefault}};
    for (const auto& c : cases) {
        testing_support::LogCapture log;
        Deployment d = Deployment::fromText(
            std::string(R"({"pictureBudgetBytes": )") + c.value + "}", "b.json");
        EXPECT_EQ(d.pictureBudgetBytes, c.budget) << c.value;
        // Falling back to the default counts as a refusal unless the value was null, which asks
        // for the default silently. This works only while the one accepted value, 33554432,
        // differs from the default.
        bool rejected = c.budget == kDefault && std::string(c.value) != "null";
        EXPECT_EQ(log.contains("\"pictureBudgetBytes\" must be a positive whole number"), rejected)
            << c.value;
        // The key itself is known even when its value is bad, so the two messages must not be
        // mixed up.
        EXPECT_FALSE(log.contains("unknown key")) << c.value;
    }
}

}  // namespace

namespace {

TEST(Deployment, PictureLimitsAndTheParentalGate) {
    // Default-constructed, so the expectations follow the defaults in the code if those change.
    const engine::PictureLimits defaults;
    Deployment shipped = Deployment::fromFile(std::string(TEST_ASSET_DIR) + "/deployment.json");
    EXPECT_EQ(shipped.pictureLimits.maxSide, defaults.maxSide);
    EXPECT_EQ(shipped.pictureLimits.maxPixels, defaults.maxPixels);
    EXPECT_FALSE(shipped.parentalGate);
    EXPECT_FALSE(Deployment::defaults().parentalGate);

    const struct {
        const char* text;
        uint32_t side;
        uint64_t pixels;
        bool gate;
        // Part of the one message expected; an empty string demands that the log stay empty.
        const char* logged;  // "" for nothing
    } cases[] = {
        {R"({"pictureLimits": {"maxSide": 2048, "maxPixels": 1000000}, "parentalGate": true})",
         2048, 1000000, true, ""},
        {R"({"pictureLimits": {"maxSide": 0}})", defaults.maxSide, defaults.maxPixels, false,
         "\"maxSide\" must be a positive whole number"},
        {R"({"pictureLimits": {"maxPixels": 2.5}})", defaults.maxSide, defaults.maxPixels, false,
         "\"maxPixels\" must be a positive whole number"},
        {R"({"pictureLimits": {"maxSides": 9}})", defaults.maxSide, defaults.maxPixels, false,
         "unknown pictureLimits key"},
        {R"({"pictureLimits": 7})", defaults.maxSide, defaults.maxPixels, false,
         "must be an object"},
        {R"({"parentalGate": "yes"})", defaults.maxSide, defaults.maxPixels, false,
         "\"parentalGate\" must be true or false"},
        {R"({"parentalGate": false})", defaults.maxSide, defaults.maxPixels, false, ""},
    };
    for (const auto& c : cases) {
        testing_support::LogCapture log;
        Deployment d = Deployment::fromText(c.text, "p.json");
        EXPECT_EQ(d.pictureLimits.maxSide, c.side) << c.text;
        EXPECT_EQ(d.pictureLimits.maxPixels, c.pixels) << c.text;
        EXPECT_EQ(d.parentalGate, c.gate) << c.text;
        // Tests the first character, so the empty string takes the other branch. There the message
        // reads the first log line, which is fine because the streamed part is evaluated only on
        // failure, when there is at least one line.
        if (*c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << c.text;
        else
            EXPECT_TRUE(log.lines().empty()) << c.text << ": " << log.lines().front();
    }
}

// The privacy address is checked when the file is read and again when the web view loads it:
// both must agree, or a page passes the one and shows nothing in the other.
TEST(Deployment, TheCheckAndTheWebViewAcceptTheSameAddresses) {
    // No case says whether its address should be accepted. Only agreement is checked, so the rule
    // can change as long as it changes in all places together.
    for (const char* url :
         {"https://example.com/privacy", "HTTP://example.com", "http://example.com/a b",
          "https://example.com/\tx", "http:///path", "https://", "javascript:alert(1)",
          "file:///etc/passwd", "https://exa\x7fmple.com", "https://example.com/caf\xc3\xa9"}) {
        SCOPED_TRACE(url);
        testing_support::LogCapture log;
        nlohmann::json doc = {{"privacyUrl", url}};
        // The library throws on invalid UTF-8 when it writes JSON; the replace handler puts a
        // substitute character there instead. The accented address is valid UTF-8 and passes
        // through unescaped, because the third argument turns ASCII-only output off.
        Deployment d = Deployment::fromText(
            doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "u.json");
        engine::WebView* view = engine::WebView::create();
        // The left side went through JSON and the file's check, the right side hands the same
        // address straight to the view.
        EXPECT_EQ(d.hasPrivacyPage(), view->loadURL(url));
        Deployment flagged = Deployment::defaults();
        // The third way in: an address given as an override must be judged like one from the file.
        flagged.applyOverrides("", url, "");
        EXPECT_EQ(flagged.hasPrivacyPage(), d.hasPrivacyPage());
        // One of the addresses contains a tab. If it is quoted in a message, the raw character
        // must not reach the log.
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find('\t'), std::string::npos);
    }
    // The views came from create() and no frame loop runs here to empty the pool, so it is drained
    // by hand after the last use.
    engine::AutoreleasePool::instance().drain();
}

// Each limit is taken only when its own type holds it: 2^63 is a positive double but no long.
TEST(Deployment, LimitsAreRangeCheckedInTheTypeTheyGoTo) {
    const Deployment defaults;
    struct Case {
        const char* json;
        // Also decides the log: a value that is taken leaves it empty, a refused one adds exactly
        // one line.
        bool taken;
        // For a refused value this compares with the default, for a taken one with the number in
        // the text.
        std::function<bool(const Deployment&)> holds;  // the value it must have then
    };
    // 9223372036854775808 is 2^63, one more than INT64_MAX. The signed low-speed limits refuse it,
    // and 18446744073709551615 as well, but take 9223372036854775807. The feed limit is a size_t,
    // which holds 2^63 when it is 64 bits wide, so there the same number is taken.
    // maxSceneFileBytes wants a whole number, while maxSoundSeconds takes 60.5.
    const Case cases[] = {
        {R"({"network": {"lowSpeedBytesPerSecond": 9223372036854775808}})", false,
         [&](const Deployment& d) {
             return d.network.lowSpeedBytesPerSecond == defaults.network.lowSpeedBytesPerSecond;
         }},
        {R"({"network": {"lowSpeedSeconds": 18446744073709551615}})", false,
         [&](const Deployment& d) {
             return d.network.lowSpeedSeconds == defaults.network.lowSpeedSeconds;
         }},
        {R"({"network": {"lowSpeedSeconds": 9223372036854775807}})", true,
         [](const Deployment& d) { return d.network.lowSpeedSeconds == INT64_MAX; }},
        {R"({"network": {"maxFeedBytes": 9223372036854775808}})", true,
         [](const Deployment& d) { return d.network.maxResponseBytes == (size_t{1} << 63); }},
        {R"({"maxSceneFileBytes": 100000})", true,
         [](const Deployment& d) { return d.maxSceneFileBytes == 100000; }},
        {R"({"maxSceneFileBytes": -1})", false,
         [&](const Deployment& d) { return d.maxSceneFileBytes == defaults.maxSceneFileBytes; }},
        {R"({"maxSceneFileBytes": 1.5})", false,
         [&](const Deployment& d) { return d.maxSceneFileBytes == defaults.maxSceneFileBytes; }},
        {R"({"maxSoundSeconds": 60.5})", true,
         [](const Deployment& d) { return d.maxSoundSeconds == 60.5; }},
        {R"({"maxSoundSeconds": 0})", false,
         [&](const Deployment& d) { return d.maxSoundSeconds == defaults.maxSoundSeconds; }},
        {R"({"maxSoundSeconds": "long"})", false,
         [&](const Deployment& d) { return d.maxSoundSeconds == defaults.maxSoundSeconds; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        testing_support::LogCapture log;
        Deployment d = Deployment::fromText(c.json, "l.json");
        EXPECT_TRUE(c.holds(d));
        EXPECT_EQ(log.lines().size(), c.taken ? 0u : 1u);
        if (!c.taken) {
            EXPECT_TRUE(log.contains("must be a positive number it can hold"));
        }
    }
}

// A deployment file that is not a file is that file's error, named, and the defaults apply:
// nothing waits on a FIFO or reads a device.
TEST(Deployment, FilesThatAreNotFilesGiveTheDefaults) {
    testing_support::TempDir dir;
    // All cases use this one path in turn, and the functions that make them capture it by
    // reference.
    const std::string path = dir.file("deployment.json");
    const struct {
        const char* what;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"FIFO", [&] { ::mkfifo(path.c_str(), 0644); }, "a FIFO"},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); },
         "a device"},
        {"directory", [&] { std::filesystem::create_directory(path); }, "a directory"},
        {"dangling link", [&] { std::filesystem::create_symlink(dir.file("gone"), path); },
         "a link to nothing"},
        {"too large",
         [&] {
             // Starts with valid JSON and is then grown with zero bytes to one byte over the
             // limit, so it is the smallest file that must be refused for its size.
             testing_support::writeFile(path, "{}");
             std::filesystem::resize_file(path, Deployment::kMaxFileBytes + 1);
         },
         "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the last case left, since neither a FIFO nor a link can be made over an
        // existing name. A link is removed itself; its target, here a device, is left alone.
        std::filesystem::remove_all(path);
        c.make();
        testing_support::LogCapture log;
        std::string error;
        Deployment d = Deployment::fromFile(path, &error);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // One problem gives one line: the read error must not be followed by a second message
        // about text that does not parse.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(path));
        EXPECT_EQ(d.storeBase, Deployment::kDefaultStoreBase);
    }
}

}  // namespace
