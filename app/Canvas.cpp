/*
 * Draws anti-aliased shapes and text by working out, for each pixel, how much of it a shape
 * covers, and laying the colour over what is there. The shape methods clip a bounding box to the
 * surface, measure the signed distance from a pixel's middle to the shape's edge, and pass roughly
 * 0.5 minus that distance to Blend as coverage. Text is rendered in white by SDL_ttf and only its
 * alpha is used, again through Blend. Pixels are handled as 32-bit words with alpha in the top
 * byte, then red, green and blue. Release() moves the surface out, so nothing may be drawn on a
 * canvas after it.
 */
#include "app/Canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace solitaire {

using CanvasMath::Length;
using CanvasMath::RoundToInt;

Canvas::Canvas(int width, int height) : surface_(CreateRgbaSurface(width, height)), width_(width), height_(height) {}

// Mixes with straight alpha: the stored colour is divided by the resulting alpha, so an opaque
// colour at coverage 0.5 over a clear pixel keeps its full colour and gets alpha 128. Pixels
// outside the surface are ignored, which lets callers draw past the edges.
void Canvas::Blend(int x, int y, SDL_Color color, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Callers pass raw values such as 0.5 - d, which may be negative or far above 1; the clamp
    // here is what turns them into a coverage.
    float a = std::clamp(coverage, 0.0f, 1.0f) * color.a / 255.0f;
    if (a <= 0.0f) return;
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + y * surface_->pitch);
    uint32_t dst = row[x];
    float da = ((dst >> 24) & 0xff) / 255.0f;
    float dr = ((dst >> 16) & 0xff), dg = ((dst >> 8) & 0xff), db = (dst & 0xff);
    float oa = a + da * (1 - a);
    auto mix = [&](float src, float d) { return oa > 0 ? (src * a + d * da * (1 - a)) / oa : 0.0f; };
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(RoundToInt(v), 0L, 255L)); };
    row[x] = (byte(oa * 255) << 24) | (byte(mix(color.r, dr)) << 16) | (byte(mix(color.g, dg)) << 8) |
             byte(mix(color.b, db));
}

// Folds the point into one quadrant and measures from the centre of the corner arc. For a 100 x
// 100 box at the origin with radius 10, the point (50, 0.5) gives qx = -40, qy = 9.5 and a
// distance of 9.5 - 10 = -0.5, so that pixel is fully covered.
float Canvas::RoundedRectDistance(float px, float py, float x, float y, float w, float h, float radius) {
    float cx = x + w / 2, cy = y + h / 2;
    float qx = std::fabs(px - cx) - (w / 2 - radius);
    float qy = std::fabs(py - cy) - (h / 2 - radius);
    float outside = Length(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

void Canvas::FillRoundedRect(float x, float y, float w, float h, float radius, SDL_Color color) {
    FillRoundedRectGradient(x, y, w, h, radius, color, color);
}

void Canvas::FillRoundedRectGradient(float x, float y, float w, float h, float radius, SDL_Color top,
                                     SDL_Color bottom) {
    int x0 = std::max(0, static_cast<int>(std::floor(x))), x1 = std::min(width_, static_cast<int>(std::ceil(x + w)));
    int y0 = std::max(0, static_cast<int>(std::floor(y))), y1 = std::min(height_, static_cast<int>(std::ceil(y + h)));
    for (int py = y0; py < y1; ++py) {
        // The gradient is sampled at the middle of the row; a box at most one pixel high takes the
        // top colour alone.
        float t = h > 1 ? std::clamp((py + 0.5f - y) / h, 0.0f, 1.0f) : 0.0f;
        SDL_Color c{static_cast<Uint8>(top.r + (bottom.r - top.r) * t), static_cast<Uint8>(top.g + (bottom.g - top.g) * t),
                    static_cast<Uint8>(top.b + (bottom.b - top.b) * t), static_cast<Uint8>(top.a + (bottom.a - top.a) * t)};
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + py * surface_->pitch);
        const uint32_t solid = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        // Rows away from the rounded corners are inside from the first whole pixel to the last.
        const bool straight = py + 0.5f >= y + radius && py + 0.5f <= y + h - radius;
        for (int px = x0; px < x1; ++px) {
            // Direct writing needs both an opaque colour, as nothing beneath may show through, and
            // a pixel lying wholly between the left and right edges. With x = 0.5, pixel 0 fails
            // the test and gets its half coverage from the distance below.
            if (straight && c.a == 255 && px + 0.5f >= x + 0.5f && px + 0.5f <= x + w - 0.5f) {
                row[px] = solid;
                continue;
            }
            float d = RoundedRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius);
            // Half a pixel or more inside the edge means full coverage, so blending an opaque
            // colour would give the same result more slowly.
            if (d <= -0.5f && c.a == 255) {
                row[px] = solid;
                continue;
            }
            Blend(px, py, c, 0.5f - d);
        }
    }
}

