#pragma once
#include <cstdint>

#include "cards/Card.h"

// The solver's card: one byte, suit x 13 + rank - 1, with the ace as rank 1 so that a
// foundation of n cards ends in the card of rank n. Suits keep the engine's numbers
// (spades, hearts, diamonds, clubs), so hearts and diamonds are the red ones.
namespace solitaire::solver {

using CardIndex = uint8_t;
constexpr int kCardCount = 52;
constexpr int kSuitCount = 4;
constexpr int kRanksPerSuit = 13;

constexpr int SuitOf(CardIndex card) { return card / kRanksPerSuit; }
constexpr int RankOf(CardIndex card) { return card % kRanksPerSuit + 1; }
constexpr bool IsRed(CardIndex card) { return SuitOf(card) == 1 || SuitOf(card) == 2; }
constexpr CardIndex CardOf(int suit, int rank) { return static_cast<CardIndex>(suit * kRanksPerSuit + rank - 1); }
// The suits of the other colour: two each.
constexpr int OtherColourSuit(int suit, int which) {
    return (suit == 0 || suit == 3) ? 1 + which : (which == 0 ? 0 : 3);
}

// False for a card outside the 52 (odd suits or denominations a deck text may carry).
bool IsPlayingCard(const Card& card);
// The card must be a playing card.
CardIndex IndexOf(const Card& card);
Card CardAt(CardIndex index);

}  // namespace solitaire::solver
