/*
 * Poses each screen's scene file at every moment its targets are due, measures where each target
 * takes touches, and turns the boxes into text lines and counts. checkTouchTargets gives every
 * screen a fresh ScreenCheck. Its run() gathers the moments, measureAt() fills _seen and _overlaps
 * moment by moment, and report() then writes the lines. Problems and the overlap count go straight
 * into the shared TouchCheck during measuring, while the small and no-area counts wait for the
 * report.
 */
#include "engine/asset/TouchTargets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/scene/Node.h"
#include "engine/scene/Texture.h"
#include "engine/timeline/SceneFile.h"
#include "engine/timeline/Timeline.h"

namespace engine {
namespace {

// Both the clip for touchable boxes and the divisor that turns device pixels into design units.
constexpr Rect kScreen{0, 0, 960, 640};

// The diagonal in millimetres over the diagonal in pixels, taking pixels as square. The phone
// gives 154.94 mm / 2789 px, about 0.0555 mm.
float mmPerPixel(const DeviceProfile& p) {
    return 25.4f * p.inches / std::hypot(static_cast<float>(p.width), static_cast<float>(p.height));
}

// The part of `box` on the screen; no area when it lies off it.
Rect onScreen(const Rect& box) {
    // A box wholly to the right, x 1000..1100, gives x0 = 1000 and x1 = 960; the clamp turns the
    // width of -40 into 0, which hasArea rejects.
    const float x0 = std::max(box.getMinX(), kScreen.getMinX());
    const float x1 = std::min(box.getMaxX(), kScreen.getMaxX());
    const float y0 = std::max(box.getMinY(), kScreen.getMinY());
    const float y1 = std::min(box.getMaxY(), kScreen.getMaxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool hasArea(const Rect& r) { return r.size.width > 0 && r.size.height > 0; }

// The area two boxes share (none when they only touch or stay apart).
Rect shared(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::string span(float a, float b) {
    char s[64];
    std::snprintf(s, sizeof s, "%.0f..%.0f", a, b);
    return s;
}

std::string boxText(const Rect& r) {
    char s[64];
    std::snprintf(s, sizeof s, " (%.0f x %.0f)", r.size.width, r.size.height);
    return "x " + span(r.getMinX(), r.getMaxX()) + ", y " + span(r.getMinY(), r.getMaxY()) + s;
}

// Only -1 reaches this as a negative moment from run(); report() words its own -2 itself.
std::string when(int moment) {
    return moment < 0 ? "as built" : "at frame " + std::to_string(moment);
}

// The reference screen is listed for comparison; the phone and the tablet are the devices a
// target must suit.
bool mustSuit(const DeviceProfile& p) { return &p != &touchProfiles().back(); }

// A target's box at one moment, in the screen's layer, and whether it takes a touch then.
struct Measure {
    // Stays false when the declaration could not be resolved; the reason is then already in the
    // problems.
    bool found = false;
    Rect box;
    bool shown = true;
};

// The box of a picture the code makes, `size` at `at` scaled, in `parent`'s space (null: the
// layer's), carried into the layer.
Rect pictureBox(const Node* parent, const Size& size, Vec2 at, float scale) {
    // The picture is centred on `at`: 100 x 50 at (170, 40) with scale -1 (taken as 1) spans x
    // 120..220, y 15..65.
    const float k = scale < 0 ? 1 : scale;
    Vec2 a{at.x - size.width * k / 2, at.y - size.height * k / 2};
    Vec2 b{at.x + size.width * k / 2, at.y + size.height * k / 2};
    if (parent) {
        a = parent->convertToWorldSpace(a);
        b = parent->convertToWorldSpace(b);
    }
    // A mirrored parent can swap the two corners, so the smaller coordinate is sought and the size
    // made positive.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Checks one screen, once. It keeps references to the screen and the result, so both must outlive
// it.
class ScreenCheck {
public:
    ScreenCheck(const TouchScreen& screen, TouchCheck& out) : _screen(screen), _out(out) {}

    void run() {
        // A screen without a file goes on with no root and no timeline; one whose file fails to
        // load ends here with that single problem.
        if (!_screen.file.empty() && !loadFile()) return;
        std::set<int> moments;
        // The moments each target is due, by target index. An empty list means every moment of the
        // screen.
        std::vector<std::vector<int>> live(_screen.targets.size());
        for (size_t i = 0; i < _screen.targets.size(); ++i) {
            const TouchTarget& t = _screen.targets[i];
            live[i] = t.frames;
            for (const std::string& animation : t.after) {
                if (_timeline && _timeline->hasAnimation(animation))
                    live[i].push_back(_timeline->getAnimationInfo(animation).to);
                else
                    problem("'" + t.name + "': no animation '" + animation + "'");
            }
            // The set sorts and removes duplicates: targets due at {149} and {60, 149} give two
            // moments, 60 and then 149.
            moments.insert(live[i].begin(), live[i].end());
        }
        // -1 stands for the file as loaded: measureAt() moves the timeline only for moments from 0
        // up.
        if (moments.empty()) moments.insert(-1);
        _seen.assign(_screen.targets.size(), {});
        for (int m : moments) measureAt(m, live);
        if (_timeline) _timeline->stop();
        report();
    }

private:
    bool loadFile() {
        _root = SceneFile::loadNode(_screen.file);
        if (!_root) {
            problem("cannot load " + _screen.file + " (" + SceneFile::lastError() + ")");
            return false;
        }
        // The root is placed before anything is measured, since the boxes of its nodes are read in
        // world space.
        _root->setAnchorPoint(_screen.rootAnchor);
        _root->setPosition(_screen.rootAt);
        _timeline = SceneFile::loadTimeline(_screen.file);
        // Run by hand: the tree is not on a stage, and only its frames' state is wanted.
        if (_timeline) _timeline->startWithTarget(_root);
        return true;
    }

    // Once each, though a target is measured at every moment it is due.
    void problem(const std::string& what) {
        // insert() reports whether the text is new, so a repeat at a later moment is dropped.
        if (_reported.insert(what).second) _out.problems.push_back(_screen.name + ": " + what);
    }

    // With a picture, the node is only its parent; without one, the node itself is the target. A
    // named node that is missing fails either way.
    Measure measure(const TouchTarget& t) {
        Measure m;
        Node* node = nullptr;
        if (!t.node.empty()) {
            node = _root ? findNodeByPath(_root, t.node) : nullptr;
            if (!node) {
                problem("'" + t.name + "': no node '" + t.node + "'" +
                        (_screen.file.empty() ? "" : " in " + _screen.file));
                return m;
            }
        }
        if (!t.picture.empty()) {
            Texture* texture = TextureCache::getInstance().addImage(t.picture);
            if (!texture) {
                problem("'" + t.name + "': picture '" + t.picture + "' missing or unreadable");
                return m;
            }
            m.box = pictureBox(node, texture->getContentSize(), t.at, t.scale);
            // A picture placed straight on the layer has no parent that could hide it, so it
            // counts as shown.
            m.shown = t.shownByCode || !node || node->isVisibleToRoot();
        } else if (node) {
            // The code's own scale and place go on after measureAt() has set the frame, and before
            // the box is read, so that they override the pose of the file.
            if (t.scale >= 0) node->setScale(t.scale);
            if (t.movedTo) node->setPosition(*t.movedTo);
            m.box = node->getWorldBoundingBox();
            m.shown = t.shownByCode || node->isVisibleToRoot();
        } else {
            problem("'" + t.name + "': names neither a node nor a picture");
            return m;
        }
        m.found = true;
        return m;
    }

    // Needs _seen already sized to the targets, as run() does before the first call.
    void measureAt(int moment, const std::vector<std::vector<int>>& live) {
        if (moment >= 0 && _timeline) _timeline->gotoFrameAndPause(moment);
        struct Live {
            size_t index;
            Rect box;
        };
        // Targets that take touches at this moment, with their boxes clipped to the screen; the
        // pairs are compared below.
        std::vector<Live> taking;
        for (size_t i = 0; i < _screen.targets.size(); ++i) {
            const auto& frames = live[i];
            if (!frames.empty() && std::find(frames.begin(), frames.end(), moment) == frames.end())
                continue;
            const Measure m = measure(_screen.targets[i]);
            if (!m.found) continue;
            Seen& seen = _seen[i];
            seen.measured = true;
            // Taken from the whole box, before clipping and visibility, so report() can tell a
            // target without area from one that is hidden or off the screen.
            seen.anyArea = seen.anyArea || hasArea(m.box);
            const Rect touchable = m.shown ? onScreen(m.box) : Rect{};
            if (!hasArea(touchable)) continue;
            // Comes before the unchanged-box test, because a target that has not moved can still
            // be overlapped by another at this moment.
            taking.push_back({i, touchable});
            // Listed again when it stands elsewhere at a later moment.
            if (!seen.boxes.empty() && seen.boxes.back().second == touchable) continue;
            // Only the first box of a target without frames gets -2 ("always"); if it stands
            // elsewhere at frame 149, that box is listed under 149.
            seen.boxes.push_back({frames.empty() && seen.boxes.empty() ? -2 : moment, touchable});
        }
        for (size_t a = 0; a < taking.size(); ++a)
            for (size_t b = a + 1; b < taking.size(); ++b) {
                const Rect both = shared(taking[a].box, taking[b].box);
                if (!hasArea(both)) continue;
                // Counted per moment: a pair that overlaps at two frames adds two.
                ++_out.overlaps;
                _overlaps.push_back(
                    "  OVERLAP " + when(moment) + ": '" + _screen.targets[taking[a].index].name +
                    "' and '" + _screen.targets[taking[b].index].name + "' share " + boxText(both));
            }
    }

    // One line a target for each place it takes touches at (`moment` -2: at every moment of
    // the screen), or one saying it never does; then the overlaps.
    void report() {
        for (size_t i = 0; i < _screen.targets.size(); ++i) {
            const Seen& seen = _seen[i];
            // Never resolved at any moment, so the problems list speaks for it instead of a line
            // here.
            if (!seen.measured) continue;
            const std::string& name = _screen.targets[i].name;
            if (seen.boxes.empty()) {
                ++_out.noArea;
                _out.lines.push_back("  " + name + ": takes no touch (" +
                                     (seen.anyArea ? "hidden or off the screen" : "no area") + ")");
                continue;
            }
            // Gathered over all of the target's boxes, so a target that is small in three places
            // still counts once.
            bool small = false;
            for (const auto& [moment, box] : seen.boxes) {
                std::string line = "  " + name + " " + (moment == -2 ? "always" : when(moment)) +
                                   ": " + boxText(box);
                std::string under;
                for (const DeviceProfile& p : touchProfiles()) {
                    // Uses the clipped box, so a target partly off the screen is judged by what
                    // remains. At 80 x 80 units the phone gives 11.7 x 8.1 mm, flagged for its
                    // height; the tablet gives 17.3 x 19.4 mm and passes.
                    const float w = box.size.width * p.mmPerUnitX();
                    const float h = box.size.height * p.mmPerUnitY();
                    char s[96];
                    std::snprintf(s, sizeof s, "; %s %.1f x %.1f mm", p.name, w, h);
                    line += s;
                    if (mustSuit(p) && (w < kMinTargetMm || h < kMinTargetMm))
                        under += std::string(under.empty() ? "" : " and the ") + p.name;
                }
                if (!under.empty()) line += "; UNDER 9 MM on the " + under;
                small = small || !under.empty();
                _out.lines.push_back(line);
            }
            if (small) ++_out.small;
        }
        _out.lines.insert(_out.lines.end(), _overlaps.begin(), _overlaps.end());
    }

    const TouchScreen& _screen;
    TouchCheck& _out;
    Node* _root = nullptr;  // autoreleased: the caller drains the pool after the check
    Timeline* _timeline = nullptr;
    struct Seen {
        bool measured = false, anyArea = false;
        std::vector<std::pair<int, Rect>> boxes;  // where it takes touches, from which moment
    };
    // Runs parallel to _screen.targets, index for index.
    std::vector<Seen> _seen;
    // Held back until report(), so that overlaps follow the lines of the targets.
    std::vector<std::string> _overlaps;
    std::set<std::string> _reported;
};

}  // namespace

// On the phone 0.0555 * 2532 / 960 is about 0.147 mm, so 9 mm takes some 62 units across.
float DeviceProfile::mmPerUnitX() const {
    return mmPerPixel(*this) * static_cast<float>(width) / kScreen.size.width;
}
// Differs from the other axis when the device is not 3:2: about 0.102 mm on the phone, so 9 mm
// takes some 89 units up.
float DeviceProfile::mmPerUnitY() const {
    return mmPerPixel(*this) * static_cast<float>(height) / kScreen.size.height;
}

const std::vector<DeviceProfile>& touchProfiles() {
    // The reference must stay last: mustSuit() recognises it by its address in this one static
    // list.
    static const std::vector<DeviceProfile> profiles = {
        {"phone", 2532, 1170, 6.1f},
        {"tablet", 2160, 1620, 10.2f},
        {"reference", 960, 640, 3.5f},
    };
    return profiles;
}

TouchCheck checkTouchTargets(const std::vector<TouchScreen>& screens) {
    TouchCheck out;
    std::string devices = "touch targets: boxes in design units on the 960 x 640 screen, in mm on";
    for (const DeviceProfile& p : touchProfiles()) {
        char s[96];
        std::snprintf(s, sizeof s, "%s the %s (%d x %d, %.1f inches, exact fit)",
                      &p == &touchProfiles().front() ? "" : ",", p.name, p.width, p.height,
                      p.inches);
        devices += s;
    }
    out.lines.push_back(devices + "; under 9 mm is flagged on the phone and the tablet");
    for (const TouchScreen& screen : screens) {
        ++out.screens;
        // Counted before the check runs, so targets of a file that fails to load are included.
        out.targets += static_cast<int>(screen.targets.size());
        out.lines.push_back("touch targets of " + screen.name +
                            (screen.file.empty() ? "" : " (" + screen.file + ")") + ":");
        ScreenCheck(screen, out).run();
    }
    return out;
}

}  // namespace engine
