#pragma once
// Draws the scene graph through an SDL_Renderer: a window's, or a software renderer over a
// surface for headless frames and screenshots. The same code serves both.
//
// A frame clears to black, draws every visible node ordered by global z and then tree order
// (children with negative local z before their parent, the rest after it), lays the fade's
// black over it, then runs the overlay hook (the window's ad placeholders) and presents when
// asked to. Design space (origin bottom left, y up) is stretched on each axis onto the output,
// so a node's world transform maps straight into pixels and rotation and non-uniform scale
// come out exact. An invisible node hides its subtree; a node whose displayed opacity is 0 is
// skipped with its subtree (opacity multiplies down the tree, so nothing below could show).
// Sprites, labels, particle systems, progress bars and web views draw themselves; every other
// node (layers, menus, items) only holds children.
//
// Pictures are uploaded lazily, once per picture and renderer (twice through a fast GPU
// renderer for a picture drawn both pixel for pixel and resampled, see Sampling), and the GPU
// copies live in the Texture's renderer slot. Several renderers may coexist (window plus
// screenshot surface): each keeps its own copy, and whichever of picture and renderer goes
// first frees it. Lines of text are rasterised once and kept (TextLines.h); stills have a
// renderer of their own (StillRenderer.h).
//
// Through a GPU renderer every quad is two triangles. Through SDL's software renderer (the
// headless surface, screenshots, windows without GL) quads are copies instead, scaled and
// turned about their centre, which is exact for every transform without skew; only skewed
// quads and turned fills go as triangles there.
//
// Fast paths: each draws what SDL's plain copy, fill or triangles would, for less, but along a
// picture's rim, which it may blend a little differently (renderer_test holds them to that):
//   software, Sampling::Fast (live frames)
//     ready copies    a steady scaled or turned picture is drawn 1:1 from a copy made at its
//                     second sighting (TransformCache.h)
//     scratch copies  other resampled pictures go through one kept texture, not SDL's fresh
//                     surfaces
//   software, Sampling::Smooth (stills)
//     own blends      scaling and turning through the transform cache's bilinear samplers;
//                     steady scaled pictures are kept from one still to the next
//     off screen      an unturned picture wholly outside the output is not drawn
//     one color      a small one-colored picture blown up is a filled rectangle
//   software, both
//     opaque copies   a picture without a transparent pixel, at full opacity, copies without
//                     blending
//     veil            a see-through filled rectangle is a copy of a kept sheet of its color
//   GPU, Sampling::Fast
//     nearest         a picture drawn pixel for pixel samples the nearest texel (see Sampling)
// setFastPaths(false) switches every one of them off, for telling whether a wrong pixel comes
// from one; the transform cache's own samplers have their switch in TransformCache.h.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/loop/Director.h"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Node;
class Scene;
class TextLines;
class Texture;
class TransformCache;
void releaseUploads(void* handle);

class Renderer : public FrameRenderer {
public:
    using Overlay = std::function<void(Renderer&)>;

    // How pictures are sampled. Through a software renderer Fast (nearest, with ready copies
    // of steady sprites) keeps live frames cheap; Smooth (bilinear) costs a few times more per
    // resampled picture and suits single frames such as screenshots, where blocky edges and
    // text would show. Through a GPU renderer Smooth filters every picture; Fast samples the
    // nearest texel where a picture is drawn pixel for pixel (unturned, at scale 1, on whole
    // pixels), which looks the same and costs a software rasteriser far less, and filters
    // everything else.
    enum class Sampling { Fast, Smooth };

    // Draws through `target`, which must outlive this object. `present` ends every frame with
    // SDL_RenderPresent (windows want it, surfaces do not).
    explicit Renderer(SDL_Renderer* target, bool present = false,
                      Sampling sampling = Sampling::Fast);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void renderFrame(Scene* scene, float fade) override;
    // Clear, scene and fade only: no overlay, no present.
    void drawScene(Scene* scene, float fade);

    // On by default; see the top of this file. Set it before the first frame.
    void setFastPaths(bool on);

    // Runs after the scene and the fade, before presenting.
    void setOverlay(Overlay overlay) { _overlay = std::move(overlay); }

    // Where the design area goes on the output, in output pixels (origin top left); an empty
    // rect (the default) is the whole output. The scene and the fade are clipped to it; the
    // overlay is not, and its design coordinates keep the area's scale, so a design y below 0
    // draws in the output below the area (the window's banner strip).
    void setGameArea(const Rect& pixels) { _gameArea = pixels; }

    // --- drawing helpers in design coordinates, for overlays and for node kinds without
    // pictures. They draw at once; call them from the overlay or between frames.
    Size outputSize() const;
    void fillDesignRect(const Rect& designRect, Color4B color);
    // One line of text centred on `center`, `size` design units tall, made smaller when wider
    // than `maxWidth` (0: no limit). False when no font could be opened (logged once).
    bool drawText(const std::string& text, Vec2 center, float size, Color4B color,
                  float maxWidth = 0);

