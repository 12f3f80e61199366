// The renderer, in sections:
//   construction
//   the frame: clear, collect, sort, draw, fade
//   node kinds: sprites, labels, particles, progress bars, web views
//   drawing helpers in design units (fillDesignRect, drawText)
//   quads: one function per path (the fast paths in Renderer.h)
//   filled rectangles in pixels (software)
//   uploads and their sampling
// Lines of text are in TextLines.cpp, stills in StillRenderer.cpp.
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/render/TextLines.h"
#include "engine/render/TransformCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/scene/WebView.h"

namespace engine {

// A picture's uploaded copies, one per renderer, kept in Texture::rendererHandle. The picture
// frees them when it dies; a renderer that dies first takes its own copy out.
struct Renderer::Uploads {
    std::vector<std::pair<Renderer*, SDL_Texture*>> copies;
};

void releaseUploads(void* handle) {
    auto* uploads = static_cast<Renderer::Uploads*>(handle);
    for (auto& [renderer, texture] : uploads->copies) {
        renderer->_uploads.erase(uploads);
        renderer->forget(texture);
        SDL_DestroyTexture(texture);
    }
    delete uploads;
}

// Scratch geometry for triangle fans and particle quads, kept so steady frames allocate none.
struct Renderer::Geometry {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

namespace {

// Marks (as texture user data) uploads without a single transparent pixel.
const char kOpaque = 0;

bool isOpaque(SDL_Surface* s) {
    if (s->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_MUSTLOCK(s)) return false;
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (row[x * 4 + 3] != 255) return false;
    }
    return true;
}

// Opaque uploads switch blending off for solid copies; anything else drawn with them (a
// triangle fan, a skewed quad) must blend again, or a faded draw would come out solid.
void blendAgain(SDL_Texture* texture) {
    if (texture && SDL_GetTextureUserData(texture) == &kOpaque)
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

SDL_FPoint toPixels(const AffineTransform& t, float x, float y) {
    Vec2 p = t.apply(Vec2{x, y});
    return {p.x, p.y};
}

// Whether a quad covering (0, 0, w, h) of a node whose node-to-pixel transform is t, showing the
// picture's texels from (x0, y0) to (x1, y1) (either way round: a flip), puts each texel on
// exactly one output pixel: unturned, at scale 1 on both axes, its corners on whole pixels.
// There every pixel's centre falls on a texel's centre, where nearest sampling and filtering
// give the same color.
bool pixelForPixel(const AffineTransform& t, float w, float h, float x0, float y0, float x1,
                   float y1) {
    constexpr float kTolerance = 1e-3f;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < kTolerance; };
    auto same = [](float a, float b) { return std::fabs(a - b) < kTolerance; };
    return same(t.b, 0) && same(t.c, 0) && same(std::fabs(t.a * w), std::fabs(x1 - x0)) &&
           same(std::fabs(t.d * h), std::fabs(y1 - y0)) && whole(t.tx) && whole(t.ty) &&
           whole(x0) && whole(y0) && whole(x1) && whole(y1);
}

// The largest smooth copy (in pixels) a still keeps of a scaled picture: four screens.
constexpr long kMaxSmoothCopy = 4L * 960 * 640;

// Pictures up to this many pixels are checked for being one color before they are scaled.
constexpr int kMaxUniformCheck = 256;

// Whether `area` of the picture is one color; if so, `fill` is that color under `tint`.
bool uniform(SDL_Surface* s, const SDL_Rect& area, const SDL_Color& tint, SDL_Color& fill) {
    if (s->format->BytesPerPixel != 4 || area.x < 0 || area.y < 0 || area.x + area.w > s->w ||
        area.y + area.h > s->h || area.w <= 0 || area.h <= 0)
        return false;
    auto rowOf = [&](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                               y * s->pitch) +
               area.x;
    };
    const Uint32 first = rowOf(area.y)[0];
    for (int y = area.y; y < area.y + area.h; ++y) {
        const Uint32* row = rowOf(y);
        for (int x = 0; x < area.w; ++x)
            if (row[x] != first) return false;
    }
    Uint8 r, g, b, a;
    SDL_GetRGBA(first, s->format, &r, &g, &b, &a);
    auto times = [](Uint8 p, Uint8 q) { return static_cast<Uint8>((p * q + 127) / 255); };
    fill = {times(r, tint.r), times(g, tint.g), times(b, tint.b), times(a, tint.a)};
    return true;
}

// The whole pixels SDL's software renderer covers for a rectangle of fractional pixels.
SDL_Rect pixelRect(const SDL_FRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
            std::max(static_cast<int>(r.h), 1)};
}

// The whole pixels a copy of an unturned quad `dst` is wide and high.
int shownWidth(const SDL_FRect& dst) { return static_cast<int>(std::lround(dst.w)); }
int shownHeight(const SDL_FRect& dst) { return static_cast<int>(std::lround(dst.h)); }