// The stroke lies inside the rectangle's edge, not centred on it: it reaches from the edge inwards
// by the thickness.
void Canvas::StrokeRoundedRect(float x, float y, float w, float h, float radius, float thickness, SDL_Color color) {
    int x0 = std::max(0, static_cast<int>(std::floor(x - 1))), x1 = std::min(width_, static_cast<int>(std::ceil(x + w + 1)));
    int y0 = std::max(0, static_cast<int>(std::floor(y - 1))), y1 = std::min(height_, static_cast<int>(std::ceil(y + h + 1)));
    // The two extra pixels leave room for the soft edges, so the skip below does not cut into the
    // stroke.
    const int band = static_cast<int>(std::ceil(thickness)) + 2;
    for (int py = y0; py < y1; ++py) {
        // Away from the corners only the left and right bands can be touched.
        const bool straight = py + 0.5f > y + radius + band && py + 0.5f < y + h - radius - band;
        for (int px = x0; px < x1; ++px) {
            // Jumps over the empty middle of the row. With x = 0.5, w = 127 and band = 4 the right
            // band starts at 123.5, so px becomes 123 and the loop goes on at 124. That column no
            // longer meets this condition, so the jump happens once per row.
            if (straight && px > x + band && px < x + w - band) {
                px = static_cast<int>(std::ceil(x + w - band)) - 1;  // the loop steps on to the right band
                continue;
            }
            // With thickness 2, a distance of -1 is fully covered, while 0 and -2, the two edges
            // of the band, each give one half.
            float d = RoundedRectDistance(px + 0.5f, py + 0.5f, x, y, w, h, radius);
            // Coverage of the band [-thickness, 0] around the edge.
            float cover = std::min(0.5f - d, 0.5f + d + thickness);
            if (cover > 0) Blend(px, py, color, cover);
        }
    }
}

void Canvas::FillCircle(float cx, float cy, float radius, SDL_Color color) {
    // The casts cut off fractions and the upper bound is exclusive, hence one pixel of margin on
    // the low side and two on the high side.
    int x0 = std::max(0, static_cast<int>(cx - radius - 1)), x1 = std::min(width_, static_cast<int>(cx + radius + 2));
    int y0 = std::max(0, static_cast<int>(cy - radius - 1)), y1 = std::min(height_, static_cast<int>(cy + radius + 2));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            float d = Length(px + 0.5f - cx, py + 0.5f - cy) - radius;
            Blend(px, py, color, 0.5f - d);
        }
}

