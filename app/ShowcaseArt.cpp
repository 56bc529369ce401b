/*
 * Paints the showcase's card images in memory and hands each finished surface to the atlas under a
 * sprite name. Faces come from the fixed card list, whose rank and suit give both the printed text
 * and the name.
 */
#include "app/ShowcaseArt.h"

#include "platform/sdl/SurfacePainter.h"

namespace solitaire::showcase {

namespace {
constexpr SDL_Color White{255, 255, 255, 255}, Edge{120, 120, 130, 255}, Red{200, 30, 40, 255}, Ink{25, 25, 30, 255};

// The regular font must hold the suit symbols, the bold one only the rank characters.
SurfacePtr CardFace(const ShowcaseCard& card, const std::string& font, const std::string& bold) {
    SurfacePtr surface = CreateRgbaSurface(CardWidth, CardHeight);
    SurfacePainter paint(surface.get());
    SDL_Rect whole{0, 0, CardWidth, CardHeight};
    paint.FillRoundedRect(whole, 9, Edge);
    // One pixel smaller on each side, so the fill beneath stays visible as a thin outline.
    paint.FillRoundedRect({1, 1, CardWidth - 2, CardHeight - 2}, 8, White);
    SDL_Color ink = card.red ? Red : Ink;
    paint.Text(card.rank, bold, 22, ink, {6, 3});
    paint.Text(card.suit, font, 19, ink, {8, 28});
    paint.Text(card.suit, font, 54, ink, {CardWidth / 2, CardHeight / 2 + 10}, SurfacePainter::Anchor::Center);
    // Anchored at its bottom right corner, so the wider "10" grows leftwards and keeps the margin.
    paint.Text(card.rank, bold, 17, ink, {CardWidth - 6, CardHeight - 3}, SurfacePainter::Anchor::BottomRight);
    return surface;
}

// Dot rows alternate by 5 pixels: the row at y 12 starts at x 17, the one at 22 at x 12.
SurfacePtr CardBack() {
    SurfacePtr surface = CreateRgbaSurface(CardWidth, CardHeight);
    SurfacePainter paint(surface.get());
    paint.FillRoundedRect({0, 0, CardWidth, CardHeight}, 9, Edge);
    paint.FillRoundedRect({1, 1, CardWidth - 2, CardHeight - 2}, 8, White);
    paint.FillRoundedRect({5, 5, CardWidth - 10, CardHeight - 10}, 5, SDL_Color{30, 70, 160, 255});
    // A lattice of small dots, so a turning back is easy to tell from a face.
    for (int y = 12; y < CardHeight - 10; y += 10)
        for (int x = 12 + (y / 10 % 2) * 5; x < CardWidth - 10; x += 10)
            paint.FillRoundedRect({x - 2, y - 2, 4, 4}, 2, SDL_Color{90, 140, 230, 255});
    return surface;
}
}  // namespace

// Built on the first call; the reference stays valid afterwards.
const std::vector<ShowcaseCard>& Cards() {
    static const std::vector<ShowcaseCard> cards = {
        {"A", "\u2660", false}, {"K", "\u2665", true}, {"Q", "\u2666", true}, {"7", "\u2663", false}, {"10", "\u2665", true},
    };
    return cards;
}

void AddShowcaseArt(Atlas& atlas, const std::string& fontPath, const std::string& boldFontPath) {
    for (const ShowcaseCard& card : Cards()) atlas.Add(card.SpriteName(), CardFace(card, fontPath, boldFontPath));
    atlas.Add(BackSprite, CardBack());
}

}  // namespace solitaire::showcase