// A ready or scratch copy, 1:1, centred on `centre` (pixels). A solid copy drawn at full
// opacity is a plain copy; faded, or with transparent pixels, it blends.
void drawCopy(SDL_Renderer* target, const TransformCache::Copy& copy, Vec2 centre,
              const SDL_Color& color) {
    SDL_SetTextureColorMod(copy.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(copy.texture, color.a);
    SDL_SetTextureBlendMode(
        copy.texture, copy.solid && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // Whole pixels, so the copy goes 1:1.
    SDL_Rect from{0, 0, copy.w, copy.h};
    SDL_Rect at{static_cast<int>(std::floor(centre.x - copy.w / 2.0f)),
                static_cast<int>(std::floor(centre.y - copy.h / 2.0f)), copy.w, copy.h};
    SDL_RenderCopy(target, copy.texture, &from, &at);
}

SDL_Color tint(const Color3B& c, unsigned opacity) {
    return {c.r, c.g, c.b, static_cast<Uint8>(std::min(255u, opacity))};
}

}  // namespace

// ---- construction -------------------------------------------------------------------------------

Renderer::Renderer(SDL_Renderer* target, bool present, Sampling sampling)
    : _target(target),
      _present(present),
      _samplingAsked(sampling),
      _geometry(std::make_unique<Geometry>()),
      _transforms(std::make_unique<TransformCache>(target)) {
    SDL_RendererInfo info{};
    if (_target && SDL_GetRendererInfo(_target, &info) == 0)
        _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _smooth = !_software || sampling == Sampling::Smooth;
    setFastPaths(true);
    _text = std::make_unique<TextLines>(_target, _software, _smooth);
}

Renderer::~Renderer() {
    for (Uploads* uploads : _uploads) {
        auto& copies = uploads->copies;
        for (auto it = copies.begin(); it != copies.end();) {
            if (it->first == this) {
                SDL_DestroyTexture(it->second);
                it = copies.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& [texture, sampling] : _sampling)
        if (sampling.twin) SDL_DestroyTexture(sampling.twin);
    if (_dot) SDL_DestroyTexture(_dot);
    if (_veil) SDL_DestroyTexture(_veil);
}

void Renderer::setFastPaths(bool on) {
    _fastPaths = on;
    _nearestWhereExact = on && !_software && _samplingAsked == Sampling::Fast;
}

// ---- the frame: clear, collect, sort, draw, fade ------------------------------------------------

Size Renderer::outputSize() const {
    int w = 0, h = 0;
    if (_target) SDL_GetRendererOutputSize(_target, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Renderer::renderFrame(Scene* scene, float fade) {
    drawScene(scene, fade);
    if (_overlay) _overlay(*this);
    // Batched commands reach a software surface only when flushed.
    if (_present)
        SDL_RenderPresent(_target);
    else
        SDL_RenderFlush(_target);
}

void Renderer::drawScene(Scene* scene, float fade) {
    if (!_target) return;
    _text->startFrame();
    Size design = Director::getInstance()->getWinSize();
    Rect area = _gameArea;
    if (area.size.width <= 0 || area.size.height <= 0) area = {{0, 0}, outputSize()};
    // Exact fit: each axis stretched on its own, y flipped (design y goes up, pixels go down).
    float sx = area.size.width / design.width, sy = area.size.height / design.height;
    _view = {sx, 0, 0, -sy, area.origin.x, area.origin.y + area.size.height};

    SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_target, 0, 0, 0, 255);
    SDL_RenderClear(_target);
    const bool clipped = _gameArea.size.width > 0 && _gameArea.size.height > 0;
    if (clipped) {
        SDL_Rect clip{static_cast<int>(std::lround(area.origin.x)),
                      static_cast<int>(std::lround(area.origin.y)),
                      static_cast<int>(std::lround(area.size.width)),
                      static_cast<int>(std::lround(area.size.height))};
        SDL_RenderSetClipRect(_target, &clip);
    }
    // Untextured geometry (fills, the fade) blends by the draw blend mode.
    SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_BLEND);

    if (scene) {
        _items.clear();
        collect(scene, AffineTransform::identity(), 255);
        // Global z first; tree order (the collection order) among equals. The order number
        // makes a plain sort stable without the scratch buffer std::stable_sort allocates.
        std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
            float za = a.node->getGlobalZOrder(), zb = b.node->getGlobalZOrder();
            return za < zb || (za == zb && a.order < b.order);
        });
        for (const Item& item : _items) drawItem(item);
        _items.clear();
    }

    if (fade > 0) {
        float a = std::clamp(fade, 0.0f, 1.0f) * 255.0f;
        fillDesignRect({0, 0, design.width, design.height},
                       {0, 0, 0, static_cast<uint8_t>(std::lround(a))});
    }
    if (clipped) SDL_RenderSetClipRect(_target, nullptr);

    // Text lines not drawn for a while go once there are many.
    _text->trim([this](SDL_Texture* texture) { forget(texture); });
    _transforms->endFrame();
}

void Renderer::collect(Node* node, const AffineTransform& parentWorld, unsigned parentOpacity) {
    if (!node->isVisible()) return;
    unsigned opacity = parentOpacity * node->getOpacity() / 255;
    if (opacity == 0) return;
    AffineTransform world = parentWorld * node->getNodeToParentTransform();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i], world, opacity);
    _items.push_back({node, world, opacity, static_cast<unsigned>(_items.size())});
    for (; i < children.size(); ++i) collect(children[i], world, opacity);
}

