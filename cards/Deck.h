#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cards/Card.h"
#include "cards/SeedClock.h"

namespace solitaire {

// The ordered cards a game is dealt from (dealing takes them from the front), with the seed
// that produced them and whether the winnable-deal generator made them.
class Deck {
public:
    std::vector<Card> Cards;
    bool isWinnable = false;
    int32_t deckSeed = 0;

    Deck() = default;
    Deck(std::vector<Card> cards, bool winnable, int32_t seed);

    // The deck's card of this identifier; throws std::out_of_range for a card the deck does
    // not hold (or a text that is not exactly a card's Id), std::invalid_argument for a
    // malformed identifier.
    Card operator[](std::string_view id) const;
    bool Contains(const Card& card) const;

    // 52 cards shuffled by the process-wide generator seeded with `seed` (0: the clock's seed of
    // the time of day, 0..5959999).
    static Deck GetRandomDeck(int32_t seed, const SeedClock& clock = SeedClock::Local());
    // The 52 cards, spades to clubs, two to ace.
    static std::vector<Card> CanonicalCards();

    // "14:0,13:0,...;winnable[77]"
    std::string SerializeToString() const;
    // The inverse; a malformed card list throws std::invalid_argument, a malformed suffix
    // reads as "random" / seed 0.
    static Deck DeserializeFromString(std::string_view data);

    // Throws std::invalid_argument, naming `what`, unless `cards` are the 52 cards of a deck,
    // each exactly once: a card twice, one missing or one too many cannot come from play.
    static void RequireFullDeck(const std::vector<Card>& cards, const std::string& what);
    // Whether `data` is a deck text of the 52 cards, each once.
    static bool IsFullDeckText(std::string_view data);

private:
    // Bit (suit * 16 + denomination) for every card with in-range values; others are
    // looked up in Cards.
    uint64_t present_ = 0;
    bool hasOddCards_ = false;
};

}  // namespace solitaire