void Canvas::StrokeCircle(float cx, float cy, float radius, float thickness, SDL_Color color) {
    int x0 = std::max(0, static_cast<int>(cx - radius - 2)), x1 = std::min(width_, static_cast<int>(cx + radius + 3));
    int y0 = std::max(0, static_cast<int>(cy - radius - 2)), y1 = std::min(height_, static_cast<int>(cy + radius + 3));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // Unlike StrokeRoundedRect, the stroke is centred on the radius: radius 10 with
            // thickness 2 covers distances 9 to 11.
            float d = std::fabs(Length(px + 0.5f - cx, py + 0.5f - cy) - radius) - thickness / 2;
            Blend(px, py, color, 0.5f - d);
        }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float thickness, SDL_Color color) {
    float r = thickness / 2;
    int bx0 = std::max(0, static_cast<int>(std::min(x0, x1) - r - 1));
    int bx1 = std::min(width_, static_cast<int>(std::max(x0, x1) + r + 2));
    int by0 = std::max(0, static_cast<int>(std::min(y0, y1) - r - 1));
    int by1 = std::min(height_, static_cast<int>(std::max(y0, y1) + r + 2));
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    const float len = std::sqrt(len2);
    for (int py = by0; py < by1; ++py) {
        int from = bx0, to = bx1;
        // A nearly level line is left with the whole box, because the narrowing divides by dy.
        if (std::fabs(dy) > 1e-3f) {
            // Only pixels within reach of the line on this row: around the line's x at this y.
            float cx = x0 + (py + 0.5f - y0) * dx / dy;
            // Converts a distance measured square to the line into one along the row. At 45
            // degrees len / |dy| is about 1.41, so r = 2 gives a reach of about 4.95 pixels. The
            // round ends lie within the same strip.
            float reach = (r + 1.5f) * len / std::fabs(dy);
            from = std::max(bx0, static_cast<int>(cx - reach) - 1);
            to = std::min(bx1, static_cast<int>(cx + reach) + 2);
        }
        for (int px = from; px < to; ++px) {
            float qx = px + 0.5f - x0, qy = py + 0.5f - y0;
            // The nearest point is held between the two ends, which is what rounds them. A line of
            // no length keeps t at 0 and becomes a dot.
            float t = len2 > 0 ? std::clamp((qx * dx + qy * dy) / len2, 0.0f, 1.0f) : 0.0f;
            float d = Length(qx - t * dx, qy - t * dy) - r;
            if (d < 0.5f) Blend(px, py, color, 0.5f - d);
        }
    }
}

// Both half extents must be above zero, since the distance divides by them.
void Canvas::FillDiamond(float cx, float cy, float halfW, float halfH, SDL_Color color) {
    int x0 = std::max(0, static_cast<int>(cx - halfW - 1)), x1 = std::min(width_, static_cast<int>(cx + halfW + 2));
    int y0 = std::max(0, static_cast<int>(cy - halfH - 1)), y1 = std::min(height_, static_cast<int>(cy + halfH + 2));
    float scale = std::min(halfW, halfH);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // v is 0 at the centre and 1 on the edge. The factor 0.7 turns it into an approximate
            // distance in pixels, close to exact when both extents are equal: with extents of 10,
            // v = 0.95 gives a coverage of 0.85.
            float v = std::fabs(px + 0.5f - cx) / halfW + std::fabs(py + 0.5f - cy) / halfH;
            Blend(px, py, color, (1.0f - v) * scale * 0.7f + 0.5f);
        }
}

void Canvas::Text(TTF_Font* font, const std::string& utf8, SDL_Color color, float cx, float cy, bool upsideDown) {
    int w = 0, h = 0;
    // This measures the font's line box, so the centring follows that and not the visible ink;
    // InkText places by the ink.
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) throw std::runtime_error(TTF_GetError());
    TextAt(font, utf8, color, cx - w / 2.0f, cy - h / 2.0f, upsideDown);
}

void Canvas::TextAt(TTF_Font* font, const std::string& utf8, SDL_Color color, float x, float y, bool upsideDown) {
    SDL_Color white{255, 255, 255, 255};
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, utf8.c_str(), white));
    if (!glyphs) throw std::runtime_error(std::string("cannot draw text: ") + TTF_GetError());
    // The conversion fixes the layout, so that the alpha can be read from the top byte below.
    SurfacePtr argb(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) throw std::runtime_error(SDL_GetError());
    // Glyphs land on whole pixels, so their own anti-aliasing is not smeared a second time.
    int ox = static_cast<int>(RoundToInt(x)), oy = static_cast<int>(RoundToInt(y));
    for (int gy = 0; gy < argb->h; ++gy) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + gy * argb->pitch);
        for (int gx = 0; gx < argb->w; ++gx) {
            float coverage = ((row[gx] >> 24) & 0xff) / 255.0f;
            if (coverage <= 0) continue;
            // Mirroring both axes turns the text by half a turn inside the same box: in an image
            // 10 wide, column 0 goes to ox + 9.
            int tx = upsideDown ? ox + argb->w - 1 - gx : ox + gx;
            int ty = upsideDown ? oy + argb->h - 1 - gy : oy + gy;
            Blend(tx, ty, color, coverage);
        }
    }
}

