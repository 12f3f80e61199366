// Paints a picture's layers, its shadow and its label into a float buffer, then writes it.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "tools/assetgen/Files.h"
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/Png.h"
#include "tools/assetgen/Shapes.h"
#include "tools/assetgen/Text.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Straight-alpha colour composited over a premultiplied accumulator with coverage `cov`.
inline void over(float* acc, const Rgba& c, float cov) {
    // acc holds colour already multiplied by alpha. Half coverage of an opaque colour on an empty
    // pixel gives alpha 0.5; painting it again gives 0.5 + 0.5 * 0.5 = 0.75.
    const float a = c.a * cov;
    if (a <= 0) return;
    const float keep = 1 - a;
    acc[0] = c.r * a + acc[0] * keep;
    acc[1] = c.g * a + acc[1] * keep;
    acc[2] = c.b * a + acc[2] * keep;
    acc[3] = a + acc[3] * keep;
}

// A ramp one pixel wide, centred on the edge: distance -0.5 gives 1, 0 gives 0.5, and 0.5 or more
// gives 0.
inline float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Paints a text mask in one colour with its top left corner at (x0, y0). That corner may be
// negative and the mask may overhang; pixels outside the picture are skipped.
void compositeMask(std::vector<float>& acc, int w, int h, const TextMask& mask, int x0, int y0,
                   const Rgba& colour) {
    for (int my = 0; my < mask.h; ++my) {
        const int y = y0 + my;
        if (y < 0 || y >= h) continue;
        for (int mx = 0; mx < mask.w; ++mx) {
            const int x = x0 + mx;
            if (x < 0 || x >= w) continue;
            const uint8_t a = mask.alpha[static_cast<size_t>(my) * mask.w + mx];
            if (a) over(&acc[(static_cast<size_t>(y) * w + x) * 4], colour, a / 255.0f);
        }
    }
}

// Paints the layers in list order, later ones on top, and records in `nearest` the smallest
// distance to a shadow-casting layer for paintShadow().
void paintLayers(const Drawing& d, int w, int h, std::vector<float>& acc,
                 std::vector<float>& nearest) {
    // Pixels farther than this from the drawing's bounds are skipped. Their `nearest` keeps its
    // large starting value, which paintShadow() treats as no shadow.
    const float reach = d.shadow ? d.shadowBlur + d.shadowDy + 2 : 2;
    // At least 1, so a flat drawing does not divide by zero in the gradient below.
    const float spanY = std::max(1.0f, d.by1 - d.by0);
    for (int y = 0; y < h; ++y) {
        const float py = y + 0.5f;
        const float t = std::clamp((py - d.by0) / spanY, 0.0f, 1.0f);
        if (py < d.by0 - reach || py > d.by1 + reach) continue;
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f;
            if (px < d.bx0 - reach || px > d.bx1 + reach) continue;
            const size_t i = static_cast<size_t>(y) * w + x;
            float* a = &acc[i * 4];
            for (const Layer& layer : d.layers) {
                const float dist = layer.sdf({px, py});
                // Recorded before the skip below, because the shadow needs distances outside the
                // shape too. The d.shadow test also matters for memory: without a shadow,
                // `nearest` is empty.
                if (d.shadow && layer.castsShadow) nearest[i] = std::min(nearest[i], dist);
                if (dist >= 0.5f) continue;
                const Rgba colour = mix(layer.top, layer.bottom, t);
                if (layer.outline && layer.outlineWidth > 0) {
                    // The outline colour fills the whole shape, then the body covers it, inset by
                    // the outline width. With width 4, a pixel at distance -2 keeps the outline
                    // and one at -5 gets the body colour. A translucent body lets the outline
                    // colour show through.
                    over(a, *layer.outline, coverage(dist));
                    over(a, colour, coverage(dist + layer.outlineWidth));
                } else {
                    over(a, colour, coverage(dist));
                }
            }
        }
    }
}

// The shadow is the shape's outline dropped a little and blurred, slid under the shape.
void paintShadow(const Drawing& d, int w, int h, std::vector<float>& acc,
                 const std::vector<float>& nearest) {
    const Rgba sc = d.shadowColour;
    // Each pixel looks up the distance shadowDy rows higher, which drops the shadow by that much.
    // Starting at shadowDy keeps that row index from going negative.
    for (int y = d.shadowDy; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float dist = nearest[static_cast<size_t>(y - d.shadowDy) * w + x];
            if (dist >= d.shadowBlur) continue;
            // u runs from 0 at shadowBlur inside the edge to 1 at shadowBlur outside, and a smooth
            // curve turns it into coverage. With blur 4, distance 0 gives 0.5 and distance 2 gives
            // about 0.16.
            const float u = std::clamp((dist + d.shadowBlur) / (2 * d.shadowBlur), 0.0f, 1.0f);
            const float cov = 1 - u * u * (3 - 2 * u);
            float* a = &acc[(static_cast<size_t>(y) * w + x) * 4];
            // Only the part of the pixel still uncovered takes shadow, so this must run after
            // paintLayers(); opaque pixels stay as they are.
            const float under = sc.a * cov * (1 - a[3]);
            a[0] += sc.r * under;
            a[1] += sc.g * under;
            a[2] += sc.b * under;
            a[3] += under;
        }
    }
}

