#pragma once
#include "cards/Card.h"
#include "platform/sdl/SdlHandles.h"

#include <string>

class Atlas;
class FontCache;

// The card faces, card backs, table designs and table marks, drawn by code at start-up into
// surfaces for the one texture atlas. The sprite names are what the table's drawables ask for.
namespace CardArt {

constexpr int CardWidth = 128;   // pixels of one card image (the table scales it)
constexpr int CardHeight = 180;
constexpr int CardBackCount = 6;
constexpr int TableDesignCount = 5;
constexpr int TableWidth = 270;  // a table design is stretched over the whole screen
constexpr int TableHeight = 480;

// The font with the four suit symbols.
constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string FaceSpriteName(const Card& card);  // "face_14_0" for the ace of spades
std::string BackSpriteName(int index);         // "back_0".."back_5"; out of range reads back 0
std::string TableSpriteName(int index);        // "table_0".."table_4"; out of range reads table 0
// Marks of the table: the outline of an empty place, the stock place that can be turned over,
// the stock place that can no longer be turned over, and the glow put on a hinted card.
inline constexpr const char* SlotSprite = "slot";
inline constexpr const char* RecycleSprite = "slot_recycle";
inline constexpr const char* BlockedSprite = "slot_blocked";
inline constexpr const char* GlowSprite = "glow";

// The colour a table design is tinted towards at its edges (also used for the screen's bars).
SDL_Color TableColour(int index);

// Each throws std::runtime_error when SDL fails. The font must be open (TTF_Init done).
SurfacePtr DrawFace(const Card& card, const std::string& fontPath = DefaultFontPath);
SurfacePtr DrawBack(int index);
SurfacePtr DrawTable(int index);
SurfacePtr DrawFaceWith(const Card& card, FontCache& fonts);
SurfacePtr DrawMark(const std::string& name);  // std::invalid_argument for an unknown name

// Adds every image above to an atlas that has not been built yet. Calls TTF_Init when needed.
void AddAll(Atlas& atlas, const std::string& fontPath = DefaultFontPath);

}  // namespace CardArt
