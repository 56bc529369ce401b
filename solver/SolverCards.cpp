/*
 * Converts between the game's cards and the solver's one-byte indices, moving the ace between
 * Denomination::Ace and rank 1.
 */
#include "solver/SolverCards.h"

namespace solitaire::solver {

bool IsPlayingCard(const Card& card) {
    int suit = static_cast<int>(card.Suit), denomination = static_cast<int>(card.Denomination);
    return suit >= 0 && suit < kSuitCount && denomination >= 2 && denomination <= 14;
}

CardIndex IndexOf(const Card& card) {
    int denomination = static_cast<int>(card.Denomination);
    // Suit 1 with denomination 12 gives 1 * 13 + 12 - 1 = 24; CardAt undoes it with 24 / 13 = 1
    // and 24 % 13 + 1 = 12.
    int rank = denomination == static_cast<int>(Denomination::Ace) ? 1 : denomination;
    return CardOf(static_cast<int>(card.Suit), rank);
}

Card CardAt(CardIndex index) {
    int rank = RankOf(index);
    auto denomination = static_cast<Denomination>(rank == 1 ? static_cast<int>(Denomination::Ace) : rank);
    return Card(static_cast<solitaire::Suit>(SuitOf(index)), denomination);
}

}  // namespace solitaire::solver
