// The expectation table: every `expect` form (also what `wait until` waits for), one row each.
// In sections: the screen and the store, nodes, timelines, sound, host, URLs and exit, then
// the table.
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/Picture.h"
#include "engine/asset/PictureDecoder.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostActivity.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/UrlOpener.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/Timeline.h"
#include "game/base/StoredKeys.h"
#include "game/headless/Harness.h"
#include "game/headless/ScriptRows.h"

namespace headless {

// Resolves the target's path in the running scene for the checks here. It sits outside the unnamed
// namespace, so other files can link to it. On a miss it sets the failure message itself and
// returns null, so a caller just returns false and must not dereference the result first.
engine::Node* findNode(Run& r, const Target& t) {
    Harness::FindResult found = r.h.findPath(t.path);
    // The harness words its error as a noun phrase, so it completes the sentence: expected a node
    // at some path, got no node "playBtn" inside "MainMenu".
    if (!found.node) r.fail("expected a node at " + t.text + ", got " + found.error);
    return found.node;
}

namespace {

using engine::Node;

// Ties one parse function and one check function into a table row. The argument type is deduced
// from what the parser returns, and it has to be one of the alternatives of ExpectArgs. At run
// time std::get takes out that same type and throws if the variant holds another, so arguments
// must go back to the row that parsed them; Expectation keeps the two together for this.
template <auto parseFn, auto checkFn>
constexpr ExpectRow expectation(std::string_view name) {
    using Args = decltype(parseFn(std::declval<Words&>()));
    return {name, [](Words& w) -> ExpectArgs { return parseFn(w); },
            [](Run& r, const ExpectArgs& a) { return checkFn(r, std::get<Args>(a)); }};
}

// The node at a path as a T (a Sprite, a ParticleSystem), or null with the message set.
template <class T>
T* findAs(Run& r, const Target& t, const char* kind) {
    // Null has two causes here, no node at the path or a node of another type. Both have set a
    // message by then, so callers must not add one of their own.
    Node* node = findNode(r, t);
    if (!node) return nullptr;
    T* typed = dynamic_cast<T*>(node);
    if (!typed) r.fail("expected " + t.text + " to be a " + kind + ", got a " + node->typeName());
    return typed;
}

// Takes no word from the line. Words written after such a form are left for the w.end() call in
// parseExpectation.
NoArgs parseNothing(Words&) { return {}; }
NodeArgs parseNode(Words& w) { return {w.path()}; }

// ---- the screen and the store ------------------------------------------------------------------

TextArgs parseScene(Words& w) { return {w.next("the scene name")}; }
TextArgs parseTop(Words& w) { return {w.next("the screen name")}; }

// Compares the name of the screen layer, not of a popup over it; checkTop is the one that sees
// popups. With a dialog open over the main menu, "scene" still holds for the menu while "top"
// holds for the dialog.
bool checkScene(Run& r, const TextArgs& a) {
    std::string got = r.h.screenName();
    // This comes before the name test because the new screen's name may already match while the
    // transition runs. Under "wait until" the order makes the wait last until the transition is
    // over.
    if (r.h.inTransition())
        return r.fail("expected scene " + a.text +
                      " with no transition running, got a transition into " +
                      (got.empty() ? "(unnamed)" : got));
    if (got != a.text)
        return r.fail("expected scene " + a.text + ", got " +
                      (got.empty() ? "(no screen layer)" : got));
    return true;
}

// Like checkScene, it refuses to hold during a transition, but it asks for the topmost popup or
// dialog first and falls back to the screen layer's name.
bool checkTop(Run& r, const TextArgs& a) {
    if (r.h.inTransition())
        return r.fail("expected top " + a.text + " with no transition running, got a transition");
    std::string got = r.h.topScreenName();
    if (got != a.text)
        return r.fail("expected top " + a.text + ", got " +
                      (got.empty() ? "(no screen layer)" : got));
    return true;
}

// Reads key, type and value. A key outside the game's list is accepted with the type as written,
// since there is nothing to compare it with; checkStored then insists on a value really being
// stored.
StoredArgs parseStored(Words& w) {
    StoredArgs a;
    a.key = w.next("the key");
    std::string type = w.next("the type (bool, int or string)");
    a.type = valueTypeNamed(type);
    // The list fixes each key's type; asked as another, an absent key would read that type's
    // plain value and could hold by accident.
    const keys::StoredKeyInfo* info = keys::findStoredKey(a.key);
    if (info && a.type != info->type)
        throw ParseFail{a.key + " is " +
                        (info->type == engine::SettingsStore::Type::Integer ? "an " : "a ") +
                        engine::SettingsStore::typeName(info->type) +
                        " in the game's list of stored keys, not " + type};
    a.value = w.next("the value");
    // The word "absent" is reserved for every type, so a string setting whose text is "absent"
    // cannot be expected. Other values are checked against their type here, at parse time, which
    // is why checkStored ignores the results of parseBool and parseInt.
    if (a.value != "absent") checkValue(a.type, a.value);
    return a;
}

// Compares what the game would read, not only what is stored: a listed key with no stored value
// counts as its default from the list. To tell a stored default from a missing key, a script has
// to expect "absent".
bool checkStored(Run& r, const StoredArgs& a) {
    engine::SettingsStore& store = r.h.settings();
    const std::string type = engine::SettingsStore::typeName(a.type);
    bool has = store.hasKey(a.key);
    if (a.value == "absent") {
        if (has)
            return r.fail("expected setting " + a.key + " absent, got " +
                          inQuotes(store.getStringForKey(a.key)));
        return true;
    }
    const keys::StoredKeyInfo* info = keys::findStoredKey(a.key);
    // Without this test a misspelt key would fall through to the plain fallbacks below, and
    // expecting int 0, bool false or an empty string would hold for a key that does not exist.
    if (!has && !info)
        return r.fail("expected setting " + a.key + " " + type + " " + a.value +
                      ", got no stored value and no such key in the game's list of stored keys");
    std::string got;
    bool equal = false;
    switch (a.type) {
        case engine::SettingsStore::Type::Bool: {
            bool want = false;
            parseBool(a.value, want);
            bool v = store.getBoolForKey(a.key, info ? info->boolDefault : false);
            got = v ? "true" : "false";
            equal = v == want;
            break;
        }
        case engine::SettingsStore::Type::Integer: {
            int want = 0;
            parseInt(a.value, want);
            // For a listed key with default 1 and nothing stored, expecting int 1 holds, while int
            // 0 fails with "got 1 (absent: the default)".
            int v = store.getIntegerForKey(a.key, info ? info->intDefault : 0);
            got = std::to_string(v);
            equal = v == want;
            break;
        }
        case engine::SettingsStore::Type::String:
            got = store.getStringForKey(a.key, info ? info->stringDefault : "");
            // The comparison has to come before the next line, which puts quotes around the text
            // for the message.
            equal = got == a.value;
            got = inQuotes(got);
            break;
    }
    if (!equal)
        return r.fail("expected setting " + a.key + " " + type + " " + a.value + ", got " + got +
                      (has ? "" : " (absent: the default)"));
    return true;
}

// Shared by the "file" and "image" forms. The error names the right one through w.form(), which
// parseExpectation sets before it calls the parser.
TextArgs parseFileName(Words& w) {
    TextArgs a{w.next("the file name")};
    // "" or ".." would name the directory itself (or its parent) and always hold.
    if (!engine::isPlainFileName(a.text))
        throw ParseFail{w.form() + " looks in the writable directory: a plain file name, not " +
                        inQuotes(a.text)};
    return a;
}

// Tests existence only; size and content do not matter.
bool checkFile(Run& r, const TextArgs& a) {
    tellScreenshots(r, true);  // a screenshot may still be on its way to that file
    // With an error_code, exists() returns false on a file system error instead of throwing, so
    // such an error is reported as a missing file.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(r.h.dataDir()) / a.text, ec))
        return r.fail("expected file " + a.text + " in " + r.h.dataDir() + ", got none");
    return true;
}

// Both sides must lie between 1 and kMaxImageSide, so a size of 0 is refused when the script is
// parsed, before anything runs.
ImageArgs parseImage(Words& w) {
    ImageArgs a;
    a.file = parseFileName(w).text;
    a.width = w.count("the width", 1, kMaxImageSide);
    a.height = w.count("the height", 1, kMaxImageSide);
    return a;
}

// Fails in steps, each with its own ending to the same opening words: no file, not a PNG, a PNG
// that does not decode, or the wrong size. Only the size is compared, not the pixels.
bool checkImage(Run& r, const ImageArgs& a) {
    const std::string want = "expected image " + a.file + " of " + std::to_string(a.width) + " x " +
                             std::to_string(a.height) + ", got ";
    // The plain join works because dataDir() ends with a slash and the parser admitted only a
    // plain file name.
    const std::string path = r.h.dataDir() + a.file;
    tellScreenshots(r, true);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return r.fail(want + "no such file in " + r.h.dataDir());
    // Through the picture gate, within the limits every picture the game decodes keeps to.
    std::vector<uint8_t> bytes;
    // Filled by the read and header steps below but not shown: the failure message uses this
    // function's own words instead.
    std::string problem;
    engine::PictureHeader header;
    const bool png =
        engine::FileUtils::readChecked(path, engine::FileUtils::kMaxFileBytes, bytes, problem) &&
        engine::readPictureHeader(bytes.data(), bytes.size(), header, problem) &&
        header.format == engine::PictureFormat::Png;
    // Stays empty when the file is not a PNG as well as when decoding fails, so the one test below
    // catches both, and the png flag picks the wording.
    engine::Picture picture;
    if (png)
        picture.reset(engine::decodePicture(bytes.data(), bytes.size(),
                                            engine::TextureCache::getInstance().getLimits())
                          .surface);
    if (!picture)
        return r.fail(want + (png ? "a PNG that does not decode" : "a file that is not a PNG"));
    const int w = picture.width(), h = picture.height();
    if (w != a.width || h != a.height)
        return r.fail(want + std::to_string(w) + " x " + std::to_string(h));
    return true;
}

// ---- nodes ------------------------------------------------------------------------------------

bool checkPresent(Run& r, const NodeArgs& a) { return findNode(r, a.at) != nullptr; }

// Calls find() rather than findNode(), which would record a failure in the very case that is a
// success here. A hidden node counts as present, because the path search falls back to hidden
// nodes; use "hidden" to expect one.
bool checkAbsent(Run& r, const NodeArgs& a) {
    if (Node* node = r.h.find(a.at.path))
        return r.fail("expected nothing at " + a.at.text + ", got a " + node->typeName());
    return true;
}

// A missing node fails both forms, so "hidden" never holds for something that is not there.
// Ancestors count: a node whose own flag is visible is hidden when its parent is.
bool checkShown(Run& r, const NodeArgs& a, bool want) {
    Node* node = findNode(r, a.at);
    if (!node) return false;
    if (Harness::isShown(node) != want)
        return r.fail("expected " + a.at.text +
                      (want ? " visible, got hidden" : " hidden, got visible"));
    return true;
}
bool checkVisible(Run& r, const NodeArgs& a) { return checkShown(r, a, true); }
bool checkHidden(Run& r, const NodeArgs& a) { return checkShown(r, a, false); }

// Reads path, property, value and an optional tolerance. The value is either a literal or $NAME,
// whose number is not known until the line runs; only the name is kept here, and checkProp looks
// the number up.
PropArgs parseProp(Words& w) {
    PropArgs a;
    a.at = w.path();
    const PropertyInfo& p =
        w.property("the property (x, y, scaleX, scaleY, opacity, visible, z)", false);
    a.property = p.property;
    // The property's own tolerance applies unless the line ends with a ~ word, which replaces it
    // rather than adding to it.
    a.tolerance = p.tolerance;
    const std::string value = w.next("the value");
    if (value.starts_with('$')) {
        // An empty name means a literal value to checkProp, so this field alone decides which of
        // the two is used.
        a.remembered = value.substr(1);
        if (a.property == Property::Visible)
            throw ParseFail{"visible is 0 or 1, not a remembered value"};
        // This is the parser's record of names from earlier lines, not the run's values, so using
        // a name before its "remember" line is an error before the script starts.
        if (!w.state().remembered.count(a.remembered))
            throw ParseFail{"nothing is remembered as " + inQuotes(a.remembered) +
                            " before this line"};
    } else if (a.property == Property::Visible) {
        // Only these two exact words pass; "true" and "1.0" are refused.
        if (value != "0" && value != "1")
            throw ParseFail{"visible is 0 or 1, not " + inQuotes(value)};
        a.value = value == "1";
    } else if (a.property == Property::Z) {
        // Parsed as an int so that 1.5 is refused here instead of being compared with a z it could
        // not equal.
        int z = 0;
        if (!parseInt(value, z))
            throw ParseFail{"z must be a whole number, not " + inQuotes(value)};
        a.value = z;
    } else if (!parseNumber(value, a.value)) {
        throw ParseFail{"the value must be a number or $NAME, not " + inQuotes(value)};
    }
    // The tolerance is recognised by its first character. Any other word is left unread for
    // w.end() to deal with.
    if (!w.done() && w.peek().starts_with('~')) {
        if (a.property == Property::Visible) throw ParseFail{"visible takes no tolerance"};
        const std::string tol = w.next("the tolerance");
        // Dropping the first character turns "~0.5" into 0.5. "~0" is allowed and asks for an
        // exact match, while "~-1" is refused.
        if (!parseNumber(tol.substr(1), a.tolerance) || a.tolerance < 0)
            throw ParseFail{"the tolerance must be ~ and a number of at least 0, not " +
                            inQuotes(tol)};
        a.toleranceGiven = true;
    }
    return a;
}

// Reads the property through the table entry's read function and compares it as a double, whatever
// the property.
bool checkProp(Run& r, const PropArgs& a) {
    Node* node = findNode(r, a.at);
    if (!node) return false;
    const PropertyInfo& p = propertyInfo(a.property);
    double want = a.value;
    std::string wanted = fmt(a.value);
    if (!a.remembered.empty()) {
        auto it = r.memory.find(a.remembered);
        // Parsing saw the remember line; a failed run stops before reaching this one.
        if (it == r.memory.end())
            return r.fail("expected $" + a.remembered + " remembered, got nothing");
        // Taken from the run's memory at this moment, so the comparison uses the value recorded
        // while the script was running.
        want = it->second;
        // The message shows both name and number, for example "$startX (120)", so a failure can be
        // understood without looking up the earlier line.
        wanted = "$" + a.remembered + " (" + fmt(want) + ")";
    }
    if (a.toleranceGiven) wanted += " ~" + fmt(a.tolerance);
    const double v = p.read(node);
    // The extra 1e-9 absorbs rounding at the edge of the tolerance. Wanting 0.3 with ~0.1 and
    // reading 0.4 gives a difference of 0.10000000000000003 in doubles, which a bare comparison
    // would reject.
    if (std::fabs(v - want) > a.tolerance + 1e-9)
        return r.fail("expected " + a.at.text + " " + std::string(p.name) + " " + wanted +
                      ", got " + fmt(v));
    return true;
}

NodeTextArgs parsePicture(Words& w) { return {w.path(), w.next("the picture file")}; }

bool checkPicture(Run& r, const NodeTextArgs& a) {
    auto* sprite = findAs<engine::Sprite>(r, a.at, "sprite");
    if (!sprite) return false;
    const std::string& shown = sprite->getPictureName();
    // The name may be given in full or as its last path parts. "btn.png" matches "ui/btn.png", but
    // not "ui/bigbtn.png", because the slash before it must match too.
    if (shown == a.text || (shown.size() > a.text.size() && shown.ends_with("/" + a.text)))
        return true;
    return r.fail("expected " + a.at.text + " picture " + a.text + ", got " +
                  (shown.empty() ? "no picture" : shown));
}

ParticleArgs parseParticle(Words& w) {
    ParticleArgs a;
    a.at = w.path();
    std::string state = w.next("active or stopped");
    if (state != "active" && state != "stopped")
        throw ParseFail{"a particle system is active or stopped, not " + inQuotes(state)};
    a.active = state == "active";
    return a;
}

// Looks only at whether the system is emitting. Particles that are still alive after emission ends
// do not make it active.
bool checkParticle(Run& r, const ParticleArgs& a) {
    auto* particles = findAs<engine::ParticleSystem>(r, a.at, "particle system");
    if (!particles) return false;
    if (particles->isEmitting() != a.active)
        return r.fail("expected " + a.at.text + " particle " +
                      (a.active ? "active, got stopped" : "stopped, got active"));
    return true;
}

// ---- timelines ---------------------------------------------------------------------------------

// The timelines running on the node and on its ancestors, nearest first.
std::vector<const engine::Timeline*> timelinesOver(const Node* node) {
    // Walks up to the root because a timeline running on an ancestor can drive the nodes below it.
    // Paused and finished timelines are included as long as they are still among the node's
    // running actions. The pointers are not owned, so they are meant for use within one check,
    // before another frame can remove an action.
    std::vector<const engine::Timeline*> out;
    for (const Node* n = node; n; n = n->getParent())
        for (engine::Action* action : n->getRunningActions())
            if (auto* t = dynamic_cast<const engine::Timeline*>(action)) out.push_back(t);
    return out;
}

// Gives one timeline as file name and state, such as "menu playing intro looped" or "menu paused
// at frame 30". A timeline without an animation name is described by its frame range while
// playing.
std::string describe(const engine::Timeline* t) {
    const std::string& name = t->getAnimationName();
    const std::string frame = std::to_string(t->getCurrentFrame());
    std::string state;
    if (t->isPlaying())
        state = name.empty() ? "playing frames " + std::to_string(t->getStartFrame()) + " to " +
                                   std::to_string(t->getEndFrame())
                             : "playing " + name + (t->isLooping() ? " looped" : "");
    else if (t->isPaused())
        state = "paused at frame " + frame;
    else
        state =
            name.empty() ? "stopped at frame " + frame : "finished " + name + " at frame " + frame;
    return t->getFileName() + " " + state;
}

// True when a timeline over the node satisfies `holds`; otherwise the message lists them all.
template <class Holds>
bool checkTimelines(Run& r, const Target& at, const std::string& wanted, Holds holds) {
    // One match anywhere on the way up is enough. The descriptions gathered in the loop are used
    // only when none matches.
    Node* node = findNode(r, at);
    if (!node) return false;
    std::string got;
    for (const engine::Timeline* t : timelinesOver(node)) {
        if (holds(t)) return true;
        got += (got.empty() ? "" : "; ") + describe(t);
    }
    return r.fail("expected " + at.text + " " + wanted + ", got " +
                  (got.empty() ? "no timeline on it or its ancestors" : got));
}

NodeTextArgs parseAnimation(Words& w) { return {w.path(), w.next("the animation name")}; }

// Holds only while the animation is playing. One that has ended fails, and the message then
// reports it as finished, with its frame.
bool checkAnimation(Run& r, const NodeTextArgs& a) {
    return checkTimelines(r, a.at, "animation " + a.text, [&a](const engine::Timeline* t) {
        return t->isPlaying() && t->getAnimationName() == a.text;
    });
}

// Frames count from 0, and a negative number is refused at parse time.
FrameArgs parseFrame(Words& w) {
    FrameArgs a;
    a.at = w.path();
    a.frame = w.count("the frame", 0, INT_MAX);
    return a;
}

bool checkFrame(Run& r, const FrameArgs& a) {
    return checkTimelines(r, a.at, "paused at frame " + std::to_string(a.frame),
                          [&a](const engine::Timeline* t) {
                              // The timeline must be paused at the frame. One that is merely
                              // passing frame 30 while playing, or has stopped there, does not
                              // satisfy "frame 30".
                              return t->isPaused() && t->getCurrentFrame() == a.frame;
                          });
}

// ---- sound ------------------------------------------------------------------------------------

TextArgs parseSound(Words& w) { return {w.next("the sound file")}; }

// Lists the effects in the order recorded, repeats included, for the failure messages of "sound"
// and "playing".
std::string effectsSinceMark(Run& r) {
    std::string heard;
    for (const auto& e : r.h.audio().effectsPlayed()) heard += (heard.empty() ? "" : ", ") + e.file;
    return heard.empty() ? "no effects" : "effects " + heard;
}

// Asks about the window since the last mark, so an effect that has already ended still counts;
// checkPlaying asks about this moment instead.
bool checkSound(Run& r, const TextArgs& a) {
    if (!r.h.audio().wasPlayed(a.text))
        return r.fail("expected sound " + a.text + " since the mark, got " + effectsSinceMark(r));
    return true;
}

bool checkNoSound(Run& r, const TextArgs& a) {
    if (r.h.audio().wasPlayed(a.text))
        return r.fail("expected no sound " + a.text + " since the mark, got it played");
    return true;
}

// An effect, or the background music, by its file name: paused ones are not playing.
bool checkPlaying(Run& r, const TextArgs& a) {
    if (!r.h.audio().isPlaying(a.text))
        return r.fail("expected effect " + a.text +
                      " playing now, got none playing (since the mark: " + effectsSinceMark(r) +
                      ")");
    return true;
}

// Holds as well for an effect that was never started. To expect that it was played and has ended,
// combine it with "sound".
bool checkStopped(Run& r, const TextArgs& a) {
    if (r.h.audio().isPlaying(a.text))
        return r.fail("expected no effect " + a.text + " playing now, got one playing");
    return true;
}

TextArgs parseMusic(Words& w) { return {w.next("the music file (or none)")}; }

bool checkMusic(Run& r, const TextArgs& a) {
    std::optional<std::string> now = r.h.audio().musicNow();
    // No music becomes the word "none", so "music none" goes through the same comparison as a file
    // name.
    std::string got = now ? *now : "none";
    if (got != a.text) return r.fail("expected music " + a.text + ", got " + got);
    return true;
}

VolumeArgs parseVolume(Words& w) { return {w.number("the volume")}; }

bool checkVolume(Run& r, const VolumeArgs& a) {
    float v = r.h.audio().volume();
    // The slack covers a float compared with a double, since 0.7 as a float is about 0.69999999.
    // It is small enough that 0.72 still fails against 0.7.
    if (std::fabs(v - a.volume) > 0.01)
        return r.fail("expected volume " + fmt(a.volume) + ", got " + fmt(v));
    return true;
}

// ---- host, URLs, exit ---------------------------------------------------------------------------

HostArgs parseHost(Words& w) {
    HostArgs a;
    a.method = w.next("the host method");
    // The argument stays unset when the line ends after the method, which is different from 0:
    // "host loadAd" and "host loadAd 0" are two separate queries.
    if (!w.done()) a.arg = w.integer("the argument");
    return a;
}

// Writes expected and recorded calls the same way, "loadAd 2" or just "loadAd", so they can be
// compared by eye in a message.
std::string hostCall(const HostArgs& a) {
    return a.method + (a.arg ? " " + std::to_string(*a.arg) : "");
}

// The test covers the window since the mark, but the failure lists the calls of the whole run,
// which shows when the call came before the mark.
bool checkHost(Run& r, const HostArgs& a) {
    if (r.h.host().wasCalled(a.method, a.arg)) return true;
    std::string calls;
    for (const auto& call : r.h.host().calls())
        calls += (calls.empty() ? "" : ", ") + hostCall({call.method, call.arg});
    return r.fail("expected host " + hostCall(a) +
                  " since the mark, got no such call (whole run: " +
                  (calls.empty() ? "no host calls" : calls) + ")");
}

bool checkNoHost(Run& r, const HostArgs& a) {
    if (r.h.host().wasCalled(a.method, a.arg))
        return r.fail("expected no host " + hostCall(a) + " since the mark, got it called");
    return true;
}

TextArgs parseUrl(Words& w) { return {w.next("the text of the URL")}; }

// The text needs to be only a part of the URL, so a script can leave out the parts that vary. On
// failure the URLs opened since the mark are listed.
bool checkUrl(Run& r, const TextArgs& a) {
    if (r.h.urls().wasOpened(a.text)) return true;
    std::string got;
    for (const auto& u : r.h.urls().openedSince()) got += (got.empty() ? "" : ", ") + u;
    return r.fail("expected url containing " + inQuotes(a.text) + ", got " +
                  (got.empty() ? "no URL opened" : got));
}

// Takes no text because any URL opened since the mark fails it. The message names the first one.
bool checkNoUrl(Run& r, const NoArgs&) {
    std::vector<std::string> opened = r.h.urls().openedSince();
    if (!opened.empty()) return r.fail("expected no url, got " + opened.front());
    return true;
}

ExitArgs parseExit(Words& w) { return {w.integer("the exit status")}; }

bool checkExit(Run& r, const ExitArgs& a) {
    const std::string want = "expected exit " + std::to_string(a.status) + ", got ";
    // Tested before the status, so that whatever exitStatus() returns before an exit was requested
    // cannot pass for a match with, say, "exit 0".
    if (!r.h.exitRequested()) return r.fail(want + "no exit request");
    if (r.h.exitStatus() != a.status)
        return r.fail(want + "exit " + std::to_string(r.h.exitStatus()));
    return true;
}

// To add a form, write its parser and check and give them a row here; parseExpectation finds it by
// name. Names must be unique, as the first match wins, but the order is otherwise free. Parsed
// expectations hold pointers into this table, which live as long as the program does.
constexpr ExpectRow kExpectations[] = {
    expectation<parseScene, checkScene>("scene"),
    expectation<parseTop, checkTop>("top"),
    expectation<parseStored, checkStored>("setting"),
    expectation<parseNode, checkPresent>("present"),
    expectation<parseNode, checkAbsent>("absent"),
    expectation<parseNode, checkVisible>("visible"),
    expectation<parseNode, checkHidden>("hidden"),
    expectation<parseProp, checkProp>("prop"),
    expectation<parsePicture, checkPicture>("picture"),
    expectation<parseAnimation, checkAnimation>("animation"),
    expectation<parseFrame, checkFrame>("frame"),
    expectation<parseParticle, checkParticle>("particle"),
    expectation<parseSound, checkSound>("sound"),
    expectation<parseSound, checkNoSound>("nosound"),
    expectation<parseSound, checkPlaying>("playing"),
    expectation<parseSound, checkStopped>("stopped"),
    expectation<parseMusic, checkMusic>("music"),
    expectation<parseVolume, checkVolume>("volume"),
    expectation<parseHost, checkHost>("host"),
    expectation<parseHost, checkNoHost>("nohost"),
    expectation<parseUrl, checkUrl>("url"),
    expectation<parseNothing, checkNoUrl>("nourl"),
    expectation<parseExit, checkExit>("exit"),
    expectation<parseFileName, checkFile>("file"),
    expectation<parseImage, checkImage>("image"),
    expectation<parseLooks, checkLooks>("looks"),
};

}  // namespace

// Turns the words after "expect" into a row and its arguments without running anything. The name
// must match a row exactly, including case. Errors are thrown as ParseFail, so a bad line is found
// while parsing and not in the middle of a run.
Expectation parseExpectation(Words& w) {
    const std::string name = w.next("what to expect");
    for (const ExpectRow& row : kExpectations) {
        if (row.name != name) continue;
        // Set before the row's parser runs, because parsers use the form in their errors, as
        // parseFileName does with "expect image".
        w.setForm("expect " + name);
        Expectation e{&row, row.parse(w)};
        // Closes the line in one place after the row's parser, which is why no parser here checks
        // for leftover words itself.
        w.end();
        return e;
    }
    throw ParseFail{"unknown expectation " + inQuotes(name)};
}

}  // namespace headless
