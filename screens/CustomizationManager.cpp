/*
 * Looks up card faces, card backs and tables by index in one process-wide catalogue. A bad card
 * yields no sprite, while a bad design index falls back to the first design, or to a shared empty
 * one when the list is empty.
 */
#include "screens/CustomizationManager.h"

namespace solitaire::screens {

std::optional<std::string> CardSkin::GetSpriteForCard(const Card& card) const {
    // A Nine gives 7 and an Ace 14 - 2 = 12; the signed type lets a value below 2 turn negative
    // and fail the range check.
    int index = static_cast<int>(card.Denomination) - 2;
    if (index < 0 || index >= 13) return std::nullopt;
    switch (card.Suit) {
        case Suit::Spades: return spadesCards[static_cast<size_t>(index)];
        case Suit::Hearts: return heartsCards[static_cast<size_t>(index)];
        case Suit::Diamonds: return diamondsCards[static_cast<size_t>(index)];
        case Suit::Clubs: return clubsCards[static_cast<size_t>(index)];
    }
    return std::nullopt;
}

CustomizationManager& CustomizationManager::Instance() {
    static CustomizationManager manager;
    return manager;
}

const CardBackground& CustomizationManager::GetCardBack(int index) const {
    // Static, so the returned reference outlives the call.
    static const CardBackground none;
    if (CardBacks.empty()) return none;
    if (index < 0 || index >= GetCardBackCount()) return CardBacks.front();
    return CardBacks[static_cast<size_t>(index)];
}

const TableBackground& CustomizationManager::GetTableBackground(int index) const {
    static const TableBackground none;
    if (TableBackgrounds.empty()) return none;
    if (index < 0 || index >= GetTableBackgroundCount()) return TableBackgrounds.front();
    return TableBackgrounds[static_cast<size_t>(index)];
}

}  // namespace solitaire::screens
