#pragma once
#include <memory>

#include "cards/Deck.h"
#include "cards/Stack.h"

namespace solitaire {

// What every card game has: the deck it was dealt from and whether it is won.
class Game {
public:
    virtual ~Game() = default;

    std::shared_ptr<const solitaire::Deck> Deck;
    bool Won = false;

    // The pile holding the card; throws std::out_of_range for a card in no pile.
    virtual Stack& GetStackByCard(const Card& rootCard) = 0;
    virtual void TriggerGameLost() = 0;
};

}  // namespace solitaire
