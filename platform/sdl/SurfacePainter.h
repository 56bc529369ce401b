#pragma once
#include "platform/sdl/SdlHandles.h"

#include <string>

namespace solitaire {

// Draws the code-made images of the atlas (card faces and backs, table designs, buttons) onto a
// surface: filled and outlined rounded rectangles with smooth corners, and text.
class SurfacePainter {
public:
    enum class Anchor { TopLeft, Center, TopRight, BottomRight };

    explicit SurfacePainter(SDL_Surface* surface) : surface_(surface) {}

    void Fill(SDL_Color color);
    void FillRect(SDL_Rect rect, SDL_Color color);
    // Corner radius in pixels; the corners are blended by coverage (4 x 4 samples per pixel).
    void FillRoundedRect(SDL_Rect rect, int radius, SDL_Color color);
    void OutlineRoundedRect(SDL_Rect rect, int radius, int thickness, SDL_Color color);
    // UTF-8 text at a pixel size with the given font file; throws std::runtime_error when the
    // font cannot be opened. TTF must be initialised.
    void Text(const std::string& text, const std::string& fontPath, int pixelSize, SDL_Color color, SDL_Point at,
              Anchor anchor = Anchor::TopLeft);

private:
    void Blend(int x, int y, SDL_Color color, float coverage);
    SDL_Surface* surface_;
};

}  // namespace solitaire
