/*
 * Forms image names from cards and design numbers, and builds the full list with the same
 * functions, so a single lookup and the list cannot spell a name differently.
 */
#include "sprites/SpriteNames.h"

#include "cards/Deck.h"

#include <fmt/format.h>

namespace solitaire::SpriteNames {

std::string Face(const Card& card) {
    return fmt::format("face_{}_{}", static_cast<int>(card.Denomination), static_cast<int>(card.Suit));
}

// With six backs, 5 gives "back_5" while 6 and -1 both give "back_0", so the result is a name that
// All() lists too.
std::string Back(int index) { return fmt::format("back_{}", index < 0 || index >= CardBackCount ? 0 : index); }

std::string Table(int index) { return fmt::format("table_{}", index < 0 || index >= TableDesignCount ? 0 : index); }

std::vector<std::string> All() {
    std::vector<std::string> names;
    for (const Card& card : Deck::CanonicalCards()) names.push_back(Face(card));
    for (int i = 0; i < CardBackCount; ++i) names.push_back(Back(i));
    for (int i = 0; i < TableDesignCount; ++i) names.push_back(Table(i));
    for (const char* mark : {Slot, Recycle, Blocked, Glow, UndoIcon, UndoOffIcon}) names.emplace_back(mark);
    return names;
}

}  // namespace solitaire::SpriteNames