void Renderer::drawItem(const Item& item) {
    Node* n = item.node;
    if (dynamic_cast<Sprite*>(n))
        drawSprite(item);
    else if (dynamic_cast<Label*>(n))
        drawLabel(item);
    else if (dynamic_cast<ParticleSystem*>(n))
        drawParticles(item);
    else if (dynamic_cast<ProgressBar*>(n))
        drawProgress(item);
    else if (dynamic_cast<WebView*>(n))
        drawWebView(item);
}

// ---- node kinds ---------------------------------------------------------------------------------

void Renderer::drawSprite(const Item& item) {
    auto* sprite = static_cast<Sprite*>(item.node);
    SDL_Texture* tex = textureFor(sprite->getTexture());
    if (!tex) return;
    Size size = sprite->getContentSize();
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (sprite->isFlippedX()) std::swap(u0, u1);
    if (sprite->isFlippedY()) std::swap(v0, v1);
    quad(tex, sprite->getTexture()->getSurface(), _view * item.world, size.width, size.height,
         tint(sprite->getColor(), item.opacity), u0, v0, u1, v1);
}

void Renderer::drawLabel(const Item& item) {
    auto* label = static_cast<Label*>(item.node);
    const std::string& text = label->getString();
    if (text.empty()) return;
    Color4B tc = label->getTextColor();
    const Color3B& nc = label->getColor();
    SDL_Color color{static_cast<Uint8>(tc.r * nc.r / 255), static_cast<Uint8>(tc.g * nc.g / 255),
                    static_cast<Uint8>(tc.b * nc.b / 255),
                    static_cast<Uint8>(tc.a * item.opacity / 255)};
    if (color.a == 0) return;

    AffineTransform t = _view * item.world;
    // Rasterise at the size the text shows on screen, so scaled labels stay sharp.
    float screenScale = std::sqrt(std::fabs(t.a * t.d - t.b * t.c));
    if (screenScale <= 0) return;
    float lineHeight =
        label->getLineHeight() > 0 ? label->getLineHeight() : label->getFontSize() * 1.2f;
    int pixelSize = std::max(1, static_cast<int>(std::lround(label->getFontSize() * screenScale)));

    // Lines are views into the text: a steady label costs no allocation a frame.
    const std::string_view all = text;
    const size_t lineCount = static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
    Size box = label->getContentSize();
    float block = lineHeight * static_cast<float>(lineCount);
    float top = label->getVerticalAlignment() == TextVAlignment::Top ? box.height
                : label->getVerticalAlignment() == TextVAlignment::Bottom
                    ? block
                    : (box.height + block) / 2;
    size_t start = 0;
    for (size_t i = 0; i < lineCount; ++i) {
        size_t nl = std::min(all.find('\n', start), all.size());
        std::string_view lineText = all.substr(start, nl - start);
        start = nl + 1;
        TextLine* line = _text->find(lineText, pixelSize, label->getResolvedFontFile());
        if (!line) continue;
        float w = line->w / screenScale, h = line->h / screenScale;
        float x = label->getHorizontalAlignment() == TextHAlignment::Left    ? 0
                  : label->getHorizontalAlignment() == TextHAlignment::Right ? box.width - w
                                                                             : (box.width - w) / 2;
        // Each line sits centred in its slot of the block.
        float slotTop = top - lineHeight * static_cast<float>(i);
        float y = slotTop - (lineHeight + h) / 2;
        quad(line->texture, line->surface, t * AffineTransform::translation(x, y), w, h, color, 0,
             0, 1, 1);
    }
}

