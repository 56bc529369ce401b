#pragma once
#include "cards/Card.h"

#include <string>
#include <vector>

// The names of the atlas's images: the application draws each image under its name here, and the
// table and the screens ask for images only through these, so that all sides change together.
namespace solitaire::SpriteNames {

constexpr int CardBackCount = 6;
constexpr int TableDesignCount = 5;

std::string Face(const Card& card);  // "face_14_0" for the ace of spades
std::string Back(int index);         // "back_0".."back_5"; out of range names back 0
std::string Table(int index);        // "table_0".."table_4"; out of range names table 0

// Marks of the table: the outline of an empty place, the stock place that can be turned over,
// the stock place that can no longer be turned over, and the glow put on a hinted card.
inline constexpr const char* Slot = "slot";
inline constexpr const char* Recycle = "slot_recycle";
inline constexpr const char* Blocked = "slot_blocked";
inline constexpr const char* Glow = "glow";

// The undo button's turn-back arrow, and the same struck through while undo is switched off.
inline constexpr const char* UndoIcon = "icon_undo";
inline constexpr const char* UndoOffIcon = "icon_undo_off";

// Every name above: the faces, the backs, the table designs, the marks and the icons.
std::vector<std::string> All();

}  // namespace solitaire::SpriteNames
