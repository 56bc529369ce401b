#pragma once
#include "app/Canvas.h"
#include "cards/Card.h"
#include "platform/sdl/SdlHandles.h"
#include "sprites/SpriteNames.h"

#include <functional>
#include <string>
#include <vector>

namespace solitaire {

class Atlas;

// The card faces, card backs, table designs and table marks, drawn by code into surfaces for
// the one texture atlas. Everything a card shows is drawn at the pixel size the table shows
// cards at, so nothing is stretched; each image is named as sprites/SpriteNames.h says.
namespace CardArt {

constexpr int CardBackCount = SpriteNames::CardBackCount;
constexpr int TableDesignCount = SpriteNames::TableDesignCount;
constexpr int TableWidth = 270;  // a table design is stretched over the whole screen
constexpr int TableHeight = 480;

// The fonts with the four suit symbols: regular for pips and suits, bold for the ranks.
constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DefaultBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Fonts {
    explicit Fonts(const std::string& regularPath = DefaultFontPath, const std::string& boldPath = DefaultBoldFontPath)
        : regular(regularPath), bold(boldPath) {}
    FontCache regular;
    FontCache bold;
};

// The height in pixels of a card image of this width (the table's card proportions).
int CardHeightFor(int width);

// The colour a table design is tinted towards at its edges (also used for the screen's bars).
SDL_Color TableColour(int index);

// Each throws std::runtime_error when SDL fails (TTF_Init must be done for faces). `width` is
// the card's width in pixels; the image is CardHeightFor(width) high (a glow is larger by its
// rim on every side).
SurfacePtr DrawFace(const Card& card, int width, Fonts& fonts);
SurfacePtr DrawBack(int index, int width);
SurfacePtr DrawMark(const std::string& name, int width);  // std::invalid_argument for an unknown name
SurfacePtr DrawTable(int index);

// The rim a glow has on every side of a card this wide.
int GlowRim(int width);

// One image drawn at the card size: its sprite name, how to draw it and its size in pixels.
struct CardSizedImage {
    std::string name;
    std::function<SurfacePtr(int width, Fonts& fonts)> draw;
    bool glow = false;  // larger than the card by GlowRim on every side
    int Width(int cardWidth) const { return cardWidth + (glow ? 2 * GlowRim(cardWidth) : 0); }
    int Height(int cardWidth) const { return CardHeightFor(cardWidth) + (glow ? 2 * GlowRim(cardWidth) : 0); }
};
// The faces, the backs and the table marks.
const std::vector<CardSizedImage>& CardSizedImages();

// Adds the table designs (drawn once, whatever the card size) to an atlas not yet built, each
// painted when first shown.
void AddTables(Atlas& atlas);

}  // namespace CardArt

}  // namespace solitaire