void Renderer::drawParticles(const Item& item) {
    auto* system = static_cast<ParticleSystem*>(item.node);
    int count = system->getParticleCount();
    if (count <= 0) return;
    SDL_Texture* tex = system->getTexture() ? textureFor(system->getTexture()) : nullptr;
    if (!tex) tex = softDot();
    if (!tex) return;

    // Sizes follow the emitter's world scale; positions come from the system itself, which
    // knows whether particles stay where they were born or move with it.
    const AffineTransform& w = item.world;
    float scale = std::sqrt(std::fabs(w.a * w.d - w.b * w.c));
    auto& vertices = _geometry->vertices;
    auto& indices = _geometry->indices;
    vertices.resize(static_cast<size_t>(count) * 4);
    indices.resize(static_cast<size_t>(count) * 6);
    const ParticleSystem::Particle* particles = system->getParticles();
    tex = sampled(tex, nullptr, SDL_ScaleModeLinear);
    bool additive = system->getConfig().additive;
    SDL_SetTextureBlendMode(tex, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    // Spin only shows on a picture; a soft dot looks the same at any angle.
    bool spins = tex != _dot;
    int drawn = 0;
    for (int i = 0; i < count; ++i) {
        const auto& p = particles[i];
        float half = p.size * scale / 2;
        if (half <= 0) continue;
        auto channel = [](float c) {
            return static_cast<Uint8>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        SDL_Color color{channel(p.color[0]), channel(p.color[1]), channel(p.color[2]),
                        static_cast<Uint8>(channel(p.color[3]) * item.opacity / 255)};
        if (color.a == 0) continue;
        Vec2 c = system->getParticleWorldPosition(p);
        if (_software) {
            // One small copy each: far cheaper than SDL's software triangles.
            Vec2 px = _view.apply(c);
            float w = 2 * half * _view.a, h = 2 * half * -_view.d;
            SDL_FRect dst{px.x - w / 2, px.y - h / 2, w, h};
            SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(tex, color.a);
            if (spins && p.rotation != 0)
                SDL_RenderCopyExF(_target, tex, nullptr, &dst, p.rotation, nullptr, SDL_FLIP_NONE);
            else
                SDL_RenderCopyF(_target, tex, nullptr, &dst);
            continue;
        }
        // Clockwise spin, as node rotation.
        float rad = toRadians(-p.rotation);
        Vec2 ex{std::cos(rad) * half, std::sin(rad) * half}, ey{-ex.y, ex.x};
        const Vec2 corners[4] = {c - ex - ey, c + ex - ey, c + ex + ey, c - ex + ey};
        const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        SDL_Vertex* v = &vertices[static_cast<size_t>(drawn) * 4];
        for (int k = 0; k < 4; ++k)
            v[k] = {toPixels(_view, corners[k].x, corners[k].y), color, uv[k]};
        int* idx = &indices[static_cast<size_t>(drawn) * 6];
        int base = drawn * 4;
        idx[0] = base;
        idx[1] = base + 1;
        idx[2] = base + 2;
        idx[3] = base;
        idx[4] = base + 2;
        idx[5] = base + 3;
        ++drawn;
    }
    if (drawn > 0)
        SDL_RenderGeometry(_target, tex, vertices.data(), drawn * 4, indices.data(), drawn * 6);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

SDL_Texture* Renderer::softDot() {
    if (_dot) return _dot;
    constexpr int n = 32;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // White, tinted per particle at draw time: solid to half the radius, then fading smoothly
    // to the rim, so a particle reads as a dot of its size (a falloff from the very centre
    // shows as a pinpoint a third as wide).
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float t = std::clamp((1.0f - d) * 2.0f, 0.0f, 1.0f);
            float a = t * t * (3 - 2 * t);
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, static_cast<Uint8>(a * 255 + 0.5f));
        }
    }
    _dot = SDL_CreateTextureFromSurface(_target, s);
    SDL_FreeSurface(s);
    if (_dot) SDL_SetTextureBlendMode(_dot, SDL_BLENDMODE_BLEND);
    return _dot;
}

