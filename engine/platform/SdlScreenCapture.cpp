#include "engine/platform/SdlScreenCapture.h"

#include <SDL.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

CaptureResult SdlScreenCapture::capture(const std::string& fileName) const {
    if (!isPlainFileName(fileName)) {
        ELOG_ERROR("capture: '%s' is not a plain file name", fileName.c_str());
        return {};
    }
    Director* director = Director::getInstance();
    Size design = director->getWinSize();
    int width = _width > 0 ? _width : static_cast<int>(std::lround(design.width));
    int height = static_cast<int>(std::lround(width * design.height / design.width));
    std::string path = FileUtils::getInstance().getWritablePath() + fileName;

    // An empty screen still makes a (black) picture, as a phone's capture would.
    SDL_Surface* surface =
        renderSceneToSurface(director->getVisibleScene(), director->getFadeAlpha(), width, height);
    if (!surface) {
        ELOG_ERROR("capture: could not draw the screen for %s", path.c_str());
        return {};
    }
    bool ok = writeSurfacePng(surface, path);
    SDL_FreeSurface(surface);
    if (!ok) {
        ELOG_ERROR("capture: could not write %s", path.c_str());
        return {};
    }
    ELOG_INFO("capture: wrote %s (%dx%d)", path.c_str(), width, height);
    return {true, path};
}

void SdlScreenCapture::captureScreen(Done done, const std::string& fileName) {
    CaptureResult result = capture(fileName);
    if (!done) return;
    Director::getInstance()->runOnMainThread(
        [done = std::move(done), result] { done(result.ok, result.path); });
}

}  // namespace engine
