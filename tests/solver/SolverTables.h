#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/DealThreeSolitaire.h"
#include "engine/Solitaire.h"

// Tables for the solver tests: games built from a deal or laid out card by card.
namespace solitaire::SolverTables {

inline Card C(const char* id) { return Card::FromId(id); }

inline std::shared_ptr<const Deck> CanonicalDeck() {
    return std::make_shared<const Deck>(Deck::CanonicalCards(), false, 0);
}

// A look-ahead game (nothing stored, no autocomplete checks) with the scoring given.
inline std::unique_ptr<Solitaire> NewGame(std::shared_ptr<const Deck> deck, bool dealThree, ScoreType scoring) {
    std::unique_ptr<Solitaire> game = dealThree ? std::make_unique<DealThreeSolitaire>(deck, nullptr, true)
                                                : std::make_unique<Solitaire>(deck, nullptr, true);
    game->scoreType = scoring;
    return game;
}

inline std::unique_ptr<Solitaire> Dealt(const Deck& deck, bool dealThree, ScoreType scoring = ScoreType::Standard) {
    auto game = NewGame(std::make_shared<const Deck>(deck), dealThree, scoring);
    game->DealCards();
    return game;
}

// A table laid out pile by pile: foundations as heights per suit (which pile holds a suit is
// given separately), columns as face-down and face-up cards bottom first, the stock bottom
// first (its last card is drawn first) and the waste bottom first.
struct Layout {
    std::array<int, 4> foundation{};            // cards on each suit's foundation
    std::array<int, 4> pileOfSuit{0, 1, 2, 3};  // the foundation pile of each suit that has cards
    std::array<CardList, 7> down, up;
    CardList stock, waste;
    bool dealThree = false;
    ScoreType scoring = ScoreType::Standard;
    int recyclesMade = 0;
};

// A small deterministic generator, so every run checks the same tables and games.
struct Dice {
    uint64_t state;
    int Below(int n) {
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<int>((z ^ (z >> 31)) % static_cast<uint64_t>(n));
    }
};

inline Card CardOf(int suit, int rank) {
    return Card(static_cast<Suit>(suit), static_cast<Denomination>(rank == 1 ? 14 : rank));
}

inline std::unique_ptr<Solitaire> Lay(const Layout& layout) {
    auto game = NewGame(CanonicalDeck(), layout.dealThree, layout.scoring);
    game->WastePileFlipCount = layout.recyclesMade;
    for (int suit = 0; suit < 4; ++suit)
        for (int rank = 1; rank <= layout.foundation[suit]; ++rank)
            game->Foundations[layout.pileOfSuit[suit]]->FaceUp.push_back(CardOf(suit, rank));
    for (int c = 0; c < 7; ++c) {
        game->Tableau[c]->FaceDown = layout.down[c];
        game->Tableau[c]->FaceUp = layout.up[c];
    }
    game->Waste->FaceDown = layout.stock;
    game->Waste->FaceUp = layout.waste;
    return game;
}

}  // namespace solitaire::SolverTables
