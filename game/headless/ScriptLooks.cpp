// `expect looks FILE [~TOL] [max P%]`: the screen compared with a golden picture.
//
// The screen is drawn as `screenshot` draws it and compared pixel by pixel with the golden PNG
// (FILE relative to the script's folder). A check that does not hold keeps what it saw until
// its command ends (a `wait until` checks many times; only the last one counts): then the
// actual picture and a difference picture go to the report's folder (or, without a report,
// the writable directory) and the message names them. Refreshing goldens (scripts/goldens), a
// check that does not hold writes the golden from the screen instead, and says so.
#include <filesystem>
#include <ostream>
#include <system_error>

#include "engine/asset/Picture.h"
#include "engine/asset/PngWriter.h"
#include "engine/platform/SdlScreenCapture.h"
#include "engine/render/PictureCompare.h"
#include "engine/scene/Texture.h"
#include "game/headless/Harness.h"
#include "game/headless/ScriptReport.h"
#include "game/headless/ScriptRows.h"

namespace fs = std::filesystem;

namespace headless {

using engine::Picture;

struct LooksCheck {
    std::string golden;  // full path
    int tolerance = 0;
    // What a check that did not hold saw, and its message without the files.
    Picture actual, expected;
    std::string why;
};

LooksArgs parseLooks(Words& w) {
    LooksArgs a;
    a.file = w.next("the golden picture");
    if (a.file.empty()) throw ParseFail{"the golden picture needs a name"};
    if (!w.done() && w.peek().starts_with('~')) {
        const std::string tol = w.next("the tolerance");
        int v = -1;
        if (!parseInt(tol.substr(1), v) || v < 0 || v > 255)
            throw ParseFail{"the tolerance is ~ and a whole number from 0 to 255, not " +
                            inQuotes(tol)};
        a.tolerance = v;
    }
    if (!w.done()) {
        if (w.next("max") != "max") throw ParseFail{"the form is: looks FILE [~TOL] [max P%]"};
        std::string share = w.next("the share of pixels after max (P%)");
        double v = -1;
        if (!share.ends_with('%') || !parseNumber(share.substr(0, share.size() - 1), v) || v < 0 ||
            v > 100)
            throw ParseFail{"the share after max is a percentage from 0% to 100%, not " +
                            inQuotes(share)};
        a.maxPercent = v;
    }
    return a;
}

bool checkLooks(Run& r, const LooksArgs& a) {
    auto check = std::make_shared<LooksCheck>();
    r.looks = check;
    std::error_code ec;
    check->golden = fs::absolute(r.scriptDir + a.file, ec).lexically_normal().string();
    check->tolerance = a.tolerance;
    const std::string want = "expected looks like " + a.file + " (~" + std::to_string(a.tolerance) +
                             ", max " + fmt(a.maxPercent) + "%), got ";

    engine::SdlScreenCapture& capture = screenCapture(r);
    SDL_Surface* still = capture.still();
    if (!still) return r.fail(want + "no picture of the screen (see the log)");
    check->actual = Picture::copyOf(still);
    capture.release(still);
    if (!check->actual) return r.fail(want + "no memory for the picture of the screen");

    if (!fs::is_regular_file(check->golden, ec)) {
        check->why = want + "no such golden picture (scripts/goldens writes it)";
        return r.fail(check->why);
    }
    std::string problem;
    check->expected.reset(engine::TextureCache::decodeFile(check->golden, problem));
    if (!check->expected) {
        check->why = want + "a golden that does not decode (" + problem + ")";
        return r.fail(check->why);
    }
    const int w = check->actual.width(), h = check->actual.height();
    if (check->expected.width() != w || check->expected.height() != h) {
        check->why = want + "a screen of " + std::to_string(w) + " x " + std::to_string(h) +
                     " against a golden of " + std::to_string(check->expected.width()) + " x " +
                     std::to_string(check->expected.height());
        return r.fail(check->why);
    }
    engine::PictureDifference d =
        engine::comparePictures(check->expected.get(), check->actual.get(), a.tolerance);
    if (d.percent() <= a.maxPercent) {
        check->actual.reset();
        check->expected.reset();
        return true;
    }
    check->why = want + fmt(d.percent()) + "% of the pixels differing, in the box x " +
                 std::to_string(d.left) + ".." + std::to_string(d.right) + ", y " +
                 std::to_string(d.top) + ".." + std::to_string(d.bottom) + " from the top left";
    return r.fail(check->why);
}

namespace {

// Where a picture made for this line goes: into the report's folder, else the writable one.
std::string placeFor(Run& r, const std::string& name) {
    return r.report ? r.report->picturePath(r.index, name) : r.h.dataDir() + name;
}

}  // namespace

bool settleLooks(Run& r, bool held) {
    std::shared_ptr<LooksCheck> check = std::move(r.looks);
    if (!check) return held;
    const std::string stem = fs::path(check->golden).stem().string();
    if (r.report && fs::exists(check->golden))
        r.report->copyPicture(r.index, Report::PictureKind::Golden, check->golden,
                              stem + ".golden.png");
    if (held || !check->actual) return held;

    if (r.refreshGoldens) {
        std::error_code ec;
        fs::create_directories(fs::path(check->golden).parent_path(), ec);
        if (!engine::writeSurfacePng(check->actual.get(), check->golden))
            return r.fail(check->why + "; the golden could not be written (see the log)");
        // The message is that of the check: what it expected, and what it found instead.
        r.out << "golden " << (check->expected ? "refreshed" : "written") << ": " << check->golden
              << " (" << check->why.substr(check->why.find(", got ") + 6) << ")" << std::endl;
        return true;
    }
    const std::string actual = placeFor(r, stem + ".actual.png");
    const std::string diff = placeFor(r, stem + ".diff.png");
    std::string files;
    if (engine::writeSurfacePng(check->actual.get(), actual)) {
        files = "actual: " + actual;
        if (r.report) r.report->addPicture(r.index, Report::PictureKind::Actual, actual);
    }
    if (check->expected) {
        Picture marked(engine::differencePicture(check->expected.get(), check->actual.get(),
                                                 check->tolerance));
        if (marked && engine::writeSurfacePng(marked.get(), diff)) {
            files += (files.empty() ? "" : "; ") + std::string("difference: ") + diff;
            if (r.report) r.report->addPicture(r.index, Report::PictureKind::Difference, diff);
        }
    }
    // The message as the last check left it, then where its pictures went.
    if (!files.empty()) r.message += " (" + files + ")";
    return false;
}

}  // namespace headless