// A rounded plate with a thin rim, painted straight onto the picture.
void paintPlate(std::vector<float>& acc, int w, int h, V2 centre, V2 half, const Rgba& colour) {
    const float r = half.y * 0.7f;
    const Rgba rim = darken(colour, 0.3f);
    // The box is widened a little for the soft edge and clamped to the picture, so a plate larger
    // than the picture is cut off.
    const int x0 = std::max(0, static_cast<int>(centre.x - half.x - 1));
    const int x1 = std::min(w, static_cast<int>(centre.x + half.x + 2));
    const int y0 = std::max(0, static_cast<int>(centre.y - half.y - 1));
    const int y1 = std::min(h, static_cast<int>(centre.y + half.y + 2));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float dist = sdRoundBox(V2{x + 0.5f, y + 0.5f} - centre, half, r);
            float* a = &acc[(static_cast<size_t>(y) * w + x) * 4];
            over(a, rim, coverage(dist));
            // The body is inset by 1.5 pixels, which leaves the rim visible at that width.
            over(a, colour, coverage(dist + 1.5f));
        }
}

// Dark text on light fills, white text on dark ones, each with a soft drop line. With a plate
// the label may use the whole width of the shape, and its ink suits the plate.
int paintLabel(const PictureSpec& s, const Drawing& d, std::vector<float>& acc) {
    V2 room = d.textRoom;
    // The plate can only widen the room: a shape 200 wide offers 166 pixels, unless textRoom is
    // already wider.
    if (s.labelPlate) room.x = std::max(room.x, (d.bx1 - d.bx0) * 0.86f - 6);
    const TextMask mask = renderText(s.label, s.fontSize, room);
    // No text came out, so no plate is drawn and the reported size is 0.
    if (mask.w <= 0) return 0;
    const Rgba ground = s.labelPlate ? *s.labelPlate : s.fill;
    const bool light = luminance(ground) > 0.62f;
    const Rgba ink =
        s.textColour ? *s.textColour : (light ? darken(s.fill, 0.72f) : Rgba{1, 1, 1, 1});
    // The drop line contrasts with the ink: a dark shade of the ground under light ink, a light
    // tint under dark ink.
    const Rgba drop = luminance(ink) > 0.5f ? withAlpha(darken(ground, 0.6f), 0.55f)
                                            : withAlpha(lighten(ground, 0.6f), 0.5f);
    if (s.labelPlate) {
        const float pad = std::max(3.0f, mask.h * 0.18f);
        paintPlate(acc, s.w, s.h, d.textCentre, {mask.w / 2.0f + pad, mask.h / 2.0f},
                   *s.labelPlate);
    }
    // Rounded to whole pixels, since the mask is copied pixel for pixel.
    const int x0 = static_cast<int>(std::lround(d.textCentre.x - mask.w / 2.0f));
    const int y0 = static_cast<int>(std::lround(d.textCentre.y - mask.h / 2.0f));
    // Integer division, kept to 1 or 2 pixels: a mask 17 high gives 0 and is raised to 1, while 40
    // gives 2.
    const int off = std::clamp(mask.h / 18, 1, 2);
    // The drop line goes first so that the ink covers it.
    compositeMask(acc, s.w, s.h, mask, x0, y0 + off, drop);
    compositeMask(acc, s.w, s.h, mask, x0, y0, ink);
    return mask.fontSize;
}

}  // namespace

// The order of painting is fixed: the layers fill `nearest` and the alpha the shadow needs, and
// the label comes last, on top. textSize is set before the file is written, so it holds a value
// even when an error is returned.
std::string drawPicture(const PictureSpec& s, const fs::path& file, int& textSize) {
    const Drawing d = layout(s);
    const int w = s.w, h = s.h;
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<float> acc(n * 4, 0.0f);
    std::vector<float> nearest(d.shadow ? n : 0, 1e9f);
    paintLayers(d, w, h, acc, nearest);
    if (d.shadow) paintShadow(d, w, h, acc, nearest);
    textSize = s.label.empty() ? 0 : paintLabel(s, d, acc);

    // A canvas larger than the picture holds it centred, transparent around.
    const int cw = std::max(w, s.canvasW), ch = std::max(h, s.canvasH);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, cw, ch, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::string("cannot create surface: ") + SDL_GetError();
    SDL_memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * ch);
    // With an odd difference, the spare pixel goes to the right or bottom, because the division
    // rounds down.
    const int left = (cw - w) / 2, top = (ch - h) / 2;
    for (int y = 0; y < h; ++y) {
        // Rows are found through pitch, which may be larger than the width times four.
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) +
                       static_cast<ptrdiff_t>(y + top) * surface->pitch + left * 4;
        for (int x = 0; x < w; ++x) {
            const float* a = &acc[(static_cast<size_t>(y) * w + x) * 4];
            const float alpha = std::clamp(a[3], 0.0f, 1.0f);
            auto channel = [alpha](float premultiplied) {
                // The surface takes straight alpha, so the colour is divided back out. Fully
                // transparent pixels become black instead of dividing by zero.
                const float v = alpha > 0 ? premultiplied / alpha : 0.0f;
                return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
            };
            row[x * 4 + 0] = channel(a[0]);
            row[x * 4 + 1] = channel(a[1]);
            row[x * 4 + 2] = channel(a[2]);
            row[x * 4 + 3] = static_cast<uint8_t>(alpha * 255 + 0.5f);
        }
    }
    const std::string err = savePngUnfiltered(surface, temporaryFor(file));
    SDL_FreeSurface(surface);
    // The temporary file is committed only after a successful save; otherwise the save's message
    // is returned.
    return err.empty() ? commitTemporary(file) : err;
}

}  // namespace assetgen