namespace {
SurfacePtr GlyphImage(TTF_Font* font, const std::string& utf8) {
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!glyphs) throw std::runtime_error(std::string("cannot draw text: ") + TTF_GetError());
    SurfacePtr argb(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) throw std::runtime_error(SDL_GetError());
    return argb;
}

// Does no bounds check; x and y must lie inside the image, which must be in the ARGB layout
// GlyphImage produces.
float CoverageAt(const SDL_Surface* image, int x, int y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(image->pixels) + y * image->pitch);
    return ((row[x] >> 24) & 0xff) / 255.0f;
}

// Finds the smallest box holding every pixel with some alpha. Both extremes are inclusive, so ink
// in columns 3 to 7 has width 5. An image with no ink gives a box of zeros, which InkText tests
// for.
Canvas::Ink InkIn(const SDL_Surface* image) {
    int x0 = image->w, x1 = -1, y0 = image->h, y1 = -1;
    for (int y = 0; y < image->h; ++y)
        for (int x = 0; x < image->w; ++x)
            if (CoverageAt(image, x, y) > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}
}  // namespace

Canvas::Ink Canvas::InkOf(TTF_Font* font, const std::string& utf8) { return InkIn(GlyphImage(font, utf8).get()); }

void Canvas::InkText(TTF_Font* font, const std::string& utf8, SDL_Color color, float cx, float top, float squeeze,
                     bool upsideDown) {
    SurfacePtr image = GlyphImage(font, utf8);
    const Ink ink = InkIn(image.get());
    if (ink.width == 0) return;
    // Text can only be narrowed, never widened, and not below a tenth of its width.
    squeeze = std::clamp(squeeze, 0.1f, 1.0f);
    // Each target column takes the coverage of the stretch of glyph columns it narrows.
    const int width = std::max(1, static_cast<int>(RoundToInt(ink.width * squeeze)));
    // How many glyph columns go into one target column. Ink 10 wide squeezed by 0.8 becomes 8 wide
    // with a step of 1.25, so the first target column takes all of glyph column 0 and a quarter of
    // column 1.
    const float step = static_cast<float>(ink.width) / width;
    const int ox = static_cast<int>(RoundToInt(cx - width / 2.0f)), oy = static_cast<int>(RoundToInt(top));
    for (int gy = 0; gy < ink.height; ++gy)
        for (int tx = 0; tx < width; ++tx) {
            const float from = tx * step, to = from + step;
            float sum = 0;
            // The check against the ink width stops a rounding error in `to` from reading past the
            // last column.
            for (int gx = static_cast<int>(from); gx < ink.width && gx < to; ++gx) {
                const float part = std::min(to, gx + 1.0f) - std::max(from, static_cast<float>(gx));
                if (part > 0) sum += part * CoverageAt(image.get(), ink.left + gx, ink.top + gy);
            }
            // Dividing the sum by step below makes it an average, so solid ink stays at full
            // coverage however much it is narrowed.
            if (sum <= 0) continue;
            if (upsideDown)
                Blend(ox + width - 1 - tx, oy + ink.height - 1 - gy, color, sum / step);
            else
                Blend(ox + tx, oy + gy, color, sum / step);
        }
}

// Opens a size on first request and keeps it. Sizes outside 1 to 199 are brought to the nearest
// end. The cache owns the returned font, so the pointer must not be closed by the caller or used
// after the cache is gone.
TTF_Font* FontCache::Get(int pointSize) {
    pointSize = std::clamp(pointSize, 1, MaxSize - 1);
    if (!fonts_[pointSize]) {
        fonts_[pointSize].reset(TTF_OpenFont(path_.c_str(), pointSize));
        if (!fonts_[pointSize])
            throw std::runtime_error("cannot open the font " + path_ + ": " + TTF_GetError());
    }
    return fonts_[pointSize].get();
}

}  // namespace solitaire
