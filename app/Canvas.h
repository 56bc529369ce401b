#pragma once
#include "platform/sdl/SdlHandles.h"

#include <cmath>
#include <string>

namespace solitaire {

// The arithmetic of the code-drawn images: faster than std::hypot and std::lround, which
// dominate the start-up drawing otherwise.
namespace CanvasMath {
inline float Length(float x, float y) { return std::sqrt(x * x + y * y); }
inline long RoundToInt(float v) { return static_cast<long>(v < 0 ? v - 0.5f : v + 0.5f); }
}  // namespace CanvasMath

// Paints shapes and text into a 32-bit surface with alpha, blending "over" with straight alpha.
// Shapes are anti-aliased by their coverage of each pixel, so the code-drawn cards keep soft
// edges when the table scales them.
class Canvas {
public:
    Canvas(int width, int height);

    SDL_Surface* Surface() const { return surface_.get(); }
    SurfacePtr Release() { return std::move(surface_); }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Blend(int x, int y, SDL_Color color, float coverage = 1.0f);
    void FillRoundedRect(float x, float y, float w, float h, float radius, SDL_Color color);
    // A vertical gradient from top to bottom inside a rounded rectangle.
    void FillRoundedRectGradient(float x, float y, float w, float h, float radius, SDL_Color top, SDL_Color bottom);
    void StrokeRoundedRect(float x, float y, float w, float h, float radius, float thickness, SDL_Color color);
    void FillCircle(float cx, float cy, float radius, SDL_Color color);
    void StrokeCircle(float cx, float cy, float radius, float thickness, SDL_Color color);
    // A straight line of the given thickness with round ends.
    void Line(float x0, float y0, float x1, float y1, float thickness, SDL_Color color);
    // A filled diamond (rhombus) with the given half extents.
    void FillDiamond(float cx, float cy, float halfW, float halfH, SDL_Color color);

    // Text centred on (cx, cy), turned half a turn when upsideDown (the lower corner of a card).
    void Text(TTF_Font* font, const std::string& utf8, SDL_Color color, float cx, float cy, bool upsideDown = false);
    // Text whose top left corner is at (x, y).
    void TextAt(TTF_Font* font, const std::string& utf8, SDL_Color color, float x, float y, bool upsideDown = false);

    // The box of the pixels a text's glyphs cover (not its line box), in the glyph image.
    struct Ink {
        int left = 0, top = 0, width = 0, height = 0;
    };
    static Ink InkOf(TTF_Font* font, const std::string& utf8);
    // Text placed by its ink: the top of the glyphs at `top`, centred across on `cx`, narrowed
    // across by `squeeze` (1: as the font draws it); turned half a turn about the middle of its
    // ink when upsideDown.
    void InkText(TTF_Font* font, const std::string& utf8, SDL_Color color, float cx, float top, float squeeze = 1.0f,
                 bool upsideDown = false);

private:
    // Signed distance from (px, py) to a rounded rectangle's edge, negative inside.
    static float RoundedRectDistance(float px, float py, float x, float y, float w, float h, float radius);

    SurfacePtr surface_;
    int width_;
    int height_;
};

// Fonts opened once per size for the painters; closed when the cache goes.
class FontCache {
public:
    explicit FontCache(std::string path) : path_(std::move(path)) {}
    TTF_Font* Get(int pointSize);

private:
    std::string path_;
    std::unique_ptr<FontPtr[]> fonts_ = std::make_unique<FontPtr[]>(MaxSize);
    static constexpr int MaxSize = 200;
};

}  // namespace solitaire
