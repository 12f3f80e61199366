#pragma once
// Stills (screenshots) drawn into RGBA32 surfaces through a software renderer kept for them, so
// a picture is uploaded once for all the stills that show it, not at every still. Samples
// smoothly (a still, not a live frame). A still handed back through a releaser is kept for the
// next one of its size: a fresh 2.4 MB surface costs more in page faults than the copy into
// it. Main thread only, but for the releasers.
#include <functional>
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Renderer;
class Scene;

class StillRenderer {
public:
    StillRenderer();
    ~StillRenderer();
    StillRenderer(const StillRenderer&) = delete;
    StillRenderer& operator=(const StillRenderer&) = delete;

    // A surface of that pixel size showing the scene, the caller's to hand back through a
    // releaser or to free; null (logged) when SDL cannot make one.
    SDL_Surface* render(Scene* scene, float fade, int width, int height);
    // Takes a still back for later stills; callable from any thread, and after this renderer
    // has gone.
    using Release = std::function<void(SDL_Surface*)>;
    Release releaser() const;

private:
    struct Pool;
    void release();
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdl = nullptr;
    std::unique_ptr<Renderer> _renderer;
    std::shared_ptr<Pool> _pool;
};

// One still from a renderer of its own (uploads every picture it shows).
SDL_Surface* renderSceneToSurface(Scene* scene, float fade, int width, int height);

}  // namespace engine
