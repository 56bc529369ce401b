#pragma once
// The catalogue of designs the player can choose between: card backs and tables, and the card
// face set. The images are sprites of the texture atlas; the application fills the catalogue at
// start-up from the designs it draws into the atlas.
#include "cards/Card.h"
#include "platform/runtime/Math.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace solitaire::screens {

// A card back design: the back image, its picker image and a tint.
struct CardBackground {
    std::string sprite;
    std::string previewSprite;
    rt::Color color = rt::Color::White();
};

// A table design: the table image, the picker thumbnail and the thumbnail's tint.
struct TableBackground {
    std::string sprite;
    std::string previewSprite;
    rt::Color color = rt::Color::White();
};

// The card face set: 13 face images per suit, Two at 0 to Ace at 12.
struct CardSkin {
    using Faces = std::array<std::string, 13>;
    Faces heartsCards, diamondsCards, clubsCards, spadesCards;

    // The face of the card from its suit's list at denomination minus 2; none for a suit or a
    // denomination outside the enumerations.
    std::optional<std::string> GetSpriteForCard(const Card& card) const;
};

// The one catalogue of the process. An empty list answers with an empty design rather than
// failing, so that code asking before the application filled it draws nothing instead of crashing.
class CustomizationManager {
public:
    static CustomizationManager& Instance();

    std::vector<CardBackground> CardBacks;
    std::vector<TableBackground> TableBackgrounds;
    CardSkin Skin;

    // The design at index; an index below 0 or not below the count gives the first one.
    const CardBackground& GetCardBack(int index) const;
    int GetCardBackCount() const { return static_cast<int>(CardBacks.size()); }
    const TableBackground& GetTableBackground(int index) const;
    int GetTableBackgroundCount() const { return static_cast<int>(TableBackgrounds.size()); }
};

}  // namespace solitaire::screens
