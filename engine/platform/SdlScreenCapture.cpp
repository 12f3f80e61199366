/*
 * Renders the visible scene and turns it into a PNG, either before returning (capture) or on the
 * writer's thread (captureScreen). Both start in draw(), which checks the name and renders, and
 * end in outcome(), which logs and builds the result. The surface has one owner at a time:
 * capture() hands it back itself, captureScreen() passes it on with its releaser.
 */
#include "engine/platform/SdlScreenCapture.h"

#include <SDL.h>

#include <cmath>

#include "engine/asset/PngWriter.h"
#include "engine/base/Log.h"
#include "engine/loop/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/StillRenderer.h"
#include "engine/scene/Scene.h"

namespace engine {

SdlScreenCapture::SdlScreenCapture() : _still(std::make_unique<StillRenderer>()) {}

SdlScreenCapture::~SdlScreenCapture() = default;

SDL_Surface* SdlScreenCapture::still() {
    Director* director = Director::getInstance();
    Size design = director->getWinSize();
    int width = _width > 0 ? _width : static_cast<int>(std::lround(design.width));
    // The height follows the width: a 960x640 design with a set width of 480 gives 480 * 640 / 960
    // = 320.
    int height = static_cast<int>(std::lround(width * design.height / design.width));
    // An empty screen still makes a (black) picture, as a phone's capture would.
    return _still->render(director->getVisibleScene(), director->getFadeAlpha(), width, height);
}

void SdlScreenCapture::release(SDL_Surface* surface) { _still->releaser()(surface); }

SDL_Surface* SdlScreenCapture::draw(const std::string& fileName, std::string& path) {
    if (!isPlainFileName(fileName)) {
        ELOG_ERROR("capture: '%s' is not a plain file name", fileName.c_str());
        return nullptr;
    }
    path = FileUtils::getInstance().getWritablePath() + fileName;
    SDL_Surface* surface = still();
    if (!surface) ELOG_ERROR("capture: could not draw the screen for %s", path.c_str());
    return surface;
}

namespace {
// Logs how a capture ended; what its call-back hears.
CaptureResult outcome(bool ok, const std::string& path, int w, int h) {
    if (!ok) {
        ELOG_ERROR("capture: could not write %s", path.c_str());
        return {};
    }
    ELOG_INFO("capture: wrote %s (%dx%d)", path.c_str(), w, h);
    return {true, path};
}
}  // namespace

CaptureResult SdlScreenCapture::capture(const std::string& fileName) {
    std::string path;
    SDL_Surface* surface = draw(fileName, path);
    if (!surface) return {};
    // The size is read here because the surface must not be touched after release().
    CaptureResult result = outcome(writeSurfacePng(surface, path), path, surface->w, surface->h);
    release(surface);
    return result;
}

void SdlScreenCapture::captureScreen(Done done, const std::string& fileName) {
    std::string path;
    SDL_Surface* surface = draw(fileName, path);
    // Holds copies of the call-back and the poster, not `this`, so a later setPost() does not
    // redirect a capture already under way.
    auto deliver = [done = std::move(done), post = _post](CaptureResult result) {
        if (!done) return;
        auto call = [done, result] { done(result.ok, result.path); };
        if (post)
            post(std::move(call));
        else
            Director::getInstance()->runOnMainThread(std::move(call));
    };
    if (!surface) {
        // A failed draw reports by the same route as a finished write, so done is not called
        // directly from here.
        deliver({});
        return;
    }
    // Copied out because the surface belongs to the writer by the time the completion logs its
    // size.
    int w = surface->w, h = surface->h;
    PngWriter::instance().write(
        surface, path, [deliver, path, w, h](bool ok) { deliver(outcome(ok, path, w, h)); },
        _still->releaser());
}

void SdlScreenCapture::waitForWrites() { PngWriter::instance().waitIdle(); }

}  // namespace engine