void Renderer::drawProgress(const Item& item) {
    auto* bar = static_cast<ProgressBar*>(item.node);
    Sprite* sprite = bar->getSprite();
    if (!sprite || bar->getPercentage() <= 0) return;
    SDL_Texture* tex = textureFor(sprite->getTexture());
    if (!tex) return;
    Size size = bar->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const Color3B& bc = bar->getColor();
    const Color3B& sc = sprite->getColor();
    SDL_Color color{static_cast<Uint8>(bc.r * sc.r / 255), static_cast<Uint8>(bc.g * sc.g / 255),
                    static_cast<Uint8>(bc.b * sc.b / 255),
                    static_cast<Uint8>(item.opacity * sprite->getOpacity() / 255)};
    AffineTransform t = _view * item.world;
    // Texture coordinates of a point of the bar's picture, flips included.
    auto uvOf = [&](Vec2 p) {
        float u = p.x / size.width, v = 1 - p.y / size.height;
        if (sprite->isFlippedX()) u = 1 - u;
        if (sprite->isFlippedY()) v = 1 - v;
        return SDL_FPoint{u, v};
    };

    if (bar->getType() == ProgressBar::Type::Bar) {
        Rect r = bar->getVisibleRect();
        if (r.size.width <= 0 || r.size.height <= 0) return;
        SDL_FPoint a = uvOf(r.origin), b = uvOf({r.getMaxX(), r.getMaxY()});
        // Bottom-left to top-right of the shown part, flips carried by the coordinates.
        quad(tex, sprite->getTexture()->getSurface(),
             t * AffineTransform::translation(r.origin.x, r.origin.y), r.size.width, r.size.height,
             color, a.x, b.y, b.x, a.y);
        return;
    }

    // Radial: a pie from the mid-point, starting straight up and sweeping clockwise (or
    // counter-clockwise when reversed), cut by the picture's edges. The fan passes through
    // every corner inside the sweep, so the edges stay straight.
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    Vec2 centre{bar->getMidpoint().x * size.width, bar->getMidpoint().y * size.height};
    float sweep = kTwoPi * bar->getPercentage() / 100;
    float turn = bar->isReverseDirection() ? -1.0f : 1.0f;
    auto angleOf = [&](Vec2 p) {
        float a = std::atan2(turn * (p.x - centre.x), p.y - centre.y);
        return a < 0 ? a + kTwoPi : a;
    };
    auto edgePoint = [&](float angle) {
        Vec2 d{turn * std::sin(angle), std::cos(angle)};
        float best = 1e30f;
        if (d.x > 1e-6f) best = std::min(best, (size.width - centre.x) / d.x);
        if (d.x < -1e-6f) best = std::min(best, -centre.x / d.x);
        if (d.y > 1e-6f) best = std::min(best, (size.height - centre.y) / d.y);
        if (d.y < -1e-6f) best = std::min(best, -centre.y / d.y);
        return centre + d * best;
    };
    std::vector<std::pair<float, Vec2>> rim{{0.0f, edgePoint(0)}};
    for (Vec2 corner :
         {Vec2{0, 0}, Vec2{size.width, 0}, Vec2{size.width, size.height}, Vec2{0, size.height}}) {
        float a = angleOf(corner);
        if (a > 0 && a < sweep) rim.emplace_back(a, corner);
    }
    std::sort(rim.begin(), rim.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    rim.emplace_back(sweep, edgePoint(sweep));

    auto& vertices = _geometry->vertices;
    auto& indices = _geometry->indices;
    vertices.clear();
    indices.clear();
    vertices.push_back({toPixels(t, centre.x, centre.y), color, uvOf(centre)});
    for (const auto& [angle, p] : rim) vertices.push_back({toPixels(t, p.x, p.y), color, uvOf(p)});
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    blendAgain(tex);
    tex = sampled(tex, nullptr, SDL_ScaleModeLinear);
    SDL_RenderGeometry(_target, tex, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
}

void Renderer::drawWebView(const Item& item) {
    auto* web = static_cast<WebView*>(item.node);
    Size size = web->getContentSize();
    Size design = Director::getInstance()->getWinSize();
    // No browser runs inside the app: a white page with the address bar shows where it is.
    // A web view nobody gave a size covers the screen.
    Rect r = size.width > 0 && size.height > 0
                 ? item.world.apply(Rect{0, 0, size.width, size.height})
                 : Rect{0, 0, design.width, design.height};
    auto alpha = [&](unsigned a) { return static_cast<uint8_t>(a * item.opacity / 255); };
    fillDesignRect(r, {255, 255, 255, alpha(255)});
    float barHeight = std::min(48.0f, r.size.height / 4);
    Rect address{r.origin.x, r.getMaxY() - barHeight, r.size.width, barHeight};
    fillDesignRect(address, {225, 228, 235, alpha(255)});
    fillDesignRect({r.origin.x, address.origin.y - 2, r.size.width, 2},
                   {180, 185, 195, alpha(255)});
    const std::string& url = web->getURL();
    drawText(url.empty() ? "(no page)" : url, address.center(), barHeight * 0.5f,
             {40, 50, 70, alpha(255)}, r.size.width - 24);
    drawText("web page", {r.getMidX(), address.origin.y / 2 + r.origin.y / 2},
             std::min(40.0f, r.size.height / 8), {170, 175, 190, alpha(255)}, r.size.width - 24);
}

// ---- drawing helpers in design units ------------------------------------------------------------

void Renderer::fillDesignRect(const Rect& r, Color4B color) {
    if (!_target || color.a == 0) return;
    SDL_Color c{color.r, color.g, color.b, color.a};
    AffineTransform t = _view * AffineTransform::translation(r.origin.x, r.origin.y);
    quad(nullptr, nullptr, t, r.size.width, r.size.height, c, 0, 0, 1, 1);
}

bool Renderer::drawText(const std::string& text, Vec2 center, float size, Color4B color,
                        float maxWidth) {
    // Rasterised at the output's mean scale (as labels are) and laid out in design units, so
    // a stretched window stretches the text like everything else.
    float sy = _view.d < 0 ? -_view.d : 1;
    float sx = _view.a > 0 ? _view.a : 1;
    float k = std::sqrt(sx * sy);
    TextLine* line = _text->find(text, std::max(1, static_cast<int>(std::lround(size * k))), {});
    if (line && maxWidth > 0 && line->w / k > maxWidth) {
        // Too long for its box: smaller, not cut.
        size *= maxWidth / (line->w / k);
        line = _text->find(text, std::max(1, static_cast<int>(size * k)), {});
    }
    if (!line) return !_text->failed();
    float w = line->w / k, h = line->h / k;
    AffineTransform t = _view * AffineTransform::translation(center.x - w / 2, center.y - h / 2);
    quad(line->texture, line->surface, t, w, h, SDL_Color{color.r, color.g, color.b, color.a}, 0, 0,
         1, 1);
    return true;
}

// ---- quads: one function per path ---------------------------------------------------------------

// A quad covers (0, 0, w, h) of a node whose node-to-pixel transform is t, textured with
// u0..u1, v0..v1 (v = 0 at the top of the picture, while y = 0 is the node's bottom).
//
// Through a GPU renderer this is two triangles, exact under any transform. SDL's software
// renderer rasterises triangles slowly and, in the SDL we build against, reads past large
// textures; so there the quad becomes a copy (scaled, turned about its centre, flipped),
// which is exact for every transform without skew, i.e. everything but a turned child of a
// non-uniformly scaled parent. Only such skewed quads (and turned fills) still go as
// triangles. The fast paths (see Renderer.h) sit between the placement and SDL's copy.

// Where an unskewed quad lands as a copy.
struct Renderer::Placement {
    Vec2 centre;    // pixels
    SDL_FRect dst;  // the unturned quad, centred on `centre`
    double angle;   // degrees clockwise about the centre
    bool turned;    // by more than a thousandth of a degree
    int flip;       // SDL_RendererFlip bits, applied before turning
};

Renderer::Placed Renderer::place(const AffineTransform& t, float w, float h, float u0, float v0,
                                 float u1, float v1, Placement& at) {
    // Columns of the transform from picture pixels (u right, v down) to screen pixels.
    float ax = t.a * w, ay = t.b * w;    // the picture's u axis, whole width
    float bx = -t.c * h, by = -t.d * h;  // its v axis, whole height
    float lenA = std::sqrt(ax * ax + ay * ay), lenB = std::sqrt(bx * bx + by * by);
    if (lenA < 1e-6f || lenB < 1e-6f) return Placed::Nothing;  // scaled to nothing
    if (std::fabs(ax * bx + ay * by) > 1e-3f * lenA * lenB) return Placed::Skewed;
    float cs = ax / lenA, sn = ay / lenA;
    // The v axis is the u axis turned a quarter clockwise, or its mirror (a flip).
    bool mirrored = (bx * -sn + by * cs) < 0;
    at.centre = t.apply(Vec2{w / 2, h / 2});
    at.dst = {at.centre.x - lenA / 2, at.centre.y - lenB / 2, lenA, lenB};
    at.angle = toDegrees(std::atan2(sn, cs));
    at.turned = std::fabs(at.angle) >= 1e-3;
    at.flip = SDL_FLIP_NONE;
    if (u0 > u1) at.flip |= SDL_FLIP_HORIZONTAL;
    if ((v0 > v1) != mirrored) at.flip |= SDL_FLIP_VERTICAL;
    return Placed::Copy;
}

void Renderer::quad(SDL_Texture* tex, SDL_Surface* source, const AffineTransform& t, float w,
                    float h, SDL_Color color, float u0, float v0, float u1, float v1) {
    if (_software) {
        Placement at;
        switch (place(t, w, h, u0, v0, u1, v1, at)) {
            case Placed::Nothing:
                return;
            case Placed::Skewed:
                break;
            case Placed::Copy:
                if (tex) {
                    copyQuad(tex, source, at, color, u0, v0, u1, v1);
                    return;
                }
                if (fillQuad(at, color)) return;
                break;
        }
    }
    drawTriangles(tex, source, t, w, h, color, u0, v0, u1, v1);
}

bool Renderer::fillQuad(const Placement& at, SDL_Color color) {
    if (at.turned) return false;
    fillPixelRect(pixelRect(at.dst), color);
    return true;
}

void Renderer::copyQuad(SDL_Texture* tex, SDL_Surface* source, const Placement& at, SDL_Color color,
                        float u0, float v0, float u1, float v1) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    float lu = std::min(u0, u1), lv = std::min(v0, v1);
    SDL_Rect src{static_cast<int>(std::lround(lu * tw)), static_cast<int>(std::lround(lv * th)),
                 static_cast<int>(std::lround(std::fabs(u1 - u0) * tw)),
                 static_cast<int>(std::lround(std::fabs(v1 - v0) * th))};
    if (src.w <= 0 || src.h <= 0) return;
    const int pw = shownWidth(at.dst), ph = shownHeight(at.dst);
    bool resampled = at.turned || at.flip != SDL_FLIP_NONE || pw != src.w || ph != src.h;
    if (_fastPaths && resampled && source && pw > 0 && ph > 0) {
        // The ready copies are sampled nearest: only fast renderers use them.
        if (_smooth ? copySmoothly(tex, source, src, at, color)
                    : copyReady(tex, source, src, at, color))
            return;
    }
    copyThroughSdl(tex, src, at, color);
}

bool Renderer::copyReady(SDL_Texture* tex, SDL_Surface* source, const SDL_Rect& src,
                         const Placement& at, SDL_Color color) {
    const TransformCache::Request request{
        tex, source, src, shownWidth(at.dst), shownHeight(at.dst), at.angle, at.flip};
    TransformCache::Copy copy = _transforms->find(request);
    // Otherwise through the kept scratch: SDL turns, flips and edge-clipped scales through
    // fresh surfaces, and a picture it scales loses its run-length encoding, which its next
    // 1:1 copy rebuilds. So a picture is only ever copied 1:1 here, and steady frames allocate
    // nothing.
    if (!copy.texture) copy = _transforms->scratch(request);
    if (!copy.texture) return false;
    drawCopy(_target, copy, at.centre, color);
    return true;
}

bool Renderer::copySmoothly(SDL_Texture* tex, SDL_Surface* source, const SDL_Rect& src,
                            const Placement& at, SDL_Color color) {
    // Smooth stills scale and turn pictures through our own blends, and keep copies of the
    // scaled ones that hold still from one still to the next (a screen's backdrop, scaled up
    // from a smaller picture): SDL's smooth scaling and turning make and blend fresh surfaces
    // for every picture, every time. A picture wholly off screen (the far parts of a scrolling
    // strip) is not drawn at all; one blown up far past the screen stays with SDL, which only
    // fills what shows.
    const int pw = shownWidth(at.dst), ph = shownHeight(at.dst);
    if (!at.turned && static_cast<long>(pw) * ph > kMaxSmoothCopy) return false;
    TransformCache::Request request{
        tex, source, src, pw, ph, at.turned ? at.angle : 0.0, at.flip, /*smooth=*/true};
    request.opaqueSource = SDL_GetTextureUserData(tex) == &kOpaque;
    TransformCache::Copy copy{nullptr, 0, 0};
    if (!at.turned) {
        const SDL_FRect& dst = at.dst;
        Size screen = outputSize();
        if (dst.x >= screen.width || dst.y >= screen.height || dst.x + dst.w <= 0 ||
            dst.y + dst.h <= 0)
            return true;
        // A small picture of one color blown up (a dimming veil) is a filled rectangle: no
        // stretching, one blend a pixel.
        SDL_Color fill;
        if (src.w * src.h <= kMaxUniformCheck && uniform(source, src, color, fill)) {
            fillPixelRect(pixelRect(dst), fill);
            return true;
        }
        copy = _transforms->find(request);
    }
    if (!copy.texture) copy = _transforms->scratch(request);
    if (!copy.texture) return false;
    drawCopy(_target, copy, at.centre, color);
    return true;
}

void Renderer::copyThroughSdl(SDL_Texture* tex, const SDL_Rect& src, const Placement& at,
                              SDL_Color color) {
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    // Opaque pictures drawn opaque are plain copies, several times cheaper.
    if (SDL_GetTextureUserData(tex) == &kOpaque)
        SDL_SetTextureBlendMode(
            tex, _fastPaths && color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!at.turned && at.flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(_target, tex, &src, &at.dst);
    else
        SDL_RenderCopyExF(_target, tex, &src, &at.dst, at.angle, nullptr,
                          static_cast<SDL_RendererFlip>(at.flip));
}

void Renderer::drawTriangles(SDL_Texture* tex, SDL_Surface* source, const AffineTransform& t,
                             float w, float h, SDL_Color color, float u0, float v0, float u1,
                             float v1) {
    if (tex && _nearestWhereExact) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        tex = sampled(tex, source,
                      pixelForPixel(t, w, h, u0 * tw, v0 * th, u1 * tw, v1 * th)
                          ? SDL_ScaleModeNearest
                          : SDL_ScaleModeLinear);
    }
    SDL_Vertex v[4] = {
        {toPixels(t, 0, 0), color, {u0, v1}},
        {toPixels(t, w, 0), color, {u1, v1}},
        {toPixels(t, w, h), color, {u1, v0}},
        {toPixels(t, 0, h), color, {u0, v0}},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    blendAgain(tex);
    SDL_RenderGeometry(_target, tex, v, 4, indices, 6);
}

// ---- filled rectangles in pixels (software) -----------------------------------------------------

void Renderer::fillPixelRect(const SDL_Rect& pixels, const SDL_Color& color) {
    const Size size = outputSize();
    SDL_Rect screen{0, 0, static_cast<int>(size.width), static_cast<int>(size.height)}, shows;
    if (!SDL_IntersectRect(&pixels, &screen, &shows)) return;
    if (color.a == 0) return;
    if (color.a == 255 || !_fastPaths) {
        SDL_SetRenderDrawBlendMode(_target,
                                   color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_target, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(_target, &shows);
        SDL_SetRenderDrawBlendMode(_target, SDL_BLENDMODE_BLEND);
        return;
    }
    blendVeil(shows, screen, color);
}

void Renderer::blendVeil(const SDL_Rect& shows, const SDL_Rect& screen, const SDL_Color& color) {
    // XBGR8888, the still's own byte order, so the blend takes SDL's fast path.
    const uint32_t rgb = (uint32_t{color.b} << 16) | (uint32_t{color.g} << 8) | color.r;
    if (!_veil || _veilW < shows.w || _veilH < shows.h) {
        if (_veil) SDL_DestroyTexture(_veil);
        _veilW = std::max(shows.w, screen.w);
        _veilH = std::max(shows.h, screen.h);
        _veil = SDL_CreateTexture(_target, SDL_PIXELFORMAT_BGR888, SDL_TEXTUREACCESS_STREAMING,
                                  _veilW, _veilH);
        if (!_veil) return;
        SDL_SetTextureBlendMode(_veil, SDL_BLENDMODE_BLEND);
        _veilFilledW = _veilFilledH = 0;
    }
    // Only as much of the sheet as is drawn is filled, so a small rectangle of a new color
    // costs no more than its own pixels.
    if (_veilColor != rgb || _veilFilledW < shows.w || _veilFilledH < shows.h) {
        SDL_Rect part{0, 0, shows.w, shows.h};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(_veil, &part, &pixels, &pitch) != 0) return;
        for (int y = 0; y < part.h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + y * pitch);
            std::fill(row, row + part.w, rgb);
        }
        SDL_UnlockTexture(_veil);
        _veilColor = rgb;
        _veilFilledW = part.w;
        _veilFilledH = part.h;
    }
    SDL_SetTextureAlphaMod(_veil, color.a);
    SDL_Rect from{0, 0, shows.w, shows.h};
    SDL_RenderCopy(_target, _veil, &from, &shows);
}

// ---- uploads and their sampling -----------------------------------------------------------------

SDL_Texture* Renderer::textureFor(Texture* texture) {
    if (!texture || !texture->getSurface()) return nullptr;
    auto* uploads = static_cast<Uploads*>(texture->rendererHandle);
    if (uploads && texture->releaseHandle != &releaseUploads) return nullptr;  // not ours
    if (SDL_Texture* copy = uploadedCopy(texture)) return copy;
    SDL_Texture* copy = SDL_CreateTextureFromSurface(_target, texture->getSurface());
    if (!copy) {
        ELOG_WARN("renderer: cannot upload picture %s: %s", texture->getName().c_str(),
                  SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    // Smooth scaling in a window and in stills; a live software frame samples nearest, which
    // is several times faster.
    SDL_SetTextureScaleMode(copy, _smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (_software && isOpaque(texture->getSurface()))
        SDL_SetTextureUserData(copy, const_cast<char*>(&kOpaque));
    if (!uploads) {
        uploads = new Uploads();
        texture->rendererHandle = uploads;
        texture->releaseHandle = &releaseUploads;
    }
    uploads->copies.emplace_back(this, copy);
    _uploads.insert(uploads);
    return copy;
}

SDL_Texture* Renderer::sampled(SDL_Texture* texture, SDL_Surface* source, int scaleMode) {
    if (!_nearestWhereExact) return texture;
    const auto mode = static_cast<SDL_ScaleMode>(scaleMode);
    auto [it, first] = _sampling.try_emplace(texture, Sampled{mode, nullptr});
    Sampled& s = it->second;
    // Every draw of a picture asks here first, so its first draw finds it in no batch yet.
    if (first) SDL_SetTextureScaleMode(texture, mode);
    if (s.mode == mode) return texture;
    if (!s.twin && source) {
        s.twin = SDL_CreateTextureFromSurface(_target, source);
        if (s.twin) {
            SDL_SetTextureBlendMode(s.twin, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(s.twin, mode);
        }
    }
    if (s.twin) return s.twin;
    // No pixels for a twin (a line of text): switched over, after what is queued with the old
    // sampling, since SDL reads a texture's sampling when the batch runs.
    SDL_RenderFlush(_target);
    SDL_SetTextureScaleMode(texture, mode);
    s.mode = mode;
    return texture;
}

void Renderer::forget(SDL_Texture* texture) {
    _transforms->forget(texture);
    if (auto it = _sampling.find(texture); it != _sampling.end()) {
        if (it->second.twin) SDL_DestroyTexture(it->second.twin);
        _sampling.erase(it);
    }
}

SDL_Texture* Renderer::uploadedCopy(Texture* texture) const {
    auto* uploads = texture ? static_cast<Uploads*>(texture->rendererHandle) : nullptr;
    if (!uploads || texture->releaseHandle != &releaseUploads) return nullptr;
    for (auto& [renderer, copy] : uploads->copies)
        if (renderer == this) return copy;
    return nullptr;
}

size_t Renderer::transformedCopyCount() const { return _transforms->size(); }

}  // namespace engine