    SDL_Renderer* sdlRenderer() const { return _target; }
    // This renderer's upload of `texture`, or null when it has none yet.
    SDL_Texture* uploadedCopy(Texture* texture) const;
    // Pictures this renderer holds an uploaded copy of.
    size_t uploadedTextureCount() const { return _uploads.size(); }
    // Software renderers: scaled or turned copies kept for steady sprites.
    size_t transformedCopyCount() const;

    // The renderer's side of a picture's upload list (defined in Renderer.cpp).
    struct Uploads;

private:
    struct Item {
        Node* node;
        AffineTransform world;  // node space to design space
        unsigned opacity;       // displayed, 0..255
        unsigned order;         // place in tree order
    };
    void collect(Node* node, const AffineTransform& parentWorld, unsigned parentOpacity);
    void drawItem(const Item& item);
    void drawSprite(const Item& item);
    void drawLabel(const Item& item);
    void drawParticles(const Item& item);
    void drawProgress(const Item& item);
    void drawWebView(const Item& item);
    // A picture's part u0..u1, v0..v1 over (0, 0, w, h) of a node, `toPixels` its transform;
    // without a texture a filled rectangle. One function per path, in Renderer.cpp's order.
    void quad(SDL_Texture* texture, SDL_Surface* source, const AffineTransform& toPixels, float w,
              float h, SDL_Color color, float u0, float v0, float u1, float v1);
    struct Placement;
    enum class Placed { Nothing, Skewed, Copy };
    static Placed place(const AffineTransform& toPixels, float w, float h, float u0, float v0,
                        float u1, float v1, Placement& at);
    bool fillQuad(const Placement& at, SDL_Color color);
    void copyQuad(SDL_Texture* texture, SDL_Surface* source, const Placement& at, SDL_Color color,
                  float u0, float v0, float u1, float v1);
    bool copyReady(SDL_Texture* texture, SDL_Surface* source, const SDL_Rect& src,
                   const Placement& at, SDL_Color color);
    bool copySmoothly(SDL_Texture* texture, SDL_Surface* source, const SDL_Rect& src,
                      const Placement& at, SDL_Color color);
    void copyThroughSdl(SDL_Texture* texture, const SDL_Rect& src, const Placement& at,
                        SDL_Color color);
    void drawTriangles(SDL_Texture* texture, SDL_Surface* source, const AffineTransform& toPixels,
                       float w, float h, SDL_Color color, float u0, float v0, float u1, float v1);
    SDL_Texture* textureFor(Texture* texture);
    // Fast GPU renderers: the texture to draw `texture` (an upload, or a line of text) with
    // SDL_ScaleMode `scaleMode`. A picture takes the sampling of its first draw; one drawn
    // both ways gets a twin upload (from `source`, its pixels) for the other, so frames need
    // not wait for SDL to draw what it has queued before a sampling changes.
    SDL_Texture* sampled(SDL_Texture* texture, SDL_Surface* source, int scaleMode);
    // Drops what this renderer keeps for a texture that is about to go.
    void forget(SDL_Texture* texture);
    SDL_Texture* softDot();
    // Design space to output pixels, refreshed at the start of each frame.
    AffineTransform _view = AffineTransform::identity();
    Rect _gameArea;

    SDL_Renderer* _target;
    bool _present;
    Sampling _samplingAsked;
    bool _fastPaths = true;
    bool _software = false;
    bool _smooth = true;              // bilinear sampling of uploads (always, except fast software)
    bool _nearestWhereExact = false;  // fast GPU: pixel-for-pixel draws sample the nearest texel
    struct Sampled {
        int mode;           // the texture's own SDL_ScaleMode
        SDL_Texture* twin;  // the same picture the other way, once drawn both ways
    };
    std::unordered_map<SDL_Texture*, Sampled> _sampling;
    Overlay _overlay;
    std::vector<Item> _items;
    std::unordered_set<Uploads*> _uploads;
    std::unique_ptr<TextLines> _text;
    struct Geometry;
    std::unique_ptr<Geometry> _geometry;
    std::unique_ptr<TransformCache> _transforms;  // software renderers only use it
    SDL_Texture* _dot = nullptr;
    // Software only: filled rectangles. An opaque one is a plain fill; a see-through one is a
    // copy of a kept sheet of its color without an alpha channel, which SDL blends many times
    // faster than it fills a blended rectangle.
    void fillPixelRect(const SDL_Rect& pixels, const SDL_Color& color);
    void blendVeil(const SDL_Rect& shows, const SDL_Rect& screen, const SDL_Color& color);
    SDL_Texture* _veil = nullptr;
    int _veilW = 0, _veilH = 0;              // the sheet's size
    int _veilFilledW = 0, _veilFilledH = 0;  // its top left part filled with _veilColor
    uint32_t _veilColor = 0;
    friend void releaseUploads(void*);
};

}  // namespace engine
