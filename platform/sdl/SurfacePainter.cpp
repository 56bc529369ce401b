/*
 * Draws in software straight into the pixels of a surface. The shape methods clip their rectangle
 * to the surface, work out how much of each pixel the shape covers and pass that fraction to
 * Blend, which mixes the colour over what is already there. Text takes another path: SDL_ttf
 * renders a temporary surface, which is then blitted. The target needs four bytes per pixel,
 * because Blend addresses it as Uint32.
 */
#include "platform/sdl/SurfacePainter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace solitaire {

namespace {
// Coverage of a pixel by a rounded rectangle, from 16 samples.
float Coverage(const SDL_Rect& r, int radius, int px, int py) {
    int inside = 0;
    for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
            // Samples sit at offsets 0.125, 0.375, 0.625 and 0.875 in each direction, so none
            // falls on a pixel edge.
            float x = px + (sx + 0.5f) / 4.0f, y = py + (sy + 0.5f) / 4.0f;
            // The nearest point of the rectangle shrunk by the radius; a sample is inside when it
            // lies within the radius of that point. Along straight sides one of dx and dy is 0, so
            // only corners are cut. std::clamp needs low <= high, so callers keep the radius
            // within half of each side.
            float cx = std::clamp(x, float(r.x + radius), float(r.x + r.w - radius));
            float cy = std::clamp(y, float(r.y + radius), float(r.y + r.h - radius));
            float dx = x - cx, dy = y - cy;
            if (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h && dx * dx + dy * dy <= float(radius * radius))
                ++inside;
        }
    }
    return inside / 16.0f;
}
}  // namespace

// Overwrites the pixels, alpha included, without mixing: a transparent colour clears the surface.
void SurfacePainter::Fill(SDL_Color c) { SDL_FillRect(surface_, nullptr, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, c.a)); }

void SurfacePainter::FillRect(SDL_Rect rect, SDL_Color c) {
    for (int y = std::max(0, rect.y); y < std::min(surface_->h, rect.y + rect.h); ++y)
        for (int x = std::max(0, rect.x); x < std::min(surface_->w, rect.x + rect.w); ++x) Blend(x, y, c, 1.0f);
}

void SurfacePainter::Blend(int x, int y, SDL_Color c, float coverage) {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h || coverage <= 0) return;
    // The pitch counts bytes, so the row is stepped in bytes before the cast and x in pixels after
    // it.
    Uint32* pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch) + x;
    Uint8 r, g, b, a;
    SDL_GetRGBA(*pixel, surface_->format, &r, &g, &b, &a);
    float alpha = coverage * c.a / 255.0f;
    // Colours are stored unmultiplied, hence the division by outA in mix. Opaque red at coverage
    // 0.5 over a transparent pixel gives outA 0.5 and red 255 * 0.5 / 0.5 = 255, so edges do not
    // darken.
    float outA = alpha + a / 255.0f * (1 - alpha);
    auto mix = [&](Uint8 src, Uint8 dst) {
        if (outA <= 0) return Uint8(0);
        return Uint8(std::lround((src * alpha + dst * (a / 255.0f) * (1 - alpha)) / outA));
    };
    *pixel = SDL_MapRGBA(surface_->format, mix(c.r, r), mix(c.g, g), mix(c.b, b), Uint8(std::lround(outA * 255)));
}

void SurfacePainter::FillRoundedRect(SDL_Rect rect, int radius, SDL_Color c) {
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    for (int y = std::max(0, rect.y); y < std::min(surface_->h, rect.y + rect.h); ++y) {
        for (int x = std::max(0, rect.x); x < std::min(surface_->w, rect.x + rect.w); ++x) {
            // Only the four corner squares need the 16 samples; pixels elsewhere in the rectangle
            // are fully covered.
            bool nearCorner = (x < rect.x + radius || x >= rect.x + rect.w - radius) &&
                              (y < rect.y + radius || y >= rect.y + rect.h - radius);
            Blend(x, y, c, nearCorner ? Coverage(rect, radius, x, y) : 1.0f);
        }
    }
}

void SurfacePainter::OutlineRoundedRect(SDL_Rect rect, int radius, int thickness, SDL_Color c) {
    radius = std::clamp(radius, 0, std::min(rect.w, rect.h) / 2);
    // The outline is the outer shape minus this inner one. Radius 8 with thickness 3 leaves an
    // inner radius of 5, which keeps the band equally wide round the corners. When the inner shape
    // has no area, the whole shape is filled.
    SDL_Rect inner{rect.x + thickness, rect.y + thickness, rect.w - 2 * thickness, rect.h - 2 * thickness};
    int innerRadius = std::max(0, radius - thickness);
    for (int y = std::max(0, rect.y); y < std::min(surface_->h, rect.y + rect.h); ++y) {
        for (int x = std::max(0, rect.x); x < std::min(surface_->w, rect.x + rect.w); ++x) {
            float outer = Coverage(rect, radius, x, y);
            float in = inner.w > 0 && inner.h > 0 ? Coverage(inner, innerRadius, x, y) : 0.0f;
            Blend(x, y, c, outer - in);
        }
    }
}

void SurfacePainter::Text(const std::string& text, const std::string& fontPath, int pixelSize, SDL_Color color,
                          SDL_Point at, Anchor anchor) {
    if (text.empty()) return;
    FontPtr font(TTF_OpenFont(fontPath.c_str(), pixelSize));
    if (!font) throw std::runtime_error("cannot open the font " + fontPath + ": " + TTF_GetError());
    SurfacePtr rendered(TTF_RenderUTF8_Blended(font.get(), text.c_str(), color));
    if (!rendered) throw std::runtime_error("cannot draw the text \"" + text + "\": " + TTF_GetError());
    SDL_Rect dest{at.x, at.y, rendered->w, rendered->h};
    switch (anchor) {
        case Anchor::TopLeft: break;
        // A 41 x 20 text centred at (100, 50) starts at (80, 40), since the halves are rounded
        // down.
        case Anchor::Center: dest.x -= rendered->w / 2; dest.y -= rendered->h / 2; break;
        case Anchor::TopRight: dest.x -= rendered->w; break;
        case Anchor::BottomRight: dest.x -= rendered->w; dest.y -= rendered->h; break;
    }
    SDL_SetSurfaceBlendMode(rendered.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(rendered.get(), nullptr, surface_, &dest);
}

}  // namespace solitaire
